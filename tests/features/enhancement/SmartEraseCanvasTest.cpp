#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include "SmartEraseTestImages.h"
#include "features/enhancement/smarterase/SmartEraseCanvas.h"
#include "features/enhancement/smarterase/SmartEraseMagnifier.h"
#include "features/enhancement/smarterase/SmartEraseScrollView.h"
#include "platform/settings/Settings.h"

namespace {

void smartEraseCanvasSend(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(
        type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class SmartEraseCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("zh-Hans"));
        // A photo as wide as the viewport's shape, so it fills the view at zoom 1.
        m_canvas
            = std::make_unique<SmartEraseCanvas>(SmartEraseTestImages::gradient(1200, 720), SmartEraseMask(), 0.06);
        m_canvas->resize(600, 600);
        m_canvas->show();
        QObject::connect(m_canvas.get(), &SmartEraseCanvas::maskChanged, m_canvas.get(),
            [this](const SmartEraseMask &mask) { m_mask = mask; });
    }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }

    SmartEraseScrollView *view() const { return m_canvas->viewport(); }
    QWidget *surface() const { return view()->viewport(); }
    void drag(QPointF from, QPointF to, bool release = true)
    {
        smartEraseCanvasSend(surface(), QEvent::MouseButtonPress, from);
        smartEraseCanvasSend(surface(), QEvent::MouseMove, (from + to) / 2);
        smartEraseCanvasSend(surface(), QEvent::MouseMove, to);
        if (release)
            smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, to);
    }

    std::unique_ptr<SmartEraseCanvas> m_canvas;
    SmartEraseMask m_mask;
};

} // namespace

TEST_F(SmartEraseCanvasTest, StrokeWidthIsDividedByZoom)
{
    const QPointF centre = QRectF(surface()->rect()).center();
    drag(centre, centre + QPointF(20, 10));
    ASSERT_EQ(m_mask.strokes.size(), 1);
    EXPECT_DOUBLE_EQ(m_mask.strokes.last().width, 0.06);
    EXPECT_EQ(m_mask.strokes.last().points.size(), 3);
    view()->setZoomScale(6);
    drag(centre, centre + QPointF(20, 10));
    ASSERT_EQ(m_mask.strokes.size(), 2);
    EXPECT_NEAR(m_mask.strokes.last().width, 0.01, 1e-12);
    EXPECT_FALSE(m_mask.strokes.last().isEraser);
}

TEST_F(SmartEraseCanvasTest, DragFromMarginNeitherPaintsNorPansButMoveToolPans)
{
    // A tall photo leaves margins at both sides.
    m_canvas = std::make_unique<SmartEraseCanvas>(SmartEraseTestImages::gradient(100, 400), SmartEraseMask(), 0.06);
    m_canvas->resize(600, 600);
    m_canvas->show();
    QObject::connect(m_canvas.get(), &SmartEraseCanvas::maskChanged, m_canvas.get(),
        [this](const SmartEraseMask &mask) { m_mask = mask; });
    view()->setZoomScale(2);
    const int scrolled = view()->verticalScrollBar()->value();
    ASSERT_GT(view()->verticalScrollBar()->maximum(), 0);
    drag(QPointF(5, 200), QPointF(5, 100));
    EXPECT_TRUE(m_mask.strokes.isEmpty());
    EXPECT_EQ(view()->verticalScrollBar()->value(), scrolled);

    m_canvas->setTool(SmartEraseTool::move);
    drag(QPointF(5, 200), QPointF(5, 100));
    EXPECT_TRUE(m_mask.strokes.isEmpty());
    EXPECT_EQ(view()->verticalScrollBar()->value(), std::min(scrolled + 100, view()->verticalScrollBar()->maximum()));
}

TEST_F(SmartEraseCanvasTest, ZoomStepOrToolChangeDropsTheStroke)
{
    const QPointF centre = QRectF(surface()->rect()).center();
    drag(centre, centre + QPointF(30, 0), false);
    ASSERT_TRUE(view()->isPainting());
    EXPECT_TRUE(view()->magnifier()->isVisible());
    view()->setZoomScale(2);
    EXPECT_FALSE(view()->isPainting());
    EXPECT_FALSE(view()->magnifier()->isVisible());
    smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, centre);
    EXPECT_TRUE(m_mask.strokes.isEmpty());

    drag(centre, centre + QPointF(30, 0), false);
    ASSERT_TRUE(view()->isPainting());
    m_canvas->toolButton(SmartEraseTool::eraser)->click();
    EXPECT_FALSE(view()->isPainting());
    smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, centre);
    EXPECT_TRUE(m_mask.strokes.isEmpty());

    // A screen reader's toggle takes a tool as a click does.
    QAccessibleInterface *brush = QAccessible::queryAccessibleInterface(m_canvas->toolButton(SmartEraseTool::brush));
    ASSERT_TRUE(brush && brush->actionInterface());
    brush->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_canvas->tool(), SmartEraseTool::brush);
}

TEST_F(SmartEraseCanvasTest, ClickMakesADotAndEmptiesRedo)
{
    const QPointF centre = QRectF(surface()->rect()).center();
    drag(centre, centre + QPointF(30, 0));
    m_canvas->undoButton()->click();
    ASSERT_EQ(m_mask.undoneStrokes.size(), 1);
    EXPECT_TRUE(m_canvas->redoButton()->isEnabled());
    // Only redo remains: clear is disabled with undo.
    EXPECT_FALSE(m_canvas->clearButton()->isEnabled());
    EXPECT_FALSE(m_canvas->undoButton()->isEnabled());

    smartEraseCanvasSend(surface(), QEvent::MouseButtonPress, centre);
    smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, centre);
    ASSERT_EQ(m_mask.strokes.size(), 1);
    EXPECT_EQ(m_mask.strokes.first().points.size(), 1);
    EXPECT_NEAR(m_mask.strokes.first().points.first().x, 0.5, 0.01);
    EXPECT_TRUE(m_mask.undoneStrokes.isEmpty());
    EXPECT_FALSE(m_canvas->redoButton()->isEnabled());
    EXPECT_TRUE(m_canvas->clearButton()->isEnabled());
}

TEST_F(SmartEraseCanvasTest, MagnifierLeavesTheCornerUnderThePointer)
{
    const QPointF origin = view()->contentOrigin();
    drag(origin + QPointF(20, 20), origin + QPointF(40, 40), false);
    ASSERT_TRUE(view()->magnifier()->isVisible());
    EXPECT_EQ(view()->magnifier()->geometry(), QRect(surface()->width() - 110, 14, 96, 96));
    smartEraseCanvasSend(surface(), QEvent::MouseMove, origin + QPointF(300, 200));
    EXPECT_EQ(view()->magnifier()->geometry(), QRect(14, 14, 96, 96));
    smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, origin + QPointF(300, 200));
    EXPECT_FALSE(view()->magnifier()->isVisible());
}

TEST_F(SmartEraseCanvasTest, ResetAndImageIdentityDecideTheZoom)
{
    view()->setZoomScale(3);
    EXPECT_EQ(view()->accessibilityValue(), QStringLiteral("300%"));
    m_canvas->resetButton()->click();
    EXPECT_EQ(view()->zoomScale(), 1);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("100%"));

    const QImage image = SmartEraseTestImages::gradient(300, 200);
    view()->configure(image, SmartEraseMask(), 0.06, SmartEraseTool::brush, m_canvas->resetID());
    view()->setZoomScale(2.5);
    view()->configure(image, SmartEraseMask(), 0.06, SmartEraseTool::brush, m_canvas->resetID());
    EXPECT_EQ(view()->zoomScale(), 2.5);
    EXPECT_EQ(view()->accessibilityValue(), QStringLiteral("250%"));
    view()->configure(image.copy(), SmartEraseMask(), 0.06, SmartEraseTool::brush, m_canvas->resetID());
    EXPECT_EQ(view()->zoomScale(), 1);
}

TEST_F(SmartEraseCanvasTest, ControlsShowTheirStates)
{
    EXPECT_TRUE(m_canvas->toolButton(SmartEraseTool::brush)->isChecked());
    EXPECT_EQ(m_canvas->hintLabel()->text(), QStringLiteral("单指涂抹，双指移动和缩放；彩色区域会被消除。"));
    EXPECT_FALSE(m_canvas->undoButton()->isEnabled());
    EXPECT_FALSE(m_canvas->redoButton()->isEnabled());
    EXPECT_FALSE(m_canvas->clearButton()->isEnabled());
    EXPECT_TRUE(m_canvas->resetButton()->isEnabled());
    EXPECT_EQ(m_canvas->clearButton()->text(), QStringLiteral("清空"));
    EXPECT_EQ(m_canvas->clearButton()->accessibleName(), QStringLiteral("清空蒙版"));
    EXPECT_EQ(m_canvas->clearButton()->objectName(), QStringLiteral("清空蒙版"));

    m_canvas->setBrushWidth(0.01);
    EXPECT_DOUBLE_EQ(m_canvas->ringDiameter(), 4);
    m_canvas->setBrushWidth(0.18);
    EXPECT_DOUBLE_EQ(m_canvas->ringDiameter(), 32.4);
    m_canvas->brushSlider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(m_canvas->brushWidth(), 0.175, 1e-9);

    m_canvas->toolButton(SmartEraseTool::move)->click();
    EXPECT_FALSE(m_canvas->brushSlider()->isEnabled());
    EXPECT_EQ(m_canvas->hintLabel()->text(), QStringLiteral("拖动照片查看细节，双指捏合缩放。"));
    // With the move tool a click paints nothing.
    const QPointF centre = QRectF(surface()->rect()).center();
    smartEraseCanvasSend(surface(), QEvent::MouseButtonPress, centre);
    smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, centre);
    EXPECT_TRUE(m_mask.strokes.isEmpty());
}

TEST_F(SmartEraseCanvasTest, CtrlWheelZoomsWheelAndMiddleButtonPan)
{
    const QPointF centre = QRectF(surface()->rect()).center();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(centre, surface()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface(), &event);
    };
    wheel(240, Qt::ControlModifier);
    EXPECT_NEAR(view()->zoomScale(), 1.5625, 1e-9);
    for (int i = 0; i < 20; ++i)
        wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view()->zoomScale(), SmartEraseScrollView::maximumZoom);
    EXPECT_EQ(view()->accessibilityValue(), QStringLiteral("600%"));

    const int before = view()->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(view()->verticalScrollBar()->value(), before);

    const int left = view()->horizontalScrollBar()->value();
    smartEraseCanvasSend(surface(), QEvent::MouseButtonPress, centre, Qt::MiddleButton);
    smartEraseCanvasSend(surface(), QEvent::MouseMove, centre + QPointF(-40, 0), Qt::MiddleButton);
    smartEraseCanvasSend(surface(), QEvent::MouseButtonRelease, centre + QPointF(-40, 0), Qt::MiddleButton);
    EXPECT_EQ(view()->horizontalScrollBar()->value(), left + 40);
    EXPECT_TRUE(m_mask.strokes.isEmpty());
}
