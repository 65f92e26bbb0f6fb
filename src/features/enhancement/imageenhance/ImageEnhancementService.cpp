/*
 * Renders photo adjustments through one path: the settings become a list of filter steps, the
 * steps run over an image in the working format, and a null result becomes an error. Export adds
 * reading the file before that path and JPEG encoding and writing after it, while the preview
 * hands the rendered image back. The automatic adjustment runs the other way, capturing the
 * filters proposed for an image into settings that a later render can use.
 */
#include "features/enhancement/imageenhance/ImageEnhancementService.h"

#include <QDir>

#include <cmath>
#include <mutex>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

constexpr int kJpegQuality = 92;

// `image` in the working format and colour space, converted in place where it can be.
QImage working(QImage image)
{
    // The image is taken by value, so a caller that moves its picture in can have its buffer
    // reused, while one that passes a shared picture keeps its own pixels unchanged.
    const ImageRenderContext &context = SharedImageProcessingContext::renderContext();
    if (image.format() != context.workingFormat())
        image.convertTo(context.workingFormat());
    return context.render(image);
}

// One NaN or infinity rejects the whole group, so the caller drops the entire step and not just
// the one value.
bool finite(std::initializer_list<float> values)
{
    for (const float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

ImageEnhancementService::ImageEnhancementService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

EnhancementFilters::Steps ImageEnhancementService::filterChain(const ImageEnhancementSettings &settings)
{
    EnhancementFilters::Steps steps;
    for (const ImageAutomaticFilter &automatic : settings.automaticFilters) {
        std::unique_ptr<EnhancementFilters::Filter> copy;
        {
            // Copies of a captured correction share this mutex, so renders on several threads take
            // turns copying the template. The lock covers just the copying; the kernel is made
            // from the private copy after it is released.
            const std::lock_guard<std::mutex> lock(*automatic.templateLock);
            if (automatic.filterTemplate)
                copy = automatic.filterTemplate->copy();
        }
        // Both a missing template and a failed copy end here, so the chain fails as a whole and
        // does not run with a correction left out.
        if (!copy)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        std::optional<EnhancementFilters::RowKernel> kernel = copy->kernel();
        if (!kernel)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        steps.automatic.push_back(std::move(*kernel));
    }
    using EnhancementFilters::isAvailable;
    // Unlike the steps below, this one is not skipped at neutral values: brightness 0, contrast 1
    // and saturation 1 still add it.
    if (isAvailable(EnhancementFilters::colorControlsName)
        && finite({settings.brightness, settings.contrast, settings.saturation}))
        steps.colorControls
            = EnhancementFilters::Steps::ColorControls {settings.brightness, settings.contrast, settings.saturation};
    // NaN compares unequal to 6500 and so passes the first test; the finite check is what keeps it
    // out.
    if (settings.temperature != 6500 && isAvailable(EnhancementFilters::temperatureAndTintName)
        && finite({settings.temperature}))
        steps.temperature = settings.temperature;
    // One value off neutral brings in the step with both: highlights 1 with shadows 0.2 still runs
    // it.
    if ((settings.highlights != 1 || settings.shadows != 0)
        && isAvailable(EnhancementFilters::highlightShadowAdjustName)
        && finite({settings.highlights, settings.shadows}))
        steps.highlightShadow = EnhancementFilters::Steps::HighlightShadow {settings.highlights, settings.shadows};
    // Zero, negative values and NaN fail the first comparison; positive infinity passes it and is
    // stopped by the finite check.
    if (settings.sharpness > 0 && isAvailable(EnhancementFilters::sharpenLuminanceName) && finite({settings.sharpness}))
        steps.sharpness = settings.sharpness;
    return steps;
}

QImage ImageEnhancementService::enhancedImage(QImage image, const ImageEnhancementSettings &settings)
{
    // The chain is built before any pixel work, so a correction that cannot be copied fails
    // without rendering.
    const EnhancementFilters::Steps steps = filterChain(settings);
    QImage result = EnhancementFilters::render(std::move(image), steps);
    if (result.isNull())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    return result;
}

QString ImageEnhancementService::enhance(const QString &path, const ImageEnhancementSettings &settings) const
{
    QImage rendered = enhancedImage(working(ImageFileRenderer::normalizedCGImage(path)), settings);
    ImageEncoder::JpegOptions options;
    options.qualityPercent = kJpegQuality;
    const QByteArray bytes = ImageEncoder::jpeg(rendered, options);
    // Drops this reference to the full-size pixels once the encoded bytes exist, so the picture
    // need not stay in memory during the write.
    rendered = QImage();
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString stem = QStringLiteral("enhanced").replace(QLatin1Char('/'), QLatin1Char('-'));
    // A new UUID in each name keeps repeated exports of the same photo from overwriting one
    // another.
    const QString output
        = QDir(m_exporter.directoryPath())
              .filePath(stem + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        OutputFile::create(output, bytes);
    } catch (const FileOperationError &) {
        // The translation has to happen inside the handler, where the current exception is still
        // available; unableToWrite is passed along as the fallback.
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return output;
}

QImage ImageEnhancementService::preview(const QImage &image, const ImageEnhancementSettings &settings)
{
    if (image.isNull())
        throw ProcessingError::unreadableFile(QStringLiteral("preview-image"));
    return enhancedImage(working(image), settings);
}

ImageEnhancementSettings ImageEnhancementService::autoEnhancedSettings(const QImage &image)
{
    if (image.isNull())
        throw ProcessingError::unreadableFile(QStringLiteral("automatic-adjustment"));
    // A copy of the shared neutral value, so adding corrections does not change it for other
    // callers.
    ImageEnhancementSettings settings = ImageEnhancementSettings::neutral();
    // Each filter is captured as it is added, and a failed capture throws, so the caller never
    // receives a partial list.
    for (const std::unique_ptr<EnhancementFilters::Filter> &filter :
        EnhancementFilters::automaticAdjustmentFilters(working(image)))
        settings.automaticFilters.emplace_back(*filter);
    return settings;
}
