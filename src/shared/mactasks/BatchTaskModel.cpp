#include "shared/mactasks/BatchTaskModel.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacSecurityScopedAccess.h"
#include "shared/mactasks/BatchFiles.h"

BatchTaskModel::BatchTaskModel(QString toolID, FileFilter filter, QObject *parent)
    : QObject(parent)
    , m_toolID(std::move(toolID))
    , m_filter(std::move(filter))
{ }

BatchTaskModel::~BatchTaskModel() = default;

QStringList BatchTaskModel::outputs() const
{
    QStringList paths;
    for (const BatchItem &item : m_queue) {
        if (item.output)
            paths.append(*item.output);
    }
    return paths;
}

bool BatchTaskModel::hasUnfinished() const
{
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [](const BatchItem &item) { return !item.output; });
}

void BatchTaskModel::enqueue(const QStringList &paths)
{
    if (!m_filter)
        return;
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> opened;
    for (const QString &path : paths)
        opened.push_back(std::make_unique<MacSecurityScopedAccess>(path));
    QStringList queued;
    for (const BatchItem &item : std::as_const(m_queue))
        queued.append(item.path);
    const QStringList accepted = m_filter(paths, queued);
    if (accepted.isEmpty())
        return;
    for (const QString &path : accepted) {
        appendItem(path);
        for (auto &access : opened) {
            if (access && access->path() == path) {
                m_inputAccess.push_back(std::move(access));
                break;
            }
        }
    }
    Q_EMIT queueChanged();
}

void BatchTaskModel::appendItem(const QString &path)
{
    BatchItem item;
    item.path = path;
    item.size = std::max<qint64>(0, QFileInfo(path).size());
    item.status = AppLocalization::string(QStringLiteral("mac-batch.status.queued"));
    m_queue.append(item);
}

void BatchTaskModel::cancelRun()
{
    if (!m_isRunning)
        return;
    m_cancelRequested = true;
    const QString cancelling = AppLocalization::string(QStringLiteral("mac-batch.status.cancelling"));
    for (BatchItem &item : m_queue) {
        if (item.progress > 0.0 && item.progress < 1.0)
            item.status = cancelling;
    }
    Q_EMIT queueChanged();
    if (auto onCancel = std::exchange(m_onCancel, nullptr))
        onCancel();
}

void BatchTaskModel::clear()
{
    if (m_isRunning)
        return;
    m_inputAccess.clear();
    m_summaryText.reset();
    m_firstOutputURL.reset();
    m_queue.clear();
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
}

void BatchTaskModel::setLaneCount(int count)
{
    if (count == m_laneCount)
        return;
    m_laneCount = count;
    Q_EMIT stateChanged();
}

void BatchTaskModel::setErrorMessage(const std::optional<QString> &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

void BatchTaskModel::beginRun(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    setRunning(true);
}

void BatchTaskModel::endRun()
{
    m_onCancel = nullptr;
    setRunning(false);
}

QString BatchTaskModel::percentText(double fraction)
{
    const double value = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    return QString::number(qint64(std::trunc(value * 100))) + QLatin1Char('%');
}

void BatchTaskModel::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    if (running)
        m_cancelRequested = false;
    Q_EMIT runningChanged(running);
}

QList<qsizetype> BatchTaskModel::requeueUnfinished()
{
    QList<qsizetype> indices;
    const QString queued = AppLocalization::string(QStringLiteral("mac-batch.status.queued"));
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        BatchItem &item = m_queue[index];
        if (item.output)
            continue;
        item.progress = 0;
        item.status = queued;
        indices.append(index);
    }
    return indices;
}

QList<qsizetype> BatchTaskModel::prepareRun()
{
    m_summaryText.reset();
    m_errorMessage.reset();
    m_firstOutputURL.reset();
    return requeueUnfinished();
}

qsizetype BatchTaskModel::indexOf(const QString &path) const
{
    const QString wanted = BatchFiles::standardizedPath(path);
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        if (BatchFiles::standardizedPath(m_queue.at(index).path) == wanted)
            return index;
    }
    return -1;
}

qsizetype BatchTaskModel::indexOf(const QUuid &id) const
{
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        if (m_queue.at(index).id == id)
            return index;
    }
    return -1;
}

void BatchTaskModel::showProgress(qsizetype index, double fraction)
{
    m_queue[index].progress = fraction;
    m_queue[index].status = percentText(fraction);
}

void BatchTaskModel::markSucceeded(
    BatchItem &item, const QString &output, const QString &status, const std::optional<QString> &savedText)
{
    item.output = output;
    item.progress = 1;
    item.status = status;
    item.savedText = savedText;
}

void BatchTaskModel::markUnfinished(BatchItem &item, bool cancelled, const std::optional<QString> &error)
{
    item.progress = 0;
    if (cancelled)
        item.status = AppLocalization::string(QStringLiteral("mac-tasks.cancelled"));
    else
        item.status = error.value_or(AppLocalization::string(QStringLiteral("mac-batch.status.failed")));
}

void BatchTaskModel::recordOutputs(const QStringList &outputs)
{
    if (!m_modelContext)
        return;
    try {
        recordInHistory(outputs);
    } catch (const std::exception &error) {
        m_errorMessage = QString::fromLocal8Bit(error.what());
    }
}

void BatchTaskModel::recordInHistory(const QStringList &outputs)
{
    m_modelContext->record(outputs, m_toolID, QDateTime::currentDateTimeUtc());
}

void BatchTaskModel::finishRun(const QStringList &outputs)
{
    if (!outputs.isEmpty()) {
        if (!m_firstOutputURL)
            m_firstOutputURL = outputs.first();
        recordOutputs(outputs);
    }
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
    endRun();
}

#include "moc_BatchTaskModel.cpp"
