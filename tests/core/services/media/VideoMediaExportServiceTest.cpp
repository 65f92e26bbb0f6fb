// Stills and animated GIFs of videos made by the test: option limits, frame times, frame counts,
// delays and loops read back with Qt's GIF reader, sizes, turned clips, progress and cancelling.
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "core/services/processing/ProcessingError.h"
#include "core/services/media/VideoMediaExportService.h"
#include "platform/threading/CancellationToken.h"
#include "support/ImageDifference.h"
#include "support/TestClips.h"
#include "support/TestEnvironment.h"

namespace {

// Provides a short clip without sound and a service that writes into a folder of its own. Tests
// can therefore judge a run by what that folder holds afterwards.
class VideoMediaExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sources.isValid());
        ASSERT_TRUE(m_outputs.isValid());
        // Two seconds at 15 frames a second.
        m_clip = TestClips::clip(m_sources.path(), QStringLiteral("clip.mp4"), {.frames = 30, .tone = false});
        ASSERT_FALSE(m_clip.isEmpty());
    }

    // Includes hidden files, so unfinished output under a dot name would show up as well.
    QStringList outputs() const
    {
        return QDir(m_outputs.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Runs `work` off the GUI thread, as the tools do, and waits for it while events flow.
    template <typename Work> auto offThread(Work work)
    {
        // std::launch::async forces a thread of its own; the default policy could postpone the
        // work until get() and run it on the waiting thread.
        auto future = std::async(std::launch::async, work);
        // Asks with a timeout of zero, so the loop keeps handling events between the questions.
        // After 60 seconds the wait is reported as a failure.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000));
        // get() hands over the result or throws again what the work threw. It also blocks until
        // the work is done, so captures by reference stay valid.
        return future.get();
    }

    QTemporaryDir m_sources;
    QTemporaryDir m_outputs;
    QString m_clip;
    // Declared after m_outputs because its initialiser reads that folder's path.
    VideoMediaExportService m_service {FileExportService(m_outputs.path())};
};

TEST(VideoGIFOptions, ValidatedRefusesValuesOutsideTheLimits)
{
    // Sits right on several limits: 10 seconds at 30 frames a second are 300 frames, and both
    // start and loop count are 0.
    const VideoGIFOptions fine {.start = 0, .duration = 10, .fps = 30, .maxPixel = 640, .loopCount = 0};
    EXPECT_NO_THROW(fine.validated());
    struct Case
    {
        const char *name;
        VideoGIFOptions options;
    };
    // Each entry breaks one rule and leaves the other values acceptable. 10.01 s at 30 frames a
    // second are 300.3 frames, which count as 301. For 1e300 the number of frames fits no integer
    // type, so it has to be refused before it is converted.
    const Case cases[] = {
        {"fps 0", {.duration = 1, .fps = 0}},
        {"fps 31", {.duration = 1, .fps = 31}},
        {"maxPixel 63", {.duration = 1, .maxPixel = 63}},
        {"maxPixel 1081", {.duration = 1, .maxPixel = 1081}},
        {"negative loop", {.duration = 1, .loopCount = -1}},
        {"duration 0", {.duration = 0}},
        {"301 frames", {.duration = 10.01, .fps = 30}},
        {"negative start", {.start = -0.5, .duration = 1}},
        {"infinite duration", {.duration = std::numeric_limits<double>::infinity()}},
        {"beyond any integer", {.duration = 1e300, .fps = 30}},
    };
    for (const Case &given : cases) {
        try {
            given.options.validated();
            // Records the failure and goes on, so one run shows every case that passes wrongly.
            ADD_FAILURE() << given.name << " passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidVideoRange) << given.name;
        }
    }
}

// The clip ends at 2 s. A time of 2.0005 is still taken as the end, while 2.002 is refused.
TEST_F(VideoMediaExport, StillAtTheEndAndBeyond)
{
    std::vector<double> reported;
    std::thread::id reportedOn;
    // The handler writes to locals of the test from another thread. They are read only after
    // offThread has returned, when that thread's work is finished.
    const QString still = offThread([&] {
        return m_service.exportFrame(m_clip, {2.0005}, [&](double value) {
            reported.push_back(value);
            reportedOn = std::this_thread::get_id();
        });
    });
    // Reported on the job's own thread, which never waits for the GUI thread.
    EXPECT_NE(reportedOn, std::this_thread::get_id());
    EXPECT_TRUE(QFileInfo(still).fileName().startsWith(QStringLiteral("video-frame-")));
    EXPECT_TRUE(still.endsWith(QStringLiteral(".jpg")));
    QImageReader reader(still);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(160, 120));
    // A still has a single step, so there is exactly one report and it is the final 1.0.
    EXPECT_EQ(reported, std::vector<double> {1.0});
    // The last picture starts at 29/15 s: the end gives it, the start another one.
    const QImage atEnd(still);
    const QImage last(m_service.exportFrame(m_clip, {1.95}));
    const QImage first(m_service.exportFrame(m_clip, {0}));
    // The bounds lie apart on purpose: below 2 counts as the same picture, above 4 as a different
    // one.
    EXPECT_LT(meanImageDifference(atEnd, last), 2.0);
    EXPECT_GT(meanImageDifference(atEnd, first), 4.0);
    // Removes the two stills made for comparison, so that the last check can expect just the first
    // one. The images are already loaded and do not need their files.
    QDir outputsDir(m_outputs.path());
    for (const QString &name : outputs()) {
        if (name != QFileInfo(still).fileName())
            outputsDir.remove(name);
    }

    try {
        m_service.exportFrame(m_clip, {2.002});
        ADD_FAILURE() << "a frame past the end passed";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidVideoRange);
    }
    EXPECT_EQ(outputs(), QStringList {QFileInfo(still).fileName()});
}

// Reads the written file back with Qt and compares count, size, loops and timing with what was
// asked for.
TEST_F(VideoMediaExport, GifFrameCountsDelaysAndLoops)
{
    struct Case
    {
        double duration;
        int loopCount;
        int frames;
    };
    // 1.0 s at 8 frames a second gives 8 frames; 1.01 s gives 8.08, rounded up to 9. Starting at
    // 0.5 s, both stay inside the two-second clip.
    for (const Case &given : {Case {1.0, 0, 8}, Case {1.01, 3, 9}}) {
        std::vector<double> reported;
        const VideoGIFOptions options {
            .start = 0.5, .duration = given.duration, .fps = 8, .maxPixel = 64, .loopCount = given.loopCount};
        const QString gif = offThread(
            [&] { return m_service.exportGIF(m_clip, options, [&](double value) { reported.push_back(value); }); });
        // One report is expected for each frame, the last of them 1.0.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return int(reported.size()) == given.frames; }, TestEnvironment::eventWaitMs));
        EXPECT_EQ(reported.back(), 1.0);
        EXPECT_TRUE(QFileInfo(gif).fileName().startsWith(QStringLiteral("video-gif-")));
        QImageReader reader(gif);
        ASSERT_TRUE(reader.supportsAnimation());
        EXPECT_EQ(reader.imageCount(), given.frames);
        // A loop count of 0 asks for endless repetition, which Qt's reader reports as -1.
        EXPECT_EQ(reader.loopCount(), given.loopCount == 0 ? -1 : given.loopCount);
        int total = 0;
        for (int index = 0; index < given.frames; ++index) {
            const QImage frame = reader.read();
            ASSERT_FALSE(frame.isNull()) << index;
            // 160 x 120 with a longest side of 64 keeps its proportions and becomes 64 x 48.
            EXPECT_EQ(frame.size(), QSize(64, 48));
            total += reader.nextImageDelay();
        }
        // GIF delays are whole hundredths of a second, but 1/8 s is 12.5 of them. Eight delays cut
        // to 120 ms would add up to 960 instead of 1000 ms, so the rounding has to be evened out
        // over the frames; 10 ms allows for one hundredth.
        EXPECT_NEAR(total, given.frames * 1000 / 8, 10);
    }
}

TEST_F(VideoMediaExport, GifFramesOfATurnedClipAreUpright)
{
    // Stored as 160 x 120 with a quarter turn, the clip is 120 x 160 when upright. A longest side
    // of 100 then gives 75 x 100.
    const QString turned = TestClips::clip(m_sources.path(), QStringLiteral("turned.mov"),
        {.width = 160, .height = 120, .clockwiseRotation = 90, .tone = false});
    const QString gif
        = offThread([&] { return m_service.exportGIF(turned, {.duration = 0.5, .fps = 4, .maxPixel = 100}); });
    QImageReader reader(gif);
    const QImage frame = reader.read();
    // Checked before the colours, because a frame that was not turned would already have the wrong
    // proportions.
    ASSERT_EQ(frame.size(), QSize(75, 100));
    // The stored top left is the upright top right.
    EXPECT_TRUE(TestClips::isReddish(TestClips::quarterColour(frame, 1)));
    EXPECT_FALSE(TestClips::isReddish(TestClips::quarterColour(frame, 0)));
}

TEST_F(VideoMediaExport, CancellingStopsAtTheNextFrameAndHoldsForGood)
{
    // Counted in the progress handler and read by the test, hence atomic.
    std::atomic_int frames = 0;
    const auto outcome = offThread([&]() -> bool {
        try {
            // Two seconds at 30 frames a second would be 60 frames; the third report cancels from
            // inside the handler.
            m_service.exportGIF(m_clip, {.duration = 2, .fps = 30, .maxPixel = 64}, [&](double) {
                if (++frames == 3)
                    m_service.cancel();
            });
        } catch (const CancellationError &) {
            return true;
        }
        return false;
    });
    EXPECT_TRUE(outcome);
    EXPECT_LT(frames.load(), 60);
    EXPECT_TRUE(outputs().isEmpty());
    // Cancelling is not reset by the next job: both kinds of export on this service refuse from
    // now on.
    EXPECT_THROW(m_service.exportFrame(m_clip, {0}), CancellationError);
    EXPECT_THROW(m_service.exportGIF(m_clip, {.duration = 1}), CancellationError);
    EXPECT_TRUE(outputs().isEmpty());
}

// An unreadable file and a range that runs past the video, 1.5 + 1 = 2.5 s of 2 s, must both fail
// with nothing written.
TEST_F(VideoMediaExport, BrokenInputsGiveTheirErrorAndNoFile)
{
    const QString note = QDir(m_sources.path()).filePath(QStringLiteral("note.mp4"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no movie");
    // The file object lives until the end of the test, so it is closed by hand to get its text
    // onto the disk before the exports read it.
    file.close();
    EXPECT_THROW(m_service.exportFrame(note, {0}), ProcessingError);
    EXPECT_THROW(m_service.exportGIF(note, {.duration = 1}), ProcessingError);
    // A clip longer than the video.
    EXPECT_THROW(m_service.exportGIF(m_clip, {.start = 1.5, .duration = 1}), ProcessingError);
    EXPECT_TRUE(outputs().isEmpty());
}

} // namespace
