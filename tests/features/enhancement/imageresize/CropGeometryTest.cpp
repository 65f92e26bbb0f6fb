/*
 * Checks CropGeometry, which holds a crop box as fractions of the displayed picture, two size
 * texts, a ratio lock with a recorded preset, and zoom, pan and rotation. The tests set fields
 * directly, call gesture or command methods and compare with hand-worked numbers. Box and texts
 * feed each other in both directions, with isUpdatingDimensionsFromCrop as the guard between them.
 * Calls in a test build on the state left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "features/enhancement/imageresize/CropGeometry.h"

namespace {

constexpr double kEps = 1e-9;
// With a rendered size of 1 x 1 a drag distance is already a fraction of the picture, so no
// conversion clouds the numbers.
const QSizeF kUnit(1, 1);

// The square picture makes fractions and pixels share one ratio. The preset is 3:4 whatever the
// box's shape, so the locked tests show that a drag keeps the box's own ratio and not the
// preset's.
CropGeometry box(double x, double y, double w, double h, bool locked)
{
    CropGeometry g;
    g.cropNormalizedOrigin = {x, y};
    g.cropNormalizedSize = {w, h};
    g.keepsAspectRatio = locked;
    g.socialPreset = SocialCropPreset::threeByFour;
    g.displayedSize = {1000, 1000};
    return g;
}

void expectBox(const CropGeometry &g, double x, double y, double w, double h, double eps = kEps)
{
    EXPECT_NEAR(g.cropNormalizedOrigin.x(), x, eps);
    EXPECT_NEAR(g.cropNormalizedOrigin.y(), y, eps);
    EXPECT_NEAR(g.cropNormalizedSize.width(), w, eps);
    EXPECT_NEAR(g.cropNormalizedSize.height(), h, eps);
}

} // namespace

TEST(CropGeometryTest, FreeCornerDragsStopAtTheBorderAndTheMinimum)
{
    CropGeometry grow = box(0.5, 0.5, 0.2, 0.2, false);
    grow.onHandleDragChanged(CropCornerHandle::bottomRight, {5, 5}, kUnit);
    expectBox(grow, 0.5, 0.5, 0.5, 0.5);

    CropGeometry shrink = box(0.2, 0.2, 0.3, 0.3, false);
    // The bottom-right corner stays at 0.5 and the smallest side is 0.08, so the origin stops at
    // 0.5 - 0.08 = 0.42.
    shrink.onHandleDragChanged(CropCornerHandle::topLeft, {0.9, 0.9}, kUnit);
    expectBox(shrink, 0.42, 0.42, 0.08, 0.08);
}

TEST(CropGeometryTest, LockedCornerDragsKeepTheRatio)
{
    CropGeometry wins = box(0.1, 0.1, 0.4, 0.3, true);
    // The relative growth is 0.2 / 0.4 = 0.5 across and 0.05 / 0.3 = 0.17 down. The larger one
    // scales both sides by 1.5.
    wins.onHandleDragChanged(CropCornerHandle::bottomRight, {0.2, 0.05}, kUnit);
    expectBox(wins, 0.1, 0.1, 0.6, 0.45);

    CropGeometry room = box(0.1, 0.5, 0.4, 0.3, true);
    // Doubling needs a height of 0.6 but only 0.5 is left below the origin, so the height limits
    // and the width follows from the ratio.
    room.onHandleDragChanged(CropCornerHandle::bottomRight, {0.4, 0}, kUnit);
    expectBox(room, 0.1, 0.5, 0.4 / 0.3 * 0.5, 0.5);
    EXPECT_NEAR(room.cropNormalizedSize.width(), 0.6667, 1e-4);

    CropGeometry small = box(0.1, 0.1, 0.2, 0.1, true);
    // Either scale, 0.25 or 0.5, takes the height to 0.05 or less, below the 0.08 minimum, so the
    // box returns to its starting shape.
    small.onHandleDragChanged(CropCornerHandle::bottomRight, {-0.15, -0.05}, kUnit);
    expectBox(small, 0.1, 0.1, 0.2, 0.1);
    // The drag has not ended, so the distance still counts from the 0.2 x 0.1 start: a scale of 2
    // gives 0.4 x 0.2.
    small.onHandleDragChanged(CropCornerHandle::bottomRight, {0.2, 0}, kUnit);
    expectBox(small, 0.1, 0.1, 0.4, 0.2);
}

// Distances are totals since the drag began, not steps. Adding them to the current, already
// clamped box would not bring it back at {0, 0}.
TEST(CropGeometryTest, DragOutAndBackRestoresTheStartBox)
{
    for (bool locked : {false, true}) {
        for (CropCornerHandle handle : {CropCornerHandle::topLeft, CropCornerHandle::topRight,
                 CropCornerHandle::bottomLeft, CropCornerHandle::bottomRight}) {
            CropGeometry g = box(0.3, 0.25, 0.35, 0.3, locked);
            g.onHandleDragChanged(handle, {170, -90}, {400, 300});
            g.onHandleDragChanged(handle, {-300, 250}, {400, 300});
            g.onHandleDragChanged(handle, {0, 0}, {400, 300});
            expectBox(g, 0.3, 0.25, 0.35, 0.3);
        }
    }
}

TEST(CropGeometryTest, MoveStopsAtTheEdgesAndZeroRenderedSizeIsIgnored)
{
    CropGeometry g = box(0.1, 0.1, 0.5, 0.5, false);
    // 1000 / 400 asks for a shift of 2.5, but the origin stops at 1 - 0.5 across and at 0 down.
    g.moveBox({1000, -1000}, {400, 400});
    expectBox(g, 0.5, 0, 0.5, 0.5);
    g.endMove();
    EXPECT_FALSE(g.isInteractingWithCropBox);

    CropGeometry still = box(0.1, 0.1, 0.5, 0.5, false);
    // A distance cannot be divided by a width of 0, so the whole change is dropped, the valid
    // height included.
    still.onHandleDragChanged(CropCornerHandle::bottomRight, {10, 10}, {0, 300});
    expectBox(still, 0.1, 0.1, 0.5, 0.5);
}

TEST(CropGeometryTest, FitPlacesACentredBoxOfTheTargetPixelRatio)
{
    CropGeometry g;
    g.displayedSize = {1000, 1000};
    // The width limits: 0.9 across, 0.9 * 900 / 1600 = 0.50625 down, and (1 - 0.50625) / 2 =
    // 0.246875 above.
    g.applyTargetAspectRatio(1600, 900);
    expectBox(g, 0.05, 0.246875, 0.9, 0.50625);

    g.displayedSize = {2048, 1536};
    // The height limits: 0.9 * 1536 = 1382.4 pixels, which is 0.675 of the 2048 across.
    g.applyTargetAspectRatio(1, 1);
    expectBox(g, 0.1625, 0.05, 0.675, 0.9);
    g.applyTargetAspectRatio(0, -5);
    expectBox(g, 0.1625, 0.05, 0.675, 0.9);

    // Without a displayed size the default policy falls back to a 0.9 x 0.9 box, while the
    // editor's policy leaves the box as it is.
    CropGeometry none;
    none.cropNormalizedSize = {0.3, 0.3};
    none.applyTargetAspectRatio(16, 9);
    expectBox(none, 0.05, 0.05, 0.9, 0.9);

    CropGeometry editor(CropGeometryPolicy::fullScreenEditor());
    editor.cropNormalizedSize = {0.3, 0.3};
    editor.applyTargetAspectRatio(16, 9);
    expectBox(editor, 0.05, 0.05, 0.3, 0.3);
}

TEST(CropGeometryTest, RefitReadsTheFieldsOrFallsBackTo1000)
{
    CropGeometry g;
    g.displayedSize = {1000, 1000};
    g.zoomScale = 2;
    g.width = QString();
    g.height = QStringLiteral("900");
    // The width text holds no number and counts as 1000, so the ratio 1000:900 gives 0.9 x 0.81.
    g.refit();
    EXPECT_EQ(g.zoomScale, 1);
    expectBox(g, 0.05, 0.095, 0.9, 0.81);
}

TEST(CropGeometryTest, FieldsFollowTheBoxUnlessAnIdPhotoIsLocked)
{
    CropGeometry g;
    g.displayedSize = {2048, 1536};
    g.cropNormalizedSize = {0.5, 0.5};
    g.keepsAspectRatio = false;
    ASSERT_TRUE(g.updateDimensionFieldsFromCrop());
    EXPECT_EQ(g.width, QStringLiteral("1024"));
    EXPECT_EQ(g.height, QStringLiteral("768"));
    EXPECT_TRUE(g.isUpdatingDimensionsFromCrop);

    // This is about 0.2 pixels, and a field goes no lower than 1. The guard raised by the first
    // call does not stop the second.
    g.cropNormalizedSize = {0.0001, 0.0001};
    g.updateDimensionFieldsFromCrop();
    EXPECT_EQ(g.width, QStringLiteral("1"));

    CropGeometry id;
    id.displayedSize = {2048, 1536};
    id.keepsAspectRatio = true;
    id.socialPreset = SocialCropPreset::oneInch;
    id.width = QStringLiteral("295");
    id.height = QStringLiteral("413");
    id.onHandleDragChanged(CropCornerHandle::bottomRight, {-50, -50}, {400, 300});
    EXPECT_EQ(id.width, QStringLiteral("295"));
    EXPECT_EQ(id.height, QStringLiteral("413"));

    CropGeometry whole;
    whole.displayedSize = {6000, 4000};
    // Each side is capped at 4096 by itself, so 6000 is cut and 4000 stays.
    whole.fillWholePicture();
    EXPECT_FALSE(whole.keepsAspectRatio);
    EXPECT_EQ(whole.width, QStringLiteral("4096"));
    EXPECT_EQ(whole.height, QStringLiteral("4000"));
}

TEST(CropGeometryTest, OriginalRatioAllowsTwoHundredths)
{
    struct Row
    {
        const char *w;
        const char *h;
        bool expected;
    };
    // The picture's ratio is 1.3333. 4000 / 2900 = 1.3793 is 0.046 away and fails.
    const Row rows[] = {{"4000", "3000", true}, {"4000", "2900", false}, {"abc", "3000", false}, {"4000", "0", false},
        {"inf", "1", false}, {"2048.0", "1536", true}};
    for (const Row &row : rows) {
        CropGeometry g;
        g.displayedSize = {2048, 1536};
        g.width = QString::fromLatin1(row.w);
        g.height = QString::fromLatin1(row.h);
        EXPECT_EQ(g.isOriginalRatio(), row.expected) << row.w << ":" << row.h;
    }
    CropGeometry none;
    none.width = none.height = QStringLiteral("1");
    EXPECT_FALSE(none.isOriginalRatio());
}

TEST(CropGeometryTest, PinchDoubleTapAndZoomSteps)
{
    CropGeometry g;
    // The return value tells whether the zoom snapped back to 1, which happens at 1.04 but not at
    // 1.05.
    g.pinchChanged(1.04);
    EXPECT_TRUE(g.pinchEnded());
    EXPECT_EQ(g.zoomScale, 1);
    g.pinchChanged(1.05);
    EXPECT_FALSE(g.pinchEnded());
    EXPECT_DOUBLE_EQ(g.zoomScale, 1.05);
    g.pinchChanged(10);
    EXPECT_EQ(g.zoomScale, 4);
    g.pinchEnded();

    CropGeometry tap;
    tap.zoomScale = 1.2;
    tap.doubleTap();
    EXPECT_EQ(tap.zoomScale, 2);
    tap.zoomScale = 1.25;
    tap.panOffset = tap.lastPanOffset = {30, 40};
    tap.doubleTap();
    EXPECT_EQ(tap.zoomScale, 1);
    EXPECT_TRUE(tap.panOffset.isNull());

    CropGeometry steps;
    steps.zoomScale = 1.25;
    steps.panOffset = {5, 5};
    steps.zoomOut();
    EXPECT_EQ(steps.zoomScale, 1);
    EXPECT_TRUE(steps.panOffset.isNull());
    EXPECT_FALSE(steps.canZoomOut());
    EXPECT_FALSE(steps.canResetZoom());
    steps.zoomScale = 3.9;
    steps.zoomIn();
    EXPECT_EQ(steps.zoomScale, 4);
    EXPECT_FALSE(steps.canZoomIn());

    CropGeometry busy;
    busy.isInteractingWithCropBox = true;
    busy.pinchChanged(2);
    EXPECT_EQ(busy.zoomScale, 1);
}

TEST(CropGeometryTest, PanNeedsZoomAndEndsWithinItsLimits)
{
    CropGeometry g;
    g.panChanged({150, -20});
    EXPECT_TRUE(g.panOffset.isNull());
    g.zoomScale = 2;
    g.panChanged({150, -20});
    // The limit is half the overflow plus 50: (600 - 500) / 2 + 50 = 100 across and (400 - 280) /
    // 2 + 50 = 110 down. It applies when the pan ends, and the settled offset starts the next pan.
    g.panEnded({600, 400}, {500, 280});
    EXPECT_EQ(g.panOffset, QPointF(100, -20));
    EXPECT_EQ(g.lastPanOffset, QPointF(100, -20));
    g.panChanged({0, -200});
    g.panEnded({600, 400}, {500, 280});
    EXPECT_EQ(g.panOffset, QPointF(100, -110));
    g.panChanged({-500, 0});
    // (300 - 500) / 2 + 50 is negative, so the limit is 0 and the picture is centred across.
    g.panEnded({300, 400}, {500, 280});
    EXPECT_EQ(g.panOffset.x(), 0);

    CropGeometry editor(CropGeometryPolicy::fullScreenEditor());
    editor.panChanged({150, 0});
    // The editor's policy pans at zoom 1 too, and its margin is 60 instead of 50.
    editor.panEnded({600, 400}, {500, 280});
    EXPECT_EQ(editor.panOffset, QPointF(110, 0));
}

TEST(CropGeometryTest, CanvasGeometryFitsAndKeepsTheBoxVisible)
{
    CropGeometry g;
    EXPECT_EQ(CropGeometry::fittedSize({2000, 1000}, {500, 280}), QSizeF(500, 250));
    EXPECT_EQ(CropGeometry::fittedSize({1000, 2000}, {500, 420}), QSizeF(210, 420));
    g.cropNormalizedOrigin = {0.5, 0.5};
    g.cropNormalizedSize = {0.001, 0.001};
    // The picture is drawn 500 x 250 with 15 above it, so the corner lies at 15 + 125 = 140. The
    // tiny box is enlarged to 20 x 20 from that corner.
    const QRectF rect = g.cropBoxRect({2000, 1000}, {500, 280});
    EXPECT_EQ(rect.topLeft(), QPointF(250, 140));
    EXPECT_EQ(rect.size(), QSizeF(20, 20));
}

TEST(CropGeometryTest, NumberTextsAreStrict)
{
    EXPECT_EQ(CropGeometry::parseWholeNumber(QStringLiteral("+800")), 800);
    EXPECT_EQ(CropGeometry::parseWholeNumber(QStringLiteral("-5")), -5);
    for (const char *bad : {"", "12a", " 5", "5 ", "1080.5", "+", "99999999999999999999", "inf"})
        EXPECT_FALSE(CropGeometry::parseWholeNumber(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_FALSE(CropGeometry::parseRealNumber(QStringLiteral("1e400")).has_value());
    EXPECT_FALSE(CropGeometry::parseRealNumber(QStringLiteral("nan")).has_value());
    EXPECT_EQ(CropGeometry::parseRealNumber(QStringLiteral("1.5")), 1.5);
}

namespace {

CropGeometry loaded(QSizeF preview)
{
    CropGeometry g;
    g.previewSize = g.displayedSize = preview;
    g.sourceSize = preview;
    g.keepsAspectRatio = false;
    g.width = QString::number(preview.width());
    g.height = QString::number(preview.height());
    g.applyTargetAspectRatio(qint64(preview.width()), qint64(preview.height()));
    return g;
}

} // namespace

TEST(CropGeometryTest, PresetsWriteTheirSizeAndLockTheRatio)
{
    CropGeometry g = loaded({2048, 1536});
    g.applySocialPreset(SocialCropPreset::sixteenByNine);
    EXPECT_EQ(g.width, QStringLiteral("1080"));
    EXPECT_EQ(g.height, QStringLiteral("608"));
    EXPECT_TRUE(g.keepsAspectRatio);
    EXPECT_TRUE(g.isPresetSelected(SocialCropPreset::sixteenByNine));
    g.applySocialPreset(SocialCropPreset::largeOneInch);
    EXPECT_EQ(g.width, QStringLiteral("390"));
    EXPECT_EQ(g.height, QStringLiteral("567"));

    g.applySocialPreset(SocialCropPreset::threeByFour);
    g.width = QStringLiteral("1000");
    // Locked, the other field follows: 1000 * 4 / 3 = 1333. The texts no longer match the preset's
    // size, so it is not selected although it stays recorded.
    g.widthFieldChanged();
    EXPECT_EQ(g.height, QStringLiteral("1333"));
    EXPECT_TRUE(g.isUpdatingDimensionsFromCrop);
    EXPECT_FALSE(g.isPresetSelected(SocialCropPreset::threeByFour));
    EXPECT_EQ(g.socialPreset, SocialCropPreset::threeByFour);

    // While guarded the change is not answered.
    g.height = QStringLiteral("50");
    g.heightFieldChanged();
    EXPECT_EQ(g.width, QStringLiteral("1000"));
}

TEST(CropGeometryTest, UnlockedFieldsReshapeTheBoxAndBadTextsLeaveIt)
{
    CropGeometry g = loaded({1000, 1000});
    g.width = QStringLiteral("800");
    // Unlocked, a change refits the box to both texts and leaves the guard down; otherwise the
    // height change below would go unanswered.
    g.widthFieldChanged();
    g.height = QStringLiteral("600");
    g.heightFieldChanged();
    expectBox(g, 0.05, 0.1625, 0.9, 0.675);
    for (const char *bad : {"0", "abc", "1080.5", "-3"}) {
        g.width = QString::fromLatin1(bad);
        g.widthFieldChanged();
        expectBox(g, 0.05, 0.1625, 0.9, 0.675);
    }
}

TEST(CropGeometryTest, HugeAndNonFiniteTextsAreClampedOrRefused)
{
    CropGeometry g = loaded({1000, 1000});
    g.keepsAspectRatio = true;
    for (const char *bad : {"inf", "nan", "1e400", ""}) {
        g.width = QString::fromLatin1(bad);
        g.height = QStringLiteral("7");
        g.widthFieldChanged();
        EXPECT_EQ(g.height, QStringLiteral("7")) << bad;
    }
    g.width = QStringLiteral("1e300");
    // The locked path reads real numbers, so 1e300 is accepted and the height it yields is capped
    // at 4096. This change is answered because the refused texts did not raise the guard.
    g.widthFieldChanged();
    EXPECT_EQ(g.height, QStringLiteral("4096"));
}

TEST(CropGeometryTest, PrintResolutionOfIdPhotos)
{
    CropGeometry g = loaded({1536, 2048});
    g.applySocialPreset(SocialCropPreset::oneInch);
    // The crop holds far more pixels than 295 x 413, and the result is capped at 300.
    EXPECT_EQ(g.effectivePrintDPI(QSizeF(3000, 4000)), 300);
    CropGeometry small = loaded({200, 300});
    small.applySocialPreset(SocialCropPreset::oneInch);
    // The crop takes 180 x 252 native pixels.
    EXPECT_EQ(small.effectivePrintDPI(QSizeF(200, 300)), 183);
    small.rotationTurns = 1;
    // The size passed in is the unturned one, so an odd number of turns swaps its sides before the
    // crop is measured.
    EXPECT_EQ(small.effectivePrintDPI(QSizeF(300, 200)), 183);
    EXPECT_FALSE(g.effectivePrintDPI(std::nullopt).has_value());
    g.keepsAspectRatio = false;
    EXPECT_FALSE(g.effectivePrintDPI(QSizeF(3000, 4000)).has_value());

    EXPECT_EQ(CropGeometry::printQuality(300), CropGeometry::PrintQuality::sufficient);
    EXPECT_EQ(CropGeometry::printQuality(299), CropGeometry::PrintQuality::somewhatLow);
    EXPECT_EQ(CropGeometry::printQuality(200), CropGeometry::PrintQuality::somewhatLow);
    EXPECT_EQ(CropGeometry::printQuality(199), CropGeometry::PrintQuality::tooLow);
}

TEST(CropGeometryTest, TurnsSwapTheDisplayedSidesAndRefit)
{
    CropGeometry g = loaded({300, 200});
    g.zoomScale = 2;
    g.rotateClockwise();
    EXPECT_EQ(g.rotationTurns, 1);
    EXPECT_EQ(g.displayedSize, QSizeF(200, 300));
    EXPECT_EQ(g.zoomScale, 1);
    // Fields 300 x 200 on the turned 200 x 300 picture.
    expectBox(g, 0.05, 0.3, 0.9, 0.4);
    for (int i = 0; i < 3; ++i)
        g.rotateClockwise();
    EXPECT_EQ(g.rotationTurns, 0);
    EXPECT_EQ(g.displayedSize, QSizeF(300, 200));
    g.rotateClockwise();
    g.resetRotation();
    EXPECT_EQ(g.rotationTurns, 0);
    EXPECT_EQ(g.displayedSize, QSizeF(300, 200));
}

TEST(CropGeometryTest, SquareAndOriginalRatioChips)
{
    CropGeometry g = loaded({2048, 1536});
    g.socialPreset = SocialCropPreset::fourByFive;
    // A fixed size locks the ratio and writes the fields but leaves the recorded preset alone.
    g.applyFixedSize(800, 800);
    EXPECT_TRUE(g.keepsAspectRatio);
    EXPECT_EQ(g.width, QStringLiteral("800"));
    expectBox(g, 0.1625, 0.05, 0.675, 0.9);
    ASSERT_TRUE(g.applyOriginalRatio());
    EXPECT_EQ(g.width, QStringLiteral("2048"));
    EXPECT_EQ(g.height, QStringLiteral("1536"));
    EXPECT_TRUE(g.isOriginalRatio());
    EXPECT_EQ(g.socialPreset, SocialCropPreset::fourByFive);
    EXPECT_FALSE(CropGeometry().applyOriginalRatio());
}
