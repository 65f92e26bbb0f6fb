// photo_library_seed FOLDER COUNT [--size WxH] [--max-sigma S] [--seed N] [--bursts SPEC] [--alike]
// Writes COUNT landscape-like JPEGs "IMG_0001.jpg", ... into FOLDER, one minute apart from
// 2024-05-01 12:00 (EXIF DateTimeOriginal). SPEC ("n3,r4", ...) makes the first images runs:
// "nK" K frames of a camera burst (an Apple maker note with the burst's id), 0.25 s apart;
// "rK" K ordinary frames 1 s apart. Runs stay a minute from their neighbours. With --alike the
// frames of a run show one scene (look-alikes), otherwise every image has its own. Image i is blurred with a Gaussian
// of sigma S * ((7 * i) mod 9) / 8 pixels, so the sigmas 0 … S come round evenly; the scenes carry fine grain, so an
// image left sharp has real detail.
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/image/ImageMetadata.h"
#include "support/AppleBurstNote.h"

namespace {

// A small deterministic generator, so a seed gives the same library every time.
struct Random
{
    std::uint64_t state;
    std::uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(state >> 33);
    }
    double unit() { return next() / double(1ULL << 31); }
};

QImage scene(int width, int height, Random &random)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Blue skies, green hills, warm suns, each a little different.
    const int hue = int(random.unit() * 40) - 20;
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, QColor::fromHsv(210 + hue / 2, 110, 225));
    sky.setColorAt(1, QColor::fromHsv(195 + hue / 2, 40, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(48 + hue / 4, 110, 255));
    const double sun = height * (0.08 + random.unit() * 0.06);
    painter.drawEllipse(QPointF(width * (0.15 + random.unit() * 0.7), height * 0.2), sun, sun);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        const double base = height * (0.45 + 0.15 * layer);
        hills.moveTo(0, height);
        hills.lineTo(0, base);
        for (int x = 0; x <= 8; ++x)
            hills.lineTo(width * x / 8.0, base - random.unit() * height * 0.18);
        hills.lineTo(width, height);
        painter.setBrush(QColor::fromHsv(100 + hue + 12 * layer, 100 + 40 * layer, 190 - 45 * layer));
        painter.drawPath(hills);
    }
    for (int tree = 0; tree < 14; ++tree) {
        const double x = random.unit() * width;
        const double y = height * (0.7 + random.unit() * 0.28);
        const double size = height * (0.05 + random.unit() * 0.08);
        QPainterPath crown;
        crown.moveTo(x, y - size * 2);
        crown.lineTo(x - size * 0.7, y);
        crown.lineTo(x + size * 0.7, y);
        crown.closeSubpath();
        painter.setBrush(QColor::fromHsv(130 + hue, 150, 60 + int(random.unit() * 60)));
        painter.drawPath(crown);
    }
    // Foliage and flowers: detail a camera resolves, and a blur washes out.
    const double leaf = width / 80.0;
    for (int i = 0; i < 1400; ++i) {
        const double x = random.unit() * width;
        const double y = height * (0.55 + random.unit() * 0.45);
        const double r = leaf * (0.5 + random.unit());
        const bool flower = random.next() % 9 == 0;
        painter.setBrush(flower
                ? QColor::fromHsv(int(random.next() % 60), 150, 250)
                : QColor::fromHsv(95 + hue + int(random.next() % 40), 140, 40 + int(random.next() % 170)));
        painter.drawEllipse(QPointF(x, y), r, r * 0.7);
    }
    painter.end();
    // Grain, as a sensor gives.
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.next() % 41) - 20;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

// One box pass of radius r along rows (or columns), with edges held.
void boxPass(std::vector<float> &values, std::vector<float> &scratch, int width, int height, int radius, bool rows)
{
    const int length = rows ? width : height;
    const int lines = rows ? height : width;
    const int step = rows ? 1 : width;
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        const int start = rows ? line * width : line;
        const auto at = [&](int i) { return values[std::size_t(start + std::clamp(i, 0, length - 1) * step)]; };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            scratch[std::size_t(start + i * step)] = sum * scale;
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
    values.swap(scratch);
}

// Three box passes each way: close to a Gaussian of `sigma`.
QImage blurred(const QImage &image, double sigma)
{
    if (sigma < 0.3)
        return image;
    const int radius = std::max(1, int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0) / 2.0 - 0.5)));
    const int width = image.width();
    const int height = image.height();
    QImage out(image.size(), QImage::Format_RGB32);
    std::vector<float> channel(std::size_t(width) * std::size_t(height));
    std::vector<float> scratch(channel.size());
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                channel[std::size_t(y * width + x)] = float(c == 0 ? qRed(line[x])
                        : c == 1                                   ? qGreen(line[x])
                                                                   : qBlue(line[x]));
        }
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(channel, scratch, width, height, radius, true);
            boxPass(channel, scratch, width, height, radius, false);
        }
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int v = std::clamp(int(std::lround(channel[std::size_t(y * width + x)])), 0, 255);
                const QRgb p = c == 0 ? qRgb(v, 0, 0) : line[x];
                line[x] = c == 0 ? p : c == 1 ? qRgb(qRed(p), v, 0) : qRgb(qRed(p), qGreen(p), v);
            }
        }
    }
    return out;
}

// One image's capture moment in milliseconds from the start, and its burst id if any.
struct Shot
{
    qint64 milliseconds = 0;
    QByteArray burst;
    int run = 0; // 0 outside a run
};

std::vector<Shot> timeline(int count, const QString &spec)
{
    std::vector<Shot> shots;
    qint64 at = 0;
    int run = 0;
    for (const QString &part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const bool native = part.startsWith(QLatin1Char('n'));
        const int frames = part.mid(1).toInt();
        ++run;
        for (int f = 0; f < frames && int(shots.size()) < count; ++f) {
            shots.push_back({at, native ? QByteArray("SEED-BURST-") + QByteArray::number(run) : QByteArray(), run});
            at += native ? 250 : 1000;
        }
        at += 60'000;
    }
    while (int(shots.size()) < count) {
        shots.push_back({at, {}, 0});
        at += 60'000;
    }
    return shots;
}

} // namespace

int main(int argc, char **argv)
{
    // Painting needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: photo_library_seed FOLDER COUNT [--size WxH] [--max-sigma S] [--seed N]\n");
        return 2;
    }
    const QString folder = arguments.takeFirst();
    const int count = arguments.takeFirst().toInt();
    int width = 800;
    int height = 600;
    double maxSigma = 4;
    std::uint64_t seed = 1;
    QString bursts;
    bool alike = false;
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--alike")) {
            alike = true;
            continue;
        }
        if (arguments.isEmpty())
            break;
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--size")) {
            width = value.section(QLatin1Char('x'), 0, 0).toInt();
            height = value.section(QLatin1Char('x'), 1, 1).toInt();
        } else if (option == QLatin1String("--max-sigma")) {
            maxSigma = value.toDouble();
        } else if (option == QLatin1String("--seed")) {
            seed = value.toULongLong();
        } else if (option == QLatin1String("--bursts")) {
            bursts = value;
        }
    }
    if (count < 1 || width < 16 || height < 16 || !QDir().mkpath(folder))
        return 2;
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    Random random {seed * 0x9E3779B97F4A7C15ULL + 7};
    const std::vector<Shot> shots = timeline(count, bursts);
    QImage runScene;
    int sceneRun = 0;
    for (int i = 0; i < count; ++i) {
        const double sigma = maxSigma * double((7 * i) % 9) / 8.0;
        const QString path = QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
        const Shot &shot = shots[std::size_t(i)];
        if (!alike || shot.run == 0 || shot.run != sceneRun) {
            runScene = scene(width, height, random);
            sceneRun = shot.run;
        }
        if (!blurred(runScene, sigma).save(path, "JPEG", 88))
            return 1;
        auto metadata = ImageMetadata::read(path);
        const QDateTime when = start.addMSecs(shot.milliseconds);
        if (!metadata
            || !metadata->setValue(
                QStringLiteral("Exif.Photo.DateTimeOriginal"), when.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")))
            || !metadata->setValue(QStringLiteral("Exif.Photo.SubSecTimeOriginal"),
                QString::number(when.time().msec()).rightJustified(3, QLatin1Char('0'))))
            return 1;
        if (!shot.burst.isEmpty()
            && (!metadata->setValue(QStringLiteral("Exif.Image.Make"), QStringLiteral("Apple"))
                || !metadata->setValue(QStringLiteral("Exif.Photo.MakerNote"),
                    AppleBurstNote::exifBytes(AppleBurstNote::appleMakerNote(shot.burst)))))
            return 1;
        if (!metadata->writeTo(path))
            return 1;
    }
    std::printf("wrote %d images to %s\n", count, qPrintable(folder));
    return 0;
}
