/*
 * Checks the annotation model without a widget: the pixel bounds of the layer kinds, the way a
 * transform changes them, and the undo history that holds lists of layers. Layers store fractions
 * of the image, so bounds are computed for a given image size, and several sizes are used to reach
 * both the proportional and the minimum dimensions. The history tests replace the layer list
 * directly during a drag and then close it as a single step.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

#include "features/enhancement/annotation/AnnotationHistory.h"
#include "features/enhancement/annotation/AnnotationLayer.h"

namespace {

using Layer = AnnotationLayer;

// Compares with a small tolerance, because fractions such as 0.1 are not exact in floating point.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

TEST(AnnotationLayer, BoundsOfEachCase)
{
    const QSizeF big(1400, 1000);
    const QSizeF small(100, 80);
    struct Case
    {
        const char *name;
        Layer layer;
        QSizeF size;
        QRectF bounds;
    };
    // Arrows grow by their full width on each side: the scaled one runs from (140, 200) to (420,
    // 100) with width 20, giving 120, 80, 320 x 140. Highlights grow by half their width, and one
    // without points sits around the origin. Negative rectangles are normalized: 700 - 350 = 350
    // becomes the left edge.
    const Case cases[] = {
        // Arrow width max(W/140, 5): 10 on 1400, times the stroke scale.
        {"arrow start = end", Layer::Arrow {{0.5, 0.5}, {0.5, 0.5}, Qt::red, 1}, big, {690, 490, 20, 20}},
        {"arrow scaled", Layer::Arrow {{0.1, 0.2}, {0.3, 0.1}, Qt::red, 2}, big, {120, 80, 320, 140}},
        {"arrow minimum", Layer::Arrow {{0.5, 0.5}, {0.5, 0.5}, Qt::red, 1}, small, {45, 35, 10, 10}},
        // Highlight width max(W/35, 18): 40 on 1400.
        {"highlight without points", Layer::Highlight {{}, Qt::yellow, 1}, big, {-20, -20, 40, 40}},
        {"highlight one point", Layer::Highlight {{{0.5, 0.5}}, Qt::yellow, 1}, big, {680, 480, 40, 40}},
        {"highlight minimum", Layer::Highlight {{{0.5, 0.5}}, Qt::yellow, 1}, small, {41, 31, 18, 18}},
        {"rectangle negative", Layer::Rectangle {QRectF(0.5, 0.5, -0.25, -0.1), Qt::red, 1}, big, {350, 400, 350, 100}},
        {"mosaic negative", Layer::Mosaic {QRectF(0.5, 0.5, -0.25, 0.1)}, big, {350, 500, 350, 100}},
        // Badge radius max(W/30, 22).
        {"badge", Layer::Number {3, {0.5, 0.5}, Qt::red}, QSizeF(1500, 1000), {700, 450, 100, 100}},
        {"badge minimum", Layer::Number {3, {0.5, 0.5}, Qt::red}, small, {28, 18, 44, 44}},
        // Magnifier radius max(radius x shorter side, 24).
        {"magnifier", Layer::Magnifier {{0.5, 0.5}, 0.2, 2, Qt::white}, big, {500, 300, 400, 400}},
        {"magnifier minimum", Layer::Magnifier {{0.5, 0.5}, 0.2, 2, Qt::white}, small, {26, 16, 48, 48}},
    };
    for (const Case &c : cases) {
        // Adds the case name to a failure, which would otherwise point at the shared lines in
        // expectRect.
        SCOPED_TRACE(c.name);
        expectRect(c.layer.pixelBounds(c.size), c.bounds);
    }
}

TEST(AnnotationLayer, TextIsMeasuredInTheFixedFontAtItsMinimumSize)
{
    const Layer text = Layer::Text {QStringLiteral("注意此处"), {0.1, 0.2}, Qt::red};
    const QRectF bounds = text.pixelBounds(QSizeF(200, 100));
    // The expected size is measured at run time, since glyph widths depend on the fonts installed.
    // At a width of 200 the text is held at 26 pixels.
    const QSizeF expected = QFontMetricsF(Layer::font(26)).size(Qt::TextSingleLine, QStringLiteral("注意此处"));
    // The position is the top-left corner of the text: 0.1 x 200 = 20 and 0.2 x 100 = 20.
    expectRect(bounds, QRectF(QPointF(20, 20), expected));
    EXPECT_EQ(Layer::font(26).pixelSize(), 26);
    // Above the minimum the size follows the image width: 2400 gives 100.
    EXPECT_EQ(Layer::font(Layer::textSize(2400)).pixelSize(), 100);
}

TEST(AnnotationLayer, TransformsTurnAndMoveAboutTheCentreOfTheBase)
{
    const QSizeF size(1000, 500);
    const Layer rectangle = Layer::Rectangle {QRectF(0.1, 0.2, 0.2, 0.2), Qt::red, 1};
    const QRectF base = rectangle.pixelBounds(size);
    ASSERT_EQ(base, QRectF(100, 100, 200, 100));

    // Translations are fractions of the image too, so 0.1 of 1000 moves the bounds by 100.
    const Layer moved = Layer::transformed(rectangle, {{0.1, 0}, 1, 0});
    expectRect(moved.pixelBounds(size), base.translated(100, 0));

    // 200 x 100 scaled by 1.5 is 300 x 150, and the quarter turn swaps the sides. The centre moves
    // by 0.1 x 1000 and 0.2 x 500, 100 each way.
    const Layer turned = Layer::transformed(rectangle, {{0.1, 0.2}, 1.5, M_PI / 2});
    const QRectF bounds = turned.pixelBounds(size);
    EXPECT_NEAR(bounds.width(), 150, 1e-6);
    EXPECT_NEAR(bounds.height(), 300, 1e-6);
    EXPECT_NEAR(bounds.center().x(), base.center().x() + 100, 1e-6);
    EXPECT_NEAR(bounds.center().y(), base.center().y() + 100, 1e-6);
    // Clockwise on screen: the base's top-left corner goes to the top right.
    const QPointF corner = turned.affineTransform(size).map(base.topLeft());
    EXPECT_NEAR(corner.x(), bounds.right(), 1e-6);
    EXPECT_NEAR(corner.y(), bounds.top(), 1e-6);

    // A transform of a transformed layer replaces the first rather than nesting.
    const Layer again = Layer::transformed(turned, {{0, 0}, 2, 0});
    ASSERT_TRUE(again.as<Layer::Transformed>());
    EXPECT_FALSE(again.as<Layer::Transformed>()->layer.isTransformed());
    // The base is kept unchanged inside the wrapper, so repeated transforms do not pile up
    // rounding errors in it.
    EXPECT_TRUE(again.baseLayer().isSameValue(rectangle));
    EXPECT_TRUE(rectangle.affineTransform(size).isIdentity());
}

TEST(AnnotationHistory, CommitsUndoRedoAndDrags)
{
    const Layer a = Layer::Mosaic {QRectF(0, 0, 0.1, 0.1)};
    const Layer b = Layer::Number {1, {0.5, 0.5}, Qt::red};
    AnnotationHistory history;
    // With nothing committed, undo reports false and leaves the history as it was.
    EXPECT_FALSE(history.undo());
    history.commit({a});
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(history.layers.isEmpty());
    EXPECT_EQ(history.redoStack.size(), 1);
    ASSERT_TRUE(history.redo());
    ASSERT_EQ(history.layers.size(), 1);
    EXPECT_TRUE(history.layers.first().isSameValue(a));
    EXPECT_FALSE(history.redo());

    history.undo();
    // A commit after an undo starts a new branch, so the undone step can no longer be redone.
    history.commit({b});
    EXPECT_TRUE(history.redoStack.isEmpty());

    // A drag of several steps changes the list in place and closes as one step.
    const AnnotationHistory::Layers snapshot = history.layers;
    const int steps = int(history.undoStack.size());
    for (int i = 1; i <= 4; ++i)
        history.layers[0] = Layer::transformed(b, {{0.01 * i, 0}, 1, 0});
    // Pushes the snapshot as one undo step; the four intermediate positions are never recorded.
    history.closeDrag(snapshot);
    EXPECT_EQ(history.undoStack.size(), steps + 1);
    ASSERT_TRUE(history.undo());
    // A single undo returns to the badge as it was before the drag, with no transform left.
    EXPECT_TRUE(history.layers.first().isSameValue(b));
    history.reset();
    EXPECT_TRUE(history.layers.isEmpty() && history.undoStack.isEmpty() && history.redoStack.isEmpty());
}

} // namespace
