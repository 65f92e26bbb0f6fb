#include "ImageTestSupport.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/image/ImageMetadata.h"

namespace ImageTestSupport {

QImage photoLike(const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    const int width = size.width();
    const int height = size.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(0.55, QColor(190, 205, 220));
    sky.setColorAt(0.56, QColor(90, 120, 60));
    sky.setColorAt(1, QColor(50, 70, 30));
    painter.fillRect(image.rect(), sky);

    // Textures: random grids of three sizes, stretched smoothly over the picture.
    for (const int cell : {64, 16, 4}) {
        QImage grid(std::max(2, width / cell), std::max(2, height / cell), QImage::Format_ARGB32);
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                const int v = int(random.bounded(256));
                grid.setPixel(x, y, qRgba(v, int(random.bounded(256)), 255 - v, 40 + cell / 2));
            }
        }
        painter.drawImage(image.rect(), grid);
    }
    for (int blob = 0; blob < 12; ++blob) {
        const QPointF centre(random.bounded(width), random.bounded(height));
        const double radius = (0.05 + random.bounded(0.2)) * std::min(width, height);
        QRadialGradient gradient(centre, radius);
        const QColor colour(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, QColor(colour.red(), colour.green(), colour.blue(), 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();

    // Fine noise, as from a sensor.
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(9)) - 4;
            const auto channel = [noise](int value) { return std::clamp(value + noise, 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
    return image;
}

QImage quadrants(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, quadrantColours[0]);
    painter.fillRect(w, 0, size.width() - w, h, quadrantColours[1]);
    painter.fillRect(0, h, w, size.height() - h, quadrantColours[2]);
    painter.fillRect(w, h, size.width() - w, size.height() - h, quadrantColours[3]);
    return image;
}

std::array<QColor, 4> quadrantsOf(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const auto at = [&](int x, int y) { return averageColour(image, QRect(x - w / 16, y - h / 16, w / 8, h / 8)); };
    return {at(w / 4, h / 4), at(3 * w / 4, h / 4), at(w / 4, 3 * h / 4), at(3 * w / 4, 3 * h / 4)};
}

QString save(const QImage &image, const QString &path, const char *format, int quality)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

void addCameraExif(const QString &path, int orientation)
{
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata.has_value()) << path.toStdString();
    const std::pair<const char *, const char *> entries[] = {
        {"Exif.Image.Make", "Camera Maker"},
        {"Exif.Image.Orientation", nullptr},
        {"Exif.GPSInfo.GPSLatitudeRef", "N"},
        {"Exif.GPSInfo.GPSLatitude", "48/1 51/1 2400/100"},
        {"Exif.GPSInfo.GPSLongitudeRef", "E"},
        {"Exif.GPSInfo.GPSLongitude", "2/1 21/1 300/100"},
    };
    for (const auto &[key, value] : entries) {
        const QString text = value ? QString::fromLatin1(value) : QString::number(orientation);
        ASSERT_TRUE(metadata->setValue(QLatin1String(key), text)) << key;
    }
    ASSERT_TRUE(metadata->writeTo(path)) << path.toStdString();
}

QColor averageColour(const QImage &image, const QRect &area)
{
    const QRect clipped = area.intersected(image.rect());
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    qint64 r = 0, g = 0, b = 0, a = 0, n = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
            a += qAlpha(line[x]);
            ++n;
        }
    }
    if (n == 0)
        return {};
    return QColor(int(r / n), int(g / n), int(b / n), int(a / n));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int runQpdf(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"), arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace ImageTestSupport
