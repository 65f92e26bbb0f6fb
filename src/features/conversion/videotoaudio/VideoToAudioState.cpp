/*
 * Holds the chosen video, format, result and error, and moves slow work to background calls whose
 * completions update the state and emit signals. A library video is copied into a scratch folder
 * first, a file is used where it lies; both then meet in one step that drops the old duration and
 * result and starts reading the new duration. Extraction works on copies of the path and format,
 * and its completion records the output before publishing it. Two folder fields separate the copy
 * in use from the one being made, so each can be removed at the right moment.
 */
#include "features/conversion/videotoaudio/VideoToAudioState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "core/services/files/FileExportService.h"
#include "core/services/media/AudioExtractionService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/media/MediaProbe.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// The copy of a library video in `folder`, "imported-<UUID>.<extension>"; nothing when it fails.
std::optional<QString> copyVideoIntoFolder(const QString &source, const QString &folder)
{
    // Only the last extension is kept: "clip.final.mov" becomes "imported-<UUID>.mov".
    const QString target = QDir(folder).filePath(
        QStringLiteral("imported-") + ScratchSpace::newUUIDString() + QLatin1Char('.') + QFileInfo(source).suffix());
    if (!QFile::copy(source, target))
        return std::nullopt;
    return target;
}

} // namespace

VideoToAudioState::VideoToAudioState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

// A copy still under way has its folder only in m_loadingFolder, and its completion no longer runs
// once the state is gone, so that folder is removed here too.
VideoToAudioState::~VideoToAudioState()
{
    clearScratch();
    if (m_loadingFolder)
        FileOperations::removeTreeQuietly(*m_loadingFolder);
}

void VideoToAudioState::importLibraryVideo(const QString &source)
{
    // A counter rather than a flag, because copies and duration reads can overlap; isBusy() holds
    // until the last one has ended.
    ++m_pendingInputLoads;
    Q_EMIT changed();
    // The new copy gets a folder of its own; the current video stays until the copy is made.
    const std::optional<QString> folder = ScratchSpace::makeFolder(QStringLiteral("video-to-audio-"));
    m_loadingFolder = folder;
    // The work captures values only and touches no member, as it runs off the GUI thread. It also
    // removes the folder of a failed copy, so the completion has nothing to clean up.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [source, folder]() -> std::optional<QString> {
            if (!folder)
                return std::nullopt;
            std::optional<QString> copy = copyVideoIntoFolder(source, *folder);
            if (!copy)
                FileOperations::removeTreeQuietly(*folder);
            return copy;
        },
        [this, folder](const ProcessingOutcome<std::optional<QString>> &outcome) {
            const std::optional<QString> copy = outcome.valueOr(std::nullopt);
            --m_pendingInputLoads;
            m_loadingFolder.reset();
            if (!copy) {
                setError(ProcessingError(ProcessingError::Kind::mediaNotAvailable));
                Q_EMIT changed();
                return;
            }
            // The old folder must go before the new one is stored: in the reverse order
            // clearScratch() would delete the fresh copy.
            clearScratch();
            m_scratchFolder = folder;
            useVideo(*copy);
        });
}

// The check comes before anything is cleared, so an unreadable file leaves the current video and
// its result in place.
void VideoToAudioState::useFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        setError(ProcessingError::unreadableFile(QString()));
        return;
    }
    clearScratch();
    useVideo(info.absoluteFilePath());
}

void VideoToAudioState::useVideo(const QString &path)
{
    m_videoPath = path;
    // The earlier video's duration does not stay while this one's is read.
    m_videoDuration.reset();
    setResult(std::nullopt);
    Q_EMIT changed();
    loadVideoInfo(path);
}

void VideoToAudioState::loadVideoInfo(const QString &path)
{
    ++m_pendingInputLoads;
    Q_EMIT changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return MediaProbe::durationSeconds(path); },
        [this, path](const ProcessingOutcome<std::optional<double>> &outcome) {
            const std::optional<double> seconds = outcome.valueOr(std::nullopt);
            --m_pendingInputLoads;
            // Another video may have been chosen during the read; its path then differs and this
            // late duration is dropped, though the counter still falls.
            if (seconds && m_videoPath == path) {
                if (const std::optional<QString> shown = durationText(*seconds))
                    m_videoDuration = shown;
            }
            Q_EMIT changed();
        });
}

std::optional<QString> VideoToAudioState::durationText(double seconds)
{
    // 2^63 is exact as a double; anything at or past it does not fit.
    if (!std::isfinite(seconds) || seconds >= 9223372036854775808.0 || seconds < -9223372036854775808.0)
        return std::nullopt;
    // Fractions are cut, not rounded: 59.9 s gives "00:59". Two digits are a minimum, so 6000 s
    // gives "100:00".
    const qint64 whole = qint64(std::trunc(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The result belongs to the earlier format, so a real change clears it, while choosing the same
// format again keeps it.
void VideoToAudioState::setFormat(AudioExportFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    setResult(std::nullopt);
    Q_EMIT changed();
}

void VideoToAudioState::extract()
{
    if (!m_videoPath || m_isProcessing)
        return;
    m_isProcessing = true;
    Q_EMIT changed();
    // Copied here because the members may change on the GUI thread while the worker runs.
    const QString path = *m_videoPath;
    const AudioExportFormat format = m_format;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path, format] {
            const AudioExtractionService service(FileExportService::live());
            return service.extractAudio(path, format);
        },
        [this](const ProcessingOutcome<QString> &outcome) {
            finishExtraction(
                outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt, processingFailure(outcome));
        });
}

void VideoToAudioState::finishExtraction(
    const std::optional<QString> &output, const std::optional<ProcessingError> &error)
{
    if (output) {
        // A result the history refuses is shown all the same.
        RunCompletion::complete(m_history, {*output}, toolID, RefusedRecordPolicy::keepSilently);
        setResult(output);
    } else {
        setError(error.value_or(ProcessingError(ProcessingError::Kind::unableToWrite)));
    }
    // Falls after the result or error is published, so handlers of those signals still see
    // isProcessing() as true; the changed() that follows ends the busy display.
    m_isProcessing = false;
    Q_EMIT changed();
}

void VideoToAudioState::setResult(const std::optional<QString> &path)
{
    // Clearing an absent result stays silent, but setting a path emits even when it equals the
    // last one, so a repeated extraction is announced too.
    if (!path && !m_resultPath)
        return;
    m_resultPath = path;
    Q_EMIT resultChanged();
}

void VideoToAudioState::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    Q_EMIT errorChanged();
}

void VideoToAudioState::clearError()
{
    setError(std::nullopt);
}

void VideoToAudioState::clearScratch()
{
    if (m_scratchFolder) {
        // A video read in place is not in the folder and stays chosen. The added slash keeps a
        // folder whose name merely begins the same from matching.
        if (m_videoPath && m_videoPath->startsWith(*m_scratchFolder + QLatin1Char('/')))
            m_videoPath.reset();
        FileOperations::removeTreeQuietly(*m_scratchFolder);
    }
    m_scratchFolder.reset();
}

#include "moc_VideoToAudioState.cpp"
