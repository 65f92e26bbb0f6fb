#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/files/PartialOwner.h"

// A child process that runs until it is ended or this object goes: another program's run that
// is still writing.
class RunningChild final
{
public:
    RunningChild() { m_process.start(QStringLiteral("sleep"), {QStringLiteral("1000")}); }
    ~RunningChild() { end(); }
    RunningChild(const RunningChild &) = delete;
    RunningChild &operator=(const RunningChild &) = delete;

    bool started() { return m_process.waitForStarted(); }
    // Its writer's mark; empty when it does not run.
    QString mark() const { return PartialOwner::markOf(m_process.processId()); }
    // Kills it and waits until it is gone.
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// The writer's mark of a child process that ran and is gone; empty when none could be started.
inline QString goneProcessMark()
{
    RunningChild child;
    if (!child.started())
        return {};
    const QString mark = child.mark();
    child.end();
    return mark;
}
