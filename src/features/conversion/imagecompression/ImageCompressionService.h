#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

#include "features/conversion/imagecompression/ImageCompressionParameters.h"
#include "features/conversion/imagecompression/ImageCompressionResult.h"
#include "platform/threading/CancellationToken.h"

class ProcessingHistoryStore;

// The work of the image compression tool: every input, in order, to a JPEG in the export
// folder, at the level's quality or fitted to the target size (ImageConversionService).
class ImageCompressionService final
{
public:
    // Called after each written image with (images done, image count), on the calling thread.
    using ProgressHandler = std::function<void(int done, int total)>;

    // "image-compress", the tool identifier of its history records.
    static QString toolID();

    // The run itself, synchronous; for a worker thread. Cancellation is checked before
    // each image, so an image under way is finished and kept. Each image written goes into
    // `result` at once with its figures, so what was made stays there when the run leaves by
    // exception: CancellationError, or at the first image that fails (or without an output
    // folder) ProcessingError unableToWrite, with `failedInputIndex` and `failureCause` set.
    static void run(const ImageCompressionParameters &parameters, ImageCompressionResult &result,
        const ProgressHandler &progress = {}, const CancellationToken &cancellation = {});

    // Records the result's outputs in `store` (null: gone), one item each with the same
    // `createdAt`, saved once; a refusal keeps the outputs on show without a word. Nothing
    // without outputs. On the store's thread.
    static void record(const ImageCompressionResult &result, ProcessingHistoryStore *store,
        const QDateTime &createdAt = QDateTime::currentDateTimeUtc());
};
