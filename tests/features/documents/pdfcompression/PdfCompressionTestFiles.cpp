/*
 * Builds the input PDFs from generated pages, saves them at the given path and hands that path
 * back for chaining.
 */
#include "PdfCompressionTestFiles.h"

#include <QList>

#include "core/PdfTestSupport.h"
#include "core/services/files/FileExportService.h"

using namespace PdfTestSupport;

namespace PdfCompressionTestFiles {

QString writePhotoPdf(const QString &path, int pages)
{
    QList<RawPage> list;
    for (int i = 0; i < pages; ++i) {
        RawPage page;
        // The seed runs from 1 to `pages`, so it differs from page to page.
        page.jpeg = jpegBytes(noisyPhoto(QSize(500, 500), quint32(i + 1)), 95);
        // The matrix stretches the unit-square image to 595 by 842 points, a full A4 page.
        page.content = "q 595 0 0 842 0 0 cm /Im0 Do Q";
        list.append(page);
    }
    writeFile(path, simplePdf(list));
    return path;
}

QString writePlainPdf(const QString &path, int pages)
{
    writeFile(path, sizedPagesPdf(QList<QSizeF>(pages, QSizeF(200, 200))));
    return path;
}

QStringList liveEntries()
{
    return PdfTestSupport::entriesIn(FileExportService::live().directoryPath());
}

} // namespace PdfCompressionTestFiles
