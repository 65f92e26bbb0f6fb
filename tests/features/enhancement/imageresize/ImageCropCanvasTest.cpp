#include <gtest/gtest.h>

#include <QTest>

#include "features/enhancement/imageresize/ImageCropCanvas.h"

TEST(ImageCropCanvasTest, MouseDragsMoveAndResizeTheBoxAndDoubleClickZooms)
{
    CropGeometry geometry;
    geometry.keepsAspectRatio = false;
    geometry.displayedSize = {400, 300};
    geometry.cropNormalizedOrigin = {0.25, 0.25};
    geometry.cropNormalizedSize = {0.5, 0.5};
    ImageCropCanvas canvas(geometry);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    canvas.setPicture(picture);
    canvas.resize(500, 280);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));

    // The picture is drawn 373.33 x 280 in the middle; the box's bottom-right corner is dragged off the picture.
    const QRectF box = geometry.cropBoxRect({400, 300}, canvas.size());
    QTest::mousePress(&canvas, Qt::LeftButton, {}, box.bottomRight().toPoint());
    QTest::mouseMove(&canvas, QPoint(700, 500));
    EXPECT_TRUE(geometry.isInteractingWithCropBox);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(700, 500));
    EXPECT_FALSE(geometry.isInteractingWithCropBox);
    EXPECT_NEAR(geometry.cropNormalizedSize.width(), 0.75, 1e-9);
    EXPECT_NEAR(geometry.cropNormalizedSize.height(), 0.75, 1e-9);
    EXPECT_EQ(geometry.width, QStringLiteral("300"));

    const QPoint inside = geometry.cropBoxRect({400, 300}, canvas.size()).center().toPoint();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, inside);
    QTest::mouseMove(&canvas, inside - QPoint(400, 400));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, inside - QPoint(400, 400));
    EXPECT_EQ(geometry.cropNormalizedOrigin, QPointF(0, 0));

    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(geometry.zoomScale, 2);
}
