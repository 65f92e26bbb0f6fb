#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/vision/PolygonRoutines.h"
#include "platform/vision/VisionImageRequestHandler.h"

using Points = std::vector<QPointF>;

TEST(PolygonRoutinesTest, ConvexHullDropsInnerCollinearAndDuplicatePoints)
{
    const Points square {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const struct
    {
        const char *name;
        Points points;
        Points hull;
    } cases[] = {
        {"two points", {{3, 1}, {1, 2}}, {{1, 2}, {3, 1}}},
        {"square with inner point", {{4, 4}, {2, 2}, {0, 0}, {4, 0}, {0, 4}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
        {"collinear and duplicate", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PolygonRoutines::convexHull(c.points), c.hull);
    }
    EXPECT_DOUBLE_EQ(PolygonRoutines::perimeter(square), 16);
    EXPECT_DOUBLE_EQ(PolygonRoutines::perimeter({{1, 1}}), 0);
}

TEST(PolygonRoutinesTest, DouglasPeuckerKeepsCorners)
{
    // A square with a point on each side a little off the line.
    const Points bumpy {{0, 0}, {5, 0.1}, {10, 0}, {10.1, 5}, {10, 10}, {5, 9.9}, {0, 10}, {-0.1, 5}};
    EXPECT_EQ(PolygonRoutines::douglasPeucker(bumpy, 0.5), (Points {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(PolygonRoutines::douglasPeucker(bumpy, 0.05), bumpy);
    EXPECT_EQ(PolygonRoutines::douglasPeucker(bumpy, 0), bumpy);
    const Points same {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(PolygonRoutines::douglasPeucker(same, 1), same);
}

TEST(PolygonRoutinesTest, MinimumAreaRectAndOrderedQuad)
{
    EXPECT_FALSE(PolygonRoutines::minimumAreaRect({{0, 0}, {1, 1}}));
    const auto rect = PolygonRoutines::minimumAreaRect({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->at(0), QPointF(0, 0));
    EXPECT_EQ(rect->at(2), QPointF(4, 2));

    EXPECT_FALSE(PolygonRoutines::orderedQuad({{0, 0}, {1, 0}, {1, 1}}));
    // Any order in: top left first, clockwise on screen (y down).
    const auto quad = PolygonRoutines::orderedQuad({{9, 8}, {1, 9}, {10, 1}, {2, 0}});
    ASSERT_TRUE(quad);
    EXPECT_EQ(*quad, (std::array<QPointF, 4> {QPointF(2, 0), QPointF(10, 1), QPointF(9, 8), QPointF(1, 9)}));
}

TEST(VisionImageRequestHandlerTest, FindsADrawnSheetAndFailsOnNoImage)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(60, 70, 80));
    QPainter(&image).fillRect(QRect(100, 60, 200, 180), Qt::white);
    VisionRectangleRequest request;
    request.minimumAspectRatio = 0.12F;
    request.maximumAspectRatio = 1;
    request.minimumSize = 0.06F;
    request.maximumObservations = 24;
    const auto found = VisionImageRequestHandler(image, QImageIOHandler::TransformationNone).performRectangles(request);
    ASSERT_TRUE(found);
    ASSERT_FALSE(found->empty());
    // Normalized, origin at the bottom left.
    EXPECT_NEAR(found->front().topLeft.x(), 0.25, 0.015);
    EXPECT_NEAR(found->front().topLeft.y(), 0.8, 0.015);
    EXPECT_NEAR(found->front().bottomRight.x(), 0.75, 0.015);
    EXPECT_NEAR(found->front().bottomRight.y(), 0.2, 0.015);

    // Results refer to the image as seen turned a quarter turn clockwise (300 × 400).
    const auto turned
        = VisionImageRequestHandler(image, QImageIOHandler::TransformationRotate90).performRectangles(request);
    ASSERT_TRUE(turned && !turned->empty());
    EXPECT_NEAR(turned->front().topLeft.x(), 0.2, 0.015);
    EXPECT_NEAR(turned->front().topLeft.y(), 0.75, 0.015);
    EXPECT_NEAR(turned->front().bottomRight.x(), 0.8, 0.015);
    EXPECT_NEAR(turned->front().bottomRight.y(), 0.25, 0.015);

    const VisionImageRequestHandler none(QImage(), QImageIOHandler::TransformationNone);
    EXPECT_FALSE(none.performRectangles(request));
    EXPECT_FALSE(none.performDocumentSegmentation());
}

TEST(VisionImageRequestHandlerTest, SegmentsASheetWithItsMask)
{
    QImage image(480, 640, QImage::Format_RGB32);
    image.fill(QColor(90, 60, 40));
    QPainter(&image).fillRect(QRect(120, 160, 240, 320), QColor(245, 245, 240));
    const auto found
        = VisionImageRequestHandler(image, QImageIOHandler::TransformationNone).performDocumentSegmentation();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1U);
    const VisionRectangleObservation &sheet = found->front();
    EXPECT_NEAR(sheet.topLeft.x(), 0.25, 0.01);
    EXPECT_NEAR(sheet.topLeft.y(), 0.75, 0.01);
    EXPECT_NEAR(sheet.bottomRight.x(), 0.75, 0.01);
    EXPECT_NEAR(sheet.bottomRight.y(), 0.25, 0.01);
    EXPECT_GT(sheet.confidence, 0.95F);
    ASSERT_EQ(sheet.globalSegmentationMask.format(), QImage::Format_Grayscale8);
    const QImage &mask = sheet.globalSegmentationMask;
    EXPECT_EQ(qGray(mask.pixel(mask.width() / 2, mask.height() / 2)), 255);
    EXPECT_EQ(qGray(mask.pixel(2, 2)), 0);

    // The same run twice gives the same outline.
    const auto again
        = VisionImageRequestHandler(image, QImageIOHandler::TransformationNone).performDocumentSegmentation();
    ASSERT_TRUE(again && again->size() == 1);
    EXPECT_EQ(again->front().topLeft, sheet.topLeft);
}

TEST(PolygonRoutinesTest, HandWorkedSimplificationAndRectangles)
{
    const Points triangle {{0, 0}, {5, 1}, {2, 4}};
    EXPECT_EQ(PolygonRoutines::douglasPeucker(triangle, 100), triangle);
    // A square's corners: split at the far corner, neither it nor the start repeated.
    EXPECT_EQ(PolygonRoutines::douglasPeucker({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1),
        (Points {{0, 0}, {4, 0}, {4, 4}, {0, 4}}));

    // A 4 × 2 rectangle turned so its sides run along (3, 4) / 5 and (-4, 3) / 5.
    const Points turned {{0, 0}, {2.4, 3.2}, {0.8, 4.4}, {-1.6, 1.2}};
    const auto rect = PolygonRoutines::minimumAreaRect(turned);
    ASSERT_TRUE(rect);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(rect->at(i).x(), turned[i].x(), 1e-12);
        EXPECT_NEAR(rect->at(i).y(), turned[i].y(), 1e-12);
    }
    // A square: every edge gives the same area, and the first edge's rectangle is kept.
    const auto square = PolygonRoutines::minimumAreaRect({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    ASSERT_TRUE(square);
    EXPECT_EQ(*square, (std::array<QPointF, 4> {QPointF(0, 0), QPointF(2, 0), QPointF(2, 2), QPointF(0, 2)}));
}

TEST(VisionImageRequestHandlerTest, MasksAForegroundObject)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(225, 220, 210));
    for (int y = 0; y < image.height(); y += 3)
        for (int x = (y * 7) % 5; x < image.width(); x += 5)
            image.setPixel(x, y, qRgb(215, 212, 200));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 50, 140));
        painter.drawEllipse(QRectF(200, 130, 240, 200));
    }
    const VisionImageRequestHandler handler(image, QImageIOHandler::TransformationNone);
    const auto masks = handler.performForegroundInstanceMasks();
    ASSERT_TRUE(masks);
    ASSERT_GE(masks->size(), 1U);
    ASSERT_LE(masks->size(), 5U);
    const VisionPixelBuffer &mask = masks->front();
    EXPECT_EQ(mask.width, 640);
    EXPECT_EQ(mask.height, 480);
    EXPECT_EQ(mask.format, VisionPixelBuffer::Format::oneComponent8);
    EXPECT_EQ(mask.bytes[size_t(230 * mask.bytesPerRow + 320)], 255);
    EXPECT_EQ(mask.bytes[size_t(20 * mask.bytesPerRow + 20)], 0);
    EXPECT_EQ(mask.bytes[size_t(230 * mask.bytesPerRow + 150)], 0);
    // The same run twice gives the same mask.
    const auto again = handler.performForegroundInstanceMasks();
    ASSERT_TRUE(again && !again->empty());
    EXPECT_EQ(again->front().bytes, mask.bytes);

    QImage flat(200, 200, QImage::Format_RGB32);
    flat.fill(QColor(120, 120, 120));
    const auto none
        = VisionImageRequestHandler(flat, QImageIOHandler::TransformationNone).performForegroundInstanceMasks();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(
        VisionImageRequestHandler(QImage(), QImageIOHandler::TransformationNone).performForegroundInstanceMasks());
}
