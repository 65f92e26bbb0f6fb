// The scan screen's PDF step from the command line, driven by scan_pdf.sh: the page images
// are read into memory as the screen holds them, then made into one PDF the way the screen
// does. Prints the PDF's path.
#include <QCoreApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/scan/ScanPageOutput.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList paths = app.arguments().mid(1);
    if (paths.isEmpty()) {
        std::fputs("usage: scan_pdf_bench PAGE_IMAGE...\n", stderr);
        return 2;
    }
    QList<QImage> pages;
    for (const QString &path : paths) {
        QImage image(path);
        if (image.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        pages.append(image);
    }
    try {
        QTextStream(stdout) << ScanPageOutput::makePDF(pages) << Qt::endl;
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
