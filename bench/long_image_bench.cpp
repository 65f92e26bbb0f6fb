// The long-image stitcher from the command line, driven by long_image_bench.sh.
//
//   long_image_bench stitch OUTDIR FILE...   stitches top to bottom with kept seams; prints the path
//   long_image_bench seams COUNT             times the seam detector on COUNT generated pairs and
//                                            prints "ms-per-seam share-within-2px share-within-a-sample-row"
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <exception>

#include "features/enhancement/longimage/LongImageService.h"

namespace {

// A feed-like page: bands of light colour with darker blocks, `height` rows, 1080 wide.
QImage page(quint32 seed, int height)
{
    // A new QImage holds uninitialised pixels. The loop paints each row because it stops only once
    // y reaches height, and the painter clips the part of the last band that runs past the edge.
    QImage image(1080, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QRandomGenerator random(seed);
    for (int y = 0; y < height;) {
        // bounded(120) gives 0 to 119, so a band has 40 to 159 rows and its block, inset by 10
        // rows above and below, at least 20.
        const int band = 40 + int(random.bounded(120));
        painter.fillRect(0, y, 1080, band, QColor::fromHsv(int(random.bounded(360)), 40, 235));
        const int x = 40 + int(random.bounded(400));
        painter.fillRect(x, y + 10, 200 + int(random.bounded(500)), band - 20,
            QColor::fromHsv(int(random.bounded(360)), 160, 120 + int(random.bounded(100))));
        y += band;
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.size() >= 3 && arguments[0] == QLatin1String("stitch")) {
            // Three arguments guarantee one file, so files.size() - 1 cannot go below zero. There
            // is one seam per neighbouring pair: three files need two, a single file none.
            const QStringList files = arguments.mid(2);
            const std::vector<LongImageSeamMode> seams(size_t(files.size() - 1), LongImageSeamMode::preserve());
            std::printf("%s\n",
                qPrintable(
                    LongImageService(FileExportService(arguments[1])).stitch(files, seams, LongImageLayout::vertical)));
            return 0;
        }
        if (arguments.size() == 2 && arguments[0] == QLatin1String("seams")) {
            const int count = arguments[1].toInt();
            int found = 0;
            int withinRow = 0;
            qint64 nanoseconds = 0;
            for (int pair = 0; pair < count; ++pair) {
                // Seeding from the pair number makes runs repeatable, so timings and hit shares of
                // two builds cover the same images.
                QRandomGenerator random(quint32(pair) + 1);
                const QImage content = page(quint32(pair) + 1, 4000);
                const int header = 60 + int(random.bounded(100));
                const int overlap = 200 + int(random.bounded(600));
                const QImage top = content.copy(0, 0, 1080, 2000);
                QImage bottom(1080, 2000, QImage::Format_RGB32);
                bottom.fill(Qt::black);
                // The bottom image starts with black header rows, then repeats the last overlap
                // rows of the top one. With header 100 and overlap 300, content row 1700 lands on
                // row 100 and the first new row, 2000, on row 400. The right trim is therefore
                // header + overlap. The temporary painter ends with this statement, before the
                // image is read.
                QPainter(&bottom).drawImage(QPoint(0, header), content, QRect(0, 2000 - overlap, 1080, 2000 - header));
                QElapsedTimer timer;
                timer.start();
                const LongImageService::Overlap detected = LongImageService::automaticOverlap(top, bottom, 1080);
                // Only the detector call is timed; drawing the pair happens before the timer
                // starts.
                nanoseconds += timer.nsecsElapsed();
                const double error = std::abs(detected.trim - (header + overlap));
                found += error <= 2;
                // The detector samples 32 columns: a sampled row is 1080 / 32 pixels.
                withinRow += error <= 1080.0 / 32;
            }
            std::printf(
                "%.2f %.3f %.3f\n", nanoseconds / 1e6 / count, double(found) / count, double(withinRow) / count);
            return 0;
        }
        std::fprintf(stderr, "usage: long_image_bench stitch OUTDIR FILE... | seams COUNT\n");
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}
