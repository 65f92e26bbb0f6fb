/*
 * Takes queued videos through one export run at a time. enqueue() admits files, startRun() copies
 * the settings and inputs into a Run and sends it to the background, and finalize() brings the
 * results back, writes the history and ends the run. The lanes do not touch the queue: they leave
 * fractions and results in the shared Run, and a timer has applyProgress() carry them over on the
 * model's thread. The run's id ties both sides together, so the results of a run that is no longer
 * active are dropped.
 */
#include "shared/mactasks/MacVideoTaskModel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <mutex>

#include "core/localization/AppLocalization.h"
#include "core/services/FileExportService.h"
#include "core/services/MacSecurityScopedAccess.h"
#include "core/services/ProcessingError.h"
#include "core/services/VideoSlimmingService.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/mactasks/MacLaneRunner.h"

namespace {

QString byteText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, QLocale());
}

} // namespace

// One batch in flight: its inputs and the latest fraction of each, written by the lanes and
// read by the progress timer.
struct MacVideoTaskModel::Run
{
    QUuid id = QUuid::createUuid();
    QStringList inputs;
    QHash<QString, qsizetype> slotOf; // standardized path -> slot
    // Lanes store here while the timer reads, hence atomics; -1 means nothing reported yet.
    // Atomics can be neither copied nor moved, which rules out a resizable vector.
    std::unique_ptr<std::atomic<double>[]> fractions;
    // The fraction last put in the queue for each slot, so that an unchanged one causes no signal.
    std::vector<double> applied;
    CancellationToken token;
    // Results handed over by the lanes and not yet shown; the slots already showing theirs.
    std::mutex mutex;
    // Touched only with the mutex held, unlike `shown`, which stays on the model's thread.
    QList<MacVideoBatchSlimmer::ItemResult> ended;
    std::vector<bool> shown;
};

MacVideoTaskModel::MacVideoTaskModel(QObject *parent)
    : MacBatchTaskModel(parent)
{
    // Polling ten times a second bounds the redraws however often the lanes report.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &MacVideoTaskModel::applyProgress);
}

MacVideoTaskModel::~MacVideoTaskModel()
{
    // Asks the lanes to stop without waiting for them. The background work holds its own share of
    // the Run and no pointer to the model, so it can end after the model is gone.
    if (m_run)
        m_run->token.cancel();
}

// A change during a run counts from the next one, because startRun() works on copies. The same
// holds for muting and the lane count.
void MacVideoTaskModel::setQuality(VideoSlimmingQuality quality)
{
    if (quality == m_quality)
        return;
    m_quality = quality;
    Q_EMIT stateChanged();
}

void MacVideoTaskModel::setMuted(bool muted)
{
    if (muted == m_isMuted)
        return;
    m_isMuted = muted;
    Q_EMIT stateChanged();
}

void MacVideoTaskModel::setLaneCount(int count)
{
    if (count == m_laneCount)
        return;
    m_laneCount = count;
    Q_EMIT stateChanged();
}

void MacVideoTaskModel::setErrorMessage(const std::optional<QString> &message)
{
    m_errorMessage = message;
    Q_EMIT stateChanged();
}

// Truncated, so 0.999 still reads 99% and 100% appears only at a full 1.
QString MacVideoTaskModel::percentText(double fraction)
{
    return QString::number(qint64(std::trunc(fraction * 100))) + QLatin1Char('%');
}

// May be called during a run: the new files stay out of it, as its inputs are fixed, and wait for
// the next start.
void MacVideoTaskModel::enqueue(const QStringList &paths)
{
    // Access is opened for all paths first, because the filter looks at the files on disk. What is
    // not moved to m_inputAccess below is dropped on return.
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> opened;
    for (const QString &path : paths)
        opened.push_back(std::make_unique<MacSecurityScopedAccess>(path));
    QStringList queued;
    for (const MacBatchItem &item : std::as_const(m_queue))
        queued.append(item.path);
    const QStringList accepted = MacVideoBatchSlimmer::filteredURLs(paths, queued);
    if (accepted.isEmpty())
        return;
    const QString status = AppLocalization::string("mac-batch.status.queued");
    for (const QString &path : accepted) {
        MacBatchItem item;
        item.path = path;
        item.size = QFileInfo(path).size();
        item.status = status;
        m_queue.append(item);
        for (auto &access : opened) {
            // An entry already moved out is null, hence the first check.
            if (access && access->path() == path) {
                m_inputAccess.push_back(std::move(access));
                break;
            }
        }
    }
    Q_EMIT queueChanged();
}

void MacVideoTaskModel::startRun()
{
    // all_of is true for an empty list, so an empty queue counts as nothing to run.
    const bool nothingToRun = std::all_of(m_queue.cbegin(), m_queue.cend(),
                                          [](const MacBatchItem &item) { return item.output.has_value(); });
    if (isRunning() || nothingToRun || !m_modelContext)
        return;
    m_summaryText.reset();
    m_errorMessage.reset();
    m_firstOutputURL.reset();

    auto run = std::make_shared<Run>();
    // Slots number the inputs of this run, not the queue rows: for the indexes 1 and 2, slot 0
    // stands for row 1 and slot 1 for row 2.
    for (const qsizetype index : requeueUnfinished()) {
        const MacBatchItem &item = m_queue.at(index);
        run->slotOf.insert(MacVideoBatchSlimmer::standardizedPath(item.path), run->inputs.size());
        run->inputs.append(item.path);
    }
    // All per-slot arrays get their full size before the work starts, since the lanes index into
    // them without a lock.
    run->fractions = std::make_unique<std::atomic<double>[]>(size_t(run->inputs.size()));
    // Zero would be a real fraction, and the first timer tick would replace the queued status of
    // waiting files with 0%.
    for (qsizetype index = 0; index < run->inputs.size(); ++index)
        run->fractions[size_t(index)] = -1;
    run->applied.assign(size_t(run->inputs.size()), -1);
    run->shown.assign(size_t(run->inputs.size()), false);
    const VideoSlimmingQuality quality = m_quality;
    const bool muted = m_isMuted;
    const int lanes = m_laneCount;
    // Counted from the split itself, not from the lane setting, so each export gets its share of
    // the cores for the lanes in use.
    const int threads = MacVideoBatchSlimmer::encoderThreads(MacLaneRunner::splitLanes(run->inputs, lanes).size());
    // Both are set before beginRun() and the signals, so that whoever reacts to them finds the run
    // in place.
    m_activeRunID = run->id;
    m_run = run;

    beginRun([token = run->token] { token.cancel(); });
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
    m_progressTimer.start();

    BackgroundCall::run(
        this,
        [run, quality, muted, lanes, threads] {
            const auto process = [&](const QString &input, const MacVideoBatchSlimmer::ProgressSink &sink) {
                return performExport(input, quality, muted, threads, run->token, sink.emitProgress);
            };
            // The lanes can search slotOf without a lock because nothing changes it once the work
            // has begun.
            const auto progress = [&](const QString &input, double fraction) {
                const auto slot = run->slotOf.constFind(MacVideoBatchSlimmer::standardizedPath(input));
                if (slot != run->slotOf.constEnd())
                    run->fractions[size_t(*slot)] = fraction;
            };
            // The same results also come back together at the end; this early copy only lets the
            // timer show each file as it finishes.
            const auto ended = [&](const MacVideoBatchSlimmer::ItemResult &result) {
                const std::lock_guard lock(run->mutex);
                run->ended.append(result);
            };
            QList<MacVideoBatchSlimmer::ItemResult> results
                = MacVideoBatchSlimmer::run(run->inputs, lanes, run->token, process, progress, ended);
            return results;
        },
        [this, id = run->id](const QList<MacVideoBatchSlimmer::ItemResult> &results) {
            if (m_activeRunID == id)
                finalize(results);
        });
}

QString MacVideoTaskModel::performExport(const QString &path, VideoSlimmingQuality quality, bool isMuted, int threads,
                                         const CancellationToken &token,
                                         const std::function<void(double)> &onProgress)
{
    const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(path);
    const double seconds = facts && facts->durationSeconds ? *facts->durationSeconds : 0;
    // The finite check is needed besides the comparison, as NaN would pass `<= 0`. Missing facts
    // or a missing duration arrive here as 0 and are refused too.
    if (!std::isfinite(seconds) || seconds <= 0)
        throw ProcessingError::unreadableFile(path);
    VideoSlimmingService service(FileExportService::live(), threads);
    VideoSlimmingOptions options;
    options.start = 0;
    options.duration = seconds;
    options.quality = quality;
    options.aspectRatio = VideoSlimmingFrameShape::unchanged;
    options.isMuted = isMuted;
    return service.exportVideo(path, options, token, onProgress);
}

// Rows are found by cleaned path each time, since the queue can grow while a run is going. Returns
// -1 when the file has no row.
qsizetype MacVideoTaskModel::indexOf(const QString &path) const
{
    const QString wanted = MacVideoBatchSlimmer::standardizedPath(path);
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        if (MacVideoBatchSlimmer::standardizedPath(m_queue.at(index).path) == wanted)
            return index;
    }
    return -1;
}

void MacVideoTaskModel::applyProgress()
{
    if (!isRunning() || !m_run || m_activeRunID != m_run->id)
        return;
    bool changed = false;
    // A file's result shows as soon as it is known, also once cancelling.
    QList<MacVideoBatchSlimmer::ItemResult> ended;
    {
        // Only the swap happens under the lock, so the lanes do not wait while the rows are
        // updated.
        const std::lock_guard lock(m_run->mutex);
        ended.swap(m_run->ended);
    }
    for (const MacVideoBatchSlimmer::ItemResult &result : std::as_const(ended)) {
        const auto slot = m_run->slotOf.constFind(MacVideoBatchSlimmer::standardizedPath(result.input));
        // From now on the loop below skips this slot, so a leftover fraction cannot overwrite the
        // final status.
        if (slot != m_run->slotOf.constEnd())
            m_run->shown[size_t(*slot)] = true;
        // applyResult() stands first on purpose: after `changed ||` it would be skipped once one
        // row had changed.
        changed = applyResult(result) || changed;
    }
    // Once a cancel is requested, fractions are no longer shown, while the results above still
    // are.
    for (qsizetype slot = 0; slot < m_run->inputs.size() && !isCancellationRequested(); ++slot) {
        const double fraction = m_run->fractions[size_t(slot)].load();
        if (fraction < 0 || fraction == m_run->applied[size_t(slot)] || m_run->shown[size_t(slot)])
            continue;
        m_run->applied[size_t(slot)] = fraction;
        const qsizetype index = indexOf(m_run->inputs.at(slot));
        if (index < 0)
            continue;
        m_queue[index].progress = fraction;
        m_queue[index].status = percentText(fraction);
        changed = true;
    }
    if (changed)
        Q_EMIT queueChanged();
}

void MacVideoTaskModel::finalize(const QList<MacVideoBatchSlimmer::ItemResult> &results)
{
    m_progressTimer.stop();
    // Covers the results the timer did not collect in time. Applying one twice does no harm, as it
    // sets the same values.
    for (const MacVideoBatchSlimmer::ItemResult &result : results) {
        applyResult(result);
        if (result.isSucceeded() && !m_firstOutputURL)
            m_firstOutputURL = result.output;
    }

    const MacVideoBatchSlimmer::Summary summary = MacVideoBatchSlimmer::summary(results);
    QStringList outputs;
    for (const MacVideoBatchSlimmer::ItemResult &result : results) {
        if (result.output)
            outputs.append(*result.output);
    }
    // A failed history write only sets the error message; the rows keep their outputs and the run
    // still ends normally.
    if (!outputs.isEmpty() && m_modelContext) {
        try {
            m_modelContext->record(outputs, QStringLiteral("video-slimming"), QDateTime::currentDateTimeUtc());
        } catch (const std::exception &error) {
            m_errorMessage = QString::fromLocal8Bit(error.what());
        }
    }
    if (summary.failed > 0)
        m_summaryText = AppLocalization::plural(QStringLiteral("mac-videoslim.summary.partial.format"),
                                                summary.succeeded, {summary.succeeded, summary.failed});
    else
        m_summaryText = AppLocalization::plural(
            QStringLiteral("mac-videoslim.summary.all.format"), summary.succeeded,
            {summary.succeeded, byteText(summary.inputBytes), byteText(summary.outputBytes),
             MacVideoBatchSlimmer::savedPercent(summary.inputBytes, summary.outputBytes)});

    // The run is dropped before the signals, and endRun() comes last, so the batch ends only when
    // rows, summary and error are in place.
    m_activeRunID.reset();
    m_run.reset();
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
    endRun();
}

bool MacVideoTaskModel::applyResult(const MacVideoBatchSlimmer::ItemResult &result)
{
    const qsizetype index = indexOf(result.input);
    if (index < 0)
        return false;
    MacBatchItem &item = m_queue[index];
    // The row gets no output here, which is what makes startRun() take the file up again.
    if (!result.isSucceeded()) {
        item.progress = 0;
        if (result.errorMessage == MacVideoBatchSlimmer::cancelledMessage)
            item.status = AppLocalization::string("mac-tasks.cancelled");
        else if (result.errorMessage)
            item.status = *result.errorMessage;
        else
            item.status = AppLocalization::string("mac-batch.status.failed");
        return true;
    }
    // A set output marks the file as finished, so later runs leave it out.
    item.output = result.output;
    item.progress = 1;
    item.status = byteText(result.outputSize);
    item.savedText = AppLocalization::format(QStringLiteral("mac-videoslim.saved.format"),
                                             {MacVideoBatchSlimmer::savedPercent(result.inputSize, result.outputSize)});
    return true;
}

void MacVideoTaskModel::clear()
{
    if (isRunning())
        return;
    // Access to the sources is held until here and not just to the end of a run, so a retry can
    // still read them.
    m_inputAccess.clear();
    m_summaryText.reset();
    m_firstOutputURL.reset();
    MacBatchTaskModel::clear();
    Q_EMIT stateChanged();
}

#include "moc_MacVideoTaskModel.cpp"
