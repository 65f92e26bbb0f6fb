// Slimming single videos made by the test: ranges, one export at a time, cancellation,
// sound, frame shapes, turned pictures, metadata and files that are no movies.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/videoslimming/VideoSlimmingService.h"
#include "platform/media/VideoTranscoder.h"
#include "support/TestClips.h"

namespace {

// Exports short generated clips through the slimming service and reads the written files back, so
// length, size, sound, turn and location are judged by the result and not by what the service
// reports. Sources and outputs have separate folders, which lets a test list exactly what an
// export left behind. Each test has its own service; several use it again after a refusal, a
// failure or a cancel to see that it is free for the next export. Refusals are compared by error
// kind, and the reframing arithmetic is tested without any file.
class VideoSlimming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sources.isValid());
        ASSERT_TRUE(m_outputs.isValid());
    }

    QString clip(const QString &name, const TestClips::Options &options = {})
    {
        const QString path = TestClips::clip(m_sources.path(), name, options);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        return path;
    }

    // Gives 0 for a file that cannot be read or tells no length. Options built from that 0 would
    // be refused as an invalid range, so a test about another error has to rule it out first.
    double duration(const QString &path)
    {
        const auto facts = VideoTranscoder::facts(path);
        return facts && facts->durationSeconds ? *facts->durationSeconds : 0;
    }

    // Covers the clip from the default start to the length the file itself reports, so the range
    // passes the service's check whatever length the clip was written with.
    VideoSlimmingOptions whole(const QString &path, VideoSlimmingQuality quality = VideoSlimmingQuality::high)
    {
        VideoSlimmingOptions options;
        options.duration = duration(path);
        options.quality = quality;
        return options;
    }

    // Files left in the output folder, hidden ones included.
    QStringList outputs() const { return QDir(m_outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    // Turns the expected exception into its kind so that it can be compared. Exceptions of other
    // types go on to the test. An export that succeeds fails the test through ADD_FAILURE, even
    // where the caller expects the kind returned at the end.
    ProcessingError::Kind failure(
        VideoSlimmingService &service, const QString &path, const VideoSlimmingOptions &options)
    {
        try {
            service.exportVideo(path, options);
        } catch (const ProcessingError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "the export succeeded";
        return ProcessingError::Kind::invalidOperation;
    }

    QTemporaryDir m_sources;
    QTemporaryDir m_outputs;
    // Needs the path of m_outputs when it is built, so it must stay declared after it.
    VideoSlimmingService m_service {FileExportService(m_outputs.path())};
};

} // namespace

TEST_F(VideoSlimming, AcceptsClipsWithinTheDurationAndItsSlack)
{
    const QString source = clip(QStringLiteral("clip.mp4"));
    const double length = duration(source);
    // The cases below count on a clip of about a second; 0.2 + 0.5, for example, has to end inside
    // it.
    ASSERT_GT(length, 0.9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double start;
        double duration;
        bool accepted;
    };
    // The end may pass the length by a small slack: 0.0009 s over is accepted and 0.01 s over is
    // not. A start of 0.5 with the full length ends half a second too late. NaN needs its own rows
    // because every ordered comparison with it is false, so a plain test for "too small" or "too
    // large" would let it through.
    const Case cases[] = {
        {0, length, true},
        {0, length + 0.0009, true},
        {0.2, 0.5, true},
        {0, length + 0.01, false},
        {0.5, length, false},
        {-0.1, 0.5, false},
        {0, 0, false},
        {nan, 0.5, false},
        {0, nan, false},
    };
    for (const Case &c : cases) {
        VideoSlimmingOptions options;
        options.start = c.start;
        options.duration = c.duration;
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.duration);
        if (c.accepted) {
            const QString output = m_service.exportVideo(source, options);
            // The name is a fresh upper-case UUID of 36 characters, so exports of the same source
            // do not overwrite each other.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^video-[0-9A-F-]{36}\\.mp4$"))
                            .match(QFileInfo(output).fileName())
                            .hasMatch());
            EXPECT_EQ(QFileInfo(output).absolutePath(), QFileInfo(m_outputs.path()).absoluteFilePath());
            // A clip asked for with slack cannot be longer than its source, hence the smaller
            // value: length + 0.0009 expects length, and 0.2 + 0.5 expects 0.5.
            EXPECT_NEAR(duration(output), std::min(c.duration, length - c.start), 0.15);
        } else {
            EXPECT_EQ(failure(m_service, source, options), ProcessingError::Kind::invalidVideoRange);
        }
    }
    EXPECT_FALSE(m_service.isExporting());
}

TEST_F(VideoSlimming, RefusesASecondExportWhileTheFirstGoesOn)
{
    const QString source = clip(QStringLiteral("long.mp4"), {.frames = 30});
    // The two promises hold the first export at a known point. Its callback sets reached and then
    // blocks until the test sets release, so the second attempt surely falls within the first
    // export.
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    // The launch policy forces a separate thread. A deferred call would start only at
    // running.get(), and the wait for reached before it would never end.
    auto running = std::async(std::launch::async, [&] {
        return m_service.exportVideo(source, whole(source), {}, [&](double) {
            // Progress is reported more than once, but a promise can be set only once; a second
            // set_value would throw inside the export.
            if (std::exchange(first, false)) {
                reached.set_value();
                released.wait();
            }
        });
    });
    reached.get_future().wait();
    EXPECT_TRUE(m_service.isExporting());
    EXPECT_EQ(failure(m_service, source, whole(source)), ProcessingError::Kind::unableToWrite);
    // Has to come before running.get(), or both threads would wait for each other.
    release.set_value();
    const QString output = running.get();
    EXPECT_TRUE(QFile::exists(output));
    // The refused attempt left no file of its own and did not disturb the one being written.
    EXPECT_EQ(outputs(), QStringList {QFileInfo(output).fileName()});
}

TEST_F(VideoSlimming, CancellingLeavesNoFileAndTheServiceReusable)
{
    const QString source = clip(QStringLiteral("clip.mov"), {.frames = 30});
    CancellationToken token;
    EXPECT_THROW(
        m_service.exportVideo(source, whole(source), token, [&](double) { token.cancel(); }), CancellationError);
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_FALSE(m_service.isExporting());

    // A cancel with nothing running stops the next export at once, and only that one.
    m_service.cancel();
    // This export uses up the waiting cancel; the next one, with the same source and options,
    // succeeds.
    EXPECT_THROW(m_service.exportVideo(source, whole(source)), CancellationError);
    EXPECT_TRUE(outputs().isEmpty());

    // The token of an export that ended does nothing to a later one.
    CancellationToken earlier;
    EXPECT_TRUE(QFile::exists(m_service.exportVideo(source, whole(source), earlier)));
    // The earlier token is cancelled while this export is running, but this export was given a
    // token of its own and must finish.
    const QString later = m_service.exportVideo(source, whole(source), {}, [&](double) { earlier.cancel(); });
    EXPECT_TRUE(QFile::exists(later));
    // Two exports finished in this test, and the two cancelled ones added nothing.
    EXPECT_EQ(outputs().size(), 2);
}

TEST_F(VideoSlimming, ReportsProgressUpToExactlyOne)
{
    const QString source = clip(QStringLiteral("clip.mp4"), {.frames = 30});
    QList<double> reported;
    m_service.exportVideo(source, whole(source), {}, [&](double fraction) { reported.append(fraction); });
    // With a single report the loop below would check nothing.
    ASSERT_GE(reported.size(), 2);
    // Compared exactly, so a sum that only comes close to 1 is not enough. The loop keeps the
    // earlier values below 1 and never falling, which means 1.0 is reported once, at the end.
    EXPECT_EQ(reported.last(), 1.0);
    for (qsizetype i = 0; i + 1 < reported.size(); ++i) {
        EXPECT_GE(reported[i], 0.0);
        EXPECT_LT(reported[i], 1.0);
        EXPECT_LE(reported[i], reported[i + 1]);
    }
}

TEST_F(VideoSlimming, KeepsSoundOnlyWhenThereIsSoundAndNoMute)
{
    const QString toned = clip(QStringLiteral("toned.mp4"));
    const QString silent = clip(QStringLiteral("silent.mp4"), {.tone = false});
    struct Case
    {
        QString source;
        bool muted;
        bool sound;
    };
    // A silent source without mute must still export, and its result must not gain a sound track.
    for (const Case &c : {Case {toned, false, true}, Case {toned, true, false}, Case {silent, false, false}}) {
        VideoSlimmingOptions options = whole(c.source);
        options.isMuted = c.muted;
        const auto facts = VideoTranscoder::facts(m_service.exportVideo(c.source, options));
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->hasAudio, c.sound) << c.source.toStdString() << " muted " << c.muted;
    }
}

TEST(VideoReframing, FillsTheFrameAndCutsTheOverflowEqually)
{
    struct Case
    {
        double width;
        double height;
        VideoSlimmingFrameShape ratio;
        VideoReframing expected;
    };
    // The scale is the larger of the two side ratios, so the picture fills the frame, and half of
    // the extra width is cut on each side. For 1920x1080 to a square it is max(0.5625, 1) = 1, and
    // (1080 - 1920) / 2 gives -420. For 3840x2160 to landscape the height 607.5 becomes 608, so
    // the height decides the scale and the offset is about -0.44. A source 160 wide keeps its
    // width instead of growing to 1080.
    const Case cases[] = {
        {1920, 1080, VideoSlimmingFrameShape::square, {1080, 1080, 1.0, -420, 0}},
        {1920, 1080, VideoSlimmingFrameShape::portrait,
            {1080, 1920, 1920.0 / 1080, (1080 - 1920 * (1920.0 / 1080)) / 2, 0}},
        {3840, 2160, VideoSlimmingFrameShape::landscape,
            {1080, 608, 608.0 / 2160, (1080 - 3840 * (608.0 / 2160)) / 2, 0}},
        {160, 120, VideoSlimmingFrameShape::square, {160, 160, 160.0 / 120, (160 - 160 * (160.0 / 120)) / 2, 0}},
    };
    for (const Case &c : cases) {
        const auto reframing = VideoReframing::make(c.width, c.height, c.ratio);
        ASSERT_TRUE(reframing.has_value());
        EXPECT_EQ(reframing->renderWidth, c.expected.renderWidth);
        EXPECT_EQ(reframing->renderHeight, c.expected.renderHeight);
        EXPECT_DOUBLE_EQ(reframing->scale, c.expected.scale);
        EXPECT_DOUBLE_EQ(reframing->offsetX, c.expected.offsetX);
    }
    // An unchanged shape gives no reframing at all, which is different from one with scale 1.
    EXPECT_FALSE(VideoReframing::make(1920, 1080, VideoSlimmingFrameShape::unchanged).has_value());
    // A side of zero would end in a division by zero, so it is refused with an error.
    EXPECT_THROW(VideoReframing::make(0, 1080, VideoSlimmingFrameShape::square), ProcessingError);
}

TEST_F(VideoSlimming, SizesFollowTheLevelTheShapeAndTheTurn)
{
    // Three frames without sound are enough here, since only the frame size is looked at.
    const QString wide = clip(QStringLiteral("wide.mp4"), {.width = 1280, .height = 720, .frames = 3, .tone = false});
    const QString small = clip(QStringLiteral("small.mp4"));
    const QString turned = clip(QStringLiteral("turned.mov"), {.clockwiseRotation = 90});
    struct Case
    {
        QString source;
        VideoSlimmingQuality quality;
        VideoSlimmingFrameShape ratio;
        int width;
        int height;
    };
    // Without a new shape the level limits the size: 1280x720 becomes 640x360 or 960x540, while
    // the small clip keeps its 160x120. With a square shape the frame is 1080x1080 even at the
    // standard level, enlarging the 720 high picture by 1.5. The turned clip is measured upright,
    // so portrait starts from a width of 120; the exact height would be 213.3, and the file has
    // 212.
    const Case cases[] = {
        {wide, VideoSlimmingQuality::compact, VideoSlimmingFrameShape::unchanged, 640, 360},
        {wide, VideoSlimmingQuality::standard, VideoSlimmingFrameShape::unchanged, 960, 540},
        {wide, VideoSlimmingQuality::high, VideoSlimmingFrameShape::unchanged, 1280, 720},
        {wide, VideoSlimmingQuality::standard, VideoSlimmingFrameShape::square, 1080, 1080},
        {small, VideoSlimmingQuality::compact, VideoSlimmingFrameShape::unchanged, 160, 120},
        {small, VideoSlimmingQuality::high, VideoSlimmingFrameShape::landscape, 160, 90},
        {turned, VideoSlimmingQuality::compact, VideoSlimmingFrameShape::unchanged, 120, 160},
        {turned, VideoSlimmingQuality::high, VideoSlimmingFrameShape::portrait, 120, 212},
    };
    for (const Case &c : cases) {
        VideoSlimmingOptions options = whole(c.source, c.quality);
        options.aspectRatio = c.ratio;
        const auto facts = VideoTranscoder::facts(m_service.exportVideo(c.source, options));
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->width, c.width) << c.source.toStdString();
        EXPECT_EQ(facts->height, c.height) << c.source.toStdString();
        // The pixels themselves are turned, so no rotation may remain, or a player would turn the
        // picture a second time.
        EXPECT_EQ(facts->clockwiseRotation, 0);
    }
}

TEST_F(VideoSlimming, TurnsAPortraitPhoneVideoUpright)
{
    // Stored sideways with a matrix that turns it a quarter clockwise, as phones do.
    const QString source = clip(QStringLiteral("phone.mov"), {.clockwiseRotation = 90});
    const auto facts = VideoTranscoder::facts(source);
    ASSERT_TRUE(facts.has_value());
    ASSERT_EQ(facts->clockwiseRotation, 90);
    const QImage stored = VideoTranscoder::readFrame(source);
    // The frame is read as stored, without the turn applied: still 160 wide although the facts
    // report 90 degrees. These checks on the source make sure that the later ones measure a real
    // turn.
    ASSERT_EQ(stored.size(), QSize(160, 120));
    ASSERT_TRUE(TestClips::isReddish(TestClips::quarterColour(stored, 0)));

    const QImage upright = VideoTranscoder::readFrame(m_service.exportVideo(source, whole(source)));
    ASSERT_EQ(upright.size(), QSize(120, 160));
    // The stored top left is the upright top right.
    EXPECT_TRUE(TestClips::isReddish(TestClips::quarterColour(upright, 1)));
    // Red still in quarter 0 would mean that the corner had not moved, even if the frame size had
    // changed.
    EXPECT_FALSE(TestClips::isReddish(TestClips::quarterColour(upright, 0)));
    EXPECT_FALSE(TestClips::isReddish(TestClips::quarterColour(upright, 2)));
}

TEST_F(VideoSlimming, CopiesNoLocation)
{
    const QString source = clip(QStringLiteral("located.mov"), {.location = QStringLiteral("+48.8584+002.2945/")});
    const auto before = VideoTranscoder::facts(source);
    ASSERT_TRUE(before.has_value());
    // Without a location in the source the checks below would pass and prove nothing.
    ASSERT_TRUE(before->hasLocation);
    for (VideoSlimmingQuality quality : VideoSlimmingQualities::allCases()) {
        const auto after = VideoTranscoder::facts(m_service.exportVideo(source, whole(source, quality)));
        ASSERT_TRUE(after.has_value());
        EXPECT_FALSE(after->hasLocation);
    }
}

TEST_F(VideoSlimming, RefusesWhatIsNoReadableMovie)
{
    const QString real = clip(QStringLiteral("real.mp4"));
    // Under its .mp4 name this is a playlist made for a real clip. Refusing it shows that neither
    // the file name nor the readable movie it refers to is enough.
    const QString playlist = TestClips::playlist(m_sources.path(), QStringLiteral("playlist.mp4"), real);
    const QString empty = m_sources.filePath(QStringLiteral("empty.mp4"));
    // The temporary file object creates the file and closes it again at the end of the statement,
    // leaving it with no bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = m_sources.filePath(QStringLiteral("notes.mov"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a movie at all\n");
    // Closing writes the buffered text to disk before the service opens the file.
    notes.close();
    VideoSlimmingOptions options;
    // Set by hand because the length of an unreadable file comes back as 0, and a duration of 0 is
    // an invalid range, not the unreadable file expected here.
    options.duration = 1;
    for (const QString &path : {playlist, empty, text, m_sources.filePath(QStringLiteral("missing.mp4"))})
        EXPECT_EQ(failure(m_service, path, options), ProcessingError::Kind::unreadableFile) << path.toStdString();
    EXPECT_TRUE(outputs().isEmpty());
}

// A movie that cannot be read to its end is never written as a shorter clip.
TEST_F(VideoSlimming, ADamagedVideoFailsAndLeavesNothing)
{
    const QString sources[] = {TestClips::damaged(m_sources.path(), QStringLiteral("damaged.mp4")),
        TestClips::truncated(m_sources.path(), QStringLiteral("truncated.mp4"))};
    for (const QString &source : sources) {
        ASSERT_FALSE(source.isEmpty());
        SCOPED_TRACE(source.toStdString());
        // The stated length lets the range check pass, so the failure comes during the export
        // itself. That is why the expected kind is unableToWrite and not unreadableFile.
        ASSERT_GT(duration(source), 1.9) << "the index still tells the whole length";
        EXPECT_EQ(failure(m_service, source, whole(source)), ProcessingError::Kind::unableToWrite);
        EXPECT_TRUE(outputs().isEmpty());
        // The second damaged file goes through the same service, so the first failure must have
        // left it free.
        EXPECT_FALSE(m_service.isExporting());
    }
}
