#include "shared/mactasks/MacBatchTaskModel.h"

#include <utility>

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
    if (auto onCancel = std::exchange(m_onCancel, nullptr))
        onCancel();
}

void MacBatchTaskModel::clear()
{
    if (m_isRunning)
        return;
    m_queue.clear();
    Q_EMIT queueChanged();
}

void MacBatchTaskModel::beginRun(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    setRunning(true);
}

void MacBatchTaskModel::endRun()
{
    m_onCancel = nullptr;
    setRunning(false);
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

QList<qsizetype> MacBatchTaskModel::requeueUnfinished()
{
    QList<qsizetype> indices;
    const QString queued = AppLocalization::string(QStringLiteral("mac-batch.status.queued"));
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        MacBatchItem &item = m_queue[index];
        if (item.output)
            continue;
        item.progress = 0;
        item.status = queued;
        indices.append(index);
    }
    return indices;
}

#include "moc_MacBatchTaskModel.cpp"
