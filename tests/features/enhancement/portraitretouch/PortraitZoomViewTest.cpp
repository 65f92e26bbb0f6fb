/*
 * Drives the zoomable portrait view with real mouse, wheel and gesture events and checks its fit,
 * zoom, panning and compare press. A small holder records what the view's callbacks report and
 * moves its timer and animation forward by hand, so no test waits for real time. Each test sizes
 * and shows the view first, because the fit and the zoom limits come from the layout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <memory>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitEditableZoomScrollView.h"

namespace {

// At 400 x 600 the picture is taller than the square views used below, so it fits by height and
// leaves margins at the sides.
QImage portraitZoomViewPortrait()
{
    QImage image(400, 600, QImage::Format_RGB32);
    image.fill(QColor(200, 160, 140));
    return image;
}

// Owns a view and logs its zoom and compare reports in order. The callbacks hold this object's
// address, so it has to stay where it was built. They are set after the view exists, so reports
// made during its construction are not logged.
struct Viewer
{
    explicit Viewer(const QImage &image = portraitZoomViewPortrait())
        : view(std::make_unique<PortraitEditableZoomScrollView>(image, QUuid::createUuid()))
    {
        view->onZoomScaleChanged = [this](double zoom) { zooms.push_back(zoom); };
        view->onComparePressChanged = [this](bool pressed) { presses.push_back(pressed); };
    }

    QWidget *surface() const { return view->viewport(); }

    // The compare press's wait ends as if its time had passed; false when none is waiting.
    bool holdElapses() const
    {
        // The timer is found by its object name, so renaming it in the view makes this return
        // false.
        auto *timer = view->findChild<QTimer *>(QStringLiteral("comparePressTimer"));
        if (timer == nullptr || !timer->isActive())
            return false;
        // Stopped first, so that the same wait cannot fire a second time by itself.
        timer->stop();
        return QMetaObject::invokeMethod(timer, "timeout");
    }

    // A running zoom animation taken to `fraction` of its time; false when none runs.
    bool zoomAnimationAt(double fraction) const
    {
        auto *animation = view->findChild<QVariantAnimation *>(QStringLiteral("zoomAnimation"));
        if (animation == nullptr || animation->state() != QAbstractAnimation::Running)
            return false;
        // Jumps straight to that time; a fraction of 1 sets the end value and finishes the
        // animation.
        animation->setCurrentTime(int(animation->duration() * fraction));
        return true;
    }

    std::unique_ptr<PortraitEditableZoomScrollView> view;
    std::vector<double> zooms;
    std::vector<bool> presses;
};

} // namespace

TEST(PortraitZoomViewTest, FitsAndKeepsTheZoomUntilTheSizeChanges)
{
    Viewer viewer;
    viewer.view->resize(300, 300);
    viewer.view->show();
    // Height decides the fit: 300 / 600 = 0.5 gives 200 x 300, and the 100 left over is split into
    // 50 on each side.
    EXPECT_EQ(viewer.view->fittedSize(), QSizeF(200, 300));
    EXPECT_EQ(viewer.view->contentInsets(), QMarginsF(50, 0, 50, 0));
    EXPECT_EQ(viewer.view->maximumZoomScale(), 6);
    EXPECT_EQ(viewer.zooms, std::vector<double> {1});
    viewer.view->setZoomScale(2.5);
    // Moving the view does not change its size, so the zoom must stay.
    viewer.view->move(40, 40);
    EXPECT_EQ(viewer.view->zoomScale(), 2.5);
    viewer.view->resize(320, 300);
    EXPECT_EQ(viewer.view->zoomScale(), 1);

    // An empty image, or no size, changes nothing, not even the limits.
    for (const QSize size : {QSize(300, 300), QSize(0, 0)}) {
        // Each round has one cause only: an empty image in a 300 x 300 view, or a good image in a
        // view without size.
        Viewer blank(size.isEmpty() ? portraitZoomViewPortrait() : QImage());
        blank.view->resize(size);
        blank.view->show();
        blank.view->applyBaseLayout(true);
        // Confirms that the intended empty state was really reached, or the checks below would
        // prove nothing.
        ASSERT_TRUE(size.isEmpty() ? blank.surface()->size().isEmpty() : blank.view->currentImage().isNull());
        EXPECT_EQ(blank.view->maximumZoomScale(), 1);
        EXPECT_TRUE(blank.view->fittedSize().isEmpty());
        EXPECT_TRUE(blank.zooms.empty());
    }
}

TEST(PortraitZoomViewTest, DoubleClicksZoomInAboutThePointOrBackOut)
{
    Viewer viewer;
    viewer.view->resize(300, 300);
    viewer.view->show();
    const QPoint at(120, 200);
    // 1.15 is the highest zoom tested that still zooms in; 1.16 below already goes back to 1.
    for (const double start : {1.0, 1.15}) {
        viewer.view->setZoomScale(start);
        // Noted before the click, since the zoom changes which image point lies under the
        // position.
        const QPointF held = viewer.view->imagePoint(at);
        QTest::mouseDClick(viewer.surface(), Qt::LeftButton, {}, at);
        // Animated: the zoom is on its way after half the time, there at the end.
        EXPECT_DOUBLE_EQ(viewer.view->zoomScale(), start);
        ASSERT_TRUE(viewer.zoomAnimationAt(0.5)) << start;
        EXPECT_GT(viewer.view->zoomScale(), start);
        EXPECT_LT(viewer.view->zoomScale(), 2.5);
        ASSERT_TRUE(viewer.zoomAnimationAt(1)) << start;
        EXPECT_DOUBLE_EQ(viewer.view->zoomScale(), 2.5) << start;
        // The clicked image point comes to the view's centre.
        EXPECT_NEAR((viewer.view->imagePoint(QPointF(150, 150)) - held).manhattanLength(), 0, 1) << start;
    }
    viewer.view->setZoomScale(1.16);
    QTest::mouseDClick(viewer.surface(), Qt::LeftButton, {}, at);
    EXPECT_DOUBLE_EQ(viewer.view->zoomScale(), 1.16);
    ASSERT_TRUE(viewer.zoomAnimationAt(1));
    EXPECT_EQ(viewer.view->zoomScale(), 1);

    // Panning starts just above 1.02, so a zoom that is barely off 1 does not yet pan.
    for (const auto &[zoom, pans] : {std::pair {1.0, false}, std::pair {1.02, false}, std::pair {1.03, true}}) {
        viewer.view->setZoomScale(zoom);
        EXPECT_EQ(viewer.view->isPanEnabled(), pans) << zoom;
    }
}

TEST(PortraitZoomViewTest, ComparePressesAndWhatEndsThem)
{
    Viewer viewer;
    viewer.view->resize(300, 300);
    viewer.view->show();
    const QPoint at(150, 150);

    // Held still (a jitter below the drag threshold) it compares; moved, at zoom 1 too, it does not.
    for (const auto &[moved, compares] : {std::pair {QPoint(2, 1), true}, std::pair {QPoint(12, 0), false}}) {
        viewer.presses.clear();
        QTest::mousePress(viewer.surface(), Qt::LeftButton, {}, at);
        QTest::mouseMove(viewer.surface(), at + moved);
        // The move comes before the wait ends: a small jitter leaves the timer running, while 12
        // pixels cancel it.
        EXPECT_EQ(viewer.holdElapses(), compares) << moved.x();
        QTest::mouseRelease(viewer.surface(), Qt::LeftButton, {}, at + moved);
        // The release reports false only when a true came before it, so a cancelled press logs
        // nothing.
        EXPECT_EQ(viewer.presses, (compares ? std::vector {true, false} : std::vector<bool> {})) << moved.x();
    }

    // A pinch, a Ctrl+wheel and a drag each report false as they begin.
    viewer.presses.clear();
    const QPointingDevice *device = QPointingDevice::primaryPointingDevice();
    QNativeGestureEvent begin(
        Qt::BeginNativeGesture, device, 2, at, at, viewer.surface()->mapToGlobal(QPointF(at)), 0, {});
    QApplication::sendEvent(viewer.surface(), &begin);
    // A gesture value of 1.0 doubles the zoom, here from 1 to 2.
    QNativeGestureEvent pinch(
        Qt::ZoomNativeGesture, device, 2, at, at, viewer.surface()->mapToGlobal(QPointF(at)), 1.0, {});
    QApplication::sendEvent(viewer.surface(), &pinch);
    EXPECT_DOUBLE_EQ(viewer.view->zoomScale(), 2);
    // An angle delta of 120 is one wheel notch, which takes the zoom from 2 to 2.5.
    QWheelEvent wheel(QPointF(at), viewer.surface()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer.surface(), &wheel);
    EXPECT_DOUBLE_EQ(viewer.view->zoomScale(), 2.5);
    QTest::mousePress(viewer.surface(), Qt::LeftButton, {}, at);
    QTest::mouseMove(viewer.surface(), at + QPoint(30, 0));
    QTest::mouseRelease(viewer.surface(), Qt::LeftButton, {}, at + QPoint(30, 0));
    // Four actions in three gestures leave three reports: the pinch's two events together log a
    // single false.
    EXPECT_EQ(viewer.presses, (std::vector {false, false, false}));
}
