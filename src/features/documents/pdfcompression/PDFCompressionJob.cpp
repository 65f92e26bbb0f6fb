#include "features/documents/pdfcompression/PDFCompressionJob.h"

#include "core/services/files/FileExportService.h"

namespace PDFCompressionJob {

PDFCompressionOutcome run(const QString &path, PDFCompressionLevel level,
    const PDFCompressionService::ProgressHandler &progress, const CancellationToken &cancellation)
{
    PDFCompressionOutcome outcome;
    try {
        const PDFCompressionService service = PDFCompressionService::forLevel(FileExportService::live(), level);
        outcome.result = service.compress(
            path,
            [&](int pagesDone, int pageCount) {
                outcome.pagesDone = pagesDone;
                outcome.pageCount = pageCount;
                if (progress)
                    progress(pagesDone, pageCount);
            },
            cancellation);
    } catch (const CancellationError &) {
        outcome.cancelled = true;
    } catch (...) {
        outcome.error = ProcessingError::from(std::current_exception());
    }
    return outcome;
}

} // namespace PDFCompressionJob
