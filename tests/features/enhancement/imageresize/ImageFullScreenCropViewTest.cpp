/*
 * Drives the full-screen crop editor through its buttons, lock checkbox and canvas events, and
 * checks the state returned by working(). The editor changes a working copy, and the screen's
 * state receives the result only through commitChanges. The fixture opens the editor on a picture
 * of a chosen size, and the tests then send gestures in canvas pixels. One separate test checks
 * where the size badge is placed.
 */
#include <gtest/gtest.h>

#include "CropMouse.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPushButton>
#include <QTest>

#include "features/enhancement/imageresize/ImageCropCanvas.h"
#include "features/enhancement/imageresize/ImageFullScreenCropView.h"

namespace {

QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 90));
    return image;
}

// Builds the state of a screen that has just loaded a picture: nothing turned, the ratio unlocked,
// the fields showing the picture's size and the box fitted to it. The fields are set before the
// fit only for readability, since the fit gets its ratio as arguments.
CropGeometry screenState(QSizeF preview)
{
    CropGeometry screen;
    screen.previewSize = screen.displayedSize = preview;
    screen.sourceSize = preview;
    screen.keepsAspectRatio = false;
    screen.width = QString::number(preview.width());
    screen.height = QString::number(preview.height());
    screen.applyTargetAspectRatio(qint64(preview.width()), qint64(preview.height()));
    return screen;
}

// m_screen is declared before m_editor, so it is destroyed after the editor built from it.
// m_canvas belongs to the editor's widget tree and must not be deleted here.
class FullScreenEditor : public ::testing::Test
{
protected:
    void open(QSize size)
    {
        m_screen = screenState(QSizeF(size));
        m_editor = std::make_unique<ImageFullScreenCropView>(picture(size), m_screen);
        m_editor->resize(1000, 800);
        m_editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_editor.get()));
        m_canvas = m_editor->findChild<ImageCropCanvas *>();
        ASSERT_TRUE(m_canvas);
    }
    QPushButton *button(const QString &name)
    {
        auto *found = m_editor->findChild<QPushButton *>(QStringLiteral("image-resize-full-screen-") + name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    const CropGeometry &working() { return m_editor->working(); }
    // Gives the box in canvas pixels as it is now. Tests must call it again after a drag, because
    // a rectangle read earlier no longer marks the handles.
    QRectF box() { return working().cropBoxRect(working().displayedSize, m_canvas->size()); }

    CropGeometry m_screen;
    std::unique_ptr<ImageFullScreenCropView> m_editor;
    ImageCropCanvas *m_canvas = nullptr;
};

} // namespace

TEST_F(FullScreenEditor, ChipsWorkOnTheCopyAndShowTheirSelection)
{
    open({1600, 1200});
    // A copy taken before the first click, against which the screen's state is compared at the
    // end.
    const CropGeometry before = m_screen;
    button(QStringLiteral("chip-threeByFour"))->click();
    EXPECT_EQ(working().width, QStringLiteral("1080"));
    EXPECT_EQ(working().height, QStringLiteral("1440"));
    EXPECT_TRUE(working().keepsAspectRatio);
    EXPECT_TRUE(button(QStringLiteral("chip-threeByFour"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("chip-free"))->isChecked());
    // Centred, 90 % of the limiting side (the height of a 4:3 picture).
    EXPECT_NEAR(working().cropNormalizedSize.height(), 0.9, 1e-9);
    EXPECT_NEAR(working().cropNormalizedOrigin.x() + working().cropNormalizedSize.width() / 2, 0.5, 1e-9);
    EXPECT_TRUE(m_editor->findChild<QLabel *>(QStringLiteral("image-resize-full-screen-size"))
                    ->text()
                    .startsWith(QStringLiteral("1080 × 1440 ")));

    // "1:1 方形" is selected only while locked with 800 × 800, whatever the recorded preset.
    button(QStringLiteral("chip-avatar"))->click();
    EXPECT_TRUE(button(QStringLiteral("chip-avatar"))->isChecked());
    EXPECT_EQ(working().socialPreset, SocialCropPreset::threeByFour);
    EXPECT_FALSE(button(QStringLiteral("chip-threeByFour"))->isChecked());
    // Unlocking alone is enough to move the selection from the square chip to the free one; no
    // size has to change.
    m_editor->findChild<QCheckBox *>(QStringLiteral("image-resize-full-screen-lock"))->setChecked(false);
    EXPECT_FALSE(button(QStringLiteral("chip-avatar"))->isChecked());
    EXPECT_TRUE(button(QStringLiteral("chip-free"))->isChecked());

    button(QStringLiteral("chip-oneInch"))->click();
    EXPECT_TRUE(button(QStringLiteral("chip-oneInch"))->isChecked());
    EXPECT_EQ(working().width, QStringLiteral("295"));

    button(QStringLiteral("chip-original"))->click();
    EXPECT_EQ(working().width, QStringLiteral("1600"));
    EXPECT_EQ(working().height, QStringLiteral("1200"));
    EXPECT_TRUE(button(QStringLiteral("chip-original"))->isChecked());

    // The fields read 1600 x 1200 as with the original chip, but this button also clears the lock
    // and stretches the box to the full picture without the 5 % border.
    button(QStringLiteral("whole"))->click();
    EXPECT_FALSE(working().keepsAspectRatio);
    EXPECT_EQ(working().cropNormalizedOrigin, QPointF(0, 0));
    EXPECT_EQ(working().cropNormalizedSize, QSizeF(1, 1));
    EXPECT_EQ(working().width, QStringLiteral("1600"));

    // Nothing reached the screen's state.
    EXPECT_EQ(m_screen.width, before.width);
    EXPECT_EQ(m_screen.height, before.height);
    EXPECT_EQ(m_screen.cropNormalizedOrigin, before.cropNormalizedOrigin);
    EXPECT_EQ(m_screen.cropNormalizedSize, before.cropNormalizedSize);
    EXPECT_EQ(m_screen.keepsAspectRatio, before.keepsAspectRatio);
}

TEST_F(FullScreenEditor, ZoomControlsAndTurns)
{
    open({1600, 1200});
    QPushButton *out = button(QStringLiteral("zoom-out"));
    QPushButton *in = button(QStringLiteral("zoom-in"));
    QPushButton *reset = button(QStringLiteral("zoom-reset"));
    EXPECT_FALSE(out->isEnabled());
    EXPECT_TRUE(in->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
    // A step is 0.25, so twelve clicks go from 1 to exactly 4, the upper limit, where the button
    // becomes disabled.
    for (int step = 0; step < 12; ++step)
        in->click();
    EXPECT_EQ(working().zoomScale, 4);
    EXPECT_FALSE(in->isEnabled());
    EXPECT_TRUE(out->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_EQ(working().zoomScale, 1);
    EXPECT_FALSE(reset->isEnabled());

    // Zoom out from 1.25 gives 1 and clears the pan.
    in->click();
    out->click();
    EXPECT_EQ(working().zoomScale, 1);
    EXPECT_FALSE(out->isEnabled());

    // Four turns come back to 0; each one resets zoom and pan and refits to the unchanged fields.
    button(QStringLiteral("chip-threeByFour"))->click();
    for (int turn = 1; turn <= 4; ++turn) {
        // Zooming in before each turn makes the reset visible; at zoom 1 the check below would
        // pass without one.
        in->click();
        button(QStringLiteral("rotate"))->click();
        EXPECT_EQ(working().rotationTurns, turn % 4);
        EXPECT_EQ(working().zoomScale, 1);
        EXPECT_TRUE(working().panOffset.isNull());
        EXPECT_EQ(working().width, QStringLiteral("1080"));
        EXPECT_EQ(working().displayedSize, turn % 2 ? QSizeF(1200, 1600) : QSizeF(1600, 1200));
        const QSizeF pixels(working().cropNormalizedSize.width() * working().displayedSize.width(),
            working().cropNormalizedSize.height() * working().displayedSize.height());
        // The target stays upright 3:4 and does not turn with the picture. The fractions must
        // therefore be turned back into pixels with the current displayed size, whose sides swap
        // on odd turns.
        EXPECT_NEAR(pixels.width() / pixels.height(), 0.75, 1e-9);
    }
    EXPECT_EQ(m_screen.rotationTurns, 0);
}

TEST_F(FullScreenEditor, PanIsFreeAtZoomOneAndEndsWithinItsMargin)
{
    // A wide picture fills the canvas width at zoom 1, so the pan ends within ±60.
    open({1600, 400});
    EXPECT_FALSE(button(QStringLiteral("zoom-reset"))->isEnabled());
    // The point near the canvas corner lies outside the crop box, so the drag pans the picture
    // instead of moving the box.
    CropMouse::send(m_canvas, QEvent::MouseButtonPress, QPointF(5, 5));
    CropMouse::send(m_canvas, QEvent::MouseMove, QPointF(405, 5));
    // During the drag the offset follows the pointer without a limit; the release is what brings
    // 400 back to 60.
    EXPECT_EQ(working().panOffset, QPointF(400, 0));
    CropMouse::send(m_canvas, QEvent::MouseButtonRelease, QPointF(405, 5));
    EXPECT_EQ(working().panOffset, QPointF(60, 0));
    EXPECT_EQ(working().lastPanOffset, QPointF(60, 0));
    // The zoom is still 1, so here the pan alone makes a reset possible.
    EXPECT_TRUE(button(QStringLiteral("zoom-reset"))->isEnabled());
}

TEST_F(FullScreenEditor, BoxDragsFollowTheLockAndMovesKeepTheFields)
{
    open({1600, 1200});
    button(QStringLiteral("chip-smallOneInch"))->click();
    QRectF rect = box();
    // A locked ID photo keeps its output size of 260 x 378 whatever the size of the box, so the
    // drag must not touch the fields.
    CropMouse::drag(m_canvas, rect.bottomRight(), rect.bottomRight() - QPointF(60, 60));
    EXPECT_EQ(working().width, QStringLiteral("260"));
    EXPECT_EQ(working().height, QStringLiteral("378"));
    EXPECT_LT(working().cropNormalizedSize.width(), 1);

    // Moving past the edge stops there and leaves the fields.
    rect = box();
    CropMouse::drag(m_canvas, rect.center(), rect.center() + QPointF(2000, 2000));
    EXPECT_NEAR(working().cropNormalizedOrigin.x() + working().cropNormalizedSize.width(), 1, 1e-9);
    EXPECT_NEAR(working().cropNormalizedOrigin.y() + working().cropNormalizedSize.height(), 1, 1e-9);
    EXPECT_EQ(working().width, QStringLiteral("260"));

    // Unlocked, the fields follow the box.
    m_editor->findChild<QCheckBox *>(QStringLiteral("image-resize-full-screen-lock"))->setChecked(false);
    rect = box();
    // The move before this left the bottom-right corner at the picture's corner. Pulling the
    // top-left corner to 0, 0 therefore covers the whole picture, and the fields become 1600 x
    // 1200.
    CropMouse::drag(m_canvas, rect.topLeft(), rect.topLeft() - QPointF(5000, 5000));
    EXPECT_EQ(working().cropNormalizedOrigin, QPointF(0, 0));
    EXPECT_EQ(working().width, QStringLiteral("1600"));
    EXPECT_EQ(working().height, QStringLiteral("1200"));
}

TEST_F(FullScreenEditor, CommitWritesTheNineValuesAndTheRestingPan)
{
    open({1600, 1200});
    button(QStringLiteral("zoom-in"))->click();
    CropMouse::drag(m_canvas, QPointF(5, 5), QPointF(45, 25));
    button(QStringLiteral("chip-fourByFive"))->click();
    button(QStringLiteral("zoom-in"))->click();
    // The second zoom and pan come after the chip, so the values to be committed surely include a
    // zoom and an offset, whatever the chip does to them.
    CropMouse::drag(m_canvas, QPointF(5, 5), QPointF(35, 15));
    const CropGeometry edited = working();
    EXPECT_FALSE(edited.panOffset.isNull());
    // The commit writes to the state passed in, so a separate copy shows exactly what was
    // transferred.
    CropGeometry screen = m_screen;
    m_editor->commitChanges(screen);
    EXPECT_EQ(screen.cropNormalizedOrigin, edited.cropNormalizedOrigin);
    EXPECT_EQ(screen.cropNormalizedSize, edited.cropNormalizedSize);
    EXPECT_EQ(screen.zoomScale, edited.zoomScale);
    EXPECT_EQ(screen.panOffset, edited.panOffset);
    // Both offsets must agree after the commit, since the next pan on the screen starts from
    // lastPanOffset and would otherwise jump.
    EXPECT_EQ(screen.lastPanOffset, edited.panOffset);
    EXPECT_EQ(screen.width, QStringLiteral("1080"));
    EXPECT_EQ(screen.height, QStringLiteral("1350"));
    EXPECT_TRUE(screen.keepsAspectRatio);
    EXPECT_EQ(screen.socialPreset, SocialCropPreset::fourByFive);
}

TEST_F(FullScreenEditor, EscapeCancels)
{
    open({800, 600});
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    EXPECT_EQ(m_editor->result(), QDialog::Rejected);
    EXPECT_FALSE(m_editor->isVisible());
}

TEST_F(FullScreenEditor, PinchAndDoubleClickZoomTheCanvas)
{
    open({1600, 1200});
    const auto gesture = [this](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(5, 5), QPointF(5, 5),
            QPointF(5, 5), value, QPointF());
        QApplication::sendEvent(m_canvas, &event);
    };
    // Pairs of gesture step and settled zoom. A step is added to 1 as a factor: 9.0 gives 10,
    // capped at 4; 0.04 gives 1.04, which snaps back to 1; 0.05 gives 1.05, which is just enough
    // to stay.
    const std::tuple<double, double> pinches[] = {{9.0, 4.0}, {0.04, 1.0}, {0.05, 1.05}, {0.5, 1.5}};
    for (const auto &[step, settled] : pinches) {
        QPushButton *reset = button(QStringLiteral("zoom-reset"));
        // A pinch multiplies the zoom it starts from, so each row has to begin at 1.
        reset->click();
        gesture(Qt::BeginNativeGesture, 0);
        gesture(Qt::ZoomNativeGesture, step);
        gesture(Qt::EndNativeGesture, 0);
        EXPECT_NEAR(working().zoomScale, settled, 1e-9) << step;
        if (settled == 1.0) {
            EXPECT_TRUE(working().panOffset.isNull());
        }
    }

    // Double-click at exactly 1.2 zooms to 2; above 1.2 it returns to 1 and centres.
    button(QStringLiteral("zoom-reset"))->click();
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.2);
    gesture(Qt::EndNativeGesture, 0);
    ASSERT_NEAR(working().zoomScale, 1.2, 1e-12);
    CropMouse::send(m_canvas, QEvent::MouseButtonDblClick, QPointF(5, 5));
    EXPECT_EQ(working().zoomScale, 2);
    CropMouse::send(m_canvas, QEvent::MouseButtonDblClick, QPointF(5, 5));
    EXPECT_EQ(working().zoomScale, 1);
    EXPECT_TRUE(working().panOffset.isNull());
}

TEST(CropSizeBadge, SitsBelowTheBoxOrAboveItNearTheBottom)
{
    const QSizeF canvas(800, 600);
    // The badge centre lies 18 below the box: 566 + 18 = 584. That is the last position that fits,
    // 16 above the canvas bottom.
    EXPECT_EQ(ImageCropCanvas::badgeCentre(QRectF(100, 100, 200, 466), canvas), QPointF(200, 584));
    // One pixel more would give 585, so the badge moves above the box to 100 - 18 = 82.
    EXPECT_EQ(ImageCropCanvas::badgeCentre(QRectF(100, 100, 200, 467), canvas), QPointF(200, 82));
    // Above the box would be 20 - 18 = 2, which is raised to 18, and the centre 20 across is moved
    // in to 52. The next case mirrors this on the right: 780 becomes 800 - 52 = 748.
    EXPECT_EQ(ImageCropCanvas::badgeCentre(QRectF(0, 20, 40, 570), canvas), QPointF(52, 18));
    EXPECT_EQ(ImageCropCanvas::badgeCentre(QRectF(760, 30, 40, 570), canvas), QPointF(748, 18));
}

TEST_F(FullScreenEditor, LockedCornerDragKeepsThreeByFourOrSnapsBack)
{
    open({1600, 1200});
    button(QStringLiteral("chip-threeByFour"))->click();
    const auto pixelRatio = [this] {
        // Fractions refer to sides of different length, so they are scaled to pixels first: the
        // fitted box of 0.50625 x 0.9 is 810 x 1080 pixels, which is 0.75.
        return working().cropNormalizedSize.width() * 1600 / (working().cropNormalizedSize.height() * 1200);
    };
    // Outwards the box grows at 3:4 until it meets the right or bottom edge.
    QRectF rect = box();
    CropMouse::drag(m_canvas, rect.bottomRight(), rect.bottomRight() + QPointF(900, 900));
    EXPECT_NEAR(pixelRatio(), 0.75, 1e-9);
    const double right = working().cropNormalizedOrigin.x() + working().cropNormalizedSize.width();
    const double bottom = working().cropNormalizedOrigin.y() + working().cropNormalizedSize.height();
    // Which edge stops the box depends on its place and shape, so either one is accepted. Here it
    // is the bottom: the height can grow from 0.9 to 0.95, while the right side still has room.
    EXPECT_TRUE(std::abs(right - 1) < 1e-9 || std::abs(bottom - 1) < 1e-9) << right << " " << bottom;
    EXPECT_LE(right, 1 + 1e-9);
    EXPECT_LE(bottom, 1 + 1e-9);

    // Inwards below a side of 0.08 it returns to its shape at the drag's start.
    const QPointF origin = working().cropNormalizedOrigin;
    const QSizeF size = working().cropNormalizedSize;
    rect = box();
    CropMouse::drag(m_canvas, rect.bottomRight(), rect.topLeft() - QPointF(5, 5));
    // Exact comparison is possible because the starting box is put back as it was, not calculated
    // again.
    EXPECT_EQ(working().cropNormalizedOrigin, origin);
    EXPECT_EQ(working().cropNormalizedSize, size);
}
