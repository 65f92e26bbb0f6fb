#include "features/documents/scancorrect/ScanCorrectionPageStep.h"

#include "core/services/processing/ProcessingError.h"
#include "shared/scanner/DocumentPageTransformer.h"
#include "shared/scanner/DocumentRectangleDetector.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace ScanCorrectionPageStep {

QImage loadBoundedImage(const QString &path)
{
    std::optional<QImage> image = SharedImageProcessingContext::downsampledImage(path, maximumDimension);
    if (!image || image->isNull())
        throw ProcessingError::unreadableFile(path);
    return *image;
}

std::optional<DocumentQuad> detectPage(const QImage &image)
{
    return DocumentRectangleDetector().detectPhoto(image, ScanMode::document, true);
}

MacDocumentScanBatchEngine::ProcessOutcome process(const QString &input,
    const MacDocumentScanBatchEngine::ProgressSink &sink, DocumentFilterMode filter,
    const std::optional<QString> &directory, const CancellationToken &token)
{
    const auto emitProgress = [&](double value) {
        if (sink.emitProgress)
            sink.emitProgress(value);
    };
    token.throwIfCancelled();
    emitProgress(0.1);
    const QImage image = loadBoundedImage(input);
    const std::optional<DocumentQuad> quad = detectPage(image);
    token.throwIfCancelled();
    emitProgress(0.7);
    const DocumentPageTransformer transformer;
    std::optional<QImage> corrected;
    if (quad)
        corrected = transformer.transform(image, *quad, maximumDimension);
    const bool detected = corrected.has_value() && !corrected->isNull();
    const QImage filtered = transformer.applyFilter(filter, detected ? *corrected : image);
    const QByteArray png = ImageEncoder::png(filtered);
    if (png.isEmpty())
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);
    const QString output = MacDocumentScanBatchEngine::writeOutput(png, input, directory, token);
    emitProgress(1.0);
    return {output, detected};
}

} // namespace ScanCorrectionPageStep
