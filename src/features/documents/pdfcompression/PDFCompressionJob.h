#pragma once

#include <QString>

#include "core/services/pdf/PDFCompressionLevel.h"
#include "core/services/pdf/PDFCompressionResult.h"
#include "core/services/pdf/PDFCompressionService.h"
#include "platform/threading/CancellationToken.h"

// A finished compression run: its result and the last progress the engine reported.
struct PDFCompressionRun
{
    PDFCompressionResult result;
    // Pages done and page count.
    int pagesDone = 0;
    int pageCount = 0;
};

namespace PDFCompressionJob {

// Compresses `path` at `level` into the live export folder. Runs on any thread; throws the
// engine's ProcessingError, or CancellationError once `cancellation` is cancelled.
PDFCompressionRun run(const QString &path, PDFCompressionLevel level,
    const PDFCompressionService::ProgressHandler &progress, const CancellationToken &cancellation);

} // namespace PDFCompressionJob
