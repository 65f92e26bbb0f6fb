#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingOutcome.h"
#include "features/organization/startupitems/MacStartupItemsService.h"
#include "features/organization/startupitems/StartupItem.h"
#include "platform/threading/CancellationToken.h"

// What the startup items screen knows and does, without widgets: the items of the newest scan,
// the kind filter and the search, and the feedback after each switch. Scans and switches answer
// later through the backend; only the newest scan decides the list. `leave` drops the answer of
// a scan under way (the next `appear` scans again); a switch asked for always goes through.
// GUI thread only.
class StartupItemsState final : public QObject
{
    Q_OBJECT

public:
    enum class StartupItemFilter { all, userOnly, systemOnly };

    // How a switch ended: the service's answer (where the item's file is now, and why it was
    // switched for the next login but not stopped or started now) or the error it failed with,
    // and the item as its files say after the attempt, failed or not; nothing when unknown.
    struct ToggleOutcome
    {
        ProcessingOutcome<MacStartupItemsService::ToggleResult> answer;
        std::optional<StartupItem> stored = std::nullopt;
    };

    // How the state reaches the service: each call answers later, in `context`'s thread,
    // unless `context` is gone by then. A scan whose token is cancelled may skip its work.
    struct Backend
    {
        std::function<void(
            QObject *context, const CancellationToken &token, std::function<void(QList<StartupItem>)> done)>
            scan;
        std::function<void(
            QObject *context, const StartupItem &item, bool enable, std::function<void(ToggleOutcome)> done)>
            toggle;

        static Backend forService(MacStartupItemsService &service);
    };

    static constexpr int highCount = 6;

    explicit StartupItemsState(Backend backend, QObject *parent = nullptr);
    ~StartupItemsState() override;

    static QList<StartupItemFilter> allFilters();
    static QString filterRawValue(StartupItemFilter filter);
    static QString filterTitleKey(StartupItemFilter filter);
    // `items` after the kind filter and the search, in their order.
    static QList<StartupItem> filteredItems(
        const QList<StartupItem> &items, StartupItemFilter filter, const QString &searchText);

    // The screen shows: a scan starts the first time, and again when `leave` cut one short.
    void appear();
    // Starts a scan; the last one started decides the list. `finished` runs when it answers.
    void loadItems(std::function<void()> finished = {});
    // Asks the service to switch `item`; when the answer comes the item is what its files say.
    void toggleItem(const StartupItem &item, bool enable);
    void setFilter(StartupItemFilter filter);
    void setSearchText(const QString &text);
    // The screen is left: the answer of a scan under way is dropped.
    void leave();

    const QList<StartupItem> &items() const { return m_items; }
    bool isLoading() const { return m_isLoading; }
    StartupItemFilter selectedFilter() const { return m_selectedFilter; }
    const QString &searchText() const { return m_searchText; }
    QList<StartupItem> filteredItems() const;
    int enabledCount() const;
    // Enough items start at login to call for a look.
    bool isHighCount() const { return enabledCount() >= highCount; }
    // What the last switch left to say, in the current language: its failure with the detail
    // below it, or the done switch's text.
    std::optional<QString> toggleFeedback() const;
    // The failure of the last switch, when it failed.
    const std::optional<ProcessingError> &toggleError() const { return m_toggleError; }

signals:
    // Any state changed; the screen redraws.
    void changed();

private:
    void finishToggle(const StartupItem &item, bool enable, const ToggleOutcome &outcome);

    Backend m_backend;
    QList<StartupItem> m_items;
    bool m_isLoading = true;
    bool m_hasAppeared = false;
    // `leave` dropped the answer of the newest scan.
    bool m_scanCutShort = false;
    StartupItemFilter m_selectedFilter = StartupItemFilter::all;
    QString m_searchText;
    std::optional<QString> m_toggleFeedback;
    std::optional<ProcessingError> m_toggleError;
    quint64 m_loadGeneration = 0;
    std::optional<CancellationToken> m_scan;
};
