// Playing times read from media containers.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "platform/media/MediaProbe.h"
#include "support/SilentWav.h"
#include "support/TestClips.h"

namespace {

QString writeProbeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A Sun audio file of `seconds` of 16-bit mono silence: a container the probe does not read.
QByteArray silentSunAudio(double seconds, int rate = 8000)
{
    const quint32 dataBytes = quint32(seconds * rate) * 2;
    QByteArray out(".snd");
    for (const quint32 value : {24u, dataBytes, 3u, quint32(rate), 1u}) {
        char bytes[4];
        qToBigEndian(value, bytes);
        out.append(bytes, 4);
    }
    return out + QByteArray(qsizetype(dataBytes), '\0');
}

// `frames` silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz): 1152 samples each.
QByteArray silentMp3(int frames)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0xc4); // mono
    return frame.repeated(frames);
}

} // namespace

TEST(MediaProbe, ReadsTheDurationOfAnAudioFile)
{
    QTemporaryDir dir;
    const auto seconds = MediaProbe::durationSeconds(writeProbeFile(dir, QStringLiteral("tone.wav"), silentWav(1.5)));
    ASSERT_TRUE(seconds.has_value());
    EXPECT_NEAR(*seconds, 1.5, 0.01);
    // A colon in the name is part of the name, not a protocol.
    const auto odd = MediaProbe::durationSeconds(writeProbeFile(dir, QStringLiteral("a:b.wav"), silentWav(0.5)));
    ASSERT_TRUE(odd.has_value());
    EXPECT_NEAR(*odd, 0.5, 0.01);
}

TEST(MediaProbe, KnowsNoDurationForFilesThatAreNoMedia)
{
    QTemporaryDir dir;
    EXPECT_FALSE(MediaProbe::durationSeconds(dir.filePath(QStringLiteral("missing.mp3"))).has_value());
    EXPECT_FALSE(
        MediaProbe::durationSeconds(writeProbeFile(dir, QStringLiteral("notes.wav"), "just some text\n")).has_value());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("picture.m4a"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    EXPECT_FALSE(MediaProbe::durationSeconds(png).has_value());
}

// A playlist pointing at a real clip and a container outside the movie and sound formats give
// no duration; the clip itself and an MP3 still do.
TEST(MediaProbe, ReadsOnlyMoviesAndSoundFilesFromTheFileSystem)
{
    QTemporaryDir dir;
    const QString clip = TestClips::clip(dir.path(), QStringLiteral("clip.mp4"));
    ASSERT_FALSE(clip.isEmpty());
    const struct
    {
        QString path;
        std::optional<double> seconds;
    } cases[] = {
        {clip, 1.0},
        {writeProbeFile(dir, QStringLiteral("tone.mp3"), silentMp3(40)), 40 * 1152 / 44100.0},
        {TestClips::playlist(dir.path(), QStringLiteral("list.m3u8"), clip), std::nullopt},
        {TestClips::playlist(dir.path(), QStringLiteral("list.mp4"), clip), std::nullopt},
        {writeProbeFile(dir, QStringLiteral("tone.au"), silentSunAudio(1.0)), std::nullopt},
    };
    for (const auto &probe : cases) {
        const auto seconds = MediaProbe::durationSeconds(probe.path);
        EXPECT_EQ(seconds.has_value(), probe.seconds.has_value()) << qPrintable(probe.path);
        if (seconds && probe.seconds) {
            EXPECT_NEAR(*seconds, *probe.seconds, 0.1) << qPrintable(probe.path);
        }
    }
}
