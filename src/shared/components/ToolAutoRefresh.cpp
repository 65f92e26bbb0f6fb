/*
 * Runs a screen's reload action, one run at a time. Both triggers check their conditions and end
 * in run, which marks the run, announces it and hands the action a callback; that callback leads
 * to finish, which opens the way for the next run. Until the action calls it, further triggers are
 * dropped.
 */
#include "shared/components/ToolAutoRefresh.h"

#include <QGuiApplication>
#include <QPointer>

ToolAutoRefresh::ToolAutoRefresh(bool allowsPullToRefresh, bool refreshesOnForeground, Action action, QObject *parent)
    : QObject(parent)
    , m_allowsPullToRefresh(allowsPullToRefresh)
    , m_refreshesOnForeground(refreshesOnForeground)
    , m_action(std::move(action))
{
    if (qGuiApp) {
        m_lastState = QGuiApplication::applicationState();
        m_hasBeenActive = m_lastState == Qt::ApplicationActive;
    }
}

bool ToolAutoRefresh::shouldRunOnPull(bool allowsPullToRefresh, bool isRunning)
{
    return allowsPullToRefresh && !isRunning;
}

bool ToolAutoRefresh::shouldRunOnStateChange(bool refreshesOnForeground, Qt::ApplicationState state, bool isRunning)
{
    return refreshesOnForeground && state == Qt::ApplicationActive && !isRunning;
}

bool ToolAutoRefresh::pullToRefresh()
{
    if (!shouldRunOnPull(m_allowsPullToRefresh, m_isRunning))
        return false;
    return run();
}

bool ToolAutoRefresh::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == m_lastState)
        return false;
    m_lastState = state;
    // An object created while the application is active has had its first activation; otherwise
    // the first change to active is used up here and the next return can reload.
    if (state == Qt::ApplicationActive && !m_hasBeenActive) {
        m_hasBeenActive = true;
        return false;
    }
    if (!shouldRunOnStateChange(m_refreshesOnForeground, state, m_isRunning))
        return false;
    return run();
}

bool ToolAutoRefresh::run()
{
    if (m_isRunning || !m_action)
        return false;
    // Set before the action is called, so an action that finishes at once still ends this run.
    m_isRunning = true;
    const quint64 current = ++m_runCount;
    emit runningChanged(true);
    // The action may finish after this object is gone, or call `finished` twice: only the
    // first call of the current run counts.
    QPointer<ToolAutoRefresh> self(this);
    m_action([self, current] {
        if (self)
            self->finish(current);
    });
    return true;
}

void ToolAutoRefresh::finish(quint64 run)
{
    // A second call from run 1 that arrives during run 2 carries 1 against a count of 2 and is
    // ignored.
    if (!m_isRunning || run != m_runCount)
        return;
    m_isRunning = false;
    emit runningChanged(false);
}

#include "moc_ToolAutoRefresh.cpp"
