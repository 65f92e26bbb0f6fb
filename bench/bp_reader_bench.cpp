// The seven-segment reader on generated LCD crops against ssocr, and the whole monitor-photo
// chain on large synthetic photos. Prints a table; asserts nothing. Not run by ctest.
//
//   bp_reader_bench [--crops N] [--photos N] [--ssocr PATH]
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include "core/services/BloodPressureDigitsSelector.h"
#include "core/services/BloodPressureOCR.h"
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
    SevenSegmentPhoto::drawNumber(painter, digits, image.width() - height * 0.4, height * 0.3, height, QColor(28, 30, 28),
        QColor(163, 177, 157));
    painter.end();
    return SevenSegmentPhoto::roughened(image, 6 + int(random.bounded(6)), random.generate());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("crops"), QStringLiteral("LCD crops to read"), QStringLiteral("N"), QStringLiteral("500") });
    parser.addOption({ QStringLiteral("photos"), QStringLiteral("12 MP photos for the chain"), QStringLiteral("N"), QStringLiteral("3") });
    parser.addOption({ QStringLiteral("ssocr"), QStringLiteral("the ssocr program"), QStringLiteral("PATH"),
        QStandardPaths::findExecutable(QStringLiteral("ssocr")) });
    parser.process(application);
    const int crops = parser.value(QStringLiteral("crops")).toInt();
    const int photos = parser.value(QStringLiteral("photos")).toInt();
    const QString ssocr = parser.value(QStringLiteral("ssocr"));

    QTemporaryDir folder;
    QRandomGenerator random(2024);
    int ours = 0, theirs = 0;
    qint64 oursMs = 0, theirsMs = 0;
    for (int i = 0; i < crops; ++i) {
        const QString number = QString::number(20 + random.bounded(260));
        const QImage image = crop(number, random);
        QElapsedTimer timer;
        timer.start();
        const auto gray = BloodPressureOCR::grayImage(image, 1200);
        const auto read = gray ? BloodPressureDigitsSelector::singleReading(*gray) : std::nullopt;
        oursMs += timer.elapsed();
        ours += read && QString::number(*read) == number;
        if (ssocr.isEmpty())
            continue;
        const QString path = folder.filePath(QStringLiteral("crop.png"));
        image.save(path);
        timer.restart();
        QProcess process;
        process.start(ssocr, { QStringLiteral("-d"), QStringLiteral("-1"), path });
        process.waitForFinished(30000);
        theirsMs += timer.elapsed();
        theirs += QString::fromLatin1(process.readAllStandardOutput()).trimmed() == number;
    }
    std::printf("%-34s %10s %12s\n", "reader", "exact", "ms per crop");
    std::printf("%-34s %9.1f%% %12.2f\n", "SevenSegmentReader (8 masks)", crops ? 100.0 * ours / crops : 0.0,
        crops ? double(oursMs) / crops : 0.0);
    if (ssocr.isEmpty())
        std::printf("%-34s %10s %12s\n", "ssocr -d -1", "not found", "-");
    else
        std::printf("%-34s %9.1f%% %12.2f\n", "ssocr -d -1", crops ? 100.0 * theirs / crops : 0.0,
            crops ? double(theirsMs) / crops : 0.0);

    const QImage base = MonitorPhoto::layoutMonitor();
    double seconds = 0;
    int confident = 0;
    for (int i = 0; i < photos; ++i) {
        const QImage large = base.scaled(3000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QElapsedTimer timer;
        timer.start();
        const auto guess = BloodPressureOCR::makeGuess(large, true);
        seconds += timer.elapsed() / 1000.0;
        confident += guess.isConfident;
    }
    std::printf("\n%-34s %10s %12s\n", "whole chain, 3000 x 4000 photo", "confident", "s per photo");
    std::printf("%-34s %7d/%-2d %12.2f\n", "BloodPressureOCR::makeGuess", confident, photos, photos ? seconds / photos : 0.0);
    return 0;
}
