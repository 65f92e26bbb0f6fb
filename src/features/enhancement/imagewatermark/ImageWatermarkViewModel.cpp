#include "features/enhancement/imagewatermark/ImageWatermarkViewModel.h"

#include <QDateTime>
#include <QPointer>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyRegistration.h"
#include "features/enhancement/imagewatermark/ImageWatermarkService.h"
#include "platform/files/ScratchSpace.h"
#include "platform/format/DateFormatter.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"

namespace {

const QString kToolID = QString::fromLatin1(ImageWatermarkPrivacyRegistration::id);
// The size photos after the first are decoded at to see that they open (JPEG decodes at 1/8 scale).
constexpr double batchCheckDimension = 64;

// The upright size of the image at `path`, from its header or else decoded; empty when it does
// not decode.
QSize uprightSize(const QString &path)
{
    if (const QSize size = SharedImageProcessingContext::uprightSize(path); size.isValid())
        return size;
    try {
        return ImageFileRenderer::normalizedImage(path).size();
    } catch (...) {
        return {};
    }
}

} // namespace

struct ImageWatermarkViewModel::Loaded
{
    QStringList inputs;
    QImage preview;
    QSize previewSourceSize;
    std::optional<ProcessingError> refused;
};

QList<ImageWatermarkViewModel::ContentSource> ImageWatermarkViewModel::contentSources()
{
    return {ContentSource::presets, ContentSource::custom, ContentSource::date};
}

QString ImageWatermarkViewModel::rawValue(ContentSource source)
{
    switch (source) {
    case ContentSource::presets:
        return QStringLiteral("presets");
    case ContentSource::custom:
        return QStringLiteral("custom");
    case ContentSource::date:
        break;
    }
    return QStringLiteral("date");
}

std::optional<ImageWatermarkViewModel::ContentSource> ImageWatermarkViewModel::contentSourceFromRawValue(
    const QString &raw)
{
    for (const ContentSource source : contentSources())
        if (rawValue(source) == raw)
            return source;
    return std::nullopt;
}

QString ImageWatermarkViewModel::title(ContentSource source)
{
    static const QString keys[] = {QStringLiteral("image-watermark.source.presets"),
        QStringLiteral("image-watermark.source.custom"), QStringLiteral("image-watermark.source.date")};
    return AppLocalization::string(keys[static_cast<int>(source)]);
}

ImageWatermarkViewModel::ImageWatermarkViewModel(ProcessingHistoryStore &history, QObject *parent)
    : ImageWatermarkViewModel(history, Hooks {}, parent)
{ }

ImageWatermarkViewModel::ImageWatermarkViewModel(ProcessingHistoryStore &history, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_hooks(std::move(hooks))
    , m_scratch(std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("watermark-")))
{
    if (!m_hooks.exporter)
        m_hooks.exporter = &FileExportService::live;
}

ImageWatermarkViewModel::~ImageWatermarkViewModel() = default;

void ImageWatermarkViewModel::clearError()
{
    m_error.reset();
    emit stateChanged();
}

void ImageWatermarkViewModel::settingChanged()
{
    m_resultURLs.clear();
    renderPreview();
    emit stateChanged();
}

void ImageWatermarkViewModel::setSource(ContentSource source)
{
    if (m_source == source)
        return;
    m_source = source;
    settingChanged();
}

void ImageWatermarkViewModel::setSelectedPreset(const QString &preset)
{
    if (m_selectedPreset == preset)
        return;
    m_selectedPreset = preset;
    settingChanged();
}

void ImageWatermarkViewModel::choosePreset(const QString &preset)
{
    setSelectedPreset(preset);
    setCorner(ImageWatermarkCorner::tiled);
}

void ImageWatermarkViewModel::setCustomText(const QString &text)
{
    if (m_customText == text)
        return;
    m_customText = text;
    settingChanged();
}

void ImageWatermarkViewModel::setCorner(ImageWatermarkCorner corner)
{
    if (m_corner == corner)
        return;
    m_corner = corner;
    settingChanged();
}

void ImageWatermarkViewModel::setColor(ImageWatermarkColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    settingChanged();
}

void ImageWatermarkViewModel::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    settingChanged();
}

void ImageWatermarkViewModel::setDensity(double density)
{
    if (m_density == density)
        return;
    m_density = density;
    settingChanged();
}

void ImageWatermarkViewModel::setRemovesMetadata(bool removes)
{
    if (m_removesMetadata == removes)
        return;
    m_removesMetadata = removes;
    settingChanged();
}

QStringList ImageWatermarkViewModel::antiTheftPresets() const
{
    QStringList presets;
    for (const char *key : {"image-watermark.preset.identity", "image-watermark.preset.review",
             "image-watermark.preset.rental", "image-watermark.preset.job"})
        presets.append(AppLocalization::string(QString::fromLatin1(key)));
    return presets;
}

QString ImageWatermarkViewModel::todayText() const
{
    return DateFormatter::mediumDate(m_hooks.clock->currentDateTime().date(), DateFormatter::systemTimeLocaleName());
}

QString ImageWatermarkViewModel::watermarkContent() const
{
    switch (m_source) {
    case ContentSource::presets:
        return m_selectedPreset.isEmpty() ? antiTheftPresets().constFirst() : m_selectedPreset;
    case ContentSource::custom:
        return m_customText.isEmpty() ? AppLocalization::string(QStringLiteral("image-watermark.custom.fallback"))
                                      : m_customText;
    case ContentSource::date:
        break;
    }
    return todayText();
}

ImageWatermarkStyle ImageWatermarkViewModel::currentStyle() const
{
    ImageWatermarkStyle style;
    style.content = watermarkContent();
    style.corner = m_corner;
    style.opacity = m_opacity;
    style.removesMetadata = m_removesMetadata;
    style.color = m_color;
    style.density = m_density;
    return style;
}

int ImageWatermarkViewModel::percent(double value)
{
    return 5 * static_cast<int>(std::lround(value * 20));
}

QString ImageWatermarkViewModel::densityHintKey(double density)
{
    if (density < 0.75)
        return QStringLiteral("image-watermark.density.hint.sparse");
    if (density > 1.35)
        return QStringLiteral("image-watermark.density.hint.dense");
    return QStringLiteral("image-watermark.density.hint.standard");
}

QString ImageWatermarkViewModel::scratchFolder() const
{
    return m_scratch->path();
}

void ImageWatermarkViewModel::load(const QStringList &pickedPaths)
{
    if (pickedPaths.isEmpty())
        return;
    ++m_pendingInputLoads;
    m_error.reset();
    emit stateChanged();
    const QString folder = m_scratch->ensure();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [pickedPaths, folder, dimension = m_hooks.previewDimension, scratch = m_scratch] {
            Loaded loaded;
            if (folder.isEmpty())
                return loaded;
            // Every photo is decoded once, so one that is cut short is named now rather than at export.
            loaded.refused = PickedImageLoader::takeEach(pickedPaths, [&](const QString &picked) {
                const bool first = loaded.preview.isNull();
                const PickedImageLoader::Staged staged = PickedImageLoader::stage(
                    picked, folder, QStringLiteral("watermark-input"), first ? dimension : batchCheckDimension);
                loaded.inputs.append(staged.copy);
                if (first) {
                    loaded.preview = staged.image;
                    loaded.previewSourceSize = uprightSize(staged.copy);
                    if (loaded.previewSourceSize.isEmpty())
                        loaded.previewSourceSize = staged.image.size();
                }
            });
            return loaded;
        },
        [this](const ProcessingOutcome<Loaded> &loaded) { finishLoad(loaded.valueOr(Loaded {})); });
}

void ImageWatermarkViewModel::finishLoad(const Loaded &loaded)
{
    m_error = loaded.refused;
    m_inputURLs = loaded.inputs;
    m_previewImage = loaded.preview;
    m_previewSourceSize = loaded.previewSourceSize;
    m_resultURLs.clear();
    --m_pendingInputLoads;
    renderPreview();
    emit stateChanged();
    emit loadFinished();
}

void ImageWatermarkViewModel::renderPreview()
{
    const quint64 generation = ++m_previewGeneration;
    if (m_previewImage.isNull()) {
        m_renderedPreview = QImage();
        emit renderedPreviewChanged();
        return;
    }
    ImageWatermarkService::RenderOptions options;
    options.referenceSize = m_previewSourceSize;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [image = m_previewImage, style = currentStyle(), options] {
            return ImageWatermarkService::render(image, style, options);
        },
        [this, generation](const ProcessingOutcome<QImage> &rendered) {
            // Only the latest request is shown.
            if (generation != m_previewGeneration)
                return;
            m_renderedPreview = rendered.valueOr(QImage());
            emit renderedPreviewChanged();
        });
}

void ImageWatermarkViewModel::startExport()
{
    if (m_inputURLs.isEmpty())
        return;
    m_isProcessing = true;
    // The files skipped at the pick are no longer news once a run starts.
    m_error.reset();
    emit stateChanged();
    const QPointer<ImageWatermarkViewModel> self(this);
    ProcessingHistoryStore *history = &m_history;
    const ImageWatermarkStyle style = currentStyle();
    // The run belongs to the history, not to this screen: it records its outputs even when the
    // screen has closed, and keeps the input copies' folder until then.
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [inputs = m_inputURLs, style, exporter = m_hooks.exporter, scratch = m_scratch] {
            return ImageWatermarkService(exporter()).exportFiles(inputs, style);
        },
        [self, history, removes = style.removesMetadata, scratch = m_scratch](
            const ProcessingOutcome<QStringList> &exported) {
            if (!exported.hasValue()) {
                if (self) {
                    self->m_error = processingFailure(exported);
                    self->m_isProcessing = false;
                    emit self->stateChanged();
                    emit self->exportFinished();
                }
                return;
            }
            RunCompletion::complete(history, exported.value(), kToolID, RefusedRecordPolicy::keepSilently);
            if (self) {
                self->m_resultURLs = exported.value();
                self->m_resultRemovedMetadata = removes;
                self->m_isProcessing = false;
                emit self->stateChanged();
                emit self->exportFinished();
            }
        });
}

#include "moc_ImageWatermarkViewModel.cpp"
