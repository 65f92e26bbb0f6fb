#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <gtest/gtest.h>

#include "platform/image/JpegDecoder.h"
#include "support/DeclaredJpeg.h"

namespace {

TEST(JpegDecoderTest, JpegsInSeveralScansPastTheDecodedPixelsAreRefused)
{
    const struct
    {
        const char *name;
        QSize pixels;
        bool grey;
        bool progressive;
        bool refused;
        // The coefficients of the whole image, in blocks of 64 two-byte values: colour halves
        // each chroma both ways, and the luma's blocks are rounded up to pairs.
        qint64 bufferBytes;
    } cases[] = {
        {"progressive at the limit", {10000, 10000}, true, true, false, 1250LL * 1250 * 128},
        {"progressive one row past it", {10000, 10001}, true, true, true, 0},
        {"progressive colour", {2000, 1000}, false, true, false, (250LL * 126 + 2 * 125 * 63) * 128},
        {"progressive colour past the limit", {40000, 40000}, false, true, true, 0},
        // One scan is decoded a row of blocks at a time.
        {"baseline past the limit", {40000, 40000}, true, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = declaredJpeg(c.pixels, c.grey, c.progressive);
        ASSERT_FALSE(jpeg.isEmpty());
        EXPECT_EQ(JpegDecoder::exceedsDecodingBound(jpeg), c.refused);
        EXPECT_EQ(JpegDecoder::bufferBytes(jpeg), c.bufferBytes);
        if (c.refused) {
            EXPECT_TRUE(JpegDecoder::decode(jpeg, QSize(100, 100)).isNull());
            EXPECT_TRUE(JpegDecoder::decodeReducedOnWhite(jpeg, QSize(100, 100), QRectF(0, 0, 100, 100)).isNull());
        }
    }
    EXPECT_EQ(JpegDecoder::largestBufferBytesAtOnce(), 0);
}

} // namespace
