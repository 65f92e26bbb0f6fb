/*
 * Turns a photo into a cut-out by scaling each pixel's alpha with a subject mask, then writes it
 * as a PNG. removeBackground loads the photo upright, passes it to extractForeground and stores
 * the result in the export folder; failures of loading, masking and writing each get their own
 * error kind.
 */
#include "features/enhancement/backgroundreplacement/BackgroundRemovalService.h"

#include <QDir>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/vision/FaceRectangleDetector.h"
#include "platform/vision/VisionImageRequestHandler.h"

BackgroundRemovalService::BackgroundRemovalService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QImage BackgroundRemovalService::extractForeground(const QImage &image)
{
    // People are kept whole from their faces; other subjects are found by what stands out.
    const std::vector<QRectF> faces = FaceRectangleDetector::detect(image).value_or(std::vector<QRectF> {});
    const auto mask = VisionImageRequestHandler(image, {}).performForegroundCutoutMask(faces);
    // The loop below reads the mask with the image's coordinates, so a mask of another size would
    // be read out of step or past its end.
    if (!mask || mask->width != image.width() || mask->height != image.height())
        throw ProcessingError(ProcessingError::Kind::foregroundExtractionFailed);
    // Straight alpha lets the colours stay as they are while alpha alone changes.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    if (result.isNull())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const std::uint8_t *weights = mask->bytes.data() + size_t(y) * size_t(mask->bytesPerRow);
        // A pixel of alpha 128 under weight 128 gets 128 * 128 / 255 = 64; weight 255 keeps its
        // alpha and 0 clears it.
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * weights[x] / 255);
    }
    return result;
}

QString BackgroundRemovalService::removeBackground(const QString &path) const
{
    QImage upright;
    try {
        upright = ImageFileRenderer::normalizedImage(path);
    } catch (...) {
        throw ProcessingError::unreadableFile(path);
    }
    const QImage cutout = extractForeground(upright);
    const QString output
        = QDir(m_exporter.directoryPath())
              .filePath(QStringLiteral("background-removed-%1.png").arg(ScratchSpace::newUUIDString()));
    OutputFile file(output);
    if (!ImageEncoder::writePng(cutout, file.temporaryPath()))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    try {
        file.commit();
    } catch (...) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return output;
}
