/*
 * Turns a picked photo and a set of adjustments into a live preview, preset thumbnails and an
 * exported file. Loading stages a scratch copy plus a reduced image; previews and thumbnails are
 * rendered from the reduced image, the export from the copy. Changes to the settings pass through
 * refreshPreview, which drops the old result, renews the generation id and restarts a timer that
 * leads to renderPreview. Work runs in background calls on captured copies, and the callbacks
 * compare the generation id or the input path before they touch the state, so late answers for an
 * older photo or setting are dropped.
 */
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"

#include <QPointer>

#include <cmath>

#include "core/services/files/FileExportService.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/enhancement/imageenhance/ImageEnhancementRegistration.h"
#include "features/enhancement/imageenhance/ImageEnhancementService.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"

namespace {

const QString kToolID = QString::fromLatin1(ImageEnhancementRegistration::id);
// Limits the image used for previews and automatic corrections; the export does not use it.
constexpr double kPreviewDimension = 1080;
constexpr double kThumbnailDimension = 160;

// Settings is deduced as const or mutable, so the same mapping serves reads in value() and writes
// in setValue(). Sharpness leaves the switch and is returned at the end, which gives the function
// a return on every path.
template <typename Settings> auto &field(Settings &settings, ImageEnhancementViewModel::Slider slider)
{
    using Slider = ImageEnhancementViewModel::Slider;
    switch (slider) {
    case Slider::brightness:
        return settings.brightness;
    case Slider::contrast:
        return settings.contrast;
    case Slider::saturation:
        return settings.saturation;
    case Slider::temperature:
        return settings.temperature;
    case Slider::highlights:
        return settings.highlights;
    case Slider::shadows:
        return settings.shadows;
    case Slider::sharpness:
        break;
    }
    return settings.sharpness;
}

} // namespace

// Carries the worker's output to finishLoad as one value. An empty inputPath there counts as a
// failed load.
struct ImageEnhancementViewModel::Loaded
{
    QString inputPath;
    QImage preview;
    QImage thumbnailBase;
};

ImageEnhancementViewModel::ImageEnhancementViewModel(ProcessingHistoryStore &history, QObject *parent)
    : ImageEnhancementViewModel(history, Hooks {}, parent)
{ }

ImageEnhancementViewModel::ImageEnhancementViewModel(ProcessingHistoryStore &history, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_hooks(std::move(hooks))
    , m_scratch(std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("enhance-")))
{
    // enhance() calls the exporter without testing it, so it has to be filled in here.
    if (!m_hooks.exporter)
        m_hooks.exporter = &FileExportService::live;
    // With one thread, thumbnail batches run one after another, and their own low priority pool
    // keeps them from taking workers from preview renders.
    m_thumbnailPool.setMaxThreadCount(1);
    m_thumbnailPool.setThreadPriority(QThread::LowPriority);
    // Starting a running timer begins the wait again. With the default 60 ms, changes at 0, 30 and
    // 50 ms give one render at about 110 ms.
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(m_hooks.previewDelay);
    connect(&m_previewTimer, &QTimer::timeout, this, &ImageEnhancementViewModel::renderPreview);
}

ImageEnhancementViewModel::~ImageEnhancementViewModel()
{
    // Closing can block here until the thumbnail batches already handed to the pool have finished.
    m_thumbnailPool.waitForDone();
}

float ImageEnhancementViewModel::value(Slider slider) const
{
    return field(m_sliders, slider);
}

ImageEnhancementSettings ImageEnhancementViewModel::settings() const
{
    // The automatic filters are kept apart from the sliders and joined here, so whatever list
    // m_sliders carries itself is replaced.
    ImageEnhancementSettings current = m_sliders;
    current.automaticFilters = m_automaticFilters;
    return current;
}

bool ImageEnhancementViewModel::hasAdjustments() const
{
    if (!m_automaticFilters.empty())
        return true;
    // A look other than the original counts as an adjustment even if its values happen to lie near
    // neutral.
    if (m_selectedPreset && *m_selectedPreset != ImageEnhancementPreset::original)
        return true;
    const ImageEnhancementSettings &neutral = ImageEnhancementSettings::neutral();
    // Temperature is left out of this loop because its scale is far coarser and needs its own
    // tolerance. A brightness 0.004 from neutral counts as unchanged, 0.01 as changed; for
    // temperature 15 is unchanged and 25 changed.
    for (const Slider slider : {Slider::brightness, Slider::contrast, Slider::saturation, Slider::highlights,
             Slider::shadows, Slider::sharpness}) {
        if (std::abs(value(slider) - field(neutral, slider)) > 0.005F)
            return true;
    }
    return std::abs(m_sliders.temperature - neutral.temperature) > 20;
}

void ImageEnhancementViewModel::setValue(Slider slider, float value)
{
    // The snapshot must be taken before the write, or the comparison in applySettingsChange would
    // find no difference. The value is stored without a range check, and automatic filters stay in
    // force under a moved slider.
    const ImageEnhancementSettings before = settings();
    field(m_sliders, slider) = value;
    m_selectedPreset.reset();
    applySettingsChange(before);
    emit stateChanged();
}

void ImageEnhancementViewModel::applySettingsChange(const ImageEnhancementSettings &before)
{
    // Setting a slider to the value it already has keeps the exported result and starts no render.
    if (!(settings() == before))
        refreshPreview(true);
}

void ImageEnhancementViewModel::clearError()
{
    setError(std::nullopt);
}

void ImageEnhancementViewModel::setPressingToCompare(bool pressing)
{
    m_isPressingToCompare = pressing;
    emit stateChanged();
}

void ImageEnhancementViewModel::setCompareLocked(bool locked)
{
    m_isCompareLocked = locked;
    emit stateChanged();
}

void ImageEnhancementViewModel::setZoom(
    double scale, std::optional<double> pinchStartScale, QPointF panOffset, QPointF lastPanOffset)
{
    m_zoomScale = scale;
    m_pinchStartScale = pinchStartScale;
    m_panOffset = panOffset;
    m_lastPanOffset = lastPanOffset;
    emit stateChanged();
}

QString ImageEnhancementViewModel::scratchFolder() const
{
    return m_scratch->path();
}

void ImageEnhancementViewModel::load(const std::optional<QString> &pickedPath)
{
    if (!pickedPath)
        return;
    // A counter instead of a flag, since a second photo can be picked while the first is still
    // loading.
    ++m_pendingInputLoads;
    setError(std::nullopt);
    emit stateChanged();
    const QString folder = m_scratch->ensure();
    // The job holds a share of the scratch folder, so the folder outlasts the copy even if the
    // model is destroyed meanwhile.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [source = *pickedPath, folder, scratch = m_scratch] {
            Loaded loaded;
            // Checked and decoded under the application's cap before the copy is made.
            const PickedImageLoader::Staged staged
                = PickedImageLoader::stage(source, folder, QStringLiteral("enhance-input"), kPreviewDimension);
            loaded.inputPath = staged.copy;
            loaded.preview = staged.image;
            loaded.thumbnailBase = SharedImageProcessingContext::downsampled(loaded.preview, kThumbnailDimension);
            return loaded;
        },
        [this](const ProcessingOutcome<Loaded> &outcome) { finishLoad(outcome); });
}

void ImageEnhancementViewModel::finishLoad(const ProcessingOutcome<Loaded> &outcome)
{
    // Both failure branches leave the previous photo, its settings and its preview in place.
    if (!outcome.hasValue()) {
        setError(processingFailure(outcome));
    } else if (outcome.value().inputPath.isEmpty()) {
        // The job failed in a way it did not report.
        setError(ProcessingError(ProcessingError::Kind::unableToWrite));
    } else {
        const Loaded &loaded = outcome.value();
        // The path and preview are set before apply() and generatePresetThumbnails(): the first
        // starts no render without a preview image, the second captures the path to recognise its
        // own answer.
        m_inputURL = loaded.inputPath;
        m_previewImage = loaded.preview;
        // Shows the unadjusted photo until the first render arrives.
        m_adjustedPreview = loaded.preview;
        m_presetThumbnails.clear();
        m_thumbnailBaseImage = loaded.thumbnailBase;
        emit adjustedPreviewChanged();
        emit presetThumbnailsChanged();
        // Resets sliders, filters and compare state, drops the result of the previous photo and
        // schedules a render.
        apply(ImageEnhancementPreset::original);
        m_zoomScale = 1;
        m_pinchStartScale.reset();
        m_panOffset = QPointF();
        m_lastPanOffset = QPointF();
        generatePresetThumbnails();
    }
    // Lowered after the new state is in place, so listeners to the signals below see the finished
    // load. The stateChanged sent from apply() above still counts this load as pending.
    --m_pendingInputLoads;
    emit stateChanged();
    emit loadFinished();
}

void ImageEnhancementViewModel::refreshPreview(bool invalidateResult)
{
    if (invalidateResult)
        setResultURL(QString());
    m_previewTimer.stop();
    // Renewed as soon as a change comes in, not when the timer fires, so a render already running
    // is outdated at once and cannot show the older settings during the wait.
    m_previewGeneration = QUuid::createUuid();
    if (m_previewImage.isNull())
        return;
    m_previewTimer.start();
}

void ImageEnhancementViewModel::renderPreview()
{
    if (m_previewImage.isNull())
        return;
    // Renders can overlap. If a change arrives while one runs, m_previewGeneration no longer
    // equals this copy, and that render's image or error is dropped.
    const QUuid generation = m_previewGeneration;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [image = m_previewImage, settings = settings(), started = m_hooks.previewRenderStarted] {
            if (started)
                started(settings);
            return ImageEnhancementService::preview(image, settings);
        },
        [this, generation](const ProcessingOutcome<QImage> &rendered) {
            if (generation != m_previewGeneration)
                return;
            if (!rendered.hasValue()) {
                setError(processingFailure(rendered));
                return;
            }
            // A render that reports success but gives no image is treated as an error, and the
            // last good preview stays.
            if (rendered.value().isNull()) {
                setError(ProcessingError(ProcessingError::Kind::unableToWrite));
                return;
            }
            m_adjustedPreview = rendered.value();
            emit adjustedPreviewChanged();
        });
}

void ImageEnhancementViewModel::cancelPreviewRefresh()
{
    // Nothing is rescheduled here, so the settings can be ahead of the shown preview until
    // refreshPreview is called again.
    m_previewTimer.stop();
    m_previewGeneration = QUuid::createUuid();
}

void ImageEnhancementViewModel::generatePresetThumbnails()
{
    if (m_thumbnailBaseImage.isNull())
        return;
    // The input path identifies the photo: a batch that returns after another photo was loaded is
    // ignored.
    const QString input = m_inputURL;
    BackgroundCall::Options options;
    options.pool = &m_thumbnailPool;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [base = m_thumbnailBaseImage, started = m_hooks.thumbnailsStarted] {
            if (started)
                started();
            QMap<ImageEnhancementPreset, QImage> thumbnails;
            for (const ImageEnhancementPreset preset : ImageEnhancementPresets::allCases()) {
                // Caught per preset, so one failing look does not cost the others theirs; its key
                // is simply absent from the map.
                try {
                    thumbnails.insert(
                        preset, ImageEnhancementService::preview(base, ImageEnhancementPresets::settings(preset)));
                } catch (...) {
                    // That look goes without a thumbnail.
                }
            }
            return thumbnails;
        },
        [this, input](const ProcessingOutcome<QMap<ImageEnhancementPreset, QImage>> &thumbnails) {
            if (input != m_inputURL)
                return;
            // A failed batch leaves an empty map and reports no error, since the photo can be
            // edited without thumbnails.
            m_presetThumbnails = thumbnails.valueOr({});
            emit presetThumbnailsChanged();
        },
        std::move(options));
}

// Replaces sliders and filters as a whole. Unlike setValue, it refreshes without comparing, so
// choosing the same look again also drops the exported result. Zoom and pan are left alone;
// finishLoad resets those.
void ImageEnhancementViewModel::apply(ImageEnhancementPreset preset)
{
    m_isCompareLocked = false;
    m_isPressingToCompare = false;
    m_selectedPreset = preset;
    m_automaticFilters.clear();
    m_sliders = ImageEnhancementPresets::settings(preset);
    m_haptics.play(HapticFeedback::Event::light);
    refreshPreview(true);
    emit stateChanged();
}

void ImageEnhancementViewModel::applyAutoEnhance()
{
    m_isCompareLocked = false;
    m_isPressingToCompare = false;
    if (m_previewImage.isNull()) {
        emit stateChanged();
        return;
    }
    const QString input = m_inputURL;
    setProcessing(true);
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [image = m_previewImage] { return ImageEnhancementService::autoEnhancedSettings(image).automaticFilters; },
        [this, input](const ProcessingOutcome<std::vector<ImageAutomaticFilter>> &filters) {
            if (!filters.hasValue()) {
                setError(processingFailure(filters));
            } else if (input == m_inputURL) {
                // apply() empties the filters and marks the original look, so the filters are
                // stored and the mark removed after it. The sliders end at the original look's
                // values with the corrections on top.
                apply(ImageEnhancementPreset::original);
                m_automaticFilters = filters.value();
                m_selectedPreset.reset();
                refreshPreview(true);
            }
            // Also reached when the photo was replaced meanwhile, otherwise the screen would stay
            // busy.
            setProcessing(false);
            emit stateChanged();
        });
}

void ImageEnhancementViewModel::enhance()
{
    if (m_inputURL.isEmpty())
        return;
    setProcessing(true);
    // The callback is tied to the history, so it can run after this model is gone; self then reads
    // as null and the model's steps are skipped.
    const QPointer<ImageEnhancementViewModel> self(this);
    ProcessingHistoryStore *history = &m_history;
    // The run belongs to the history, not to this screen: it records its output even when the
    // screen has closed, and keeps the input copy's folder until then.
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [input = m_inputURL, settings = settings(), exporter = m_hooks.exporter, scratch = m_scratch] {
            return ImageEnhancementService(exporter()).enhance(input, settings);
        },
        [self, history, scratch = m_scratch](const ProcessingOutcome<QString> &exported) {
            if (!exported.hasValue() || exported.value().isEmpty()) {
                if (self) {
                    // No file at all is a result that could not be saved.
                    self->setError(
                        processingFailure(exported).value_or(ProcessingError(ProcessingError::Kind::unableToWrite)));
                    self->setProcessing(false);
                }
                return;
            }
            // Recorded before the model is told and outside the check on self, so a closed screen
            // still gets its history entry.
            RunCompletion::complete(history, {exported.value()}, kToolID, RefusedRecordPolicy::keepSilently);
            if (self) {
                // The result is published before the busy state ends, so listeners to
                // processingChanged already find the path.
                self->setResultURL(exported.value());
                self->setProcessing(false);
            }
        });
}

void ImageEnhancementViewModel::setResultURL(const QString &path)
{
    // refreshPreview clears the result on repeated changes; the test keeps those from sending a
    // signal when it was already empty.
    if (m_resultURL == path)
        return;
    m_resultURL = path;
    emit resultURLChanged();
}

void ImageEnhancementViewModel::setError(std::optional<ProcessingError> error)
{
    m_error = std::move(error);
    // Sent even if the same error is set again, so a repeated failure is announced anew.
    emit errorChanged();
}

void ImageEnhancementViewModel::setProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit processingChanged(processing);
}

#include "moc_ImageEnhancementViewModel.cpp"
