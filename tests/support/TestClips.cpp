#include "support/TestClips.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>

#include "platform/media/VideoTranscoder.h"

namespace TestClips {

QString clip(const QString &folder, const QString &name, const Options &options)
{
    VideoTranscoder::ClipRequest request;
    request.outputPath = QDir(folder).filePath(name);
    request.width = options.width;
    request.height = options.height;
    request.frameCount = options.frames;
    request.clockwiseRotation = options.clockwiseRotation;
    request.tone = options.tone;
    request.location = options.location;
    const bool written = VideoTranscoder::writeClip(request, [&](int index, QImage &frame) {
        frame.fill(QColor(0, 0, 200));
        QPainter painter(&frame);
        painter.fillRect(0, 0, frame.width() / 2, frame.height() / 2, QColor(230, 0, 0));
        const int x = frame.width() / 2 + (index * 4) % (frame.width() / 2);
        painter.fillRect(x, frame.height() / 2, 4, frame.height() / 2, Qt::white);
    });
    return written ? request.outputPath : QString();
}

QString damaged(const QString &folder, const QString &name)
{
    const QString path = clip(folder, name, {.frames = 30});
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadWrite))
        return {};
    const qint64 size = file.size();
    QByteArray noise(int(size / 3), '\0');
    for (char &byte : noise)
        byte = char(QRandomGenerator::global()->bounded(256));
    file.seek(size / 3);
    file.write(noise);
    return path;
}

QString playlist(const QString &folder, const QString &name, const QString &target)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" + QFile::encodeName(target)
               + "\n#EXTINF:1.0,\nhttp://127.0.0.1:9/elsewhere.ts\n#EXT-X-ENDLIST\n");
    return path;
}

QColor quarterColour(const QImage &picture, int quarter)
{
    const int x = quarter % 2 == 0 ? picture.width() / 4 : picture.width() * 3 / 4;
    const int y = quarter < 2 ? picture.height() / 4 : picture.height() * 3 / 4;
    return picture.pixelColor(x, y);
}

bool isReddish(const QColor &colour)
{
    return colour.red() > 150 && colour.blue() < 100;
}

} // namespace TestClips
