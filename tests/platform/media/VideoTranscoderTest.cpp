// GIFs written by the media module from a clip the test makes: a cancelled one keeps no memory.
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "platform/media/VideoTranscoder.h"
#include "support/HeapInUse.h"

TEST(VideoTranscoderGif, ACancelledGifKeepsNoPictureBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Grey noise: every GIF picture of it takes about a byte a pixel.
    VideoTranscoder::ClipRequest clip;
    clip.outputPath = folder.filePath(QStringLiteral("noise.mp4"));
    clip.width = 320;
    clip.height = 240;
    clip.frameCount = 6;
    clip.tone = false;
    ASSERT_TRUE(VideoTranscoder::writeClip(clip, [](int index, QImage &frame) {
        QRandomGenerator random(quint32(index + 1));
        for (int y = 0; y < frame.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                line[x] = (random.generate() & 0xff) * 0x010101u | 0xff000000u;
        }
    }));

    VideoTranscoder::FramesRequest request;
    request.inputPath = clip.outputPath;
    request.gifPath = folder.filePath(QStringLiteral("noise.gif"));
    request.framesPerSecond = 15;
    for (int index = 0; index < clip.frameCount; ++index)
        request.times.push_back(index / 15.0);
    // Cancelled after two pictures went into the GIF.
    const auto cancelledExport = [&request] {
        int delivered = 0;
        return VideoTranscoder::exportFrames(
            request, [&delivered] { return delivered >= 2; }, [&delivered](double) { ++delivered; })
            .status;
    };
    ASSERT_EQ(cancelledExport(), VideoTranscoder::Status::cancelled);
    constexpr int runs = 6;
    const size_t before = heapBytesInUse();
    for (int run = 0; run < runs; ++run)
        ASSERT_EQ(cancelledExport(), VideoTranscoder::Status::cancelled);
    // Each run that kept its last picture back would hold about a byte a pixel more.
    EXPECT_LT(heapGrowthSince(before), size_t(runs * clip.width * clip.height / 4));
}
