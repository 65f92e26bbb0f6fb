/*
 * Writes small video files for tests and reads back the colours of their pictures. clip draws a
 * known pattern and encodes it; damaged and truncated start from such a clip and spoil it in a
 * repeatable way. The functions that write files return the path, or an empty string when a step
 * they check fails, so callers should test for that.
 */
#include "support/TestClips.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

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
        // Only the top left quarter is red, so the place where red turns up shows how the picture
        // was rotated.
        painter.fillRect(0, 0, frame.width() / 2, frame.height() / 2, QColor(230, 0, 0));
        // The stripe moves 4 pixels per frame within the right half and then wraps: at width 320
        // it starts at 160 and is back there at frame 40. The width must be at least 2, or the
        // remainder would divide by zero.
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
    // Replaces the middle third and keeps the length: in a file of 3000 bytes, 1000 to 1999
    // change. The fixed seed repeats the same noise.
    QByteArray noise(int(size / 3), '\0');
    QRandomGenerator random(52);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    file.seek(size / 3);
    file.write(noise);
    return path;
}

QString truncated(const QString &folder, const QString &name)
{
    const QString source = clip(folder, QStringLiteral("whole-") + name, {.frames = 30});
    const auto facts = VideoTranscoder::facts(source);
    if (source.isEmpty() || !facts || !facts->durationSeconds)
        return {};
    // The transcoder writes the index in front.
    VideoTranscoder::Request request;
    request.inputPath = source;
    request.outputPath = QDir(folder).filePath(name);
    request.duration = *facts->durationSeconds;
    if (VideoTranscoder::transcode(request, {}, {}).status != VideoTranscoder::Status::done)
        return {};
    QFile::remove(source);
    // The cut falls where a chunk of the first track begins, half-way through its chunk offsets
    // ("stco": version and flags, a count, then 32-bit offsets, all big-endian): every packet
    // before it is whole, and the reading simply ends early.
    QFile file(request.outputPath);
    if (!file.open(QIODevice::ReadWrite))
        return {};
    const QByteArray bytes = file.readAll();
    const qsizetype box = bytes.indexOf("stco");
    if (box < 0 || box + 12 > bytes.size())
        return {};
    const auto word = [&](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const quint32 count = word(box + 8);
    // The box position points at the type, so the count is 8 bytes on and the first offset 12.
    // With 10 chunks this reads offset number 5, at box + 32.
    const qsizetype entry = box + 12 + qsizetype(count / 2) * 4;
    if (count < 4 || entry + 4 > bytes.size() || !file.resize(word(entry)))
        return {};
    return request.outputPath;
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
    // Quarters count from the top left, row by row, and are sampled at their centres, away from
    // blended borders. In quarter 3 of an unrotated clip the white stripe can cross that point.
    const int x = quarter % 2 == 0 ? picture.width() / 4 : picture.width() * 3 / 4;
    const int y = quarter < 2 ? picture.height() / 4 : picture.height() * 3 / 4;
    return picture.pixelColor(x, y);
}

bool isReddish(const QColor &colour)
{
    // The limits leave room for compression shifts around (230, 0, 0). White fails on blue and the
    // blue background on both; green is not checked.
    return colour.red() > 150 && colour.blue() < 100;
}

} // namespace TestClips
