// Extracting the sound of videos made by the test: formats read back, silent and broken
// inputs, names, and what stays behind after a failure.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "core/services/media/AudioExtractionService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/media/VideoTranscoder.h"
#include "support/TestClips.h"

namespace {

// Sources and outputs live in separate temporary folders, so whatever turns up in the second one
// was written during extraction. Both folders are removed with the fixture.
class AudioExtraction : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running with an unusable folder.
        ASSERT_TRUE(m_sources.isValid());
        ASSERT_TRUE(m_outputs.isValid());
    }

    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // be counted.
    QStringList outputs() const
    {
        return QDir(m_outputs.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Returns the kind of error an extraction ends with. If none is thrown, the failure is
    // recorded and a kind is returned that no caller here expects; exceptions of other types pass
    // through to the test framework.
    ProcessingError::Kind failureOf(const QString &path, AudioExportFormat format)
    {
        try {
            m_service.extractAudio(path, format);
        } catch (const ProcessingError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "no failure for " << path.toStdString();
        return ProcessingError::Kind::invalidOperation;
    }

    QTemporaryDir m_sources;
    QTemporaryDir m_outputs;
    // Has to be declared after m_outputs: members are initialised in order of declaration, and the
    // path is needed here.
    AudioExtractionService m_service {FileExportService(m_outputs.path())};
};

TEST_F(AudioExtraction, WritesEachFormatWithTheSourcesSoundAndLength)
{
    TestClips::Options options;
    // 30 frames are two seconds in these clips, so 45 give three.
    options.frames = 45;
    const QString source = TestClips::clip(m_sources.path(), QStringLiteral("clip.mov"), options);
    ASSERT_FALSE(source.isEmpty());
    // The source's own facts serve as the measure for sample rate, channels and length, so the
    // test does not depend on how the clip was encoded.
    const auto sourceSound = VideoTranscoder::audioFacts(source);
    ASSERT_TRUE(sourceSound && sourceSound->durationSeconds);

    struct Case
    {
        AudioExportFormat format;
        QString codec;
    };
    for (const Case &given : {Case {AudioExportFormat::m4a, QStringLiteral("aac")},
             Case {AudioExportFormat::wav, QStringLiteral("pcm_s16le")}}) {
        // Names the format in each failure message inside the loop.
        SCOPED_TRACE(AudioExportFormats::rawValue(given.format).toStdString());
        const QString output = m_service.extractAudio(source, given.format);
        const QString extension = AudioExportFormats::fileExtension(given.format);
        // The name is the source's stem, "-audio-" and a UUID in capitals: 8 digits, three groups
        // of 4, then 12. The anchors at both ends rule out additions before or after.
        EXPECT_TRUE(QRegularExpression(
            QStringLiteral("^clip-audio-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.") + extension + QLatin1Char('$'))
                        .match(QFileInfo(output).fileName())
                        .hasMatch())
            << output.toStdString();
        EXPECT_EQ(QFileInfo(output).absolutePath(), QFileInfo(m_outputs.path()).absoluteFilePath());
        const auto sound = VideoTranscoder::audioFacts(output);
        // Both the facts and the length are optional and are dereferenced below.
        ASSERT_TRUE(sound && sound->durationSeconds);
        EXPECT_EQ(sound->codec, given.codec);
        EXPECT_EQ(sound->sampleRate, sourceSound->sampleRate);
        EXPECT_EQ(sound->channels, sourceSound->channels);
        // AAC is coded in blocks of 1024 samples, about 23 ms at 44.1 kHz, so its length need not
        // match to the sample. 0.05 s leaves room for two blocks.
        EXPECT_NEAR(*sound->durationSeconds, *sourceSound->durationSeconds, 0.05);
    }
    // No temporary file stays beside the two outputs.
    EXPECT_EQ(outputs().size(), 2);
}

TEST_F(AudioExtraction, TwoExtractionsWriteTwoFilesAndANameWithoutExtensionStaysWhole)
{
    const QString source = TestClips::clip(m_sources.path(), QStringLiteral("clip.mp4"));
    ASSERT_FALSE(source.isEmpty());
    const QString bare = QDir(m_sources.path()).filePath(QStringLiteral("clip"));
    // Without an extension the format can only be told from the content, and there is nothing to
    // strip from the name.
    ASSERT_TRUE(QFile::rename(source, bare));
    const QString first = m_service.extractAudio(bare, AudioExportFormat::m4a);
    const QString second = m_service.extractAudio(bare, AudioExportFormat::m4a);
    // Same source and same format: only the UUID keeps the second file from colliding with the
    // first.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("clip-audio-")));
    EXPECT_EQ(outputs().size(), 2);
}

TEST_F(AudioExtraction, NamesKeepTheStemAndStayWithin255Bytes)
{
    // Folder and extension are taken off, while a colon in the stem is kept as it is.
    const QString plain = AudioExtractionService::outputName(QStringLiteral("/x/a:b.mov"), AudioExportFormat::wav);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("a:b-audio-")));
    // A stem of 300 bytes of three-byte characters and a four-byte one at the cut.
    const QString longStem = QString(99, QChar(0x97F3)) + QStringLiteral("😀😀");
    // 99 characters of three bytes and two of four make 297 + 8 = 305 bytes, more than a file name
    // can hold.
    ASSERT_GE(longStem.toUtf8().size(), 300);
    const QString name = AudioExtractionService::outputName(
        QStringLiteral("/x/") + longStem + QStringLiteral(".mov"), AudioExportFormat::m4a);
    // "-audio-", the UUID and ".m4a" take 7 + 36 + 4 = 47 bytes, which leaves at most 208 for the
    // stem. The limit counts bytes of UTF-8, not characters.
    EXPECT_LE(name.toUtf8().size(), 255);
    // A cut inside a surrogate pair would leave half a character, which does not survive the way
    // to UTF-8 and back.
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
    EXPECT_FALSE(name.contains(QChar(QChar::ReplacementCharacter)));
    EXPECT_TRUE(name.startsWith(QString(10, QChar(0x97F3))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("-audio-[0-9A-F-]{36}\\.m4a$")).match(name).hasMatch());
    // Such a name can be created.
    QFile file(QDir(m_outputs.path()).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}

// Covers each way to fail, before and during writing, and checks the output folder after each
// group.
TEST_F(AudioExtraction, FailuresLeaveNoFile)
{
    TestClips::Options silent;
    // The clip is a valid video without sound, which must be told apart from a file that cannot be
    // read.
    silent.tone = false;
    const QString quiet = TestClips::clip(m_sources.path(), QStringLiteral("quiet.mov"), silent);
    ASSERT_FALSE(quiet.isEmpty());
    const QString text = QDir(m_sources.path()).filePath(QStringLiteral("note.mov"));
    {
        // The block closes the file, so its text is on disk before the service opens it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie at all");
    }
    // A clip with sound, so that in the last part only the writing can go wrong.
    const QString voiced = TestClips::clip(m_sources.path(), QStringLiteral("voiced.mov"));
    ASSERT_FALSE(voiced.isEmpty());

    for (const AudioExportFormat format : AudioExportFormats::allCases) {
        EXPECT_EQ(failureOf(quiet, format), ProcessingError::Kind::noAudioTrack);
        EXPECT_EQ(failureOf(text, format), ProcessingError::Kind::unreadableFile);
        EXPECT_EQ(failureOf(QDir(m_sources.path()).filePath(QStringLiteral("missing.mov")), format),
            ProcessingError::Kind::unreadableFile);
    }
    EXPECT_TRUE(outputs().isEmpty());

    // A write that cannot finish: the output folder is gone.
    const QString gone = QDir(m_outputs.path()).filePath(QStringLiteral("gone"));
    // The service is built first and the folder removed afterwards, so the folder is missing
    // whatever the constructor did about it.
    const AudioExtractionService service {FileExportService(gone)};
    ASSERT_TRUE(QDir(gone).removeRecursively());
    try {
        service.extractAudio(voiced, AudioExportFormat::wav);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    }
    // The failed run must not have brought the folder back either.
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(outputs().isEmpty());
}

// Raw values are the full labels, Chinese part included. The bare extension is not one of them and
// gives an empty result.
TEST(AudioExportFormat, RawValuesRoundTrip)
{
    EXPECT_EQ(AudioExportFormats::fromRawValue(QStringLiteral("M4A (AAC 高清)")), AudioExportFormat::m4a);
    EXPECT_EQ(AudioExportFormats::fromRawValue(QStringLiteral("WAV (无损音频)")), AudioExportFormat::wav);
    EXPECT_FALSE(AudioExportFormats::fromRawValue(QStringLiteral("m4a")));
}

} // namespace
