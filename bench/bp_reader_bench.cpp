// The seven-segment reader on generated LCD crops, and the whole monitor-photo chain on large
// synthetic photos, for bp_reader_bench.sh (which times the reader against ssocr, both as a
// process per crop). Prints; asserts nothing. Not run by ctest.
//
//   bp_reader_bench crops DIR N       writes N crops (crop-NNNN.png) and their numbers (truth.txt)
//   bp_reader_bench read PNG          prints the number read from one crop (an empty line if none)
//   bp_reader_bench inprocess PNG...  milliseconds per crop of the reader alone, the crops loaded first
//   bp_reader_bench chain N           seconds per 3000 x 4000 photo of the whole chain, confident guesses
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/services/health/BloodPressureDigitsSelector.h"
#include "core/services/health/BloodPressureOCR.h"
#include "support/MonitorPhoto.h"
#include "support/SevenSegmentPhoto.h"

namespace {

// One number on an LCD crop, softened, with noise and a slight slant.
QImage crop(const QString &digits, QRandomGenerator &random)
{
    const int height = 60 + int(random.bounded(60));
    QImage image(int(height * (0.9 + 0.75 * digits.size())), int(height * 1.6), QImage::Format_RGB32);
    image.fill(QColor(170, 184, 164));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(image.width() / 2.0, image.height() / 2.0);
    painter.rotate(random.bounded(6.0) - 3);
    painter.translate(-image.width() / 2.0, -image.height() / 2.0);
    SevenSegmentPhoto::drawNumber(
        painter, digits, image.width() - height * 0.4, height * 0.3, height, QColor(28, 30, 28), QColor(163, 177, 157));
    painter.end();
    return SevenSegmentPhoto::roughened(image, 6 + int(random.bounded(6)), random.generate());
}

std::optional<std::int64_t> reading(const QImage &image)
{
    const auto gray = BloodPressureOCR::grayImage(image, 1200);
    return gray ? BloodPressureDigitsSelector::singleReading(*gray) : std::nullopt;
}

int usage()
{
    std::fprintf(stderr, "usage: bp_reader_bench crops DIR N | read PNG | inprocess PNG... | chain N\n");
    return 2;
}

int writeCrops(const QString &folder, int count)
{
    QRandomGenerator random(2024);
    QFile truth(QDir(folder).filePath(QStringLiteral("truth.txt")));
    if (!truth.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(20 + random.bounded(260));
        if (!crop(number, random)
                 .save(QDir(folder).filePath(QStringLiteral("crop-%1.png").arg(i, 4, 10, QLatin1Char('0')))))
            return 1;
        truth.write(number.toLatin1() + '\n');
    }
    return 0;
}

int readInProcess(const QStringList &paths)
{
    QList<QImage> images;
    for (const QString &path : paths)
        images.append(QImage(path));
    QElapsedTimer timer;
    timer.start();
    for (const QImage &image : std::as_const(images))
        reading(image);
    std::printf("%.3f\n", images.isEmpty() ? 0.0 : timer.nsecsElapsed() / 1e6 / double(images.size()));
    return 0;
}

int chain(int photos)
{
    const QImage base = MonitorPhoto::layoutMonitor();
    double seconds = 0;
    int confident = 0;
    for (int i = 0; i < photos; ++i) {
        const QImage large = base.scaled(3000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QElapsedTimer timer;
        timer.start();
        const auto guess = BloodPressureOCR::makeGuess(large, true);
        seconds += timer.nsecsElapsed() / 1e9;
        confident += guess.isConfident;
    }
    std::printf("%.3f %d\n", photos > 0 ? seconds / photos : 0.0, confident);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "read") == 0) {
        // The reader alone, as lean a process as ssocr's: no application object.
        const auto read = reading(QImage(QString::fromLocal8Bit(argv[2])));
        std::printf("%s\n", read ? qPrintable(QString::number(*read)) : "");
        return 0;
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("crops"))
        return writeCrops(arguments[1], arguments[2].toInt());
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("inprocess"))
        return readInProcess(arguments.mid(1));
    if (arguments.size() == 2 && arguments[0] == QLatin1String("chain"))
        return chain(arguments[1].toInt());
    return usage();
}
