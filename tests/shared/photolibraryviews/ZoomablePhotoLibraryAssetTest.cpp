// The zoomable still: pinch limits, re-centring, drags and the double-click.
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "shared/photolibraryviews/ZoomablePhotoLibraryAsset.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace {

// Holds one still in a view of 200 by 100, the size from which all expected geometries in the
// tests are worked out.
class ZoomablePhotoLibraryAssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PhotoLibraryFixture::writeImage(dir.filePath(QStringLiteral("library/a.jpg")));
        index = std::make_unique<PhotoLibraryIndex>(
            dir.filePath(QStringLiteral("library")), dir.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
        view = std::make_unique<ZoomablePhotoLibraryAsset>(*index, QStringLiteral("a.jpg"));
        view->resize(200, 100);
    }

    QTemporaryDir dir;
    std::unique_ptr<PhotoLibraryIndex> index;
    // Declared last so that it is destroyed before the index it was built on, and the index before
    // its folder.
    std::unique_ptr<ZoomablePhotoLibraryAsset> view;
};

} // namespace

TEST_F(ZoomablePhotoLibraryAssetTest, PinchesStayBetweenOneAndFive)
{
    view->pinchChanged(3);
    view->pinchEnded();
    EXPECT_DOUBLE_EQ(view->zoom(), 3);
    // The image grows around the view's centre: 200 by 100 at zoom 3 is 600 by 300, and (200 -
    // 600) / 2 = -200 and (100 - 300) / 2 = -100 give the corner.
    EXPECT_EQ(view->thumbnail()->geometry(), QRect(-200, -100, 600, 300));
    // A pinch factor multiplies the zoom the gesture began with, so 3 times 2 would be 6 and is
    // held at 5.
    view->pinchChanged(2);
    view->pinchEnded();
    EXPECT_DOUBLE_EQ(view->zoom(), 5);

    // Back to 1.5 keeps the offset; below 1 holds 1 and re-centres at the end.
    view->reset();
    view->pinchChanged(3);
    view->pinchEnded();
    view->dragChanged(QPointF(30, -10));
    view->dragEnded();
    view->pinchChanged(0.5);
    view->pinchEnded();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.5);
    EXPECT_EQ(view->pan(), QPointF(30, -10));
    // 1.5 times 0.1 is 0.15, held at 1. The pan survives while the gesture runs and is cleared by
    // pinchEnded().
    view->pinchChanged(0.1);
    EXPECT_DOUBLE_EQ(view->zoom(), 1);
    EXPECT_EQ(view->pan(), QPointF(30, -10));
    view->pinchEnded();
    EXPECT_EQ(view->pan(), QPointF());
    EXPECT_EQ(view->thumbnail()->geometry(), QRect(0, 0, 200, 100));
}

TEST_F(ZoomablePhotoLibraryAssetTest, DragsMoveOnlyAZoomedImageAndAddUp)
{
    view->show();
    // At zoom 1 a real mouse drag must leave the pan at zero.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(view.get(), QPoint(90, 70));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(90, 70));
    EXPECT_EQ(view->pan(), QPointF());

    view->pinchChanged(2);
    view->pinchEnded();
    view->dragChanged(QPointF(40, 20));
    view->dragEnded();
    EXPECT_EQ(view->pan(), QPointF(40, 20));
    // Each drag reports its distance from its own start, and dragEnded() makes the sum the base of
    // the next one: (40, 20) plus (-10, 5) is (30, 25).
    view->dragChanged(QPointF(-10, 5));
    view->dragEnded();
    EXPECT_EQ(view->pan(), QPointF(30, 25));
    // The centred corner at zoom 2 is (-100, -50), and the pan of (30, 25) is added to it.
    EXPECT_EQ(view->thumbnail()->geometry(), QRect(-70, -25, 400, 200));

    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_DOUBLE_EQ(view->zoom(), 1);
    EXPECT_EQ(view->pan(), QPointF());
}
