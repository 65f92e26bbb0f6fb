/*
 * Renders an edited portrait at export size and writes it as a new JPEG. The header is read first
 * for size and format, which decide whether the photo is accepted and how large it is decoded. The
 * decoded photo then passes through render, rasterize and the encoder in turn. Large buffers are
 * released once the next stage has its own data.
 */
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"

#include <QColorSpace>
#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cmath>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace PortraitStudioEngine {

namespace {

constexpr double exportPixelLimit = 24'500'000;
constexpr int jpegQuality = 95;

} // namespace

// Scales both sides by one factor so the area fits the pixel limit, and never enlarges. 8000 x
// 6000 is 48,000,000 pixels, the factor is about 0.714 and the result 5715; 6000 x 4000 already
// fits and stays 6000. Rounding down keeps the result from exceeding the limit's scale.
int exportLongestSide(QSize size)
{
    const double area = double(size.width()) * double(size.height());
    const double f = std::min(std::sqrt(exportPixelLimit / area), 1.0);
    return std::max(int(std::floor(f * std::max(size.width(), size.height()))), 1);
}

QString exportPortrait(const QString &path, const PortraitStudioAnalysis &analysis,
    const PortraitEditDocument &document, const FileExportService &exporter, const CancellationToken &token)
{
    token.throwIfCancelled();
    ImageFormats::ensureRegistered();
    QSize size;
    bool scaledInDecoder = false;
    {
        QImageReader reader(path);
        size = reader.size();
        scaledInDecoder = reader.format() == "jpeg";
    }
    if (!size.isValid() || size.isEmpty())
        throw ProcessingError::unreadableFile(path);
    // Only JPEG decodes straight to the reduced size; other formats decode whole first.
    if (!scaledInDecoder
        && qint64(size.width()) * qint64(size.height()) > SharedImageProcessingContext::maximumDecodedPixelCount)
        throw ProcessingError::unreadableFile(path);

    std::optional<QImage> photo = SharedImageProcessingContext::downsampledImage(path, exportLongestSide(size));
    if (!photo || photo->isNull())
        throw ProcessingError::unreadableFile(path);
    // A photo without a valid colour space is left as decoded; nothing is assumed or converted
    // here.
    if (photo->colorSpace().isValid() && photo->colorSpace() != QColorSpace(QColorSpace::SRgb))
        photo->convertToColorSpace(QColorSpace::SRgb);

    const ImageRecipe rendered = render(ImageRecipe::image(*photo), analysis, document);
    // render is lazy, so from here the recipe alone has to keep the pixels it needs until
    // rasterize draws them.
    photo.reset();
    QImage bitmap = rasterize(rendered, std::nullopt, token);
    // rasterize checks the token before it starts and between tiles, so this catches a
    // cancellation during the last tile. Later cancellations go unnoticed and the file is still
    // written.
    token.throwIfCancelled();

    ImageEncoder::JpegOptions options;
    options.qualityPercent = jpegQuality;
    const QByteArray bytes = ImageEncoder::jpeg(bitmap, options);
    bitmap = QImage();
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString output
        = QDir(exporter.directoryPath())
              .filePath(QStringLiteral("portrait-") + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    // Only file errors are translated to ProcessingError; another exception type would pass
    // through unchanged.
    try {
        OutputFile::create(output, bytes);
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return output;
}

} // namespace PortraitStudioEngine
