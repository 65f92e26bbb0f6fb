#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <vector>

#include "platform/vision/FaceRectangleDetector.h"
#include "support/AddressSpaceCap.h"
#include "support/SyntheticFace.h"

namespace {

double area(const QRectF &box)
{
    return box.width() * box.height();
}

} // namespace

TEST(FaceRectangleDetectorTest, FindsTheDrawnFaceAtEverySize)
{
    const QRectF expected = SyntheticFace::faceBox();
    // 96 pixels is below the detector's window, so the image is enlarged first; at 512 the
    // detector's scales lie further apart than the face's size.
    const struct
    {
        int side;
        double shareTolerance;
    } cases[] = {{96, 0.2}, {256, 0.2}, {512, 0.3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        const auto faces = FaceRectangleDetector::detect(SyntheticFace::portrait(c.side));
        ASSERT_TRUE(faces.has_value());
        ASSERT_EQ(faces->size(), 1U);
        const QRectF box = faces->front();
        EXPECT_GE(box.left(), 0);
        EXPECT_GE(box.top(), 0);
        EXPECT_LE(box.right(), 1);
        EXPECT_LE(box.bottom(), 1);
        EXPECT_NEAR(area(box) / area(expected), 1, c.shareTolerance);
        EXPECT_NEAR(box.center().x(), expected.center().x(), 0.05);
        EXPECT_NEAR(box.center().y(), expected.center().y(), 0.05);
    }
}

TEST(FaceRectangleDetectorTest, FindsNoFaceWhereThereIsNone)
{
    QImage plain(256, 256, QImage::Format_RGB32);
    plain.fill(QColor(128, 128, 128));
    const struct
    {
        const char *name;
        QImage image;
    } cases[] = {{"plain", plain}, {"landscape", SyntheticFace::landscape(384, 256)},
        {"small landscape", SyntheticFace::landscape(120, 80)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto faces = FaceRectangleDetector::detect(c.image);
        ASSERT_TRUE(faces.has_value());
        EXPECT_TRUE(faces->empty());
    }
    EXPECT_FALSE(FaceRectangleDetector::detect(QImage()).has_value());
}

// A small picture is enlarged to the detector's window, but a strip only as far as its longer
// side stays bounded: a 60000 x 8 strip is searched as it is, within a quarter of a gigabyte,
// where enlarging it to a 256 pixel short side would take half a billion pixels.
TEST(FaceRectangleDetectorTest, AStripIsNeverEnlargedPastTheLongSideBound)
{
    const struct
    {
        QSize given;
        QSize searched;
    } cases[]
        = {{{96, 96}, {256, 256}}, {{120, 80}, {384, 256}}, {{1000, 100}, {2560, 256}}, {{2000, 100}, {4096, 205}},
            {{100, 3000}, {137, 4096}}, {{60000, 8}, {60000, 8}}, {{300, 300}, {300, 300}}, {{5000, 200}, {5000, 200}}};
    for (const auto &c : cases)
        EXPECT_EQ(FaceRectangleDetector::detectionSize(c.given), c.searched) << c.given.width();
    QImage strip(60000, 8, QImage::Format_RGB32);
    strip.fill(QColor(90, 120, 150));
    // The detector's module is loaded before the cap.
    ASSERT_TRUE(FaceRectangleDetector::detect(SyntheticFace::portrait(96)).has_value());
    EXPECT_TRUE(runsWithinAddressSpace(256LL << 20, [&strip] {
        const auto faces = FaceRectangleDetector::detect(strip);
        return faces.has_value() && faces->empty();
    }));
}

TEST(FaceRectangleDetectorTest, ThreadsDetectSideBySide)
{
    const QImage portrait = SyntheticFace::portrait(256);
    const auto alone = FaceRectangleDetector::detect(portrait);
    ASSERT_TRUE(alone.has_value());
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    const std::vector<QImage> images(12, portrait);
    const QList<std::optional<std::vector<QRectF>>> results
        = QtConcurrent::blockingMapped<QList<std::optional<std::vector<QRectF>>>>(
            &pool, images, [](const QImage &image) { return FaceRectangleDetector::detect(image); });
    ASSERT_EQ(results.size(), 12);
    for (const auto &result : results)
        EXPECT_EQ(result, alone);
}

TEST(FaceRectangleDetectorTest, NormalisesPixelBoxesWithinTheImage)
{
    const struct
    {
        long left, top, right, bottom;
        QRectF expected;
    } cases[] = {
        {0, 0, 99, 49, QRectF(0, 0, 1, 1)},
        {25, 10, 74, 19, QRectF(0.25, 0.2, 0.5, 0.2)},
        {-20, -5, 49, 24, QRectF(0, 0, 0.5, 0.5)},
        {80, 40, 130, 70, QRectF(0.8, 0.8, 0.2, 0.2)},
        {120, 10, 140, 20, QRectF()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        const QRectF box = FaceRectangleDetector::normalizedBox(c.left, c.top, c.right, c.bottom, QSize(100, 50));
        EXPECT_NEAR(box.x(), c.expected.x(), 1e-12);
        EXPECT_NEAR(box.y(), c.expected.y(), 1e-12);
        EXPECT_NEAR(box.width(), c.expected.width(), 1e-12);
        EXPECT_NEAR(box.height(), c.expected.height(), 1e-12);
    }
}
