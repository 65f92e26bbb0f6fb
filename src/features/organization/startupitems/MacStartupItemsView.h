#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "features/organization/startupitems/StartupItem.h"

class MacStartupItemsService;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The startup items screen: the enabled count with its verdict, a kind filter and a search,
// one card per item with its switch, and the line of feedback after each switch.
class MacStartupItemsView final : public QWidget
{
    Q_OBJECT

public:
    enum class StartupItemFilter { all, userOnly, systemOnly };

    struct ToggleOutcome
    {
        std::optional<QString> fileURL; // where the item's file is now; nothing when it failed
        QString error;
        // Switched for the next login, but not stopped or started now: why.
        std::optional<QString> runFailure = std::nullopt;
        // The item as its files say after the attempt, failed or not; nothing when unknown.
        std::optional<StartupItem> stored = std::nullopt;
    };

    // How the screen reaches the service: each call answers later, in `context`'s thread,
    // unless `context` is gone by then.
    struct Backend
    {
        std::function<void(QObject *context, std::function<void(QList<StartupItem>)> done)> scan;
        std::function<void(
            QObject *context, const StartupItem &item, bool enable, std::function<void(ToggleOutcome)> done)>
            toggle;

        static Backend forService(MacStartupItemsService &service);
    };

    explicit MacStartupItemsView(QWidget *parent = nullptr);
    explicit MacStartupItemsView(Backend backend, QWidget *parent = nullptr);

    static QList<StartupItemFilter> allFilters();
    static QString filterRawValue(StartupItemFilter filter);
    static QString filterTitleKey(StartupItemFilter filter);
    // `items` after the kind filter and the search, in their order.
    static QList<StartupItem> filteredItems(
        const QList<StartupItem> &items, StartupItemFilter filter, const QString &searchText);
    static constexpr int highCount = 6;

    // Starts a scan; the last one started decides the list. `finished` runs when it answers.
    void loadItems(std::function<void()> finished = {});
    // Asks the service to switch `item`; when the answer comes the card shows what the item's
    // files say.
    void toggleItem(const StartupItem &item, bool enable);

    const QList<StartupItem> &items() const { return m_items; }
    bool isLoading() const { return m_isLoading; }
    QList<StartupItem> filteredItems() const;
    int enabledCount() const;
    const std::optional<QString> &toggleFeedback() const { return m_toggleFeedback; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    QWidget *itemCardRow(const StartupItem &item, QWidget *parent);

    Backend m_backend;
    QList<StartupItem> m_items;
    bool m_isLoading = true;
    StartupItemFilter m_selectedFilter = StartupItemFilter::all;
    QString m_searchText;
    std::optional<QString> m_toggleFeedback;
    quint64 m_loadGeneration = 0;
    bool m_shownOnce = false;

    QFrame *m_loading = nullptr;
    QFrame *m_stats = nullptr;
    QWidget *m_statsCircle = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QFrame *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QWidget *m_bar = nullptr;
    QButtonGroup *m_filters = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
