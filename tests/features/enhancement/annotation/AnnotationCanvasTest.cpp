/*
 * Sends mouse and wheel events to a real AnnotationScrollView and checks the callbacks, handles
 * and geometry that follow. The fixture plays the owner: it holds the view value, hands it over
 * with push, and writes layers reported by onChange back into its own copy. That copy reaches the
 * canvas again only with the next push. Three coordinate systems meet here: image pixels, canvas
 * points at fitted size, and viewport points after zoom and scroll. Layers themselves store
 * fractions of the image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/annotation/AnnotationScrollView.h"

namespace {

using Layer = AnnotationLayer;
using Handle = AnnotationScrollView::Handle;

// Builds the held buttons from the event type: a release reports none, while a press or move
// reports the button as down. The event is delivered synchronously, so its callbacks have run on
// return.
void annotationCanvasSend(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Fills in the angle delta and leaves the pixel delta empty, as a classic mouse wheel does; 120 is
// one notch.
void wheel(QWidget *target, QPointF at, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Records what the canvas reports, so that tests can check which callbacks ran and how often.
class AnnotationCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_canvas.resize(600, 400);
        // No selection is recorded as -1, which no layer index can equal.
        m_canvas.onSelect = [this](std::optional<int> index) { selects.append(index ? *index : -1); };
        m_canvas.onAdd = [this](QPointF unit) { adds.append(unit); };
        // Applies the change as an owner would, but without pushing, so a drag goes on from the
        // canvas's own state.
        m_canvas.onChange = [this](int index, const Layer &layer) {
            changes.append(index);
            m_view.layers[index] = layer;
        };
        m_canvas.onEnd = [this] { ++ends; };
        m_view.image = QImage(300, 200, QImage::Format_RGB32);
        m_view.image.fill(Qt::gray);
        m_canvas.show();
    }
    void push() { m_canvas.update(m_view); }
    QWidget *viewport() { return m_canvas.viewport(); }
    // A viewport point of an image pixel.
    QPointF at(QPointF imagePixel) const
    {
        // Image pixels become canvas points through the fitted scale, 504 / 300 = 1.68; toViewport
        // then adds zoom and scroll.
        const double k = m_canvas.fittedSize().width() / m_view.image.width();
        return m_canvas.toViewport(imagePixel * k);
    }
    void tap(QPointF viewportPoint)
    {
        annotationCanvasSend(viewport(), QEvent::MouseButtonPress, viewportPoint);
        annotationCanvasSend(viewport(), QEvent::MouseButtonRelease, viewportPoint);
    }
    // Presses, moves in four equal steps and releases at the end point. With release set to false
    // the drag stays open, so a test can interrupt it.
    void drag(QPointF from, QPointF to, bool release = true)
    {
        annotationCanvasSend(viewport(), QEvent::MouseButtonPress, from);
        for (int i = 1; i <= 4; ++i)
            annotationCanvasSend(viewport(), QEvent::MouseMove, from + (to - from) * (i / 4.0));
        if (release)
            annotationCanvasSend(viewport(), QEvent::MouseButtonRelease, to);
    }

    AnnotationScrollView m_canvas;
    AnnotationCanvasView m_view;
    QList<int> selects;
    QList<QPointF> adds;
    QList<int> changes;
    int ends = 0;
};

TEST_F(AnnotationCanvasTest, FitsOnTheFirstUpdateAndOnlyForANewImageObject)
{
    push();
    // 300 x 200 in 600 x 400 less 32 a side: scaled up by 336 / 200.
    EXPECT_NEAR(m_canvas.fittedSize().height(), 336, 1e-6);
    // Height is the limit: 536 / 300 = 1.79 is more than 336 / 200 = 1.68, so the width is 300 x
    // 1.68 = 504.
    EXPECT_NEAR(m_canvas.fittedSize().width(), 504, 1e-6);
    // The picture is centred: (600 - 504) / 2 = 48 and (400 - 336) / 2 = 32.
    EXPECT_NEAR(m_canvas.canvasOrigin().x(), 48, 1e-6);
    EXPECT_NEAR(m_canvas.canvasOrigin().y(), 32, 1e-6);

    m_canvas.setZoomScale(3);
    m_view.layers = {Layer::Number {1, {0.5, 0.5}, Qt::red}};
    push();
    EXPECT_EQ(m_canvas.zoomScale(), 3) << "the same image object keeps the zoom";
    // The pixels are equal to the old ones, so a refit shows that the identity of the image counts
    // and not its content.
    QImage same(300, 200, QImage::Format_RGB32);
    same.fill(Qt::gray);
    m_view.image = same;
    push();
    EXPECT_EQ(m_canvas.zoomScale(), 1) << "a new image object refits";
    m_canvas.setZoomScale(2);
    // A changed resetID refits even though the image object stays the same.
    m_view.resetID = 5;
    push();
    EXPECT_EQ(m_canvas.zoomScale(), 1);

    // 60 less 32 on both sides is negative, yet the fitted size must stay above zero, or later
    // divisions by it would break.
    AnnotationScrollView tiny;
    tiny.resize(60, 60);
    tiny.show();
    tiny.update(m_view);
    EXPECT_LE(tiny.fittedSize().width(), 1.0);
    EXPECT_GT(tiny.fittedSize().width(), 0.0);
}

TEST_F(AnnotationCanvasTest, TapsSelectWithToleranceTopmostFirstAndAddOnlyOnThePicture)
{
    // A 100 x 50 rectangle at (100, 75), shown at half scale about its centre (125 .. 175 x 87.5 .. 112.5).
    const Layer rectangle = Layer::Rectangle {QRectF(100.0 / 300, 75.0 / 200, 100.0 / 300, 50.0 / 200), Qt::red, 1};
    m_view.layers = {Layer::transformed(rectangle, {{0, 0}, 0.5, 0})};
    push();
    // At zoom 3 the offsets below are still viewport points, so they show that the tolerance is
    // measured on screen and does not grow with the zoom: 13 beyond the edge hits, 16 misses.
    m_canvas.setZoomScale(3, at({150, 100}));
    EXPECT_TRUE(m_canvas.hit(m_canvas.toCanvas(at({175, 100}) + QPointF(13, 0))));
    EXPECT_FALSE(m_canvas.hit(m_canvas.toCanvas(at({175, 100}) + QPointF(16, 0))));
    EXPECT_TRUE(m_canvas.hit(m_canvas.toCanvas(at({150, 87.5}) - QPointF(0, 13))));

    // Turned by 45 degrees: the corner region of its bounding box lies outside.
    m_view.layers = {Layer::transformed(rectangle, {{0, 0}, 1, M_PI / 4}), Layer::Number {7, {0.5, 0.5}, Qt::blue}};
    push();
    // The turned 100 x 50 shape has a square bounding box of about 106 pixels a side. A point 2
    // pixels inside its corner is far from the shape, so a hit test on the box alone would wrongly
    // accept it.
    const QRectF box = m_view.layers.first().pixelBounds({300, 200});
    EXPECT_FALSE(m_canvas.hit(m_canvas.toCanvas(at(box.topLeft() + QPointF(2, 2)))));
    EXPECT_EQ(m_canvas.hit(m_canvas.toCanvas(at({150, 100}))), 1) << "the badge is on top";

    // Returns to zoom 1, because at zoom 3 about the centre the point (20, 20) lies outside the
    // viewport.
    m_view.resetID = 1;
    push();
    tap(at({150, 100}));
    EXPECT_EQ(selects, QList<int> {1});
    tap(at({20, 20}));
    ASSERT_EQ(adds.size(), 1);
    // Added points arrive as fractions of the image: 20 / 300 is about 0.067.
    EXPECT_NEAR(adds.first().x(), 20.0 / 300, 0.01);
    EXPECT_NEAR(adds.first().y(), 20.0 / 200, 0.01);
    // The picture starts at (48, 32), so (5, 5) lies in the margin.
    tap(QPointF(5, 5));
    EXPECT_EQ(adds.size(), 1) << "the margin adds nothing";
    EXPECT_EQ(selects.last(), -1);
    EXPECT_FALSE(m_canvas.selected());

    m_view.mode = AnnotationCanvasMode::move;
    m_view.selectedIndex = 0;
    push();
    tap(at({150, 100}));
    // The count is still that of the earlier taps: in move mode a tap on a layer selects nothing,
    // and a selected layer shows no handles.
    EXPECT_EQ(selects.size(), 2);
    EXPECT_TRUE(m_canvas.handles().isEmpty());
}

TEST_F(AnnotationCanvasTest, HandlesWinOverLayersInTheirOrder)
{
    m_view.layers = {Layer::Arrow {{0.3, 0.5}, {0.7, 0.5}, Qt::red, 1}};
    m_view.selectedIndex = 0;
    push();
    // The order is part of the contract, since other tests pick handles by index: 0 rotate, 1
    // resize, and for an arrow 2 start and 3 end.
    const QList<AnnotationScrollView::HandlePoint> handles = m_canvas.handles();
    ASSERT_EQ(handles.size(), 4);
    EXPECT_EQ(handles.at(0).kind, Handle::rotate);
    EXPECT_EQ(handles.at(1).kind, Handle::resize);
    EXPECT_EQ(m_canvas.handleAt(handles.at(2).point), Handle::start);
    // The reach of a handle lies between 21 and 23 canvas points.
    EXPECT_EQ(m_canvas.handleAt(handles.at(3).point + QPointF(0, 21)), Handle::end);
    EXPECT_FALSE(m_canvas.handleAt(handles.at(3).point + QPointF(0, 23)));
    // The rotate handle 28 points above the top edge's middle.
    const double k = m_canvas.fittedSize().width() / 300;
    const QRectF b = m_view.layers.first().pixelBounds({300, 200});
    // The arrow is 5 pixels wide at this size, so its bounds begin at 100 - 5 = 95; 95 x 1.68 - 28
    // puts the handle at 131.6.
    EXPECT_NEAR(handles.at(0).point.y(), b.top() * k - 28, 1e-6);
}

TEST_F(AnnotationCanvasTest, DragsMoveTurnAndResizeFromTheSnapshot)
{
    m_view.layers = {Layer::Number {1, {0.5, 0.5}, Qt::red}};
    push();
    // From empty canvas: nothing moves, nothing scrolls.
    const QPointF origin = m_canvas.canvasOrigin();
    drag(at({20, 20}), at({60, 60}));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(m_canvas.canvasOrigin(), origin);

    // A move stops where the centre reaches the edge.
    drag(at({150, 100}), at({150, 100}) + QPointF(2000, 0));
    EXPECT_EQ(selects, QList<int> {0});
    EXPECT_EQ(ends, 1);
    // The press is followed by four moves and a release, and five changes are expected in all, the
    // drag still ending once.
    EXPECT_EQ(changes.size(), 5);
    EXPECT_NEAR(m_view.layers.first().pixelBounds({300, 200}).center().x(), 300, 1e-6);
    // The badge began at 0.5, so a translation of 0.5 of the width brings its centre to x = 300,
    // however far the pointer went.
    EXPECT_NEAR(m_view.layers.first().transform().translation.x(), 0.5, 1e-6);

    // Resize through the centre: the smallest scale; far out: the largest.
    m_view.layers = {Layer::Rectangle {QRectF(0.4, 0.4, 0.2, 0.2), Qt::red, 1}};
    m_view.selectedIndex = 0;
    push();
    // Handle points are in canvas coordinates and must be converted before a mouse event can use
    // them.
    QPointF grip = m_canvas.toViewport(m_canvas.handles().at(1).point);
    drag(grip, at({150, 100}));
    EXPECT_DOUBLE_EQ(m_view.layers.first().transform().scale, 0.15);
    // Hands the shrunken layer back to the canvas, so that the grip is read where it is now and
    // not at its old place.
    push();
    grip = m_canvas.toViewport(m_canvas.handles().at(1).point);
    drag(grip, grip + QPointF(3000, 3000));
    EXPECT_DOUBLE_EQ(m_view.layers.first().transform().scale, 5);

    // Rotation adds up without wrapping.
    m_view.layers
        = {Layer::transformed(Layer::Rectangle {QRectF(0.4, 0.4, 0.2, 0.2), Qt::red, 1}, {{0, 0}, 1, 2 * M_PI})};
    push();
    const QPointF centre = at({150, 100});
    const QPointF rotate = m_canvas.toViewport(m_canvas.handles().at(0).point);
    // The handle is straight above the centre. The drag ends equally far to its right, a quarter
    // turn clockwise.
    drag(rotate, centre + QPointF(centre.y() - rotate.y(), 0));
    // The sum is about 7.85; an angle wrapped to one turn would be about 1.57 and fail.
    EXPECT_NEAR(m_view.layers.first().transform().rotation, 2 * M_PI + M_PI / 2, 0.02);
}

TEST_F(AnnotationCanvasTest, ArrowEndDragBakesTheTransformIntoAPlainArrow)
{
    const Layer arrow = Layer::Arrow {{0.3, 0.5}, {0.7, 0.5}, Qt::red, 1};
    m_view.layers = {Layer::transformed(arrow, {{0.05, 0.05}, 0.8, 0.4})};
    m_view.selectedIndex = 0;
    push();
    // Maps base pixels to where the layer is shown, so the untouched start, 0.3 x 300 = 90 and 0.5
    // x 200 = 100, has a known place before the drag.
    const QTransform m = m_view.layers.first().affineTransform({300, 200});
    const QPointF startShown = m.map(QPointF(90, 100));
    const QPointF end = m_canvas.toViewport(m_canvas.handles().at(3).point);
    drag(end, at({250, 40}));
    const auto *plain = m_view.layers.first().as<Layer::Arrow>();
    // as gives an Arrow only if the transform wrapper is gone.
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->start.x() * 300, startShown.x(), 1e-6);
    EXPECT_NEAR(plain->start.y() * 200, startShown.y(), 1e-6);
    EXPECT_NEAR(plain->end.x() * 300, 250, 0.5);
    EXPECT_NEAR(plain->end.y() * 200, 40, 0.5);
    // The layer's scale of 0.8 moves into the stroke scale, 1 x 0.8, so the line keeps its
    // thickness.
    EXPECT_DOUBLE_EQ(plain->strokeScale, 0.8);
}

TEST_F(AnnotationCanvasTest, AWheelEndsTheDragOnceAndAZoomAloneSendsNoEnd)
{
    m_view.layers = {Layer::Number {1, {0.5, 0.5}, Qt::red}};
    push();
    m_canvas.setZoomScale(2);
    EXPECT_EQ(ends, 0);
    // Leaves the button down, so the wheel arrives in the middle of an edit.
    drag(at({150, 100}), at({170, 100}), false);
    ASSERT_TRUE(m_canvas.isEditing());
    wheel(viewport(), at({150, 100}), QPoint(0, 120));
    EXPECT_EQ(ends, 1);
    // The wheel has already closed the drag; the rest of the mouse sequence must not close it
    // again.
    annotationCanvasSend(viewport(), QEvent::MouseMove, at({190, 110}));
    annotationCanvasSend(viewport(), QEvent::MouseButtonRelease, at({190, 110}));
    EXPECT_EQ(ends, 1);
    // With Control the wheel zooms, and with no drag open it must not report an end.
    wheel(viewport(), at({150, 100}), QPoint(0, 120), Qt::ControlModifier);
    EXPECT_GT(m_canvas.zoomScale(), 2);
    EXPECT_EQ(ends, 1);
}

TEST_F(AnnotationCanvasTest, AccessibilityValueWithoutSelection)
{
    m_view.layers = {Layer::Number {1, {0.5, 0.5}, Qt::red}, Layer::Mosaic {QRectF(0, 0, 0.2, 0.2)}};
    push();
    EXPECT_EQ(m_canvas.accessibilityValue(),
        AppLocalization::format(QStringLiteral("annotation.canvas.accessibility.format"),
            {qint64(100), qint64(2), qint64(0), qint64(0), qint64(100), QStringLiteral("0,0")}));
    m_view.selectedIndex = 0;
    // The new values follow from this transform: a quarter turn gives 90, scale 1.5 gives 150, and
    // the centre at 0.5 + 0.1 by 0.5 gives 60,50. Index 0 is announced as 1, which keeps 0 for no
    // selection.
    m_view.layers[0] = Layer::transformed(m_view.layers[0], {{0.1, 0}, 1.5, M_PI / 2});
    push();
    EXPECT_EQ(m_canvas.accessibilityValue(),
        AppLocalization::format(QStringLiteral("annotation.canvas.accessibility.format"),
            {qint64(100), qint64(2), qint64(1), qint64(90), qint64(150), QStringLiteral("60,50")}));
    EXPECT_EQ(m_canvas.objectName(), QStringLiteral("annotation-canvas"));
    EXPECT_EQ(m_canvas.accessibleName(), AppLocalization::string(QStringLiteral("annotation.canvas.label")));
}

} // namespace

namespace {

TEST_F(AnnotationCanvasTest, PaintsTheLayersAsTheExportDoes)
{
    m_view.layers = {Layer::Number {1, {0.5, 0.5}, QColor(255, 0, 0)}};
    push();
    const QImage shown = viewport()->grab().toImage();
    // The badge radius is 22 image pixels, about 37 viewport points, so 30 to the left is inside
    // the disc but clear of the number.
    const QPointF centre = at({150, 100});
    // The badge's red beside its white number, the grey picture outside it.
    EXPECT_EQ(shown.pixelColor((centre + QPointF(-30, 0)).toPoint()), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(at({20, 20}).toPoint()), QColor(Qt::gray));
}

} // namespace
