// The PDF password and PDF-to-images engines as a command-line program, for
// bench/pdf_tools_bench.sh, which times them against qpdf and pdftoppm. Not
// run by ctest. Passwords are read from the first line of standard input,
// never taken from the command line.
//
//   pdf_tools_bench document OUT.pdf PAGES
//       writes an A4 document of text, vector drawing and a photo per page
//   pdf_tools_bench large OUT.pdf MEGABYTES
//       writes a document of about that size: full-page photos stored as JPEG
//   pdf_tools_bench render jpg|png DPI IN.pdf OUT_FOLDER
//   pdf_tools_bench protect IN.pdf OUT_FOLDER
//   pdf_tools_bench unlock IN.pdf OUT_FOLDER
//       each prints the path of the file it wrote
//   pdf_tools_bench psnr REFERENCE_IMAGE IMAGE
//       prints the PSNR in dB over the RGB channels of the common area, at
//       the best alignment within one pixel
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/services/archive/ArchiveError.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/pdf/PDFPasswordService.h"
#include "core/services/pdf/PDFToImagesOutputFormat.h"
#include "core/services/pdf/PDFToImagesService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"

namespace {

// Returns 2 for a wrong command line; the functions below return 1 when the work itself fails.
int usage()
{
    std::fputs("usage: pdf_tools_bench document OUT.pdf PAGES\n"
               "       pdf_tools_bench large OUT.pdf MEGABYTES\n"
               "       pdf_tools_bench render jpg|png DPI IN.pdf OUT_FOLDER\n"
               "       pdf_tools_bench protect|unlock IN.pdf OUT_FOLDER  (password on stdin)\n"
               "       pdf_tools_bench psnr REFERENCE_IMAGE IMAGE\n",
        stderr);
    return 2;
}

// Computes a smooth colour field and adds one random offset per pixel to the three channels. The
// seed sets both the noise and the phase of the red wave, so pictures with different seeds differ
// in shape as well as in grain.
QImage photo(const QSize &size, quint32 seed, int noise)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The conversion to double matters: dividing the integers would give 0 for every
            // pixel. Both u and v run from 0 to just under 1, so the pattern scales with the
            // picture size.
            const double u = double(x) / size.width();
            const double v = double(y) / size.height();
            const int n = int(random.bounded(2 * noise + 1)) - noise;
            // Red swings between 20 and 220, so noise of 40 can reach -20 or 260; the clamp holds
            // such values at 0 and 255.
            const auto channel = [n](double base) { return std::clamp(int(base) + n, 0, 255); };
            line[x] = qRgb(channel(120 + 100 * std::sin(6 * u + 2 * v + seed)), channel(110 + 90 * std::cos(5 * v)),
                channel(100 + 80 * u * v));
        }
    }
    return image;
}

// Draws the same layout on each page, with the page number in the text. A page count that is not a
// number reads as 0 and is turned away.
int document(const QStringList &arguments)
{
    if (arguments.size() != 2 || arguments[1].toInt() <= 0)
        return usage();
    const int pages = arguments[1].toInt();
    QPdfWriter writer(arguments[0]);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    // At 72 dots per inch one painter unit is one point, and with no margins the coordinates below
    // count from the corner of the sheet, about 595 x 842 units. Page size, margins and resolution
    // are set before the painter opens the first page.
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Benchmark document"));
    QPainter painter(&writer);
    // The painter stays inactive if the writer cannot open the output file.
    if (!painter.isActive())
        return 1;
    const QImage picture = photo(QSize(800, 600), 7, 20);
    for (int page = 0; page < pages; ++page) {
        // The painter has already opened the first page, so calling newPage() there too would
        // leave a blank page at the front.
        if (page > 0)
            writer.newPage();
        painter.setRenderHint(QPainter::Antialiasing);
        // Set again on each page because the shapes further down leave a thicker, dark grey pen
        // behind.
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
        painter.drawText(QPointF(56, 70), QStringLiteral("Chapter %1: rendering benchmark").arg(page + 1));
        painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
        // Baselines run from 100 to 100 + 27 * 12 = 424, just above the shapes that start at 450.
        for (int line = 0; line < 28; ++line)
            painter.drawText(QPointF(56, 100 + line * 12),
                QStringLiteral("Line %1 of page %2: the quick brown fox jumps over the lazy dog, 0123456789 %3.")
                    .arg(line + 1)
                    .arg(page + 1)
                    .arg(QStringLiteral("αβγ")));
        QLinearGradient gradient(56, 450, 300, 600);
        gradient.setColorAt(0, QColor(30, 120, 220));
        gradient.setColorAt(1, QColor(240, 180, 40));
        painter.setBrush(gradient);
        painter.setPen(QPen(QColor(20, 20, 20), 1.5));
        painter.drawRoundedRect(QRectF(56, 450, 240, 150), 12, 12);
        // The half-transparent ellipse overlaps the lower right of the gradient box, so a renderer
        // has to blend the two.
        painter.setBrush(QColor(200, 40, 60, 160));
        painter.drawEllipse(QRectF(180, 520, 140, 140));
        // The starts move down from 680 to 794 while the ends move up from 820 to 744, so the
        // lines cross.
        for (int i = 0; i < 20; ++i)
            painter.drawLine(QPointF(56, 680 + i * 6), QPointF(300 + i * 10, 820 - i * 4));
        // 210 x 157.5 keeps the 4:3 shape of the 800 x 600 picture.
        painter.drawImage(QRectF(330, 450, 210, 157.5), picture);
    }
    return painter.end() ? 0 : 1;
}

// Adds full-page photos until the JPEG bytes reach the target. A megabyte is 1,000,000 bytes here,
// and fractions such as 0.5 are accepted.
int large(const QStringList &arguments)
{
    if (arguments.size() != 2 || arguments[1].toDouble() <= 0)
        return usage();
    const double target = arguments[1].toDouble() * 1e6;
    // A few distinct photos, each stored again on every page that shows it.
    QList<QByteArray> jpegs;
    for (quint32 seed = 1; seed <= 4; ++seed)
        jpegs << PdfImageComposer::encodeJpeg(photo(QSize(2000, 2800), seed, 40), 0.9);
    PdfImageComposer composer;
    const QSizeF a4(595, 842);
    double written = 0;
    // Counts JPEG bytes alone, so the PDF's own structure comes on top. The last page may
    // overshoot by less than one photo: with a target of 10 MB and photos of 3 MB each, the loop
    // stops after four pages at 12 MB.
    for (int page = 0; written < target; ++page) {
        const QByteArray &jpeg = jpegs[page % jpegs.size()];
        composer.addJpegPage(a4, jpeg, QRectF(QPointF(0, 0), a4));
        written += double(jpeg.size());
    }
    composer.write(arguments[0]);
    return 0;
}

// Takes format, DPI, input PDF and output folder. The format name is put in upper case before the
// lookup, so jpg and JPG are the same.
int render(const QStringList &arguments)
{
    if (arguments.size() != 4)
        return usage();
    const auto format = PDFToImagesOutputFormats::fromRawValue(arguments[0].toUpper());
    // The format must be tested before it is dereferenced below; an unknown name leaves it empty.
    if (!format || arguments[1].toInt() <= 0)
        return usage();
    const PDFToImagesService service {FileExportService(arguments[3])};
    QTextStream(stdout) << service.render(arguments[2], *format, arguments[1].toInt()) << Qt::endl;
    return 0;
}

// The first line of standard input, without its line break.
QString passwordFromInput()
{
    std::string line;
    std::getline(std::cin, line);
    // The bytes are read as UTF-8. If the input ends at once, the line stays empty and so does the
    // password.
    const QString password = QString::fromStdString(line);
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

// Checks the arguments before reading the password, so a wrong command line ends at once instead
// of waiting for input. The caller passes in just protect or unlock, which is why anything other
// than protect means unlock here.
int password(const QString &command, const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage();
    const PDFPasswordService service {FileExportService(arguments[1])};
    QString secret = passwordFromInput();
    const QString output = command == QStringLiteral("protect") ? service.protect(arguments[0], secret)
                                                                : service.unlock(arguments[0], secret);
    std::fill(secret.begin(), secret.end(), QChar(u'\0'));
    QTextStream(stdout) << output << Qt::endl;
    return 0;
}

// Tries nine shifts of the reference against the image, keeps the smallest mean squared error and
// turns it into decibels. Sizes may differ; the area compared starts at the top left corner of
// both.
int psnr(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage();
    // Both pictures get the same 32-bit layout so their rows can be read as QRgb. A file that
    // cannot be read stays null through the conversion and is caught below.
    const QImage reference = QImage(arguments[0]).convertToFormat(QImage::Format_RGB32);
    const QImage image = QImage(arguments[1]).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull() || image.isNull())
        return 1;
    // Renderers place a page up to a pixel apart: the best of the shifts by
    // up to one pixel counts, over the area both cover less a one-pixel border.
    const int width = std::min(reference.width(), image.width()) - 2;
    const int height = std::min(reference.height(), image.height()) - 2;
    if (width <= 0 || height <= 0)
        return 1;
    // A mean of squares cannot be negative, so -1 stands for no result yet.
    double best = -1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            double squares = 0;
            for (int y = 1; y <= height; ++y) {
                // Moving the row pointer by dx makes a[x] read column x + dx, so the inner loop
                // can use the same x for both pictures.
                const auto *a = reinterpret_cast<const QRgb *>(reference.constScanLine(y + dy)) + dx;
                const auto *b = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 1; x <= width; ++x) {
                    const int dr = qRed(a[x]) - qRed(b[x]);
                    const int dg = qGreen(a[x]) - qGreen(b[x]);
                    const int db = qBlue(a[x]) - qBlue(b[x]);
                    // The sum is a double because one pixel can add up to 3 * 255 * 255 = 195,075,
                    // and an int would overflow after about 11,000 such pixels.
                    squares += dr * dr + dg * dg + db * db;
                }
            }
            const double mse = squares / (3.0 * width * height);
            if (best < 0 || mse < best)
                best = mse;
        }
    }
    // Identical pictures would mean a division by zero, so they print inf. Otherwise a mean
    // squared error of 65.025 gives 65025 / 65.025 = 1000, which prints as 30.00.
    if (best == 0)
        QTextStream(stdout) << "inf" << Qt::endl;
    else
        QTextStream(stdout) << QString::number(10 * std::log10(255.0 * 255.0 / best), 'f', 2) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application object is needed because the document command draws text with fonts.
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    try {
        if (command == QStringLiteral("document"))
            return document(arguments);
        if (command == QStringLiteral("large"))
            return large(arguments);
        if (command == QStringLiteral("render"))
            return render(arguments);
        // Both commands share one function, which takes the command name to choose between them.
        if (command == QStringLiteral("protect") || command == QStringLiteral("unlock"))
            return password(command, arguments);
        if (command == QStringLiteral("psnr"))
            return psnr(arguments);
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    } catch (const PDFPasswordError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    } catch (const ArchiveError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    } catch (const PdfError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return usage();
}
