/*
 * Opens the source, checks the owner's permissions and the requested pages, then appends page
 * copies in list order and writes them to a new file. The checks come first, so a bad request ends
 * before any page is assembled. A PdfError raised while assembling or writing is turned into a
 * ProcessingError.
 */
#include "features/documents/pdfpageorganizer/PDFPageOrganizerService.h"

#include <QDir>
#include <QFileInfo>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPageAssembler.h"

namespace PDFPageOrganizerService {

QString exportPages(
    const QString &source, const QList<OrganizedPageConfig> &configurations, const FileExportService &exporter)
{
    const PdfDocument document = PDFService::openDocument(source);
    PDFService::requireChangesAllowed(
        document, QFileInfo(source).fileName(), QStringLiteral("pdf-organizer.error.modification-forbidden.format"));
    if (configurations.isEmpty())
        throw ProcessingError(ProcessingError::Kind::invalidPageRange);
    // Valid indexes run from 0 to pageCount() - 1: with 5 pages, 4 passes and 5 throws. The
    // narrowing to int further down relies on this check.
    for (const OrganizedPageConfig &page : configurations) {
        if (page.originalIndex < 0 || page.originalIndex >= document.pageCount())
            throw ProcessingError(ProcessingError::Kind::invalidPageRange);
    }
    const QString path
        = QDir(exporter.directoryPath())
              .filePath(QStringLiteral("organized-pdf-") + ScratchSpace::newUUIDString() + QStringLiteral(".pdf"));
    try {
        PdfPageAssembler assembler;
        // An index listed twice yields two copies. Whole turns drop out: 450 becomes 90.
        for (const OrganizedPageConfig &page : configurations)
            assembler.appendPage(document, int(page.originalIndex), int(page.rotationAngle % 360));
        assembler.write(path);
    } catch (const PdfError &error) {
        // A source can turn out damaged only once it is read for writing.
        if (error.kind() == PdfError::Kind::invalidDocument)
            throw ProcessingError::invalidPDF(QFileInfo(source).fileName());
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return path;
}

} // namespace PDFPageOrganizerService
