/*
 * Holds the movie, the GIF settings and the finished result, and runs two asynchronous jobs on
 * them: examining a movie and exporting a clip of it. Loading clears the old error and result,
 * reads the facts in the background and ends in finishExamination, which sets a starting trim or
 * records an error. A changed setting goes through settingChanged, which drops the result.
 * Generating needs a readable movie and no job under way; its callbacks lead to applyProgress and
 * finishExport. Listeners redraw on changed and swap the shown GIF on resultChanged.
 */
#include "features/enhancement/videotogif/VideoToGIFState.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/threading/BackgroundCall.h"

namespace {

constexpr double longestGIFClip = 15;

QString videoToGIFFormatted(const char *key, const QVariantList &arguments)
{
    return AppLocalization::format(QString::fromUtf8(key), arguments);
}

// A default-built value stands for failure, so an unreadable movie and a failed background call
// reach finishExamination in the same form.
struct VideoExamination
{
    std::optional<double> duration; // nothing: the video did not open
    QSize size {0, 0};
    qint64 bytes = 0;
};

} // namespace

// The history is held by reference and has to outlive this object.
VideoToGIFState::VideoToGIFState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

VideoToGIFState::~VideoToGIFState() = default;

qint64 VideoToGIFState::currentFPS() const
{
    return m_selectedPreset == GIFQualityPreset::custom ? m_customFPS : GIFQualityPresets::defaultFPS(m_selectedPreset);
}

qint64 VideoToGIFState::currentMaxPixel() const
{
    return m_selectedPreset == GIFQualityPreset::custom ? m_customMaxPixel
                                                        : GIFQualityPresets::defaultMaxPixel(m_selectedPreset);
}

qint64 VideoToGIFState::estimatedFrames() const
{
    return VideoToGIFOptions::frameCount(currentFPS(), m_trimDuration);
}

// A 20 s movie can start at up to 19.8 s, which leaves the shortest clip of 0.2 s. The floor of
// 0.1 keeps the range from collapsing for very short or unloaded movies.
std::pair<double, double> VideoToGIFState::startRange() const
{
    return {0, std::max(m_sourceDuration - 0.2, 0.1)};
}

// The upper end is what remains after the start, capped at 15 s: for 20 s of movie and a start of
// 12 it is 8, for a start of 2 it is 15. The outer max keeps it from falling below the lower end.
std::pair<double, double> VideoToGIFState::lengthRange() const
{
    return {0.2, std::max(0.2, std::min(m_sourceDuration - m_trimStart, longestGIFClip))};
}

QString VideoToGIFState::generateTitle() const
{
    if (!m_isProcessing)
        return AppLocalization::string(QStringLiteral("video-to-gif.generate"));
    // Truncated, so 0.376 reads as 37 and 100 does not appear early. A progress that is not finite
    // becomes 0, since it has no integer value.
    const double percent = m_progress * 100;
    return videoToGIFFormatted(
        "video-to-gif.generating", {std::isfinite(percent) ? qint64(std::trunc(percent)) : qint64(0)});
}

void VideoToGIFState::loadVideo(const QString &path)
{
    m_sourcePath = path;
    m_videoTitle = QFileInfo(path).fileName();
    m_error.reset();
    setResult(std::nullopt);
    m_isLoadingInput = true;
    m_isSourceReadable = false;
    // Marks this load as the newest; finishExamination compares the number and drops answers to
    // earlier loads.
    const int generation = ++m_loadGeneration;
    Q_EMIT changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path]() -> VideoExamination {
            // A movie without a finite length counts as unreadable too, because the trim is
            // computed from that length.
            const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(path);
            if (!facts || !facts->durationSeconds || !std::isfinite(*facts->durationSeconds))
                return {};
            return {facts->durationSeconds, QSize(facts->width, facts->height), QFileInfo(path).size()};
        },
        [this, generation, path](const ProcessingOutcome<VideoExamination> &outcome) {
            const VideoExamination found = outcome.valueOr(VideoExamination {});
            finishExamination(generation, path, found.duration, found.size, found.bytes);
        });
}

void VideoToGIFState::finishExamination(
    int generation, const QString &path, const std::optional<double> &duration, QSize size, qint64 bytes)
{
    // The busy flag stays set here, as the newer load is still running and will clear it.
    if (generation != m_loadGeneration)
        return;
    m_isSourceReadable = duration.has_value();
    if (duration) {
        m_sourceDuration = *duration;
        m_trimStart = 0;
        // A 3.2 s movie starts with all of it selected, a 40 s one with its first 5 s.
        m_trimDuration = std::min(*duration, 5.0);
        m_sourceDimensions = size;
        m_sourceSize = std::max<qint64>(bytes, 0);
    } else {
        // The earlier video's numbers do not stay beside this one's name.
        m_error = ProcessingError::around(
            QStringLiteral("video-to-gif.load-failed"), ProcessingError::unreadableFile(path));
        m_sourceDuration = 0;
        m_sourceSize = 0;
        m_sourceDimensions = QSize(0, 0);
        m_trimStart = 0;
        m_trimDuration = 3;
    }
    m_isLoadingInput = false;
    Q_EMIT changed();
}

// The shown GIF was made with the earlier settings, so it is withdrawn here; its file is left
// alone.
void VideoToGIFState::settingChanged()
{
    setResult(std::nullopt);
    Q_EMIT changed();
}

void VideoToGIFState::setTrimStart(double seconds)
{
    // An equal value must not reach settingChanged, or it would take away a GIF that still fits
    // the settings. The other setters keep the same rule.
    if (seconds == m_trimStart)
        return;
    m_trimStart = seconds;
    settingChanged();
}

void VideoToGIFState::setTrimDuration(double seconds)
{
    if (seconds == m_trimDuration)
        return;
    m_trimDuration = seconds;
    settingChanged();
}

void VideoToGIFState::setPreset(GIFQualityPreset preset)
{
    if (preset == m_selectedPreset)
        return;
    m_selectedPreset = preset;
    settingChanged();
}

void VideoToGIFState::setCustomFPS(qint64 fps)
{
    if (fps == m_customFPS)
        return;
    m_customFPS = fps;
    settingChanged();
}

void VideoToGIFState::setCustomMaxPixel(qint64 pixels)
{
    if (pixels == m_customMaxPixel)
        return;
    m_customMaxPixel = pixels;
    settingChanged();
}

void VideoToGIFState::setLoopCount(qint64 count)
{
    if (count == m_loopCount)
        return;
    m_loopCount = count;
    settingChanged();
}

void VideoToGIFState::generateGIF()
{
    if (!m_sourcePath || !m_isSourceReadable || isBusy())
        return;
    m_isProcessing = true;
    m_progress = 0;
    m_error.reset();
    Q_EMIT changed();
    // The settings are copied at the start, so later changes do not reach the running export.
    const VideoToGIFOptions options {m_trimStart, m_trimDuration, currentFPS(), currentMaxPixel(), m_loopCount};
    m_service.exportGIF(
        this, *m_sourcePath, options, [this](double fraction) { applyProgress(fraction); },
        [this](const ProcessingOutcome<GIFExportResult> &outcome) { finishExport(outcome); });
}

void VideoToGIFState::applyProgress(double fraction)
{
    m_progress = fraction;
    Q_EMIT changed();
}

void VideoToGIFState::finishExport(const ProcessingOutcome<GIFExportResult> &outcome)
{
    if (outcome.hasValue()) {
        // The GIF stays and is shown; a refused record is not said.
        RunCompletion::complete(
            m_history, {outcome.value().filePath}, QString::fromLatin1(toolID), RefusedRecordPolicy::keepSilently);
        // resultChanged goes out while the run still counts as processing; the changed signal
        // below reports the end.
        setResult(outcome.value());
    } else {
        m_error = ProcessingError::around(QStringLiteral("video-to-gif.failed"), *processingFailure(outcome));
    }
    m_isProcessing = false;
    Q_EMIT changed();
}

void VideoToGIFState::setResult(const std::optional<GIFExportResult> &result)
{
    m_exportResult = result;
    Q_EMIT resultChanged();
}

#include "moc_VideoToGIFState.cpp"
