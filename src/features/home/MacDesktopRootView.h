#pragma once

#include <QWidget>

#include <optional>

#include "core/models/MacSidebarDestination.h"

class MacSidebarView;
class ProcessingHistoryStore;
class QVBoxLayout;

// The window's content: the sidebar and a detail column showing either the
// open tool or the selected destination's screen.
class MacDesktopRootView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 960;
    static constexpr int minimumHeight = 640;

    explicit MacDesktopRootView(QWidget *parent = nullptr);
    // The home screen lists the newest results of `history`, which must outlive the view.
    explicit MacDesktopRootView(ProcessingHistoryStore *history, QWidget *parent = nullptr);

    void selectDestination(const MacSidebarDestination &destination);
    void openTool(const QString &toolID);
    // Leaving the open tool (back, Escape or the sidebar) is refused while it waits for its work.
    void closeTool();
    bool isToolWaiting() const;

    const MacSidebarDestination &selectedDestination() const { return m_selected; }
    const std::optional<QString> &activeToolID() const { return m_activeToolID; }
    const QString &searchText() const { return m_searchText; }
    MacSidebarView *sidebar() const { return m_sidebar; }
    QWidget *detail() const { return m_detail; }

    // The text of the back button for the selected destination.
    QString backButtonLabel() const;
    // Tools that may use the whole width of the detail column.
    static bool isWideTool(const QString &toolID);

    void setLoadError(const std::optional<QString> &message);

Q_SIGNALS:
    void detailChanged();
    void sponsorSheetRequested();

private:
    void handleOpenToolNotification(const QVariant &object);
    void setSearchText(const QString &text);
    void rebuildDetail();
    QWidget *destinationScreen(QWidget *parent);
    QWidget *toolScreen(const QString &toolID, QWidget *parent);
    // Hides `button` while any wait overlay of `screen` is up.
    static void hideWhileWaiting(QWidget *button, QWidget *screen);

    ProcessingHistoryStore *m_history = nullptr;
    MacSidebarDestination m_selected;
    std::optional<QString> m_activeToolID;
    QString m_searchText;

    MacSidebarView *m_sidebar = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QWidget *m_detail = nullptr;
};
