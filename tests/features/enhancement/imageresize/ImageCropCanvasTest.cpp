/*
 * Sends mouse events to a real ImageCropCanvas and reads the outcome from the CropGeometry it was
 * given. The canvas works on the test's own object, so each gesture starts from the box the
 * previous one left.
 */
#include <gtest/gtest.h>

#include "CropMouse.h"

#include <QApplication>
#include <QMouseEvent>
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
    CropMouse::send(&canvas, QEvent::MouseButtonPress, box.bottomRight());
    CropMouse::send(&canvas, QEvent::MouseMove, QPointF(700, 500));
    EXPECT_TRUE(geometry.isInteractingWithCropBox);
    CropMouse::send(&canvas, QEvent::MouseButtonRelease, QPointF(700, 500));
    EXPECT_FALSE(geometry.isInteractingWithCropBox);
    // The origin stays at 0.25, so the side can grow to 1 - 0.25 = 0.75, and the unlocked width
    // field follows with 0.75 * 400 = 300.
    EXPECT_NEAR(geometry.cropNormalizedSize.width(), 0.75, 1e-9);
    EXPECT_NEAR(geometry.cropNormalizedSize.height(), 0.75, 1e-9);
    EXPECT_EQ(geometry.width, QStringLiteral("300"));

    // The box has grown, so its centre must be read again; a press inside it moves the box.
    const QPointF inside = geometry.cropBoxRect({400, 300}, canvas.size()).center();
    CropMouse::send(&canvas, QEvent::MouseButtonPress, inside);
    CropMouse::send(&canvas, QEvent::MouseMove, inside - QPointF(400, 400));
    CropMouse::send(&canvas, QEvent::MouseButtonRelease, inside - QPointF(400, 400));
    EXPECT_EQ(geometry.cropNormalizedOrigin, QPointF(0, 0));

    CropMouse::send(&canvas, QEvent::MouseButtonDblClick, QPointF(10, 10));
    EXPECT_EQ(geometry.zoomScale, 2);
}
