// The stamp renderer from the command line, driven by pdf_stamp_bench.sh, and its inputs.
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfsignature/PDFStampService.h"

namespace {

// Returns 2 for a wrong command line, so that a script can tell it from a failed run, which
// returns 1.
int usage()
{
    std::fprintf(stderr, "usage: pdf_stamp_bench body OUT.pdf COUNT | blank OUT.pdf | stamp DIR PDF\n");
    return 2;
}

// COUNT pages, A4 and Letter in turn, each with a line of text and a 1 MP JPEG.
QByteArray body(int count)
{
    using namespace PdfTestSupport;
    // Encoded once, before the loop, so the time to write a long document goes into its pages and
    // not into repeated encoding.
    const QByteArray jpeg = jpegBytes(noisyPhoto({1200, 840}, 11), 80);
    QList<RawPage> pages;
    for (int index = 0; index < count; ++index) {
        // Even indexes get A4 and odd ones Letter, so a stamp cannot rely on one page size for the
        // whole document.
        RawPage page = imagePage(index % 2 == 0 ? QSizeF(595, 842) : QSizeF(612, 792), jpeg);
        // Added to the content that imagePage returned, so the picture stays. The printed number
        // counts from 1 while the index counts from 0.
        page.content += QByteArray(" BT /F1 18 Tf 72 60 Td (page ") + QByteArray::number(index + 1) + ") Tj ET";
        pages.append(page);
    }
    return simplePdf(pages);
}

// A 600 x 200 signature: a blue stroke on a transparent ground.
QImage signature()
{
    QImage image(600, 200, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so without this fill the ground around the stroke
    // would be random pixels instead of transparent ones.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 200), 8));
    // The curve starts and ends 30 pixels from the left and right edges, which leaves room for the
    // 8-pixel pen.
    QPainterPath stroke(QPointF(30, 150));
    stroke.cubicTo(150, 20, 300, 190, 570, 40);
    painter.drawPath(stroke);
    return image;
}

} // namespace

// Matches the command and its number of arguments together, so a mismatch in either reaches the
// usage text at the end.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    try {
        if (command == QStringLiteral("body") && arguments.size() == 2) {
            PdfTestSupport::writeFile(arguments[0], body(arguments[1].toInt()));
            return 0;
        }
        if (command == QStringLiteral("blank") && arguments.size() == 1) {
            // One page with nothing set beyond the defaults of RawPage, an input where the stamp
            // itself makes up nearly the whole work.
            PdfTestSupport::writeFile(arguments[0], PdfTestSupport::simplePdf({PdfTestSupport::RawPage {}}));
            return 0;
        }
        if (command == QStringLiteral("stamp") && arguments.size() == 2) {
            PDFStampOptions options;
            // The locale is passed explicitly, so the text and the glyphs it needs do not depend
            // on the language of the machine.
            options.watermark = AppLocalization::string(QStringLiteral("pdf-stamp.preset.confidential"),
                QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
            options.position = PDFWatermarkPosition::tile;
            options.opacity = 0.25;
            options.repeatsSignatureOnEveryPage = true;
            // The watermark text goes in twice, as its own argument and inside the options. Both
            // come from the same field here; keep them equal when changing the text.
            QTextStream(stdout) << PDFStampService::stamp(
                arguments[1], options.watermark, signature(), FileExportService(arguments[0]), options)
                                << Qt::endl;
            return 0;
        }
    } catch (const std::exception &error) {
        // Catching the base class covers whatever standard exceptions the engines and the test
        // helpers throw.
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return usage();
}
