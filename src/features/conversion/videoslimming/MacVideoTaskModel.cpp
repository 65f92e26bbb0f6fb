/*
 * Runs a batch of videos off the GUI thread and brings its progress and results back to the queue.
 * startRun copies inputs and settings into a shared Run, the lanes write fractions and finished
 * results into it, a 100 ms timer shows them, and finalize applies the complete result list and
 * the summary. Fractions are atomic and finished results sit behind a mutex; apart from the
 * cancellation token, the rest of Run is filled before the work starts or used on the GUI thread
 * alone.
 */
#include "features/conversion/videoslimming/MacVideoTaskModel.h"

#include <QLocale>

#include <cmath>
#include <mutex>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/videoslimming/MacVideoSlimmingRegistration.h"
#include "features/conversion/videoslimming/VideoSlimmingService.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/mactasks/LaneRunner.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace {

QString byteText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace

// One batch in flight: its inputs and the latest fraction of each, written by the lanes and
// read by the progress timer.
struct MacVideoTaskModel::Run
{
    // Compared with m_activeRunID, so a callback that belongs to an earlier run is ignored.
    QUuid id = QUuid::createUuid();
    QStringList inputs;
    QHash<QString, qsizetype> slotOf; // standardized path -> slot
    // A plain array, because atomics can be neither copied nor moved, as assigning to a vector
    // would need.
    std::unique_ptr<std::atomic<double>[]> fractions;
    // The fraction last taken up for each slot, so an unchanged one triggers no queue signal.
    std::vector<double> applied;
    CancellationToken token;
    // Results handed over by the lanes and not yet shown; the slots already showing theirs.
    std::mutex mutex;
    QList<MacVideoBatchSlimmer::ItemResult> ended;
    std::vector<bool> shown;
};

MacVideoTaskModel::MacVideoTaskModel(QObject *parent)
    : BatchTaskModel(
        QString::fromLatin1(MacVideoSlimmingRegistration::id),
        [](const QStringList &candidates, const QStringList &queued) {
            return MacVideoBatchSlimmer::filteredURLs(candidates, queued);
        },
        parent)
{
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &MacVideoTaskModel::applyProgress);
}

MacVideoTaskModel &MacVideoTaskModel::shared()
{
    // The static is a pointer because the coordinator, as QObject parent, deletes the model; a
    // static object would be destroyed a second time at exit.
    static MacVideoTaskModel *const model = [] {
        MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
        auto *made = new MacVideoTaskModel(&tasks);
        tasks.setVideo(*made);
        return made;
    }();
    return *model;
}

// Requests the stop without waiting for it. The background work holds its own reference to Run and
// uses no member of the model, so it can wind down after the model is gone.
MacVideoTaskModel::~MacVideoTaskModel()
{
    if (m_run)
        m_run->token.cancel();
}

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

void MacVideoTaskModel::startRun()
{
    if (isRunning() || !hasUnfinished() || !modelContext())
        return;
    auto run = std::make_shared<Run>();
    for (const qsizetype index : prepareRun()) {
        const BatchItem &item = m_queue.at(index);
        // The size before the append is the slot this path is about to take, so the insert has to
        // come first.
        run->slotOf.insert(BatchFiles::standardizedPath(item.path), run->inputs.size());
        run->inputs.append(item.path);
    }
    run->fractions = std::make_unique<std::atomic<double>[]>(size_t(run->inputs.size()));
    // -1 stands for no report yet, and applyProgress skips negative fractions.
    for (qsizetype index = 0; index < run->inputs.size(); ++index)
        run->fractions[size_t(index)] = -1;
    run->applied.assign(size_t(run->inputs.size()), -1);
    run->shown.assign(size_t(run->inputs.size()), false);
    // The work uses these copies, so a later setQuality or setMuted affects the next run and no
    // worker reads the model's members.
    const VideoSlimmingQuality quality = m_quality;
    const bool muted = m_isMuted;
    const int lanes = laneCount();
    // Divides the cores by the number of lanes that splitLanes returns for these inputs, not by
    // the lane setting itself.
    const int threads = MacVideoBatchSlimmer::encoderThreads(LaneRunner::splitLanes(run->inputs, lanes).size());
    m_activeRunID = run->id;
    m_run = run;

    // Captures just the token, so the cancel callback does not keep the whole Run alive.
    beginRun([token = run->token] { token.cancel(); });
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
    m_progressTimer.start();

    BackgroundCall::start<ProcessingError>(
        this, run->token,
        [run, quality, muted, lanes, threads] {
            // Capturing by reference works here because MacVideoBatchSlimmer::run blocks until the
            // lanes are done.
            const auto process = [&](const QString &input, const MacVideoBatchSlimmer::ProgressSink &sink) {
                return performExport(input, quality, muted, threads, run->token, sink.emitProgress);
            };
            const auto progress = [run](const QString &input, double fraction) {
                const auto slot = run->slotOf.constFind(BatchFiles::standardizedPath(input));
                if (slot != run->slotOf.constEnd())
                    run->fractions[size_t(*slot)] = fraction;
            };
            const auto ended = [&](const MacVideoBatchSlimmer::ItemResult &result) {
                const std::lock_guard lock(run->mutex);
                run->ended.append(result);
            };
            QList<MacVideoBatchSlimmer::ItemResult> results
                = MacVideoBatchSlimmer::run(run->inputs, lanes, run->token, process, progress, ended);
            return results;
        },
        [this, id = run->id](const auto &outcome) {
            // An outcome without a value becomes an empty list, so finalize still runs and ends
            // the batch.
            if (m_activeRunID == id)
                finalize(outcome.valueOr({}));
        });
}

QString MacVideoTaskModel::performExport(const QString &path, VideoSlimmingQuality quality, bool isMuted, int threads,
    const CancellationToken &token, const std::function<void(double)> &onProgress)
{
    const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(path);
    const double seconds = facts && facts->durationSeconds ? *facts->durationSeconds : 0;
    // Missing facts, a missing duration, NaN, infinity and zero all end here, because the duration
    // is passed on as the length of the export.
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

void MacVideoTaskModel::applyProgress()
{
    if (!isRunning() || !m_run || m_activeRunID != m_run->id)
        return;
    bool changed = false;
    // A file's result shows as soon as it is known, also once cancelling.
    QList<MacVideoBatchSlimmer::ItemResult> ended;
    {
        const std::lock_guard lock(m_run->mutex);
        // Empties the shared list under the lock and applies the results after it, so lanes do not
        // wait for the queue update.
        ended.swap(m_run->ended);
    }
    for (const MacVideoBatchSlimmer::ItemResult &result : std::as_const(ended)) {
        const auto slot = m_run->slotOf.constFind(BatchFiles::standardizedPath(result.input));
        // From here on the loop below skips this slot; a leftover fraction would otherwise put a
        // finished item back into progress.
        if (slot != m_run->slotOf.constEnd())
            m_run->shown[size_t(*slot)] = true;
        // applyResult stands on the left so that short-circuiting cannot skip it once changed is
        // true.
        changed = applyResult(result) || changed;
    }
    for (qsizetype slot = 0; slot < m_run->inputs.size() && !isCancellationRequested(); ++slot) {
        const double fraction = m_run->fractions[size_t(slot)].load();
        if (fraction < 0 || fraction == m_run->applied[size_t(slot)] || m_run->shown[size_t(slot)])
            continue;
        // Recorded before the lookup, so a file that has left the queue is not searched for again
        // until its fraction changes.
        m_run->applied[size_t(slot)] = fraction;
        const qsizetype index = indexOf(m_run->inputs.at(slot));
        if (index < 0)
            continue;
        showProgress(index, fraction);
        changed = true;
    }
    // One signal per tick, however many items changed.
    if (changed)
        Q_EMIT queueChanged();
}

void MacVideoTaskModel::finalize(const QList<MacVideoBatchSlimmer::ItemResult> &results)
{
    m_progressTimer.stop();
    QStringList outputs;
    for (const MacVideoBatchSlimmer::ItemResult &result : results) {
        // Covers files that ended after the last timer tick; those already shown are applied a
        // second time. The return value is ignored, so the output of a file no longer queued is
        // still collected.
        applyResult(result);
        if (result.isSucceeded())
            outputs.append(*result.output);
    }
    const MacVideoBatchSlimmer::Summary summary = MacVideoBatchSlimmer::summary(results);
    // One unsuccessful file is enough for the partial text: 3 done and 1 not gives {3, 1}. Both
    // texts are passed as functions and looked up when called.
    if (summary.failed > 0)
        setSummary([summary] {
            return AppLocalization::plural(QStringLiteral("mac-videoslim.summary.partial.format"), summary.succeeded,
                {summary.succeeded, summary.failed});
        });
    else
        setSummary([summary] { return summaryOfAll(summary.succeeded, summary.inputBytes, summary.outputBytes); });

    // The run is cleared before finishRun, so nothing that call sets off can still find it.
    m_activeRunID.reset();
    m_run.reset();
    finishRun(outputs);
}

bool MacVideoTaskModel::applyResult(const MacVideoBatchSlimmer::ItemResult &result)
{
    const qsizetype index = indexOf(result.input);
    if (index < 0)
        return false;
    BatchItem &item = m_queue[index];
    if (!result.isSucceeded()) {
        // A cancelled file is told from a failed one by its message text alone, so the engine has
        // to report cancellation with exactly this string.
        markUnfinished(
            item, result.errorMessage == MacVideoBatchSlimmer::cancelledMessage, result.errorMessage, result.failure);
        return true;
    }
    // The closures below outlive this call, so they capture two numbers instead of a reference to
    // the result.
    const qint64 inputSize = result.inputSize;
    const qint64 outputSize = result.outputSize;
    markSucceeded(
        item, *result.output, [outputSize] { return byteText(outputSize); },
        [inputSize, outputSize] { return savedText(inputSize, outputSize); });
    return true;
}

QString MacVideoTaskModel::savedText(qint64 inputSize, qint64 outputSize)
{
    // Growth is tested first because savedPercent gives 0 for a grown file. 1000 to 1500 bytes
    // reads as grown by 50, 1000 to 750 as saved 25.
    if (const int grown = MacVideoBatchSlimmer::grownPercent(inputSize, outputSize); grown > 0)
        return AppLocalization::format(QStringLiteral("mac-videoslim.grew.format"), {grown});
    return AppLocalization::format(
        QStringLiteral("mac-videoslim.saved.format"), {MacVideoBatchSlimmer::savedPercent(inputSize, outputSize)});
}

// Percentages come from the byte totals, not from an average over files: 1000 to 500 and 3000 to
// 3000 bytes make 4000 to 3500, which is 12 percent saved, not 25.
QString MacVideoTaskModel::summaryOfAll(qsizetype count, qint64 inputBytes, qint64 outputBytes)
{
    if (const int grown = MacVideoBatchSlimmer::grownPercent(inputBytes, outputBytes); grown > 0)
        return AppLocalization::plural(QStringLiteral("mac-videoslim.summary.grew.format"), count,
            {qlonglong(count), byteText(inputBytes), byteText(outputBytes), grown});
    return AppLocalization::plural(QStringLiteral("mac-videoslim.summary.all.format"), count,
        {qlonglong(count), byteText(inputBytes), byteText(outputBytes),
            MacVideoBatchSlimmer::savedPercent(inputBytes, outputBytes)});
}

#include "moc_MacVideoTaskModel.cpp"
