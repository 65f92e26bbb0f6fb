#include "shared/mactasks/MacCorrectionTaskModel.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/MacSecurityScopedAccess.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/mactasks/MacVideoBatchSlimmer.h"
#include "shared/mactasks/MacVideoTaskModel.h"

namespace Engine = MacDocumentScanBatchEngine;

namespace {

} // namespace

MacCorrectionTaskModel::MacCorrectionTaskModel(QObject *parent)
    : MacBatchTaskModel(parent)
{
}

MacCorrectionTaskModel::~MacCorrectionTaskModel()
{
    if (m_token)
        m_token->cancel();
}

void MacCorrectionTaskModel::setFilterMode(DocumentFilterMode mode)
{
    if (mode == m_filterMode)
        return;
    m_filterMode = mode;
    Q_EMIT stateChanged();
}

void MacCorrectionTaskModel::setLaneCount(int count)
{
    if (count == m_laneCount)
        return;
    m_laneCount = count;
    Q_EMIT stateChanged();
}

void MacCorrectionTaskModel::setErrorMessage(const std::optional<QString> &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

void MacCorrectionTaskModel::enqueue(const QStringList &paths)
{
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> opened;
    for (const QString &path : paths)
        opened.push_back(std::make_unique<MacSecurityScopedAccess>(path));
    QStringList queued;
    for (const MacBatchItem &item : std::as_const(m_queue))
        queued.append(item.path);
    const QStringList accepted = Engine::filteredURLs(paths, queued);
    if (accepted.isEmpty())
        return;
    const QString status = AppLocalization::string("mac-batch.status.queued");
    for (const QString &path : accepted) {
        MacBatchItem item;
        item.path = path;
        item.size = std::max<qint64>(0, QFileInfo(path).size());
        item.status = status;
        m_queue.append(item);
        for (auto &access : opened) {
            if (access && access->path() == path) {
                m_inputAccess[path] = std::move(access);
                break;
            }
        }
    }
    Q_EMIT queueChanged();
}

void MacCorrectionTaskModel::selectOutputDirectory(const std::optional<QString> &directory)
{
    if (isRunning())
        return;
    m_directoryAccess = directory ? std::make_shared<MacSecurityScopedAccess>(*directory) : nullptr;
    if (directory == m_outputDirectory)
        return;
    m_outputDirectory = directory;
    Q_EMIT stateChanged();
}

void MacCorrectionTaskModel::startRun()
{
    const bool nothingToRun = std::all_of(m_queue.cbegin(), m_queue.cend(),
                                          [](const MacBatchItem &item) { return item.output.has_value(); });
    if (isRunning() || nothingToRun || !m_modelContext || (!m_pageStep && !m_processOverride))
        return;
    m_summaryText.reset();
    m_errorMessage.reset();
    m_firstOutputURL.reset();

    QStringList inputs;
    const QString queued = AppLocalization::string("mac-batch.status.queued");
    for (MacBatchItem &item : m_queue) {
        if (item.output)
            continue;
        item.progress = 0;
        item.status = queued;
        inputs.append(item.path);
    }
    const DocumentFilterMode filter = m_filterMode;
    const int lanes = m_laneCount;
    const std::optional<QString> directory = m_outputDirectory;
    const Engine::Process override = m_processOverride;
    const PageStep step = m_pageStep;
    const QUuid runID = QUuid::createUuid();
    const CancellationToken token;
    m_activeRunID = runID;
    m_token = token;

    beginRun([token] { token.cancel(); });
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();

    const QPointer<MacCorrectionTaskModel> self(this);
    BackgroundCall::run(
        this,
        [=] {
            const auto process = [&](const QString &input, const Engine::ProgressSink &sink) {
                if (override)
                    return override(input, sink);
                token.throwIfCancelled();
                return step(input, sink, filter, directory, token);
            };
            const auto progress = [&](const QString &input, double value) {
                QMetaObject::invokeMethod(
                    self.data(), [self, runID, input, value] {
                        if (self)
                            self->applyProgress(runID, input, value);
                    },
                    Qt::QueuedConnection);
            };
            return Engine::run(inputs, lanes, token, process, progress);
        },
        [this, runID](const QList<Engine::ItemResult> &results) {
            if (m_activeRunID == runID)
                finalize(results);
        });
}

qsizetype MacCorrectionTaskModel::indexOf(const QString &path) const
{
    const QString wanted = MacVideoBatchSlimmer::standardizedPath(path);
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        if (MacVideoBatchSlimmer::standardizedPath(m_queue.at(index).path) == wanted)
            return index;
    }
    return -1;
}

void MacCorrectionTaskModel::applyProgress(const QUuid &runID, const QString &path, double value)
{
    if (!isRunning() || m_activeRunID != runID)
        return;
    const qsizetype index = indexOf(path);
    if (index < 0)
        return;
    m_queue[index].progress = value;
    m_queue[index].status = MacVideoTaskModel::percentText(value);
    Q_EMIT queueChanged();
}

void MacCorrectionTaskModel::finalize(const QList<Engine::ItemResult> &results)
{
    QStringList outputs;
    for (const Engine::ItemResult &result : results) {
        if (result.output)
            outputs.append(*result.output);
        const qsizetype index = indexOf(result.input);
        if (index < 0)
            continue;
        MacBatchItem &item = m_queue[index];
        if (result.isSucceeded()) {
            item.output = result.output;
            item.progress = 1;
            item.status = AppLocalization::string(result.detected ? "mac-scancorrect.straightened" : "mac-scancorrect.fallback");
            item.savedText = QFileInfo(*result.output).fileName();
            if (!m_firstOutputURL)
                m_firstOutputURL = result.output;
        } else {
            item.progress = 0;
            if (result.errorMessage == Engine::cancelledMessage)
                item.status = AppLocalization::string("mac-tasks.cancelled");
            else
                item.status = result.errorMessage.value_or(AppLocalization::string("mac-batch.status.failed"));
        }
    }
    const Engine::Summary summary = Engine::summary(results);
    if (!outputs.isEmpty()) {
        if (m_directoryAccess)
            m_completedOutputAccess.push_back(m_directoryAccess);
        if (m_modelContext) {
            try {
                m_modelContext->record(outputs, QStringLiteral("scan-correct"), QDateTime::currentDateTimeUtc());
            } catch (const std::exception &error) {
                m_errorMessage = QString::fromLocal8Bit(error.what());
            }
        }
    }
    if (summary.failedCount > 0)
        m_summaryText = AppLocalization::plural(QStringLiteral("mac-scancorrect.summary.partial.format"),
                                                summary.succeededCount, {summary.succeededCount, summary.failedCount});
    else
        m_summaryText = AppLocalization::plural(
            QStringLiteral("mac-scancorrect.summary.all.format"), summary.succeededCount,
            {summary.succeededCount, summary.detectedCount, summary.succeededCount - summary.detectedCount});

    m_activeRunID.reset();
    m_token.reset();
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
    endRun();
}

void MacCorrectionTaskModel::clear()
{
    if (isRunning())
        return;
    m_inputAccess.clear();
    m_completedOutputAccess.clear();
    m_summaryText.reset();
    m_firstOutputURL.reset();
    MacBatchTaskModel::clear();
    Q_EMIT stateChanged();
}

#include "moc_MacCorrectionTaskModel.cpp"
