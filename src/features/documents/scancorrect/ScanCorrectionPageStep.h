#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "core/models/DocumentFilterMode.h"
#include "shared/scanner/DocumentQuad.h"
#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/MacDocumentScanBatchEngine.h"

// The per-file step of the batch scan correction: decodes a page photo within 4096 pixels,
// finds the page, straightens it, applies the filter and stores the PNG through the engine.
// Runs in an engine lane; any thread.
namespace ScanCorrectionPageStep {

inline constexpr double maximumDimension = 4096;

// The image file upright, its longer side at most 4096 pixels. Throws ProcessingError
// unreadableFile when it cannot be decoded.
QImage loadBoundedImage(const QString &path);

// The page's outline in a photo loaded by loadBoundedImage, in the photo's normalized
// coordinates; nothing when no page is found.
std::optional<DocumentQuad> detectPage(const QImage &image);

MacDocumentScanBatchEngine::ProcessOutcome process(const QString &input,
    const MacDocumentScanBatchEngine::ProgressSink &sink, DocumentFilterMode filter,
    const std::optional<QString> &directory, const CancellationToken &token);

} // namespace ScanCorrectionPageStep
