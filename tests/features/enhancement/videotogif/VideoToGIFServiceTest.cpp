// Clip validation against a video's length, and GIFs of clips made by the test read back with
// Qt's GIF reader: frames, loops, delays, sizes, turned clips, damaged and pictureless movies,
// cancelling, names and modes.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/videotogif/GIFQualityPreset.h"
#include "features/enhancement/videotogif/VideoToGIFService.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/threading/CancellationToken.h"
#include "support/TestClips.h"
#include "support/TestEnvironment.h"

namespace {

// Checks the GIF export without a screen, from the options to the finished file. The first cases
// call validated() and the preset functions directly; the later ones make small clips, export them
// and read the GIF back to compare its frames, delays and size with the returned result. Most
// exports run synchronously and report failure by throwing, while one case uses the form that
// answers a receiver through the event loop. All GIFs go to the one output folder of the service,
// so cases that count files there need it empty at the start, which the fixture's TearDown sees
// to.
constexpr double videoToGIFServiceNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double endless = std::numeric_limits<double>::infinity();

// The options are listed as start, length, frames a second, largest side and loops. Start and
// length are moved into range, while the other three must come back unchanged.
TEST(VideoToGIFOptions, ValidationFitsTheClipToTheVideo)
{
    struct Case
    {
        const char *name;
        double video;
        VideoToGIFOptions options;
        double start;
        double duration;
        qint64 frames;
    };
    // A start past the end of a 10 s video moves to 9.9, and the length then stays at the minimum
    // of 0.2 s although just 0.1 s is left. At the upper limit, 20 s at 30 frames a second give
    // exactly the 600 frames still allowed.
    const Case cases[] = {
        {"start past the end", 10, {12, 3, 10, 640, 0}, 9.9, 0.2, 2},
        {"a video shorter than a clip", 0.05, {0, 3, 10, 640, 0}, 0, 0.2, 2},
        {"negative start", 10, {-4, 3, 10, 640, 0}, 0, 3, 30},
        {"zero length", 10, {1, 0, 10, 640, 0}, 1, 0.2, 2},
        {"negative length", 10, {1, -2, 10, 640, 0}, 1, 0.2, 2},
        {"the limits", 60, {0, 20, 30, 1920, 0}, 0, 20, 600},
        {"smallest frame", 10, {0, 1, 30, 120, 3}, 0, 1, 30},
        {"rounded up", 10, {0, 2.05, 15, 640, 0}, 0, 2.05, 31},
        // 10 − 7.1 is 2.9000000000000004: still 29 frames.
        {"length found by subtraction", 10, {7.1, 5, 10, 640, 0}, 7.1, 10 - 7.1, 29},
    };
    for (const Case &given : cases) {
        const VideoToGIFOptions valid = given.options.validated(given.video);
        EXPECT_DOUBLE_EQ(valid.start, given.start) << given.name;
        EXPECT_DOUBLE_EQ(valid.duration, given.duration) << given.name;
        // The count rounds up but forgives the noise of floating point: 2.05 x 15 = 30.75 gives
        // 31, while 2.9000000000000004 x 10 has to stay 29 and not become 30.
        EXPECT_EQ(VideoToGIFOptions::frameCount(valid.fps, valid.duration), given.frames) << given.name;
        EXPECT_EQ(valid.fps, given.options.fps) << given.name;
        EXPECT_EQ(valid.maxPixel, given.options.maxPixel) << given.name;
        EXPECT_EQ(valid.loopCount, given.options.loopCount) << given.name;
    }
}

TEST(VideoToGIFOptions, ValidationRefusesWhatCannotBeMadeValid)
{
    struct Case
    {
        const char *name;
        VideoToGIFOptions options;
    };
    // These values lie one step outside limits that the cases above accept: 31 against 30 frames a
    // second, 119 against 120 pixels, 1921 against 1920. 20.01 s at 30 a second are 600.3 frames,
    // rounded up to 601. The infinite length is negative on purpose: an ordinary negative length
    // is raised to 0.2 s, so the check for finite numbers has to come before that repair.
    const Case cases[] = {
        {"fps 0", {0, 1, 0, 640, 0}},
        {"fps 31", {0, 1, 31, 640, 0}},
        {"maxPixel 119", {0, 1, 15, 119, 0}},
        {"maxPixel 1921", {0, 1, 15, 1921, 0}},
        {"loop -1", {0, 1, 15, 640, -1}},
        {"601 frames", {0, 20.01, 30, 640, 0}},
        {"NaN start", {videoToGIFServiceNotANumber, 1, 15, 640, 0}},
        {"infinite start", {endless, 1, 15, 640, 0}},
        {"NaN length", {0, videoToGIFServiceNotANumber, 15, 640, 0}},
        {"infinite length", {0, -endless, 15, 640, 0}},
    };
    for (const Case &given : cases) {
        try {
            // A video of 60 s is longer than the finite clips in the list, so none of them becomes
            // valid by being cut to the end of the video.
            given.options.validated(60);
            // Reached when nothing was thrown. Without this line a case that wrongly passes would
            // go unnoticed.
            ADD_FAILURE() << given.name << " passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidVideoRange) << given.name;
        }
    }
}

TEST(GIFQualityPreset, RawValuesDefaultsAndOrder)
{
    using Presets = std::array<GIFQualityPreset, 4>;
    EXPECT_EQ(GIFQualityPresets::allCases(),
        (Presets {
            GIFQualityPreset::compact, GIFQualityPreset::balanced, GIFQualityPreset::high, GIFQualityPreset::custom}));
    // Both tables are indexed by the enum's number, so their order has to follow compact,
    // balanced, high, custom. A preset added in between needs an entry at the same place in each.
    const int fps[] = {10, 15, 20, 15};
    const int pixels[] = {480, 640, 800, 640};
    for (const GIFQualityPreset preset : GIFQualityPresets::allCases()) {
        EXPECT_EQ(GIFQualityPresets::defaultFPS(preset), fps[int(preset)]);
        EXPECT_EQ(GIFQualityPresets::defaultMaxPixel(preset), pixels[int(preset)]);
        // The way to the raw value and back has to return the same preset, so the four raw values
        // must differ.
        EXPECT_EQ(GIFQualityPresets::fromRawValue(GIFQualityPresets::rawValue(preset)), preset);
    }
    // The raw value is the full text with size and frame rate, so changing that wording also
    // changes what fromRawValue() recognizes. The bare word "balanced" is refused.
    EXPECT_TRUE(GIFQualityPresets::rawValue(GIFQualityPreset::balanced).endsWith(QStringLiteral(" (640px · 15fps)")));
    EXPECT_FALSE(GIFQualityPresets::fromRawValue(QStringLiteral("balanced")));
}

class VideoToGIFExport : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Removes whatever matches in the output folder, not just the files of the case that ran,
        // so the next case starts with none.
        for (const QString &name : gifs())
            QFile::remove(QDir(VideoToGIFService::outputFolder()).filePath(name));
    }

    // The GIFs and partial files in the output folder.
    static QStringList gifs()
    {
        // A partial file begins with a dot, and QDir leaves such names out unless Hidden is asked
        // for. Without that flag the checks for leftovers would miss them.
        return QDir(VideoToGIFService::outputFolder())
            .entryList({QStringLiteral("gif-*"), QStringLiteral(".gif-*")}, QDir::Files | QDir::Hidden);
    }

    QString clip(const QString &name, const TestClips::Options &options)
    {
        const QString path = TestClips::clip(m_sources.path(), name, options);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // The clips lie in a temporary folder apart from the output folder, so they never count as
    // GIFs, and the folder is deleted with the fixture.
    QTemporaryDir m_sources;
};

TEST_F(VideoToGIFExport, FramesLoopsAndDelaysReadBack)
{
    // Two seconds at 15 frames a second.
    const QString source = clip(QStringLiteral("clip.mp4"), {.frames = 30, .tone = false});
    struct Case
    {
        qint64 loopCount;
        int readLoops; // Qt reads "endless" as -1
    };
    for (const Case &given : {Case {0, -1}, Case {1, 1}}) {
        // Collects each progress report: one is expected for each of the 30 frames, the last being
        // exactly 1.0.
        std::vector<double> reported;
        const GIFExportResult result = VideoToGIFService::exportGIF(
            source, {0, 2, 15, 640, given.loopCount}, [&](double value) { reported.push_back(value); });
        EXPECT_EQ(result.frameCount, 30);
        EXPECT_EQ(result.dimensions, QSize(160, 120));
        EXPECT_DOUBLE_EQ(result.duration, 2);
        EXPECT_EQ(result.fileSize, QFileInfo(result.filePath).size());
        ASSERT_EQ(reported.size(), 30u);
        EXPECT_EQ(reported.back(), 1.0);
        QImageReader reader(result.filePath);
        EXPECT_EQ(reader.imageCount(), 30);
        // A loop count of 0 in the options means endless and reads back as -1, while 1 reads back
        // as 1.
        EXPECT_EQ(reader.loopCount(), given.readLoops);
        std::vector<int> delays;
        for (int index = 0; index < 30; ++index) {
            ASSERT_FALSE(reader.read().isNull()) << index;
            delays.push_back(reader.nextImageDelay());
        }
        // Hundredths of 1/15 s with the remainder carried.
        EXPECT_EQ(std::vector<int>(delays.begin(), delays.begin() + 3), (std::vector<int> {70, 70, 60}));
        // Delays in a GIF are whole hundredths of a second, and 1/15 s is 6.67 of them. Delays of
        // 70, 70 and 60 ms add up to 200 ms, which is exactly three frames, so 30 frames last 2000
        // ms. Rounding each frame to 70 ms would give 2100.
        EXPECT_NEAR(std::accumulate(delays.begin(), delays.end(), 0), 2000, 10);
    }
}

TEST_F(VideoToGIFExport, SizesFollowTheUprightPictureAndAreNeverEnlarged)
{
    const QString turned = clip(QStringLiteral("turned.mov"),
        {.width = 160, .height = 120, .frames = 8, .clockwiseRotation = 90, .tone = false});
    const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(turned);
    ASSERT_TRUE(facts);
    // The facts report the stored picture, 160×120, and not the turned one, so the export has to
    // apply the quarter turn itself to arrive at 120×160.
    EXPECT_EQ(QSize(facts->width, facts->height), QSize(160, 120));
    // Half a second at 4 frames a second makes two frames, enough to read the size and the
    // colours.
    const GIFExportResult upright = VideoToGIFService::exportGIF(turned, {0, 0.5, 4, 640, 0}, {});
    EXPECT_EQ(upright.dimensions, QSize(120, 160));
    const QImage frame = QImageReader(upright.filePath).read();
    // The stored top left is the upright top right.
    EXPECT_TRUE(TestClips::isReddish(TestClips::quarterColour(frame, 1)));
    EXPECT_FALSE(TestClips::isReddish(TestClips::quarterColour(frame, 0)));

    const QString wide = clip(QStringLiteral("wide.mp4"), {.width = 320, .height = 240, .frames = 8, .tone = false});
    // The limit applies to the longer side and can only shrink: 640 leaves 320×240 as it is, while
    // 120 scales it to 120×90 with the same proportions.
    EXPECT_EQ(VideoToGIFService::exportGIF(wide, {0, 0.5, 4, 640, 0}, {}).dimensions, QSize(320, 240));
    EXPECT_EQ(VideoToGIFService::exportGIF(wide, {0, 0.5, 4, 120, 0}, {}).dimensions, QSize(120, 90));
}

TEST_F(VideoToGIFExport, ADamagedClipStillGivesAGifAndProgressEndsAtOne)
{
    const QString damaged = TestClips::damaged(m_sources.path(), QStringLiteral("damaged.mp4"));
    ASSERT_FALSE(damaged.isEmpty());
    double last = 0;
    // 60 s at 15 a second would be 900 frames and be refused. The export goes through because the
    // length is first cut to that of the clip.
    const GIFExportResult result
        = VideoToGIFService::exportGIF(damaged, {0, 60, 15, 160, 0}, [&](double value) { last = value; });
    // Progress has to end at 1.0 here too, as a screen could otherwise stop short of 100 percent
    // on a finished run.
    EXPECT_EQ(last, 1.0);
    EXPECT_TRUE(QFileInfo::exists(result.filePath));
    EXPECT_GT(QImageReader(result.filePath).imageCount(), 1);
}

// Covers the gap between the file being finished and the answer being delivered: if the receiver
// goes in between, nobody learns the path, and the file has to be removed.
TEST_F(VideoToGIFExport, AGifFinishedAfterItsReceiverWentIsNotLeftBehind)
{
    const QString source = clip(QStringLiteral("clip.mp4"), {.frames = 8, .tone = false});
    VideoToGIFService service;
    auto receiver = std::make_unique<QObject>();
    bool answered = false;
    service.exportGIF(receiver.get(), source, {0, 0.5, 4, 160, 0}, {},
        [&answered](const ProcessingOutcome<GIFExportResult> &) { answered = true; });
    // Waits without turning the event loop, so the answer is still on its way when the receiver goes.
    const auto finished = [] { return gifs().filter(QRegularExpression(QStringLiteral("^gif-"))); };
    QDeadlineTimer deadline(TestEnvironment::eventWaitMs);
    // Yields in a loop instead of using qWaitFor, which would process events and could deliver the
    // answer while the receiver still exists. The filter for names starting with "gif-" leaves out
    // partial files, so the loop ends when the GIF has its final name.
    while (finished().isEmpty() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_EQ(finished().size(), 1);
    // The receiver goes while its answer is pending. The wait that follows turns the event loop,
    // which is when the undelivered GIF is expected to disappear.
    receiver.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished().isEmpty(); }, 10'000));
    EXPECT_FALSE(answered);
}

TEST_F(VideoToGIFExport, UnreadableSourcesLeaveNoFile)
{
    const QString source = clip(QStringLiteral("clip.mp4"), {.frames = 15});
    // A movie with sound and no picture.
    const QString sound = m_sources.filePath(QStringLiteral("sound.mp4"));
    ASSERT_EQ(VideoTranscoder::extractAudio(source, sound, false).status, VideoTranscoder::Status::done);
    const QString playlist = TestClips::playlist(m_sources.path(), QStringLiteral("playlist.mp4"), source);
    const QString text = m_sources.filePath(QStringLiteral("note.mp4"));
    QFile note(text);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("no movie");
    note.close();
    // Four ways to have no usable picture: sound alone, a playlist made for the good clip, plain
    // text under a movie's name, and a path where nothing exists.
    for (const QString &path : {sound, playlist, text, m_sources.filePath(QStringLiteral("gone.mp4"))}) {
        try {
            VideoToGIFService::exportGIF(path, {0, 1, 10, 320, 0}, {});
            ADD_FAILURE() << path.toStdString() << " passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::unreadableFile) << path.toStdString();
            // The error carries the path that was given, so a message can name the file.
            EXPECT_EQ(error.payload(), path);
        }
    }
    // The list includes partial files, so a failed export must not leave a half-written one
    // either.
    EXPECT_TRUE(gifs().isEmpty()) << gifs().join(QLatin1Char(' ')).toStdString();
}

TEST_F(VideoToGIFExport, CancellingLeavesNothingAndTwoRunsGiveTwoPrivateFiles)
{
    const QString source = clip(QStringLiteral("clip.mp4"), {.frames = 30, .tone = false});
    // Shared by the two callbacks: progress counts the frames, and the cancel check answers yes
    // from the third one on. The export therefore has to ask between frames and stop well before
    // 30.
    int frames = 0;
    EXPECT_THROW(VideoToGIFService::exportGIF(
                     source, {0, 2, 15, 160, 0}, [&](double) { ++frames; }, [&] { return frames >= 3; }),
        CancellationError);
    EXPECT_LT(frames, 30);
    EXPECT_TRUE(gifs().isEmpty());

    const GIFExportResult first = VideoToGIFService::exportGIF(source, {0, 0.5, 10, 160, 0}, {});
    const GIFExportResult second = VideoToGIFService::exportGIF(source, {0, 0.5, 10, 160, 0}, {});
    EXPECT_NE(first.filePath, second.filePath);
    // The name holds a UUID in upper-case hexadecimal digits, which keeps two runs with equal
    // options from writing to the same file.
    const QRegularExpression name(
        QStringLiteral("^gif-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.gif$"));
    for (const GIFExportResult &result : {first, second}) {
        const QFileInfo info(result.filePath);
        EXPECT_TRUE(name.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_EQ(info.absolutePath(), VideoToGIFService::outputFolder());
        // In Qt's permission bits the top digit belongs to the owner and the last two to group and
        // others. The result 0x6000 means that the owner may read and write and nobody else has
        // access. The mask leaves out the digit for the current user, which repeats the owner's
        // rights when both are the same.
        EXPECT_EQ(int(info.permissions() & 0x7077), 0x6000) << info.fileName().toStdString();
    }
    EXPECT_EQ(int(QFileInfo(VideoToGIFService::outputFolder()).permissions() & 0x0077), 0);
    // Just the two finished GIFs are there, so neither run left a partial file beside its result.
    EXPECT_EQ(gifs().size(), 2);
}

} // namespace
