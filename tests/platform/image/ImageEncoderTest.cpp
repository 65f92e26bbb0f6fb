// JPEG and PNG straight from QImage pixels, JPEG straight into them, and the ordered work queue and
// frame memory the page engines use.
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include <sys/resource.h>

#include "platform/image/ImageEncoder.h"
#include "platform/image/JpegDecoder.h"
#include "platform/threading/FrameMemoryReuse.h"
#include "platform/threading/OrderedWorkQueue.h"

namespace {

QImage noisy(QImage::Format format, int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    return image.convertToFormat(format);
}

} // namespace

class ImageEncoderPngTest : public ::testing::TestWithParam<QImage::Format>
{
};

TEST_P(ImageEncoderPngTest, PngKeepsEveryPixel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage image = noisy(GetParam(), 61, 37, 5);
    for (const int filters : {0, 0x20, 0x08}) {
        const QString path = folder.filePath(QStringLiteral("page-%1.png").arg(filters));
        ASSERT_TRUE(ImageEncoder::writePng(image, path, {2, filters}));
        // Never over an existing file.
        EXPECT_FALSE(ImageEncoder::writePng(image, path));
        QImage read = QImageReader(path).read();
        ASSERT_FALSE(read.isNull());
        EXPECT_EQ(read.size(), image.size());
        EXPECT_EQ(read.hasAlphaChannel(), image.hasAlphaChannel());
        const QImage::Format compared = image.format() == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8
            : image.hasAlphaChannel()                                               ? QImage::Format_ARGB32
                                                                                    : QImage::Format_RGB32;
        EXPECT_EQ(read.convertToFormat(compared), image.convertToFormat(compared)) << filters;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageEncoderPngTest,
    ::testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888, QImage::Format_Grayscale8, QImage::Format_RGB16));

TEST(ImageEncoderJpegTest, JpegShowsThePictureFromEveryFormat)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 30));
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
             QImage::Format_Grayscale8, QImage::Format_RGBA8888}) {
        const QImage source = image.convertToFormat(format);
        // Progressive scans come in two scripts, fewer bands below quality 90.
        for (const auto &[quality, progressive] : {std::pair(90, false), std::pair(90, true), std::pair(85, true)}) {
            const QByteArray data = ImageEncoder::jpeg(source, {quality, true, progressive});
            ASSERT_FALSE(data.isEmpty()) << format;
            QImage read;
            ASSERT_TRUE(read.loadFromData(data, "JPEG"));
            EXPECT_EQ(read.size(), source.size());
            const QColor middle = read.pixelColor(32, 24);
            const QColor expected = source.pixelColor(32, 24);
            EXPECT_NEAR(middle.red(), expected.red(), 6) << format << " " << quality;
            EXPECT_NEAR(middle.green(), expected.green(), 6) << format << " " << quality;
            EXPECT_NEAR(middle.blue(), expected.blue(), 6) << format << " " << quality;
        }
    }
    // Lower quality, fewer bytes.
    const QImage photo = noisy(QImage::Format_RGB32, 200, 150, 9);
    EXPECT_LT(ImageEncoder::jpeg(photo, {40}).size(), ImageEncoder::jpeg(photo, {95}).size());
    EXPECT_TRUE(ImageEncoder::jpeg(QImage(), {}).isEmpty());
}

TEST(ImageEncoderJpegTest, TransformationsGiveTheTurnedPictureBytes)
{
    // Sizes not a multiple of the 16-row band, so the last band is partial.
    const QImage picture = noisy(QImage::Format_RGB32, 53, 37, 11);
    using T = QImageIOHandler::Transformation;
    for (const auto transformation :
        {T::TransformationMirror, T::TransformationFlip, T::TransformationRotate180, T::TransformationRotate90,
            T::TransformationMirrorAndRotate90, T::TransformationFlipAndRotate90, T::TransformationRotate270}) {
        // Mirror and flip, then a quarter turn clockwise: how Qt applies a stored orientation.
        QImage turned
            = picture.mirrored(transformation & T::TransformationMirror, transformation & T::TransformationFlip);
        if (transformation & T::TransformationRotate90)
            turned = turned.transformed(QTransform().rotate(90));
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Grayscale8}) {
            for (const bool progressive : {false, true}) {
                const QByteArray expected = ImageEncoder::jpeg(turned.convertToFormat(format), {85, true, progressive});
                ASSERT_FALSE(expected.isEmpty());
                EXPECT_EQ(ImageEncoder::jpeg(picture.convertToFormat(format), {85, true, progressive, transformation}),
                    expected)
                    << int(transformation) << " " << format << " " << progressive;
            }
        }
    }
}

TEST(ImageEncoderJpegTest, TransparentFramesArePutOnWhiteWhileEncoded)
{
    // Random alpha: paper, opaque and partly covered pixels; below row 20, a page's runs of bare
    // paper and solid ink (coloured, and at widths that leave every kind of remainder).
    QImage drawn = noisy(QImage::Format_ARGB32, 53, 37, 12);
    for (int y = 20; y < drawn.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int run = (x + y) % 37;
            if (run < 17)
                line[x] &= 0x00ffffffu;
            else if (run < 35)
                line[x] |= 0xff000000u;
        }
    }
    using T = QImageIOHandler::Transformation;
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage source = drawn.convertToFormat(format);
        QImage paper(source.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, source);
        painter.end();
        QImage row = source.copy();
        for (int y = 0; y < row.height(); ++y) {
            ImageEncoder::putRowOnWhite(reinterpret_cast<const QRgb *>(row.constScanLine(y)),
                reinterpret_cast<QRgb *>(row.scanLine(y)), row.width() - y % 5,
                format == QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(std::memcmp(row.constScanLine(y), paper.constScanLine(y), size_t(row.width() - y % 5) * 4), 0)
                << format << " row " << y;
        }
        for (const auto transformation : {T::TransformationNone, T::TransformationRotate90}) {
            ImageEncoder::JpegOptions options {85, false, false, transformation};
            const QByteArray expected = ImageEncoder::jpeg(paper, options);
            options.onWhite = true;
            EXPECT_EQ(ImageEncoder::jpeg(source, options), expected) << format << " " << int(transformation);
        }
    }
}

TEST(JpegDecoderTest, PixelsAreQtReadersAtEverySize)
{
    const QImage photo = noisy(QImage::Format_RGB32, 203, 157, 13);
    const struct
    {
        const char *name;
        QByteArray jpeg;
    } jpegs[] = {
        {"colour", ImageEncoder::jpeg(photo, {90})},
        {"progressive", ImageEncoder::jpeg(photo, {80, true, true})},
        {"grey", ImageEncoder::jpeg(photo.convertToFormat(QImage::Format_Grayscale8), {90})},
    };
    // As stored, eighths and in between, down to a sliver, and larger.
    const QSize sizes[] = {{}, {203, 157}, {101, 78}, {60, 47}, {150, 100}, {7, 200}, {300, 260}};
    for (const auto &jpeg : jpegs) {
        for (const QSize size : sizes) {
            QBuffer buffer;
            buffer.setData(jpeg.jpeg);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "jpeg");
            if (size.isValid())
                reader.setScaledSize(size);
            const QImage expected = reader.read();
            ASSERT_FALSE(expected.isNull());
            const QImage decoded = JpegDecoder::decode(jpeg.jpeg, size);
            EXPECT_EQ(decoded.format(), expected.format()) << jpeg.name;
            EXPECT_TRUE(decoded == expected) << jpeg.name << " " << size.width() << "x" << size.height();
        }
    }
    for (const QByteArray &other : {jpegs[0].jpeg.left(300), QByteArray("not a jpeg"), QByteArray()})
        EXPECT_TRUE(JpegDecoder::decode(other, QSize(20, 20)).isNull()) << other.size();
}

namespace {

// Page faults this thread has taken so far.
long frameMemoryFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Faults taken while a new block of `bytes` is allocated, written through and freed.
long faultsOfFreshFrame(size_t bytes)
{
    const long before = frameMemoryFaults();
    const std::unique_ptr<char[]> frame(new char[bytes]);
    std::memset(frame.get(), 1, bytes);
    // Keeps the writes from being left out.
    asm volatile("" : : "r"(frame.get()) : "memory");
    return frameMemoryFaults() - before;
}

} // namespace

TEST(FrameMemoryReuseTest, LargeFramesReuseMemoryWhileAScopeLives)
{
#ifdef ORVANTA_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator takes no tuning from mallopt and keeps freed blocks in quarantine";
#endif
    // Larger than the C library ever serves from its heap by itself.
    constexpr size_t frameBytes = size_t(40) << 20;
    constexpr long framePages = long(frameBytes / 4096);
    {
        const FrameMemoryReuse reuse;
        const FrameMemoryReuse nested;
        faultsOfFreshFrame(frameBytes);
        EXPECT_LT(faultsOfFreshFrame(frameBytes), framePages / 10);
    }
    // Mapped afresh again once the last scope has ended.
    faultsOfFreshFrame(frameBytes);
    EXPECT_GT(faultsOfFreshFrame(frameBytes), framePages / 2);
}

TEST(OrderedWorkQueueTest, ResultsComeBackInOrderWithinTheBounds)
{
    for (const int width : {1, 3, 8}) {
        std::atomic<int> running {0};
        std::atomic<int> mostRunning {0};
        QList<int> consumed;
        OrderedWorkQueue<int> queue(width, 1000, [&](int &&value) { consumed << value; });
        for (int i = 0; i < 40; ++i) {
            queue.submit(
                [&, i] {
                    const int now = ++running;
                    int seen = mostRunning.load();
                    while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) { }
                    // Later jobs finish first.
                    std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));
                    --running;
                    return i;
                },
                i % 5 == 0 ? 2000 : 10);
        }
        queue.finish();
        QList<int> expected;
        for (int i = 0; i < 40; ++i)
            expected << i;
        EXPECT_EQ(consumed, expected) << width;
        EXPECT_LE(mostRunning.load(), width);
    }
}

TEST(OrderedWorkQueueTest, AFailureReachesTheOwnerInItsTurn)
{
    QList<int> consumed;
    bool thrown = false;
    try {
        OrderedWorkQueue<int> queue(4, 1000, [&](int &&value) { consumed << value; });
        for (int i = 0; i < 10; ++i) {
            queue.submit([i] {
                if (i == 3)
                    throw std::runtime_error("page 3");
                return i;
            });
        }
        queue.finish();
    } catch (const std::runtime_error &error) {
        thrown = QByteArray(error.what()) == "page 3";
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(consumed, (QList<int> {0, 1, 2}));
}
