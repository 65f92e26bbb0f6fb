// Playing times read from media containers.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/media/MediaProbe.h"
#include "support/SilentWav.h"

namespace {

// Returns the path so that the call can stand inside the probe's argument. The file is closed on
// return, so its bytes are on disk before the probe opens it.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(MediaProbe, ReadsTheDurationOfAnAudioFile)
{
    QTemporaryDir dir;
    const auto seconds = MediaProbe::durationSeconds(write(dir, QStringLiteral("tone.wav"), silentWav(1.5)));
    // Stops here without a value, because the next line dereferences it.
    ASSERT_TRUE(seconds.has_value());
    EXPECT_NEAR(*seconds, 1.5, 0.01);
    // A colon in the name is part of the name, not a protocol.
    const auto odd = MediaProbe::durationSeconds(write(dir, QStringLiteral("a:b.wav"), silentWav(0.5)));
    ASSERT_TRUE(odd.has_value());
    EXPECT_NEAR(*odd, 0.5, 0.01);
}

TEST(MediaProbe, KnowsNoDurationForFilesThatAreNoMedia)
{
    QTemporaryDir dir;
    EXPECT_FALSE(MediaProbe::durationSeconds(dir.filePath(QStringLiteral("missing.mp3"))).has_value());
    // The name promises audio but the content is text, so the suffix alone must not yield a
    // duration.
    EXPECT_FALSE(MediaProbe::durationSeconds(write(dir, QStringLiteral("notes.wav"), "just some text\n")).has_value());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("picture.m4a"));
    // The format is named because QImage would otherwise choose it by the m4a suffix. The result
    // is a valid picture under an audio name, which has no playing time.
    ASSERT_TRUE(picture.save(png, "PNG"));
    EXPECT_FALSE(MediaProbe::durationSeconds(png).has_value());
}
