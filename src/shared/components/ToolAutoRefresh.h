#pragma once

#include <QObject>

#include <functional>

// Reloads a screen's live data on request (F5 stands in for pull to refresh) and when the
// application comes back to the foreground, never two reloads at once. A trigger that arrives
// while a reload runs is dropped, not queued. Nothing runs when the screen is first shown.
class ToolAutoRefresh final : public QObject
{
    Q_OBJECT

public:
    // The screen's reload: it may finish later, and calls `finished` once, on this object's thread, when done.
    using Action = std::function<void(std::function<void()> finished)>;

    ToolAutoRefresh(bool allowsPullToRefresh, bool refreshesOnForeground, Action action, QObject *parent = nullptr);

    // Whether a pull to refresh starts a run.
    static bool shouldRunOnPull(bool allowsPullToRefresh, bool isRunning);
    // Whether a change of the application's state to `state` starts a run.
    static bool shouldRunOnStateChange(bool refreshesOnForeground, Qt::ApplicationState state, bool isRunning);

    bool isRunning() const { return m_isRunning; }
    bool allowsPullToRefresh() const { return m_allowsPullToRefresh; }
    bool refreshesOnForeground() const { return m_refreshesOnForeground; }

    // The user asked for a reload; true when a run started.
    bool pullToRefresh();
    // The application's state changed; true when a run started. The first time the application
    // becomes active after this object exists counts as the screen being shown, not as a return.
    bool applicationStateChanged(Qt::ApplicationState state);

    // Starts the guarded run now; false when one is under way.
    bool run();

signals:
    void runningChanged(bool isRunning);

private:
    void finish(quint64 run);

    bool m_allowsPullToRefresh;
    bool m_refreshesOnForeground;
    Action m_action;
    bool m_isRunning = false;
    quint64 m_runCount = 0;
    bool m_hasBeenActive = false;
    Qt::ApplicationState m_lastState = Qt::ApplicationInactive;
};
