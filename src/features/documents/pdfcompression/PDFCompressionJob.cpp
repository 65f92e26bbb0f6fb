#include "features/documents/pdfcompression/PDFCompressionJob.h"

#include "core/services/files/FileExportService.h"

namespace PDFCompressionJob {

PDFCompressionRun run(const QString &path, PDFCompressionLevel level,
    const PDFCompressionService::ProgressHandler &progress, const CancellationToken &cancellation)
{
    PDFCompressionRun run;
    const PDFCompressionService service = PDFCompressionService::forLevel(FileExportService::live(), level);
    run.result = service.compress(
        path,
        [&](int pagesDone, int pageCount) {
            run.pagesDone = pagesDone;
            run.pageCount = pageCount;
            if (progress)
                progress(pagesDone, pageCount);
        },
        cancellation);
    return run;
}

} // namespace PDFCompressionJob
