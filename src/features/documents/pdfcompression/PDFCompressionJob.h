#pragma once

#include <QString>

#include <optional>

#include "core/services/pdf/PDFCompressionLevel.h"
#include "core/services/pdf/PDFCompressionResult.h"
#include "core/services/pdf/PDFCompressionService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"

// How one compression run ended: a result, an error to show, or a cancel.
struct PDFCompressionOutcome
{
    std::optional<PDFCompressionResult> result;
    std::optional<ProcessingError> error;
    bool cancelled = false;
    // The last progress the engine reported: pages done and page count.
    int pagesDone = 0;
    int pageCount = 0;
};

namespace PDFCompressionJob {

// Compresses `path` at `level` into the live export folder. Runs on any thread and never
// throws: a ProcessingError is passed on as it is, any other failure becomes unableToWrite.
PDFCompressionOutcome run(const QString &path, PDFCompressionLevel level,
    const PDFCompressionService::ProgressHandler &progress, const CancellationToken &cancellation);

} // namespace PDFCompressionJob
