#pragma once

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

#include <vector>

// Files a person might pick that no image screen may take in, made in `folder`: a text file, a
// PNG cut short, a JPEG whose header is garbage (each named as a picture), and a sparse 3 GB file
// named .jpg (no disk space used, never to be read). Each comes with its file name.
struct RefusedPicture
{
    const char *kind;
    QString path;
};

// A picture of `width` by `height` in one colour, encoded as `format` in memory.
inline QByteArray encodedTestPicture(int width, int height, const char *format = "PNG", QColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A PNG whose header claims `width` by `height` over a few bytes of data: enough for a header
// read, never decoded.
inline QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto chunk = [&crc32](const char *type, const QByteArray &data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(crc32(body), crc.data());
        return out + body + crc;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(64, '\0'))
        + chunk("IEND", {});
}

inline std::vector<RefusedPicture> makeRefusedPictures(const QString &folder)
{
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        return file.fileName();
    };
    const QByteArray png = encodedTestPicture(64, 64);
    QByteArray bogusJpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    bogusJpeg += QByteArray(200, '\x5a');
    std::vector<RefusedPicture> pictures {
        {"text named .jpg", write(QStringLiteral("notes.jpg"), "Shopping list: milk, bread.\n")},
        {"truncated PNG", write(QStringLiteral("cut-short.png"), png.left(png.size() / 2))},
        {"bogus JPEG header", write(QStringLiteral("bogus.jpg"), bogusJpeg)},
        {"sparse 3 GB .jpg", QDir(folder).filePath(QStringLiteral("huge.jpg"))},
    };
    QFile huge(pictures.back().path);
    if (huge.open(QIODevice::WriteOnly))
        huge.resize(qint64(3) << 30);
    return pictures;
}
