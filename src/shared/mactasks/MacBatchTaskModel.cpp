#include "shared/mactasks/MacBatchTaskModel.h"

#include "core/localization/AppLocalization.h"

MacBatchTaskModel::MacBatchTaskModel(QObject *parent)
    : QObject(parent)
{
}

QStringList MacBatchTaskModel::outputs() const
{
    QStringList paths;
    for (const MacBatchItem &item : m_queue) {
        if (item.output)
            paths.append(*item.output);
    }
    return paths;
}

void MacBatchTaskModel::cancelRun()
{
    if (!m_isRunning)
        return;
    m_cancelRequested = true;
    const QString cancelling = AppLocalization::string(QStringLiteral("mac-batch.status.cancelling"));
    for (MacBatchItem &item : m_queue) {
        if (item.progress > 0.0 && item.progress < 1.0)
            item.status = cancelling;
    }
    Q_EMIT queueChanged();
}

void MacBatchTaskModel::clear()
{
    if (m_isRunning)
        return;
    m_queue.clear();
    Q_EMIT queueChanged();
}

void MacBatchTaskModel::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    if (running)
        m_cancelRequested = false;
    Q_EMIT runningChanged(running);
}
