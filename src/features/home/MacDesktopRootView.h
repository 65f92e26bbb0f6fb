#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/models/MacSidebarDestination.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolNavigationStack.h"

class SidebarView;
class ProcessingHistoryStore;
class QVBoxLayout;

// The window's content: the sidebar and a detail column showing either the
// open tool or the selected destination's screen.
class MacHealthCheckModel;

class MacDesktopRootView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 960;
    static constexpr int minimumHeight = 640;

    // Builds the screen of a tool identifier (the application's ToolDestinationRouter::destination).
    using ToolScreens
        = std::function<QWidget *(const QString &toolID, ProcessingHistoryStore *history, QWidget *parent)>;

    // What a destination's screen may use of the window.
    struct DestinationLinks
    {
        ProcessingHistoryStore *history = nullptr;
        // One health check for the process: a check or cleanup outlives the home screen it began on.
        MacHealthCheckModel *healthModel = nullptr;
        std::function<void(const QString &toolID)> openTool;
        std::function<void(const MacSidebarDestination &destination)> selectDestination;
        // A tool's screen framed as the detail column frames it.
        std::function<QWidget *(const QString &toolID, QWidget *parent)> toolScreen;
    };
    // Builds the screen of a destination the application provides (the application's
    // DesktopDestinations::screen); null for one the view builds itself (the galleries, the task
    // center, and the recent items without a history).
    using DestinationScreens
        = std::function<QWidget *(MacSidebarDestination::Kind kind, const DestinationLinks &links, QWidget *parent)>;

    MacDesktopRootView(ToolScreens toolScreens, DestinationScreens destinationScreens, QWidget *parent = nullptr);
    // The home screen lists the newest results of `history`, which must outlive the view.
    MacDesktopRootView(ToolScreens toolScreens, DestinationScreens destinationScreens, ProcessingHistoryStore *history,
        QWidget *parent = nullptr);
    ~MacDesktopRootView() override;

    void selectDestination(const MacSidebarDestination &destination);
    void openTool(const QString &toolID);
    // Leaving the open tool (back, Escape or the sidebar) is refused while it waits for its work.
    void closeTool();
    // Back and Escape: the screen a follow-up link pushed goes first, then the tool.
    void goBack();
    // True while a tool screen in the detail column (also one opened inside a destination)
    // waits for its work. Meanwhile hand-overs wait: the last tool asked for and the import
    // inbox's files are delivered once the work ends, and the search field is disabled.
    bool isToolWaiting() const;
    // The tool asked for while a tool was waiting, to be opened when the wait ends.
    const std::optional<QVariant> &heldOpenTool() const { return m_heldOpenTool; }

    const MacSidebarDestination &selectedDestination() const { return m_selected; }
    const std::optional<QString> &activeToolID() const { return m_activeToolID; }
    const QString &searchText() const { return m_searchText; }
    SidebarView *sidebar() const { return m_sidebar; }
    QWidget *detail() const { return m_detail; }
    // The open tool's screen with those its follow-up links pushed; null without a tool.
    ToolNavigationStack *navigation() const { return m_navigation; }

    // The text of the back button for the selected destination.
    QString backButtonLabel() const;
    // Tools that may use the whole width of the detail column.
    static bool isWideTool(const QString &toolID);

    void setLoadError(const std::optional<ProcessingError> &error);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void detailChanged();
    void sponsorSheetRequested();

private:
    // The first control of `screen` takes the focus; false when it has none yet.
    bool focusFirstControl(QWidget *screen);
    // As focusFirstControl, or once the screen shows its first control, unless the user acts first.
    void focusFirstControlOnceFilled(QWidget *screen);
    void focusPendingScreen();
    void focusOpener(const QString &toolID);
    void handleOpenToolNotification(const QVariant &object);
    void setSearchText(const QString &text);
    void rebuildDetail();
    QWidget *destinationScreen(QWidget *parent);
    QWidget *toolScreen(const QString &toolID, QWidget *parent);
    void waitingChanged();
    void endHold();

    ToolScreens m_toolScreens;
    DestinationScreens m_destinationScreens;
    ProcessingHistoryStore *m_history = nullptr;
    // One health check for the process: a check or cleanup outlives the home screen it began on.
    MacHealthCheckModel *m_healthModel = nullptr;
    MacSidebarDestination m_selected;
    std::optional<QString> m_activeToolID;
    QString m_searchText;
    std::optional<QVariant> m_heldOpenTool;
    bool m_holdsInbox = false;

    SidebarView *m_sidebar = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QWidget *m_detail = nullptr;
    QPointer<ToolNavigationStack> m_navigation;
    // The screen under the top bar: the open tool's or the destination's.
    QPointer<QWidget> m_screen;
    // A screen opened without a control yet (still loading), waiting to take the focus.
    QPointer<QWidget> m_pendingFocus;
    // What had the focus as the open tool opened: a widget of the sidebar is kept, a control of
    // the destination screen (rebuilt as the tool closes) is found again by its name.
    QPointer<QWidget> m_openerInSidebar;
    QString m_openerName;
};
