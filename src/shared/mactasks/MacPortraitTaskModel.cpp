#include "shared/mactasks/MacPortraitTaskModel.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/mactasks/BatchFiles.h"
#include "shared/mactasks/LaneRunner.h"

namespace {

QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

MacPortraitTaskModel::MacPortraitTaskModel(Process process, QObject *parent)
    : BatchTaskModel(QStringLiteral("portrait-retouch"), {}, parent)
    , m_processOverride(std::move(process))
{ }

MacPortraitTaskModel::~MacPortraitTaskModel()
{
    m_token.cancel();
}

int MacPortraitTaskModel::enqueue(const std::shared_ptr<DesktopImageImportSession> &session, bool append)
{
    if (isRunning() || !session || session->urls().isEmpty())
        return 0;
    if (!append)
        clear();
    QSet<QString> queued;
    for (const BatchItem &item : std::as_const(m_queue))
        queued.insert(standardized(item.path));
    int added = 0;
    for (const QString &url : session->urls()) {
        const QString path = standardized(url);
        if (queued.contains(path))
            continue;
        queued.insert(path);
        appendItem(url);
        ++added;
    }
    if (added > 0) {
        m_inputSessions.append(session);
        m_recipeSnapshot.reset();
        Q_EMIT queueChanged();
    }
    setSummary({});
    m_error.reset();
    Q_EMIT stateChanged();
    return added;
}

std::shared_ptr<DesktopImageImportSession> MacPortraitTaskModel::inputSession(const QString &path) const
{
    const QString wanted = standardized(path);
    for (const std::shared_ptr<DesktopImageImportSession> &session : m_inputSessions)
        for (const QString &url : session->urls())
            if (standardized(url) == wanted)
                return session;
    return nullptr;
}

void MacPortraitTaskModel::clear()
{
    if (isRunning())
        return;
    m_inputSessions.clear();
    m_recipeSnapshot.reset();
    m_handedOverRecipe.reset();
    m_error.reset();
    BatchTaskModel::clear();
}

qint64 MacPortraitTaskModel::totalBytes() const
{
    qint64 total = 0;
    for (const BatchItem &item : m_queue)
        total += item.size;
    return total;
}

bool MacPortraitTaskModel::canRetry() const
{
    return !isRunning() && m_recipeSnapshot && hasUnfinished();
}

void MacPortraitTaskModel::setHandedOverRecipe(const Recipe &recipe)
{
    m_handedOverRecipe = recipe;
    Q_EMIT stateChanged();
}

bool MacPortraitTaskModel::canRunAgain() const
{
    return canRetry() || (!isRunning() && m_handedOverRecipe && hasUnfinished());
}

void MacPortraitTaskModel::startRun(const Recipe &recipe)
{
    if (isRunning() || !hasUnfinished())
        return;
    if (!modelContext()) {
        m_error = ProcessingError::localized(QStringLiteral("mac-portrait.history-not-ready"));
        Q_EMIT stateChanged();
        return;
    }
    struct Input
    {
        QUuid id;
        QString path;
    };
    QList<Input> inputs;
    for (const qsizetype index : prepareRun())
        inputs.append({m_queue.at(index).id, m_queue.at(index).path});
    const Process process = m_processOverride ? m_processOverride : m_builtInProcess;
    const QUuid runID = QUuid::createUuid();
    m_recipeSnapshot = recipe;
    m_handedOverRecipe.reset();
    m_activeRunID = runID;
    m_token = CancellationToken();
    beginRun([token = m_token] { token.cancel(); });
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();

    const QPointer<MacPortraitTaskModel> model(this);
    const auto report = [model, runID](const QUuid &itemID, double value) {
        BackgroundCall::postWhileAlive(
            model, [runID, itemID, value](MacPortraitTaskModel &to) { to.applyProgress(runID, itemID, value); });
    };
    BackgroundCall::start<ProcessingError>(
        this, m_token,
        [inputs, recipe, process, report, token = m_token] {
            // One lane: photos strictly one after another; each photo's images are freed in
            // `process` before the next starts.
            return LaneRunner::run(
                inputs, 1, token,
                [&](const Input &input) {
                    report(input.id, 0.01);
                    if (!process)
                        throw ProcessingError(ProcessingError::Kind::unableToWrite);
                    // By value: a report that comes after the photo is done still finds what it needs.
                    const QString output = process(
                        input.path, recipe, token, [report, id = input.id](double value) { report(id, value); });
                    return Outcome {input.id, output, std::nullopt, false};
                },
                [&](const Input &input, const std::exception_ptr &caught) {
                    const bool cancelled = BatchFiles::isCancellation(caught) || token.isCancelled();
                    return Outcome {input.id, std::nullopt,
                        cancelled ? std::nullopt
                                  : std::optional(
                                      ProcessingError::from(caught, BatchFiles::itemFailure()).errorDescription()),
                        cancelled};
                });
        },
        [this, runID](const auto &outcome) {
            if (m_activeRunID == runID)
                finish(outcome.valueOr({}), isCancellationRequested() || m_token.isCancelled());
        });
}

void MacPortraitTaskModel::applyProgress(const QUuid &runID, const QUuid &itemID, double value)
{
    if (!isRunning() || m_activeRunID != runID || isCancellationRequested())
        return;
    const qsizetype index = indexOf(itemID);
    if (index < 0 || m_queue.at(index).output)
        return;
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    showProgress(index, std::max(clamped, m_queue.at(index).progress));
    Q_EMIT queueChanged();
}

void MacPortraitTaskModel::retryRun()
{
    if (m_recipeSnapshot)
        startRun(*m_recipeSnapshot);
    else if (m_handedOverRecipe)
        startRun(Recipe(*m_handedOverRecipe)); // a copy: the run drops the handed-over one
}

void MacPortraitTaskModel::cancelRun()
{
    if (!isRunning())
        return;
    BatchTaskModel::cancelRun();
    for (BatchItem &item : m_queue)
        if (!item.output)
            setStatus(item, [] { return AppLocalization::string("mac-batch.status.cancelling"); });
    Q_EMIT queueChanged();
}

void MacPortraitTaskModel::finish(const QList<Outcome> &results, bool cancelled)
{
    QStringList newOutputs;
    for (const Outcome &result : results) {
        const qsizetype index = indexOf(result.id);
        if (index < 0)
            continue;
        BatchItem &item = m_queue[index];
        if (result.output) {
            markSucceeded(item, *result.output, [] { return AppLocalization::string("mac-portrait.ready"); });
            newOutputs.append(*result.output);
        } else {
            markUnfinished(item, result.cancelled, result.errorMessage);
        }
    }
    const auto ready = qint64(outputs().size());
    const qint64 unfinished = qint64(m_queue.size()) - ready;
    setSummary([cancelled, ready, unfinished] {
        return cancelled
            ? AppLocalization::plural(QStringLiteral("mac-portrait.summary.cancelled.format"), ready, {ready})
            : AppLocalization::plural(QStringLiteral("mac-portrait.summary.format"), ready, {ready, unfinished});
    });
    m_activeRunID.reset();
    finishRun(newOutputs);
}

void MacPortraitTaskModel::recordOutputs(const QStringList &outputs)
{
    bool recorded = false;
    if (m_recordHistoryOverride) {
        try {
            if (modelContext()) {
                m_recordHistoryOverride(outputs, *modelContext());
                recorded = true;
            }
        } catch (...) {
            // Said below, as a refused record is.
        }
    } else {
        recorded = !RunCompletion::complete(modelContext(), outputs, toolID(), RefusedRecordPolicy::keepAndSay).error;
    }
    // The pictures stay in the queue either way; the notice beside them says the history missed them.
    m_resultNotice = recorded ? std::nullopt : std::optional(RunCompletion::recordFailed());
}

#include "moc_MacPortraitTaskModel.cpp"
