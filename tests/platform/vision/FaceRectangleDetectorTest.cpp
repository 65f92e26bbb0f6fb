#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <vector>

#include "platform/vision/FaceRectangleDetector.h"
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
