/*
 * Drives the portrait canvas through real Qt events and checks zooming, panning, painting, overlay
 * pixels and spoken text. A canvas description holds the picture, session, strokes and callbacks;
 * pushing it into a scroll view makes the view act on what changed, and the callbacks append to
 * lists that the tests read back. Mouse, wheel and gesture events go to the viewport, with
 * positions computed from the view's current origin, fit and zoom. Those positions go stale as
 * soon as the zoom changes, so they are worked out after it.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/portraitstudio/PortraitStudioCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"
#include "platform/settings/Settings.h"

namespace {

// A square picture in a 600 x 400 view: fitted to 400 x 400 with 100-pixel margins left and right.
constexpr int viewWidth = 600;
constexpr int viewHeight = 400;

// One flat colour, so that a grabbed pixel can be compared exactly with it and any overlay tint
// shows up as a difference.
QImage portraitStudioCanvasPortrait()
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor(200, 150, 120));
    return image;
}

// Delivers the event synchronously, so the view has handled it when this returns.
void portraitStudioCanvasMouse(QWidget *surface, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons still down after the event: none after a release, but the held one
    // during a move, although the move names no button as its cause.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(
        type, at, surface->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
}

// The host widget owns the view as its Qt parent, while `m_canvas` is a plain description that has
// no effect on the view until `update()` is called.
class PortraitStudioCanvasTest : public ::testing::Test
{
protected:
    // Builds everything except the first `update()`, which each test makes itself after setting
    // the fields it needs.
    void SetUp() override
    {
        // The spoken texts are compared word for word, so the language must not depend on the
        // machine.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        m_canvas.image = portraitStudioCanvasPortrait();
        m_canvas.referenceSize = QSizeF(300, 300);
        // A change of this id marks a new session. Tests that keep it see zoom requests animate,
        // and `zoomNow` replaces it to avoid that.
        m_canvas.sessionID = QUuid::createUuid();
        m_canvas.onZoomSettled = [this](double scale) { m_settled << scale; };
        m_canvas.onCompare = [this](bool on) { m_compares << on; };
        m_canvas.onStroke = [this](const QList<QPointF> &points) { m_strokes << points; };
        // Hosted as a child, so that its size changes arrive at once and may be zero.
        m_host = std::make_unique<QWidget>();
        m_host->resize(viewWidth, viewHeight);
        m_view = new PortraitStudioScrollCanvas;
        m_view->setParent(m_host.get());
        m_view->setGeometry(0, 0, viewWidth, viewHeight);
        m_host->show();
    }
    // Removes the stored language so that it does not leak into tests that run later.
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }

    void update() { m_canvas.update(*m_view); }
    // A scroll area receives its mouse, wheel and gesture input through the viewport, so positions
    // are in viewport coordinates.
    QWidget *surface() const { return m_view->viewport(); }
    // The viewport position of a normalized picture point.
    QPointF at(double x, double y) const
    {
        // Fitted at zoom 1 the origin is (100, 0) and the size 400 x 400, so (0.25, 0.5) lands on
        // (200, 200). Values outside 0 to 1 work too: x = -0.1 gives 60, which is in the left
        // margin.
        return m_view->contentOrigin()
            + QPointF(x * m_view->fittedSize().width(), y * m_view->fittedSize().height()) * m_view->zoomScale();
    }
    // The release repeats the last position of the path, which is why a stroke ending inside the
    // picture has that point twice. With `release` false the stroke stays open. The path must not
    // be empty.
    void drag(const QList<QPointF> &path, bool release = true)
    {
        portraitStudioCanvasMouse(surface(), QEvent::MouseButtonPress, path.first());
        for (qsizetype i = 1; i < path.size(); ++i)
            portraitStudioCanvasMouse(surface(), QEvent::MouseMove, path[i]);
        if (release)
            portraitStudioCanvasMouse(surface(), QEvent::MouseButtonRelease, path.last());
    }
    bool waitForRest() const
    {
        // Runs the event loop while waiting, which the animation needs to advance, and gives up
        // after five seconds.
        return QTest::qWaitFor([this] { return !m_view->isZoomAnimating(); }, 5000);
    }
    // A request delivered with a new session applies at once, unanimated.
    void zoomNow(double scale, QPointF focus)
    {
        // Both ids must be new: the session id makes the zoom immediate, and the request id keeps
        // it from being taken for one already applied.
        m_canvas.sessionID = QUuid::createUuid();
        m_canvas.zoomRequest = PortraitStudioZoomRequest {QUuid::createUuid(), scale, focus};
        update();
    }

    PortraitStudioCanvas m_canvas;
    std::unique_ptr<QWidget> m_host;
    // Not owned here; it is deleted together with `m_host`.
    PortraitStudioScrollCanvas *m_view = nullptr;
    // The zoom scales reported through `onZoomSettled`, in order. Tests clear the list to count
    // the reports of one step alone.
    QList<double> m_settled;
    QList<bool> m_compares;
    QList<QList<QPointF>> m_strokes;
};

// The radius is a fraction of the picture's side, so 0.05 is 20 pixels on the 400-pixel overlay.
PortraitProtectionStroke portraitStudioCanvasStroke(QList<QPointF> points, double radius, bool restores = false)
{
    return {std::move(points), radius, restores};
}

} // namespace

TEST_F(PortraitStudioCanvasTest, FirstUpdateFitsAtZoomOneAndDrawsTheOverlay)
{
    m_canvas.drawingEnabled = true;
    m_canvas.strokes = {portraitStudioCanvasStroke({QPointF(0.25, 0.5), QPointF(0.75, 0.5)}, 0.05)};
    update();
    // The height limits the fit: 400 / 300 enlarges the picture to 400 x 400, and the 200 pixels
    // of width left over are split into two margins of 100.
    EXPECT_EQ(m_view->fittedSize(), QSizeF(400, 400));
    EXPECT_EQ(m_view->zoomScale(), 1);
    EXPECT_EQ(m_view->contentOrigin(), QPointF(100, 0));
    const QImage &overlay = m_view->protectionImage();
    ASSERT_EQ(overlay.size(), QSize(400, 400));
    // The stroke runs from x 100 to 300 at y 200 and is 20 pixels wide to either side, so (200,
    // 200) is covered and (200, 100) is well clear of it.
    EXPECT_GT(qAlpha(overlay.pixel(200, 200)), 0);
    EXPECT_EQ(qAlpha(overlay.pixel(200, 100)), 0);
    EXPECT_TRUE(m_view->isProtectionVisible());
    // Fitting the picture for the first time is not reported as a zoom.
    EXPECT_TRUE(m_settled.isEmpty());
}

TEST_F(PortraitStudioCanvasTest, ZoomRequestsAreLimitedAndAppliedOnce)
{
    update();
    struct Case
    {
        double requested;
        double zoom;
        QPointF centre;
    };
    // 0.5 is raised to 1 and 9 is lowered to 8. 1.01 is close enough to 1 to become exactly 1, and
    // at 1 the whole picture shows, so the requested focus gives way to the middle.
    const Case cases[] = {
        {1.01, 1, QPointF(0.5, 0.5)},
        {0.5, 1, QPointF(0.5, 0.5)},
        {9, 8, QPointF(0.4, 0.45)},
        {2.5, 2.5, QPointF(0.4, 0.45)},
    };
    for (const Case &c : cases) {
        // Starting from 3 makes every case a real change of zoom. At 2.5 the view spans 0.6 by 0.4
        // of the picture, so a centre of (0.4, 0.45) is reachable without hitting an edge.
        zoomNow(3, QPointF(0.2, 0.2));
        ASSERT_FALSE(m_view->isZoomAnimating()) << "a request with a new session is not animated";
        ASSERT_EQ(m_view->zoomScale(), 3);
        m_settled.clear();
        // Within the session the request animates and comes to rest.
        m_canvas.zoomRequest = PortraitStudioZoomRequest {QUuid::createUuid(), c.requested, QPointF(0.4, 0.45)};
        update();
        EXPECT_TRUE(m_view->isZoomAnimating()) << c.requested;
        ASSERT_TRUE(waitForRest());
        EXPECT_EQ(m_view->zoomScale(), c.zoom) << c.requested;
        EXPECT_NEAR(m_view->normalizedCenter().x(), c.centre.x(), 0.01) << c.requested;
        EXPECT_NEAR(m_view->normalizedCenter().y(), c.centre.y(), 0.01) << c.requested;
        // One report with the final scale, and none for the steps of the animation.
        EXPECT_EQ(m_settled, QList<double> {c.zoom}) << c.requested;
    }

    // The same id again does nothing, even after the user zoomed elsewhere.
    const double before = m_view->zoomScale();
    QWheelEvent wheel(QPointF(300, 200), surface()->mapToGlobal(QPointF(300, 200)), {}, QPoint(0, 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface(), &wheel);
    ASSERT_NE(m_view->zoomScale(), before);
    const double wheeled = m_view->zoomScale();
    // The description still carries the last request. Its id was used before, so pushing it again
    // must not undo the wheel zoom.
    update();
    EXPECT_FALSE(m_view->isZoomAnimating());
    EXPECT_EQ(m_view->zoomScale(), wheeled);
}

TEST_F(PortraitStudioCanvasTest, RequestWaitsForAWidthAndAResetStaysUnanimated)
{
    // With no width there is nothing to fit to, so the request has to be held back rather than
    // applied or lost.
    m_view->setGeometry(0, 0, 0, viewHeight);
    ASSERT_EQ(m_view->viewport()->width(), 0);
    m_canvas.zoomRequest = PortraitStudioZoomRequest {QUuid::createUuid(), 4, QPointF(0.5, 0.5)};
    update();
    EXPECT_EQ(m_view->zoomScale(), 1);
    m_view->setGeometry(0, 0, viewWidth, viewHeight);
    // The resize does the fit by itself but leaves the request for the next update.
    EXPECT_EQ(m_view->fittedSize(), QSizeF(400, 400));
    EXPECT_EQ(m_view->zoomScale(), 1);
    update();
    EXPECT_TRUE(m_view->isZoomAnimating()) << "the pending request applies at the next update, in its session";
    ASSERT_TRUE(waitForRest());
    EXPECT_EQ(m_view->zoomScale(), 4);
}

TEST_F(PortraitStudioCanvasTest, PansOnlyWhenZoomedInOutsideBrushMode)
{
    update();
    struct Case
    {
        double zoom;
        bool drawing;
        bool pans;
    };
    // 1.02 would make the picture 408 pixels high in a 400-pixel view, so it is the zoom rule and
    // not a lack of room that stops the pan. At 1.5 the picture is 600 x 600: its width just fits,
    // and only the height leaves room to scroll.
    for (const Case c : {Case {1.02, false, false}, Case {1.5, true, false}, Case {1.5, false, true}}) {
        m_canvas.drawingEnabled = c.drawing;
        zoomNow(c.zoom, QPointF(0.5, 0.5));
        EXPECT_EQ(m_view->isPanEnabled(), c.pans) << c.zoom;
        const QPoint scroll(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
        drag({QPointF(300, 200), QPointF(320, 210), QPointF(340, 230)});
        const QPoint after(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
        EXPECT_EQ(after != scroll, c.pans) << c.zoom << " " << c.drawing;
    }
    EXPECT_EQ(m_strokes.size(), 1) << "only the brush-mode drag painted";
    // The wheel pans whatever the mode.
    const int top = m_view->verticalScrollBar()->value();
    QWheelEvent wheel(QPointF(300, 200), surface()->mapToGlobal(QPointF(300, 200)), {}, QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface(), &wheel);
    EXPECT_GT(m_view->verticalScrollBar()->value(), top);
    // Without Ctrl the wheel scrolls and leaves the scale alone.
    EXPECT_EQ(m_view->zoomScale(), 1.5);
}

TEST_F(PortraitStudioCanvasTest, DoubleClickTogglesZoomAboutThePoint)
{
    update();
    struct Case
    {
        double zoom;
        bool drawing;
        double expected;
    };
    // The switch lies between 1.2 and 1.3: at or below 1.2 a double-click goes to 3, and from 1.3
    // it returns to 1. In brush mode it does nothing.
    for (const Case c :
        {Case {1, false, 3}, Case {1.2, false, 3}, Case {1.3, false, 1}, Case {4, false, 1}, Case {1, true, 1}}) {
        m_canvas.drawingEnabled = c.drawing;
        zoomNow(c.zoom, QPointF(0.5, 0.5));
        m_settled.clear();
        // Computed after `zoomNow`, because the same picture point sits elsewhere in the viewport
        // at another zoom.
        const QPointF point = at(0.4, 0.6);
        portraitStudioCanvasMouse(surface(), QEvent::MouseButtonDblClick, point);
        portraitStudioCanvasMouse(surface(), QEvent::MouseButtonRelease, point);
        EXPECT_EQ(m_view->isZoomAnimating(), !c.drawing) << c.zoom;
        ASSERT_TRUE(waitForRest());
        EXPECT_EQ(m_view->zoomScale(), c.expected) << c.zoom << " " << c.drawing;
        // At 3 the view spans 0.5 by 0.33 of the picture, so (0.4, 0.6) can be centred exactly. At
        // 1 the centre is fixed and there is nothing to compare.
        if (c.expected == 3) {
            EXPECT_NEAR(m_view->normalizedCenter().x(), 0.4, 0.01);
            EXPECT_NEAR(m_view->normalizedCenter().y(), 0.6, 0.01);
        }
        EXPECT_EQ(m_settled.size(), c.drawing ? 0 : 1);
    }
}

TEST_F(PortraitStudioCanvasTest, BrushStrokesKeepInsidePointsAndStartWithCompareOff)
{
    m_canvas.drawingEnabled = true;
    update();
    struct Case
    {
        const char *name;
        QList<QPointF> path; // normalized; x below 0 lies in the margin
        QList<QPointF> sent; // the release point counts again when inside
    };
    // Points outside are skipped without ending a stroke that began inside, so "leaves and
    // returns" joins 0.1 directly to 0.2. A press outside discards the whole drag, even its later
    // points inside. x = 1.2 is at pixel 580, still within the viewport.
    const Case cases[] = {
        {"inside", {{0.25, 0.25}, {0.5, 0.25}, {0.5, 0.5}}, {{0.25, 0.25}, {0.5, 0.25}, {0.5, 0.5}, {0.5, 0.5}}},
        {"begun outside", {{-0.1, 0.5}, {0.2, 0.5}, {0.4, 0.5}}, {}},
        {"leaves and returns", {{0.1, 0.5}, {-0.1, 0.5}, {-0.2, 0.6}, {0.2, 0.6}, {0.3, 0.6}},
            {{0.1, 0.5}, {0.2, 0.6}, {0.3, 0.6}, {0.3, 0.6}}},
        {"ends outside", {{0.5, 0.5}, {0.7, 0.5}, {1.2, 0.5}}, {{0.5, 0.5}, {0.7, 0.5}}},
    };
    for (const Case &c : cases) {
        m_strokes.clear();
        m_compares.clear();
        QList<QPointF> path;
        for (const QPointF &point : c.path)
            path << at(point.x(), point.y());
        drag(path);
        // Compare is switched off once per drag, even for the drag that begins outside and sends
        // no stroke.
        EXPECT_EQ(m_compares, QList<bool> {false}) << c.name;
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(m_strokes.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(m_strokes.size(), 1) << c.name;
        ASSERT_EQ(m_strokes[0].size(), c.sent.size()) << c.name;
        for (qsizetype i = 0; i < c.sent.size(); ++i) {
            EXPECT_NEAR(m_strokes[0][i].x(), c.sent[i].x(), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(m_strokes[0][i].y(), c.sent[i].y(), 1e-9) << c.name << " " << i;
        }
        // Sending the stroke also empties the points collected so far, so the next one starts
        // fresh.
        EXPECT_TRUE(m_view->currentPoints().isEmpty());
    }
}

TEST_F(PortraitStudioCanvasTest, ClicksSendOnePointAndCutStrokesSendNothing)
{
    m_canvas.drawingEnabled = true;
    update();
    // With no move in between, press and release count as one point, unlike a drag, whose release
    // adds its point again.
    portraitStudioCanvasMouse(surface(), QEvent::MouseButtonPress, at(0.3, 0.7));
    portraitStudioCanvasMouse(surface(), QEvent::MouseButtonRelease, at(0.3, 0.7));
    ASSERT_EQ(m_strokes.size(), 1);
    EXPECT_NEAR(m_strokes[0].value(0).x(), 0.3, 1e-9);
    EXPECT_NEAR(m_strokes[0].value(0).y(), 0.7, 1e-9);
    EXPECT_EQ(m_strokes[0].size(), 1);
    EXPECT_TRUE(m_compares.isEmpty()) << "a click is no stroke";
    portraitStudioCanvasMouse(surface(), QEvent::MouseButtonPress, at(-0.1, 0.7));
    portraitStudioCanvasMouse(surface(), QEvent::MouseButtonRelease, at(-0.1, 0.7));
    EXPECT_EQ(m_strokes.size(), 1) << "a click beside the picture";

    // Left without a release, so the stroke is still being collected when the focus goes.
    drag({at(0.2, 0.2), at(0.3, 0.3), at(0.4, 0.4)}, false);
    EXPECT_EQ(m_view->currentPoints().size(), 3);
    EXPECT_FALSE(m_view->activeStrokePath().isEmpty());
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Focus belongs to the scroll canvas itself, so this event goes there and not to the viewport.
    QApplication::sendEvent(m_view, &focusOut);
    // The late release must find no stroke to finish.
    portraitStudioCanvasMouse(surface(), QEvent::MouseButtonRelease, at(0.4, 0.4));
    EXPECT_EQ(m_strokes.size(), 1) << "a stroke cut by focus loss";
    EXPECT_EQ(m_compares, QList<bool> {false});
    EXPECT_TRUE(m_view->activeStrokePath().isEmpty());
}

TEST_F(PortraitStudioCanvasTest, RestoringStrokeClearsEarlierOverlayPixels)
{
    m_canvas.drawingEnabled = true;
    const PortraitProtectionStroke protect = portraitStudioCanvasStroke({QPointF(0.2, 0.5), QPointF(0.8, 0.5)}, 0.05);
    // The line covers y 180 to 220 of the 400-pixel overlay; the dot has a radius of 40 around (200, 200).
    m_canvas.strokes = {protect, portraitStudioCanvasStroke({QPointF(0.5, 0.5)}, 0.1)};
    update();
    // (200, 230) is 30 pixels from the dot's centre and 10 below the line, so the dot alone covers
    // it and 97 is the alpha of a single coat.
    EXPECT_NEAR(qAlpha(m_view->protectionImage().pixel(200, 230)), 97, 2) << "a one-point stroke is a filled circle";
    EXPECT_GT(qAlpha(m_view->protectionImage().pixel(200, 200)), 100) << "overlapping strokes build up";
    m_canvas.strokes = {protect, portraitStudioCanvasStroke({QPointF(0.5, 0.5)}, 0.1, true)};
    update();
    const QImage &overlay = m_view->protectionImage();
    // The first and last probe lie under both strokes, and the middle one under the dot alone.
    // (225, 185) is about 29 pixels from the centre, inside the radius of 40.
    for (const QPoint probe : {QPoint(200, 200), QPoint(200, 230), QPoint(225, 185)})
        EXPECT_EQ(qAlpha(overlay.pixel(probe)), 0) << probe.x() << "," << probe.y();
    // 80 pixels from the centre, beyond the dot, the line keeps its single coat. The spoken count
    // below takes in the restoring stroke as well.
    EXPECT_NEAR(qAlpha(overlay.pixel(120, 200)), 97, 2);
    EXPECT_EQ(m_view->accessibilityValue(), QStringLiteral("Zoom 100%, protection strokes 2"));
}

TEST_F(PortraitStudioCanvasTest, BrushOffHidesTheOverlayButKeepsItCurrent)
{
    update();
    m_canvas.strokes = {portraitStudioCanvasStroke({QPointF(0.5, 0.5)}, 0.1)};
    update();
    EXPECT_FALSE(m_view->isProtectionVisible());
    EXPECT_GT(qAlpha(m_view->protectionImage().pixel(200, 200)), 0);
    // Viewport (300, 200) is the middle of the picture, where the dot lies: the 100-pixel margin
    // plus 200.
    const auto shown = [this] { return surface()->grab().toImage().pixelColor(300, 200); };
    EXPECT_EQ(shown(), QColor(200, 150, 120));
    m_canvas.drawingEnabled = true;
    update();
    EXPECT_NE(shown(), QColor(200, 150, 120));
}

TEST_F(PortraitStudioCanvasTest, ResizeKeepsZoomAndTheCentrePoint)
{
    update();
    zoomNow(3, QPointF(0.3, 0.4));
    // The measured centre is the reference for the later comparison, since it may differ slightly
    // from the requested one.
    const QPointF centre = m_view->normalizedCenter();
    EXPECT_NEAR(centre.x(), 0.3, 0.01);
    m_view->setGeometry(0, 0, 800, 500);
    EXPECT_EQ(m_view->fittedSize(), QSizeF(500, 500));
    EXPECT_EQ(m_view->zoomScale(), 3);
    // The new fit gives a picture of 1500 pixels at zoom 3, so 0.002 allows 3 pixels. The old
    // centre is still reachable, as the view spans about 0.53 by 0.33 of it.
    EXPECT_NEAR(m_view->normalizedCenter().x(), centre.x(), 0.002);
    EXPECT_NEAR(m_view->normalizedCenter().y(), centre.y(), 0.002);
    EXPECT_TRUE(m_settled.isEmpty());
}

TEST_F(PortraitStudioCanvasTest, WheelAndPinchZoomThroughOneHandlerAndSettle)
{
    update();
    const QPointF point = at(0.45, 0.45);
    // A delta of 240 is two wheel notches, and 1.5625 is 1.25 squared.
    QWheelEvent wheel(point, surface()->mapToGlobal(point), {}, QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface(), &wheel);
    EXPECT_DOUBLE_EQ(m_view->zoomScale(), 1.5625);
    // Scroll bars hold whole pixels, so the point under the pointer may shift by up to about one
    // pixel in all.
    EXPECT_NEAR((point - at(0.45, 0.45)).manhattanLength(), 0, 1.01) << "zoomed about the pointer";
    EXPECT_TRUE(m_settled.isEmpty());
    // A wheel has no end event here, so its zoom is reported only after a pause.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_settled.isEmpty(); }, 5000));
    EXPECT_EQ(m_settled, QList<double> {1.5625});

    const QPointingDevice *device = QPointingDevice::primaryPointingDevice();
    // The gesture value is added to 1 to give the factor: 1.0 doubles 1.5625 to 3.125.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, device, 2, point, point, surface()->mapToGlobal(point), 1.0, {});
    QApplication::sendEvent(surface(), &pinch);
    EXPECT_DOUBLE_EQ(m_view->zoomScale(), 3.125);
    QNativeGestureEvent end(Qt::EndNativeGesture, device, 2, point, point, surface()->mapToGlobal(point), 0, {});
    QApplication::sendEvent(surface(), &end);
    // The end of the gesture reports at once, without the pause the wheel needs.
    EXPECT_EQ(m_settled, (QList<double> {1.5625, 3.125}));
    // 312.5 % is rounded up to 313.
    EXPECT_EQ(m_view->accessibilityValue(), QStringLiteral("Zoom 313%, protection strokes 0"));
}

TEST_F(PortraitStudioCanvasTest, FreshCanvasSpeaksItsZoomAndStrokes)
{
    struct Case
    {
        const char *language;
        QString value;
    };
    for (const Case &c : {Case {"en", QStringLiteral("Zoom 100%, protection strokes 0")},
             Case {"zh-Hans", QStringLiteral("缩放 100%，保护笔画 0")}}) {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QLatin1String(c.language));
        PortraitStudioScrollCanvas *view = m_canvas.makeView();
        // This view has no parent, so the test has to delete it.
        std::unique_ptr<PortraitStudioScrollCanvas> owned(view);
        EXPECT_EQ(view->objectName(), QStringLiteral("portrait-studio-canvas"));
        EXPECT_EQ(view->accessibilityValue(), c.value) << c.language;
        EXPECT_EQ(view->accessibleDescription(), c.value) << c.language;
        EXPECT_FALSE(view->accessibleName().isEmpty());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view);
        ASSERT_TRUE(accessible);
        // Assistive tools read the value through this interface, so it must agree with the view's
        // own text.
        EXPECT_EQ(accessible->text(QAccessible::Value), c.value);
    }
    // `m_view` was made in `SetUp` under English and keeps that name, although the setting is
    // Chinese by now.
    EXPECT_EQ(m_view->accessibleName(),
        QStringLiteral(
            "Portrait preview. Pinch to zoom or double-click to change zoom. Use Compare original in the toolbar."));
}
