/*
 * Builds the inputs the smart erase tests need: synthetic images, a JPEG with a chosen
 * orientation, and a model folder around a given manifest. The functions share no state. Those
 * that touch the disk report failure through an empty or false result, so a caller has to check
 * it.
 */
#include "SmartEraseTestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "platform/ml/InpaintingModelResources.h"

namespace SmartEraseTestImages {

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Multiplying before dividing keeps the integer steps fine: with width 300, x = 150 gives
        // red 40 + 60 = 100.
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(40 + 120 * x / width, 90 + 100 * y / height, 150 - 60 * (x + y) / (width + height));
    }
    return image;
}

QImage mask(int width, int height, const std::function<bool(int x, int y)> &painted)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        // Rows are fetched through scanLine because QImage pads them to four bytes, so a width of
        // 5 still takes 8 bytes.
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = painted(x, y) ? 255 : 0;
    }
    return image;
}

bool writeJpegWithOrientation(const QImage &image, const QString &path, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90) || !jpeg.startsWith("\xFF\xD8"))
        return false;
    // APP1 "Exif": a big-endian TIFF header and one directory with the orientation tag.
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\0\0\0\0\0\0\0", 32);
    // Byte 25 is the low byte of the big-endian 16-bit tag value, which starts at byte 24.
    exif[25] = char(orientation);
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment length counts its own two bytes but not the marker: 32 + 2 = 34, written as
    // 0x00 0x22.
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    // Offset 2 puts the segment straight after the start-of-image marker checked above.
    jpeg.insert(2, segment);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size();
}

QString writeModelFolder(const QString &parent, const QByteArray &manifest)
{
    const QString folder = QDir(parent).filePath(QStringLiteral("Model.mlmodelc"));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("manifest.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(manifest) != manifest.size())
        return {};
    return folder;
}

QByteArray shippedManifest()
{
    QFile file(InpaintingModelResources::bundledModelPath() + QStringLiteral("/manifest.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace SmartEraseTestImages
