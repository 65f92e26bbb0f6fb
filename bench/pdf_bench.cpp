// The PDF engines as a command-line program, for bench/pdf_bench.sh, which
// times them against other tools. Not run by ctest.
//
//   pdf_bench photo OUT.jpg WIDTH HEIGHT SEED QUALITY
//       writes a photo-like JPEG (smooth shapes under sensor-like noise)
//   pdf_bench scan OUT.jpg WIDTH HEIGHT SEED QUALITY
//       writes a JPEG like a scanned text page (paper tone, lines of
//       glyph-like strokes, light noise)
//   pdf_bench compress light|standard|strong IN.pdf OUT_FOLDER
//   pdf_bench images original|sharing|balanced original|a4 OUT_FOLDER IMAGE...
//
// The last two print the path of the PDF they wrote.
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFCompressionService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"

namespace {

// Returns 2 so that a wrong command line can be told from a failed run, which ends with 1. Callers
// pass the value straight on as the exit code.
int usage()
{
    std::fputs("usage: pdf_bench photo|scan OUT.jpg WIDTH HEIGHT SEED QUALITY\n"
               "       pdf_bench compress light|standard|strong IN.pdf OUT_FOLDER\n"
               "       pdf_bench images original|sharing|balanced original|a4 OUT_FOLDER IMAGE...\n",
        stderr);
    return 2;
}

// Adds one random offset per pixel to red, green and blue alike, so the grain changes brightness
// more than colour. The rows are read as QRgb, so the image must have a 32-bit format; both
// callers create Format_RGB32.
void addNoise(QImage &image, QRandomGenerator &random, int amplitude)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded() excludes its upper limit, hence the + 1: amplitude 6 draws 0 to 12 and
            // gives -6 to 6, evenly around zero.
            const int noise = int(random.bounded(2 * amplitude + 1)) - amplitude;
            // Without the clamp a bright channel would wrap round in qRgb, which keeps the low 8
            // bits: 250 + 12 = 262 would turn into 6 instead of 255.
            const auto channel = [noise](int value) { return std::clamp(value + noise, 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
}

// Turns the result of the write into an exit code. The format is named outright, so the suffix of
// the path does not choose it.
int writeJpeg(const QImage &image, const QString &path, int quality)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    return writer.write(image) ? 0 : 1;
}

// Takes path, width, height, seed and quality. Layout and noise draw from one generator in a fixed
// order, so the same size and seed repeat the same picture; adding or moving a random call changes
// everything drawn after it.
int scan(const QStringList &arguments)
{
    if (arguments.size() != 5)
        return usage();
    const int width = arguments[1].toInt();
    const int height = arguments[2].toInt();
    QRandomGenerator random(arguments[3].toUInt());
    // toInt() gives 0 for text that is not a number, so this one test turns away both bad text and
    // sizes below 1.
    if (width <= 0 || height <= 0)
        return usage();
    QImage image(width, height, QImage::Format_RGB32);
    {
        // The inner block destroys the painter before addNoise writes to the pixel rows directly.
        QPainter painter(&image);
        QLinearGradient paper(0, 0, width, height);
        paper.setColorAt(0, QColor(246, 244, 238));
        paper.setColorAt(1, QColor(236, 233, 226));
        painter.fillRect(image.rect(), paper);
        // Text at about 11 pt on a 200 dpi scan: 30-pixel lines, 20-pixel letters.
        const int margin = width / 10;
        const QColor ink(35, 35, 45);
        // With 1700 x 2200 pixels the margin is 170, so baselines run 200, 242 and so on up to
        // 2006, which makes 44 lines.
        for (int baseline = margin + 30; baseline < height - margin; baseline += 42) {
            int x = margin;
            // A random cut of up to a fifth of the width leaves a ragged right edge: at width 1700
            // lines end between 1191 and 1530.
            const int lineEnd = width - margin - int(random.bounded(width / 5));
            while (x < lineEnd) {
                // Words have 2 to 9 letters, and the inner loop cuts a word short once it reaches
                // the end of the line.
                const int letters = 2 + int(random.bounded(8));
                for (int letter = 0; letter < letters && x < lineEnd; ++letter) {
                    // About one letter in four gets a taller left stem, like an ascender. The bar
                    // and right stem below keep to the 20-pixel height.
                    const int tall = random.bounded(4) == 0 ? 28 : 20;
                    painter.fillRect(x, baseline - tall, 3, tall, ink);
                    if (random.bounded(2) == 0)
                        painter.fillRect(x, baseline - 20, 11, 3, ink);
                    if (random.bounded(2) == 0)
                        painter.fillRect(x + 9, baseline - 20, 3, 20, ink);
                    painter.fillRect(x, baseline - 3, 12, 3, ink);
                    // A glyph is 12 pixels wide, so a step of 15 leaves a gap of 3. The extra 12
                    // after a word widens that gap to 15.
                    x += 15;
                }
                x += 12;
            }
        }
    }
    addNoise(image, random, 6);
    return writeJpeg(image, arguments[0], arguments[4].toInt());
}

// Takes the same five arguments as scan and works in the same order: smooth shapes first, then
// noise over the finished picture, then the JPEG.
int photo(const QStringList &arguments)
{
    if (arguments.size() != 5)
        return usage();
    const int width = arguments[1].toInt();
    const int height = arguments[2].toInt();
    QRandomGenerator random(arguments[3].toUInt());
    if (width <= 0 || height <= 0)
        return usage();
    QImage image(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QLinearGradient sky(0, 0, width, height);
        // The ranges keep this corner bluish: red 40 to 119, green 90 to 169, blue 160 to 239. The
        // opposite corner is warmer, with red from 200 to 249.
        sky.setColorAt(0, QColor(40 + random.bounded(80), 90 + random.bounded(80), 160 + random.bounded(80)));
        sky.setColorAt(1, QColor(200 + random.bounded(50), 170 + random.bounded(60), 120 + random.bounded(60)));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            // An alpha of 150 lets the ellipses show through one another, which gives many more
            // tones than 40 flat colours would.
            painter.setBrush(QColor(random.bounded(256), random.bounded(256), random.bounded(256), 150));
            painter.setPen(Qt::NoPen);
            // The lower limit of 2 keeps the bound positive when width / 4 rounds down to 0, as it
            // does for widths under 4.
            const int size = int(random.bounded(std::max(2, width / 4)));
            // The position is the top left corner of the ellipse, so shapes may run over the right
            // and bottom edges, where the painter clips them.
            painter.drawEllipse(int(random.bounded(width)), int(random.bounded(height)), size, size);
        }
    }
    addNoise(image, random, 12);
    return writeJpeg(image, arguments[0], arguments[4].toInt());
}

// Takes the level, the input PDF and the output folder. The path is printed after the service
// returns, so a run that throws leaves standard output empty.
int compress(const QStringList &arguments)
{
    if (arguments.size() != 3)
        return usage();
    const QHash<QString, PDFCompressionLevel> levels {
        {QStringLiteral("light"), PDFCompressionLevel::light},
        {QStringLiteral("standard"), PDFCompressionLevel::standard},
        {QStringLiteral("strong"), PDFCompressionLevel::strong},
    };
    // The name is checked first because value() answers an unknown key with a default-constructed
    // level, which would run as if it had been chosen.
    if (!levels.contains(arguments[0]))
        return usage();
    const PDFCompressionService service
        = PDFCompressionService::forLevel(FileExportService(arguments[2]), levels.value(arguments[0]));
    const PDFCompressionResult result = service.compress(arguments[1]);
    QTextStream(stdout) << result.outputPath << Qt::endl;
    return 0;
}

// Needs quality, paper, output folder and at least one image. Both names are looked up before the
// service is built, for the same reason as in compress.
int images(const QStringList &arguments)
{
    if (arguments.size() < 4)
        return usage();
    const QHash<QString, ImagePDFQuality> qualities {
        {QStringLiteral("original"), ImagePDFQuality::original},
        {QStringLiteral("sharing"), ImagePDFQuality::suitableForSharing},
        {QStringLiteral("balanced"), ImagePDFQuality::balanced},
    };
    const QHash<QString, ImagePDFLayout::Paper> papers {
        {QStringLiteral("original"), ImagePDFLayout::Paper::original},
        {QStringLiteral("a4"), ImagePDFLayout::Paper::a4},
    };
    if (!qualities.contains(arguments[0]) || !papers.contains(arguments[1]))
        return usage();
    const PDFService service {FileExportService(arguments[2])};
    // From the fourth argument on, everything is an image path, passed in the order given.
    const QString output = service.makePDF(
        arguments.mid(3), ImagePDFLayout {papers.value(arguments[1]), 0, qualities.value(arguments[0])});
    QTextStream(stdout) << output << Qt::endl;
    return 0;
}

} // namespace

// Strips the program name and the command, so that the functions above find their own arguments
// from index 0. Their return value is the exit code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    // takeFirst() needs a non-empty list, which the test above ensures.
    const QString command = arguments.takeFirst();
    try {
        if (command == QStringLiteral("photo"))
            return photo(arguments);
        if (command == QStringLiteral("scan"))
            return scan(arguments);
        if (command == QStringLiteral("compress"))
            return compress(arguments);
        if (command == QStringLiteral("images"))
            return images(arguments);
    } catch (const ProcessingError &error) {
        // Errors go to standard error, which leaves standard output to the path that a calling
        // script reads.
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    // Reached when the command matches none of the names above.
    return usage();
}
