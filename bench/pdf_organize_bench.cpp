// The page organizer's export and its page pictures from the command line, driven by
// pdf_organize_bench.sh.
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QTextStream>

#include <cstdio>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/pdf/PDFWorkingCopies.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerService.h"
#include "platform/pdf/PdfPageRenderer.h"

namespace {

// Returns 2 for a wrong command line, apart from the 1 of a failed run.
int usage()
{
    std::fprintf(stderr, "usage: pdf_organize_bench organize DIR PDF INDEX:ROTATION,... | thumbnails PDF\n");
    return 2;
}

} // namespace

// Checks the command together with its number of arguments; any other combination ends in the
// usage text.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    try {
        if (command == QStringLiteral("organize") && arguments.size() == 3) {
            QList<OrganizedPageConfig> pages;
            // Builds the page list in the order written, which need not be the order in the PDF.
            // Empty items are skipped, so a trailing comma does no harm: "2:90,0:0," gives the two
            // entries {2, 90} and {0, 0}.
            for (const QString &item : arguments[2].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList parts = item.split(QLatin1Char(':'));
                // value() returns an empty string for a missing part and toLongLong() turns that
                // into 0, so "3" means index 3 with rotation 0.
                pages.append({parts.value(0).toLongLong(), parts.value(1).toLongLong()});
            }
            QTextStream(stdout) << PDFPageOrganizerService::exportPages(
                arguments[1], pages, FileExportService(arguments[0]))
                                << Qt::endl;
            return 0;
        }
        if (command == QStringLiteral("thumbnails") && arguments.size() == 1) {
            // Every page drawn at 120 x 160 points and kept, as a full picture cache.
            const PdfPageRenderer renderer(arguments[0]);
            // Lives until the command ends, so memory use grows with the page count.
            QHash<int, QImage> cache;
            for (int index = 0; index < renderer.pageCount(); ++index)
                cache.insert(index, PDFWorkingCopies::renderFitted(renderer, index, {120, 160}, 1));
            // Printing the size gives the script a page count to check.
            QTextStream(stdout) << cache.size() << Qt::endl;
            return 0;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return usage();
}
