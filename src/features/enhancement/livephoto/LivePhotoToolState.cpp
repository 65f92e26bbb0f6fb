/*
 * Turns picked stills into still and movie pairs on a background thread, then exports the movies
 * one after another. A load fills the item list and the two tables keyed by paired movie path, and
 * replaces all of them at once in finishLoad. An export copies what it needs into a shared run,
 * and each finished item starts the next. Signals go out after the fields they speak of are set,
 * so a listener can read the getters straight away. Both kinds of work end in one method that
 * clears the busy flag, whether they failed or not.
 */
#include "features/enhancement/livephoto/LivePhotoToolState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/media/VideoMediaExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/livephoto/LibraryLivePhotoItem.h"
#include "features/enhancement/livephoto/LivePhotoService.h"
#include "platform/files/FileOperations.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"

// Carries a load's result from the worker to the GUI thread. Every entry of `components` has its
// paired movie path in both tables, because the worker adds the component last.
struct LivePhotoToolState::Loaded
{
    std::vector<LivePhotoComponents> components;
    QHash<QString, double> durations;
    QHash<QString, LivePhotoExportPreview> previews;
};

// What an export run needs after the state has gone. Held only by the GUI thread.
struct LivePhotoToolState::ExportRun
{
    // Movies and durations are copies taken when the export starts, so a later load that replaces
    // the state's tables does not change a running export.
    QStringList movies;
    QHash<QString, double> durations;
    LivePhotoOutput output = LivePhotoOutput::video;
    double frameTime = 0;
    QString folder;
    QStringList written;
    std::shared_ptr<ScratchSpace::LazyFolder> scratch;
    // Keeps the quit prompt waiting between items too.
    DesktopActivityRegistry::Registration activity {[] {}};
};

// The permission is read here already, so that the authorization hint is right before anything has
// been loaded.
LivePhotoToolState::LivePhotoToolState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_authorization(PhotoLibraryAuthorization::status(libraryFolder()))
{ }

LivePhotoToolState::~LivePhotoToolState() = default;

QString LivePhotoToolState::libraryFolder()
{
    return PhotoLibrary::folder();
}

// The fraction is cut off, not rounded: 75.9 becomes 75 and gives "1:15", and 3605 gives "60:05".
QString LivePhotoToolState::format(double seconds)
{
    // Converting NaN, an infinity or a number outside the 64-bit range to an integer is undefined
    // in C++, so these are turned away before the cast. The upper bound is 2^63, which itself no
    // longer fits, hence `>=` there and `<` below.
    if (!std::isfinite(seconds) || seconds >= 9223372036854775808.0 || seconds < -9223372036854775808.0)
        return QStringLiteral("0:00");
    const qint64 whole = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Length of the first loaded movie, or 0 with nothing loaded. The frame slider takes its range
// from it, whatever the lengths of the other items.
double LivePhotoToolState::firstDuration() const
{
    if (m_components.empty())
        return 0;
    return m_durations.value(m_components.front().pairedVideoPath, 0);
}

void LivePhotoToolState::load(const QStringList &stillPaths)
{
    if (stillPaths.isEmpty()) {
        m_components.clear();
        m_durations.clear();
        m_previews.clear();
        m_feedback.reset();
        Q_EMIT changed();
        return;
    }
    // Counted up before the consent question, so isBusy() holds while the answer is awaited as
    // well. finishLoad takes it back.
    ++m_pendingInputLoads;
    setError(std::nullopt);
    m_isPreparing = true;
    m_authorization = PhotoLibraryAuthorization::status(libraryFolder());
    Q_EMIT changed();
    if (PhotoLibraryAuthorization::allowsReading(m_authorization)) {
        startLoad(stillPaths);
        return;
    }
    // The paths are parked before the signal goes out, because a listener may answer at once and
    // answerConsent ignores an answer when nothing is parked.
    m_awaitingConsent = stillPaths;
    Q_EMIT consentRequested();
}

// A refusal also leads to startLoad, which ends the preparing state through finishLoad.
void LivePhotoToolState::answerConsent(bool granted)
{
    if (m_awaitingConsent.isEmpty())
        return;
    // Emptying the parked list while taking it means that a second answer finds nothing and cannot
    // start the same load again.
    const QStringList stillPaths = std::exchange(m_awaitingConsent, {});
    PhotoLibraryAuthorization::storeAnswer(granted);
    // Read again after storing, so that m_authorization does not keep the status from before the
    // question.
    m_authorization = PhotoLibraryAuthorization::status(libraryFolder());
    startLoad(stillPaths);
}

// The worker gets its paths by value and does not touch the state. Only the completion uses
// `this`, and it hands over to finishLoad.
void LivePhotoToolState::startLoad(const QStringList &stillPaths)
{
    // Parts are taken apart into the state's own folder: only exports reach "Processed Files".
    const QString folder = m_scratch->ensure();
    const QString library = libraryFolder();
    const int requested = int(stillPaths.size());
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [stillPaths, folder, library]() -> Loaded {
            Loaded loaded;
            // Without a scratch folder there is nowhere to put the parts. The empty result makes
            // finishLoad report that the media is not available.
            if (folder.isEmpty())
                return loaded;
            const FileExportService exporter(folder);
            // A failed index refresh does not stop the load; the items are still tried one by one.
            try {
                PhotoLibraryIndex(library, PhotoLibraryIndex::standardIndexPath(library)).refresh();
            } catch (const std::exception &) { }
            LivePhotoService service(library);
            // The try block sits inside the loop, so one bad item costs only itself and the others
            // still load.
            for (const QString &still : stillPaths) {
                try {
                    LibraryLivePhotoItem item(library, still);
                    const LivePhotoComponents components = service.exportComponents(item, exporter);
                    const std::optional<VideoTranscoder::Facts> facts
                        = VideoTranscoder::facts(components.pairedVideoPath);
                    // The previews, the slider range and the GIF export all need a length, so a
                    // movie without one is skipped before anything is stored for it.
                    if (!facts || !facts->durationSeconds)
                        continue;
                    const double seconds = *facts->durationSeconds;
                    loaded.durations.insert(components.pairedVideoPath, seconds);
                    loaded.previews.insert(components.pairedVideoPath,
                        {seconds, QSizeF(facts->width, facts->height), components.stillBytes, components.videoBytes});
                    loaded.components.push_back(components);
                } catch (const std::exception &) {
                    // An item that cannot be taken apart or measured is left out.
                }
            }
            return loaded;
        },
        [this, requested](
            const ProcessingOutcome<Loaded> &loaded) { finishLoad(loaded.valueOr(Loaded {}), requested); });
}

// Replaces the former items even when nothing was loaded. The frame time goes back to 0 and the
// results are emptied, since both belonged to the former items.
void LivePhotoToolState::finishLoad(const Loaded &loaded, int requested)
{
    m_components = loaded.components;
    m_durations = loaded.durations;
    m_previews = loaded.previews;
    m_frameTime = 0;
    setResults({});
    // Holds the picked and the loaded count: with 5 picked and 2 left out it is {5, 3}. A partial
    // load is told only this way; an error is set only when nothing was loaded.
    m_feedback = MediaImportFeedback {requested, int(loaded.components.size())};
    if (loaded.components.empty())
        setError(ProcessingError(ProcessingError::Kind::mediaNotAvailable));
    // Both parts of the busy state are taken back before `changed`, so that a listener asking
    // isBusy() does not still see this load.
    m_isPreparing = false;
    --m_pendingInputLoads;
    Q_EMIT changed();
}

void LivePhotoToolState::setOutput(LivePhotoOutput output)
{
    // The early return also ends the loop in which the screen shows the state's value and its
    // control reports that value back.
    if (output == m_output)
        return;
    m_output = output;
    // Results made for the other output kind no longer match the choice, so they are emptied. The
    // written files are not touched.
    setResults({});
    Q_EMIT changed();
}

void LivePhotoToolState::setFrameTime(double seconds)
{
    if (seconds == m_frameTime)
        return;
    m_frameTime = seconds;
    // Emptied for the same reason as in setOutput: a shown frame was taken at the former time.
    setResults({});
    Q_EMIT changed();
}

// Adds up the previews' estimates for the current output kind, so the total changes with setOutput
// without a new load. An item without a preview adds nothing.
qint64 LivePhotoToolState::estimatedBytes() const
{
    qint64 total = 0;
    for (const LivePhotoComponents &item : m_components) {
        const auto preview = m_previews.constFind(item.pairedVideoPath);
        if (preview != m_previews.cend())
            total += preview->estimatedBytes(LivePhotoOutputs::exportFormat(m_output));
    }
    return total;
}

LivePhotoToolState::Summary LivePhotoToolState::summary() const
{
    Summary summary;
    for (const LivePhotoComponents &item : m_components)
        summary.sourceBytes += item.stillBytes + item.videoBytes;
    for (const LivePhotoComponents &item : m_components) {
        const auto preview = m_previews.constFind(item.pairedVideoPath);
        if (preview == m_previews.cend())
            continue;
        // One NaN or infinite length would spoil the whole sum, so such a length is left out.
        if (std::isfinite(preview->duration))
            summary.totalDuration += preview->duration;
        // Width and height are maximised separately, so the pair need not belong to any one item:
        // 1920x1080 and 1080x1920 together give 1920x1920.
        summary.widest = std::max(summary.widest, preview->dimensions.width());
        summary.tallest = std::max(summary.tallest, preview->dimensions.height());
    }
    return summary;
}

QStringList LivePhotoToolState::itemRows() const
{
    QStringList rows;
    qint64 position = 0;
    for (const LivePhotoComponents &item : m_components) {
        // Counted before the preview check, so the number stays the item's place in the loaded
        // list even if an earlier item gives no row.
        ++position;
        const auto preview = m_previews.constFind(item.pairedVideoPath);
        if (preview == m_previews.cend())
            continue;
        rows << AppLocalization::format(QStringLiteral("live-photo.item-summary.format"),
            {position, format(preview->duration), qint64(preview->dimensions.width()),
                qint64(preview->dimensions.height()),
                ByteCountFormatter::string(preview->estimatedBytes(LivePhotoOutputs::exportFormat(m_output)),
                    AppLocalization::selectedLocale())});
    }
    return rows;
}

void LivePhotoToolState::exportAll()
{
    if (m_components.empty() || m_isExporting)
        return;
    // Set before any work starts, so a second call returns at the check above. Every way out below
    // goes through endExport, which leads to finishExport and clears it.
    m_isExporting = true;
    Q_EMIT changed();
    auto run = std::make_shared<ExportRun>();
    for (const LivePhotoComponents &item : m_components)
        run->movies << item.pairedVideoPath;
    run->durations = m_durations;
    // Sharing the scratch folder keeps the source movies available to the run if the state is
    // destroyed meanwhile.
    run->scratch = m_scratch;
    try {
        run->folder = FileExportService::live().directoryPath();
    } catch (...) {
        endExport(this, *run, ProcessingError::from(std::current_exception()));
        return;
    }
    exportItem(this, &m_history, run, 0);
}

// Handles one item and is called again from its own completion with the next index, so items run
// strictly one at a time. With three movies the indexes are 0, 1 and 2; the call with 3 finds
// nothing left and ends the run.
void LivePhotoToolState::exportItem(const QPointer<LivePhotoToolState> &self, ProcessingHistoryStore *history,
    const std::shared_ptr<ExportRun> &run, int index)
{
    if (index >= run->movies.size()) {
        endExport(self, *run, std::nullopt);
        return;
    }
    // The kind and the frame time are read as each item is reached, while the state is there.
    if (self) {
        run->output = self->m_output;
        run->frameTime = self->m_frameTime;
    }
    const QString movie = run->movies.at(index);
    // The run, not the state, owns its items: they are made and recorded on the history store.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    // The history store is the owner of the call, so destroying the state does not take the
    // completion away. The worker gets copies of the run's values, as the run itself stays on the
    // GUI thread.
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [movie, duration = run->durations.value(movie, 0.1), output = run->output, frameTime = run->frameTime,
            folder = run->folder, scratch = run->scratch] {
            const FileExportService exporter(folder);
            if (output == LivePhotoOutput::video) {
                // A copy keeps the movie's own extension, with "mov" standing in when there is
                // none. The fresh UUID keeps names apart between items and between exports.
                const QString suffix = QFileInfo(movie).suffix();
                const QString target
                    = QDir(folder).filePath(QStringLiteral("live-photo-export-") + ScratchSpace::newUUIDString()
                        + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("mov") : suffix));
                FileOperations::copyFile(movie, target);
                return target;
            }
            VideoMediaExportService encoder(exporter);
            if (output == LivePhotoOutput::gif)
                return encoder.exportGIF(movie, {0, duration, 8, 640, 0}, [](double) {});
            // The time is capped by this item's own length, because one frame time serves all
            // items and the slider follows the first. At 2.5 s, an item of 1.8 s gives its frame
            // at 1.8 s.
            return encoder.exportFrame(movie, {std::min(duration, frameTime)}, [](double) {});
        },
        [self, history, run, index](const ProcessingOutcome<QString> &outcome) {
            // The first failure ends the run and the remaining movies are not tried. Files written
            // for earlier items stay where they are.
            if (!outcome.hasValue()) {
                endExport(self, *run, *processingFailure(outcome));
                return;
            }
            // The usage event is counted once for the whole export.
            const auto completion = RunCompletion::complete(history, {outcome.value()}, QString::fromLatin1(toolID),
                RefusedRecordPolicy::keepUnshownAndSay, QDateTime::currentDateTimeUtc(), false);
            // An output counts as written only when its record was kept; otherwise the run stops
            // here with the completion's error.
            if (!completion.kept) {
                endExport(self, *run, completion.error);
                return;
            }
            run->written << outcome.value();
            exportItem(self, history, run, index + 1);
        },
        options);
}

// The single end of a run, reached on success and on failure. The usage event is recorded once if
// at least one output was written, so three outputs followed by a failure still count as one use,
// even with the state gone.
void LivePhotoToolState::endExport(
    const QPointer<LivePhotoToolState> &self, const ExportRun &run, const std::optional<ProcessingError> &error)
{
    if (!run.written.isEmpty())
        UsageAnalyticsService::shared().record(UsageAnalyticsKind::toolSuccess, QString::fromLatin1(toolID));
    if (self)
        self->finishExport(run.written, error);
}

// Sets either the error or the results, not both, then frees the state for the next export.
void LivePhotoToolState::finishExport(const QStringList &written, const std::optional<ProcessingError> &error)
{
    if (error)
        setError(error);
    else
        setResults(written);
    m_isExporting = false;
    Q_EMIT changed();
}

void LivePhotoToolState::dismissError()
{
    m_error.reset();
    Q_EMIT changed();
}

void LivePhotoToolState::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    Q_EMIT errorChanged();
}

void LivePhotoToolState::setResults(const QStringList &paths)
{
    // Stored before the signal, because the listener reads the list back through resultPaths().
    m_resultPaths = paths;
    Q_EMIT resultsChanged();
}

#include "moc_LivePhotoToolState.cpp"
