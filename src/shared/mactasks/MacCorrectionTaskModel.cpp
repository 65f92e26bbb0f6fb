#include "shared/mactasks/MacCorrectionTaskModel.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacSecurityScopedAccess.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/threading/BackgroundCall.h"

namespace Engine = MacDocumentScanBatchEngine;

MacCorrectionTaskModel::MacCorrectionTaskModel(QObject *parent)
    : BatchTaskModel(QStringLiteral("scan-correct"), &Engine::filteredURLs, parent)
{ }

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
    if (isRunning() || !hasUnfinished() || !modelContext() || (!m_pageStep && !m_processOverride))
        return;
    QStringList inputs;
    for (const qsizetype index : prepareRun())
        inputs.append(m_queue.at(index).path);
    const DocumentFilterMode filter = m_filterMode;
    const int lanes = laneCount();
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
    BackgroundCall::start<ProcessingError>(
        this, token,
        [=] {
            const auto process = [&](const QString &input, const Engine::ProgressSink &sink) {
                if (override)
                    return override(input, sink);
                token.throwIfCancelled();
                return step(input, sink, filter, directory, token);
            };
            const auto progress = [self, runID](const QString &input, double value) {
                BackgroundCall::postWhileAlive(self,
                    [runID, input, value](MacCorrectionTaskModel &model) { model.applyProgress(runID, input, value); });
            };
            return Engine::run(inputs, lanes, token, process, progress);
        },
        [this, runID](const auto &outcome) {
            if (m_activeRunID == runID)
                finalize(outcome.valueOr({}));
        });
}

void MacCorrectionTaskModel::applyProgress(const QUuid &runID, const QString &path, double value)
{
    if (!isRunning() || m_activeRunID != runID)
        return;
    const qsizetype index = indexOf(path);
    if (index < 0)
        return;
    showProgress(index, value);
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
        BatchItem &item = m_queue[index];
        if (result.isSucceeded())
            markSucceeded(
                item, *result.output,
                [detected = result.detected] {
                    return AppLocalization::string(
                        detected ? "mac-scancorrect.straightened" : "mac-scancorrect.fallback");
                },
                fixed(QFileInfo(*result.output).fileName()));
        else
            markUnfinished(item, result.errorMessage == Engine::cancelledMessage, result.errorMessage, result.failure);
    }
    if (!outputs.isEmpty() && m_directoryAccess)
        m_completedOutputAccess.push_back(m_directoryAccess);
    const Engine::Summary summary = Engine::summary(results);
    if (summary.failedCount > 0)
        setSummary([summary] {
            return AppLocalization::plural(QStringLiteral("mac-scancorrect.summary.partial.format"),
                summary.succeededCount, {summary.succeededCount, summary.failedCount});
        });
    else
        setSummary([summary] {
            return AppLocalization::plural(QStringLiteral("mac-scancorrect.summary.all.format"), summary.succeededCount,
                {summary.succeededCount, summary.detectedCount, summary.succeededCount - summary.detectedCount});
        });

    m_activeRunID.reset();
    m_token.reset();
    finishRun(outputs);
}

void MacCorrectionTaskModel::clear()
{
    if (isRunning())
        return;
    m_completedOutputAccess.clear();
    BatchTaskModel::clear();
}

#include "moc_MacCorrectionTaskModel.cpp"
