// The merge, split and ZIP engines of the merge-and-split tool from the command line,
// driven by pdf_merge_bench.sh, and the inputs it measures them on.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"

namespace {

// The exit code 2 marks a wrong command line; failures while working give 1.
int usage()
{
    std::fprintf(stderr,
        "usage: pdf_merge_bench rich OUT.pdf | body OUT.pdf FIRST COUNT | merge DIR PDF... | split DIR PDF | zip DIR FILE...\n");
    return 2;
}

// Replaces an existing file. A file that cannot be opened and a write that takes fewer bytes than
// given both count as failure.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// COUNT text pages marked "marker-FIRST" onwards; every tenth also draws a JPEG.
QByteArray body(int first, int count)
{
    using namespace PdfTestSupport;
    // Encoded once and reused, so a long document does not pay for a new JPEG on every tenth page.
    const QByteArray jpeg = jpegBytes(noisyPhoto({480, 360}, 7), 80);
    QList<RawPage> pages;
    for (int index = 0; index < count; ++index) {
        RawPage page;
        // Index 0 counts as a tenth page too: 25 pages have the picture at indexes 0, 10 and 20.
        if (index % 10 == 0)
            page = imagePage({595, 842}, jpeg);
        // Appended with += because imagePage may already have filled the content with the drawing
        // of the JPEG. With first 101 and count 25 the markers run from marker-101 to marker-125,
        // so documents made with separate ranges stay distinguishable after a merge.
        page.content += QByteArray(" BT /F1 24 Tf 72 760 Td (marker-") + QByteArray::number(first + index) + ") Tj ET";
        pages.append(page);
    }
    return simplePdf(pages);
}

} // namespace

// The number of arguments is part of each match below, so a known command with the wrong number
// falls through to the usage text.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    try {
        if (command == QStringLiteral("rich") && arguments.size() == 1)
            return write(arguments[0], PdfToolsTestSupport::richPdf()) ? 0 : 1;
        if (command == QStringLiteral("body") && arguments.size() == 3)
            return write(arguments[0], body(arguments[1].toInt(), arguments[2].toInt())) ? 0 : 1;
        if (command == QStringLiteral("merge") && arguments.size() >= 2) {
            // The first argument is the output folder, and the rest are the PDFs in merge order.
            QTextStream(stdout) << PDFService(FileExportService(arguments[0])).merge(arguments.mid(1)) << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("split") && arguments.size() == 2) {
            const PDFService service {FileExportService(arguments[0])};
            QList<PDFPageRange> ranges;
            const int count = PdfTestSupport::qtPdfPageCount(arguments[1]);
            // Page ranges count from 1 and include both ends, so one page is {page, page}. A
            // three-page PDF gives {1, 1}, {2, 2} and {3, 3}, the split with the most parts.
            for (int page = 1; page <= count; ++page)
                ranges.append({page, page});
            // Prints how many results the split returned, where merge and zip print what their
            // service returned.
            QTextStream(stdout) << service.split(arguments[1], ranges).size() << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("zip") && arguments.size() >= 2) {
            QTextStream(stdout)
                << ArchiveService(FileExportService(arguments[0])).zip(arguments.mid(1), QStringLiteral("archive"))
                << Qt::endl;
            return 0;
        }
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return usage();
}
