/*
 * Drives the whole crop and resize screen in a shown window, through its state, button clicks,
 * mouse drags, key presses and accessibility actions. The widgets are found by object name, and
 * what they do is read back from the state's geometry, the result path and the texts on screen.
 * The full screen editor and the presets guide open from the same view; the editor works on its
 * own copy of the geometry, which reaches the screen only on Done. Windows must be exposed or
 * active before input is sent, and finished runs are awaited through the event loop.
 */
#include <gtest/gtest.h>

#include "support/SpokenNames.h"
#include "platform/threading/BackgroundCall.h"
#include "CropMouse.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageresize/CropPresetsGuideSheet.h"
#include "features/enhancement/imageresize/ImageCropCanvas.h"
#include "features/enhancement/imageresize/ImageFullScreenCropView.h"
#include "features/enhancement/imageresize/ImageResizeState.h"
#include "features/enhancement/imageresize/ImageResizeView.h"
#include "features/enhancement/imageresize/SocialCropPreset.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/components/ProcessingErrorView.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Shows a new view for each test over the history of ScreenFixture. The size is fixed because one
// test measures which chips are visible.
class ImageResizeScreen : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Set before the view is built, since some tests compare English texts. TearDown removes
        // it again so that it does not reach other tests.
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        m_view = std::make_unique<ImageResizeView>(*m_history);
        m_view->resize(700, 1200);
        m_view->show();
    }
    void TearDown() override
    {
        // The view owns the state, so it goes before the pool is drained; after that no job can
        // still be at work in the fixture's folder.
        m_view.reset();
        BackgroundCall::sharedPool().waitForDone();
        Settings::standard().remove(QStringLiteral("app.language"));
        MessageBoxes::takeAnsweredBoxes();
    }
    // Saves a four-colour JPEG and returns its path. An orientation of 0 means that no camera tags
    // are written.
    QString photo(const QString &name, QSize size, int orientation = 0)
    {
        const QString path = ImageTestSupport::save(ImageTestSupport::quadrants(size), m_folder.filePath(name), "jpeg");
        if (orientation)
            ImageTestSupport::addCameraExif(path, orientation);
        return path;
    }
    int rows() { return int(m_history->items().size()); }

    std::unique_ptr<ImageResizeView> m_view;
};

} // namespace

TEST_F(ImageResizeScreen, PickedPhotosFillTheFieldsWithThePreviewSize)
{
    EXPECT_EQ(m_view->state().geometry().width, QStringLiteral("1000"));
    m_view->state().load(photo(QStringLiteral("big.jpg"), {4000, 3000}));
    // The fields take the size of the preview, whose longer side is held to 2048: 4000 by 3000
    // gives 2048 by 1536. The original size is kept beside it, unscaled.
    EXPECT_EQ(m_view->state().geometry().width, QStringLiteral("2048"));
    EXPECT_EQ(m_view->state().geometry().height, QStringLiteral("1536"));
    EXPECT_EQ(m_view->state().originalPixelSize(), QSizeF(4000, 3000));
    ASSERT_TRUE(m_view->state().inputPath());
    EXPECT_TRUE(QFileInfo(*m_view->state().inputPath()).fileName().startsWith(QStringLiteral("resize-input-")));
    // In Qt's permission flags 0x0077 covers group and others, so the folder with the copied photo
    // must be open to its owner alone.
    EXPECT_EQ(QFileInfo(m_view->state().temporaryFolder()).permissions() & 0x0077, 0);

    m_view->state().load(photo(QStringLiteral("tagged.jpg"), {4000, 3000}, 6));
    // Orientation 6 is a quarter turn, so both the fields and the original size come out with
    // their sides swapped.
    EXPECT_EQ(m_view->state().geometry().width, QStringLiteral("1536"));
    EXPECT_EQ(m_view->state().geometry().height, QStringLiteral("2048"));
    EXPECT_EQ(m_view->state().originalPixelSize(), QSizeF(3000, 4000));

    const std::optional<QString> kept = m_view->state().inputPath();
    const QString note = m_folder.filePath(QStringLiteral("note.jpg"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    m_view->state().load(note);
    EXPECT_EQ(m_view->state().inputPath(), kept);
    // A refused file is reported in the error view inside the screen, and the previous photo
    // stays. The check for answered boxes below makes sure that no message box was opened as well.
    const auto *errorView = m_view->findChild<ProcessingErrorView *>(QStringLiteral("image-resize-error"));
    ASSERT_NE(errorView, nullptr);
    EXPECT_EQ(errorView->error().kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_TRUE(MessageBoxes::takeAnsweredBoxes().isEmpty());

    const QString folder = m_view->state().temporaryFolder();
    m_view.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(ImageResizeScreen, TheSizeFieldsAndTheRotationResetAreNamed)
{
    m_view->state().load(photo(QStringLiteral("big.jpg"), {400, 300}));
    for (const char *name : {"image-resize-width", "image-resize-height", "image-resize-reset-rotation"}) {
        QWidget *widget = m_view->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(SpokenNames::name(widget).isEmpty()) << name;
    }
    // Having a name is not enough: with the same name on both fields a screen reader user could
    // not tell width from height.
    EXPECT_NE(SpokenNames::name(m_view->findChild<QWidget *>(QStringLiteral("image-resize-width"))),
        SpokenNames::name(m_view->findChild<QWidget *>(QStringLiteral("image-resize-height"))));
}

TEST_F(ImageResizeScreen, TestImagePresetAndRunWriteAJpegAndARow)
{
    // The argument list is passed in by hand, which loads the built-in 800 by 600 picture without
    // starting the program with that argument.
    m_view->state().prepareUITestingImage({ImageResizeState::uiTestingArgument});
    EXPECT_EQ(m_view->state().geometry().width, QStringLiteral("800"));
    EXPECT_EQ(m_view->state().geometry().height, QStringLiteral("600"));
    m_view->state().applySocialPreset(SocialCropPreset::threeByFour);
    auto *card = m_view->findChild<QPushButton *>(QStringLiteral("preset-threeByFour"));
    ASSERT_TRUE(card);
    // The preset was applied through the state, so a checked card shows that the view follows the
    // state and not only its own clicks.
    EXPECT_TRUE(card->isChecked());
    m_view->state().startResize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->state().resultPath().has_value(); }, 20000));
    // The output has the preset's own size, 1080 by 1440, and not a size derived from the 800 by
    // 600 picture.
    EXPECT_EQ(QImage(*m_view->state().resultPath()).size(), QSize(1080, 1440));
    EXPECT_EQ(rows(), 1);

    // An edit removes the result card; a size that is not whole blocks the run with a reason.
    m_view->setSizeTexts(QStringLiteral("1080.5"), QStringLiteral("1440"));
    EXPECT_FALSE(m_view->state().resultPath().has_value());
    EXPECT_FALSE(m_view->state().runBlockReason().isEmpty());
    m_view->state().startResize();
    EXPECT_FALSE(m_view->state().isProcessing());

    m_view->state().rotateClockwise();
    EXPECT_EQ(m_view->state().geometry().rotationTurns, 1);
    // The turn swaps the shown size from 800 by 600 to 600 by 800.
    EXPECT_EQ(m_view->state().geometry().displayedSize, QSizeF(600, 800));
}

namespace {

// Finds an editor button by the part of its object name after the common prefix. The result is
// null if there is no such button, and the callers click it without a check.
QPushButton *editorButton(ImageFullScreenCropView *editor, const char *name)
{
    return editor->findChild<QPushButton *>(QStringLiteral("image-resize-full-screen-") + QLatin1String(name));
}

} // namespace

TEST_F(ImageResizeScreen, FullScreenEditorWritesBackOnlyOnDone)
{
    m_view->state().prepareUITestingImage({ImageResizeState::uiTestingArgument});
    m_view->state().startResize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->state().resultPath().has_value(); }, 20000));
    // This is a copy, so it keeps the values from before the editor opened.
    const CropGeometry before = m_view->state().geometry();

    // Cancel after edits of every kind leaves the screen and its result alone.
    auto *opener = m_view->findChild<QPushButton *>(QStringLiteral("image-resize-open-full-screen"));
    ASSERT_TRUE(opener);
    opener->click();
    ImageFullScreenCropView *editor = m_view->window()->findChild<ImageFullScreenCropView *>();
    ASSERT_TRUE(editor);
    // The editor has its final size only once it is on screen, and clicks and drags depend on that
    // layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    editorButton(editor, "chip-nineBySixteen")->click();
    editorButton(editor, "rotate")->click();
    editorButton(editor, "zoom-in")->click();
    editorButton(editor, "cancel")->click();
    // Unlike the copy above, this is a reference to the state's live geometry. The checks further
    // down read the values of their own moment through it.
    const CropGeometry &after = m_view->state().geometry();
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.rotationTurns, before.rotationTurns);
    EXPECT_EQ(after.zoomScale, before.zoomScale);
    EXPECT_EQ(after.keepsAspectRatio, before.keepsAspectRatio);
    EXPECT_EQ(after.socialPreset, before.socialPreset);
    EXPECT_EQ(after.cropNormalizedOrigin, before.cropNormalizedOrigin);
    EXPECT_EQ(after.cropNormalizedSize, before.cropNormalizedSize);
    EXPECT_TRUE(m_view->state().resultPath().has_value());

    // Done after only a move writes the new origin, keeps the rest and clears the result.
    QPointer<ImageFullScreenCropView> moved = m_view->openFullScreenEditor();
    ASSERT_TRUE(moved);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(moved));
    auto *canvas = moved->findChild<ImageCropCanvas *>();
    // The box is worked out from the editor's own geometry and the canvas size, which gives canvas
    // coordinates for the mouse.
    const QRectF box = moved->working().cropBoxRect(moved->working().displayedSize, canvas->size());
    // The drag starts inside the box and goes far past the top left corner, so the box has to stop
    // at the edge: the origin becomes exactly (0, 0) and the size stays.
    CropMouse::drag(canvas, box.center(), box.center() + QPointF(-3000, -3000));
    editorButton(moved, "done")->click();
    EXPECT_EQ(after.cropNormalizedOrigin, QPointF(0, 0));
    EXPECT_EQ(after.cropNormalizedSize, before.cropNormalizedSize);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    // The crop moved, so the earlier export no longer matches and is dropped, even though width
    // and height are unchanged.
    EXPECT_FALSE(m_view->state().resultPath().has_value());
    EXPECT_EQ(m_view->findChild<QLineEdit *>(QStringLiteral("image-resize-width"))->text(), before.width);

    // A pan committed from the editor is where the next inline pan starts.
    QPointer<ImageFullScreenCropView> panned = m_view->openFullScreenEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panned));
    editorButton(panned, "chip-nineBySixteen")->click();
    // Zooming in first gives the picture room to be panned in the canvas.
    editorButton(panned, "zoom-in")->click();
    editorButton(panned, "zoom-in")->click();
    auto *editorCanvas = panned->findChild<ImageCropCanvas *>();
    // This drag begins at the canvas corner instead of in the box's centre, so it moves the
    // picture and not the crop box.
    CropMouse::drag(editorCanvas, QPointF(3, 3), QPointF(13, 8));
    const QPointF committed = panned->working().panOffset;
    ASSERT_FALSE(committed.isNull());
    editorButton(panned, "done")->click();
    EXPECT_EQ(after.panOffset, committed);
    // Both offsets must be committed: the last one is the base to which the next drag adds its
    // distance.
    EXPECT_EQ(after.lastPanOffset, committed);
    auto *inlineCanvas = m_view->findChild<ImageCropCanvas *>(QStringLiteral("image-resize-canvas"));
    ASSERT_TRUE(inlineCanvas);
    CropMouse::send(inlineCanvas, QEvent::MouseButtonPress, QPointF(3, 3));
    CropMouse::send(inlineCanvas, QEvent::MouseMove, QPointF(4, 3));
    // One pixel to the right adds (1, 0) to the committed pan. With a stale base the picture would
    // jump back to about (1, 0) on the first move.
    EXPECT_EQ(after.panOffset, committed + QPointF(1, 0));
    // The release ends the drag, so the canvas is not left in the middle of a gesture.
    CropMouse::send(inlineCanvas, QEvent::MouseButtonRelease, QPointF(4, 3));
}

TEST_F(ImageResizeScreen, GuideAppliesItsPresetToTheScreenAndDoneChangesNothing)
{
    m_view->state().prepareUITestingImage({ImageResizeState::uiTestingArgument});
    // The guide has two ways in, a button and a link, and both must open the same kind of sheet.
    for (const char *entry : {"image-resize-guide-button", "image-resize-guide-link"}) {
        auto *button = m_view->findChild<QPushButton *>(QLatin1String(entry));
        ASSERT_TRUE(button) << entry;
        button->click();
        QPointer<CropPresetsGuideSheet> sheet = m_view->window()->findChild<CropPresetsGuideSheet *>();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        sheet->findChild<QPushButton *>(QStringLiteral("image-resize-guide-done"))->click();
        // The sheet has to be gone before the next pass, or the search in the window could find
        // the old one again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, TestEnvironment::eventWaitMs));
    }
    EXPECT_EQ(m_view->state().geometry().width, QStringLiteral("800"));

    QPointer<CropPresetsGuideSheet> sheet = m_view->openGuideSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // The apply buttons share one object name, so the card of the wanted preset is found first and
    // the button is looked up inside it.
    sheet->findChild<QWidget *>(QStringLiteral("image-resize-guide-card-largeOneInch"))
        ->findChild<QPushButton *>(QStringLiteral("apply"))
        ->click();
    // Taken as a copy, so that the last part can compare the live geometry with it after the sheet
    // was opened again.
    const CropGeometry applied = m_view->state().geometry();
    EXPECT_EQ(applied.socialPreset, SocialCropPreset::largeOneInch);
    EXPECT_EQ(m_view->findChild<QLineEdit *>(QStringLiteral("image-resize-width"))->text(), QStringLiteral("390"));
    EXPECT_EQ(m_view->findChild<QLineEdit *>(QStringLiteral("image-resize-height"))->text(), QStringLiteral("567"));
    EXPECT_TRUE(applied.keepsAspectRatio);
    // Applying a preset closes the sheet too, without a click on Done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, TestEnvironment::eventWaitMs));

    sheet = m_view->openGuideSheet();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    sheet->findChild<QPushButton *>(QStringLiteral("image-resize-guide-done"))->click();
    // Done is tried again now that a preset is set, to show that it neither clears the preset nor
    // resets the crop box that came with it.
    EXPECT_EQ(m_view->state().geometry().socialPreset, applied.socialPreset);
    EXPECT_EQ(m_view->state().geometry().width, applied.width);
    EXPECT_EQ(m_view->state().geometry().height, applied.height);
    EXPECT_EQ(m_view->state().geometry().cropNormalizedOrigin, applied.cropNormalizedOrigin);
    EXPECT_EQ(m_view->state().geometry().cropNormalizedSize, applied.cropNormalizedSize);
}

TEST_F(ImageResizeScreen, EveryRatioChipIsInViewAndInTheTabOrder)
{
    m_view->state().load(photo(QStringLiteral("wide.jpg"), {1600, 900}));
    // Lets pending layout events run, so that the chips have their final places before they are
    // measured.
    QApplication::processEvents();
    auto *bar = m_view->findChild<QWidget *>(QStringLiteral("image-resize-ratio-chips"));
    ASSERT_NE(bar, nullptr);
    const QList<QPushButton *> chips = bar->findChildren<QPushButton *>();
    // The tests address chips by position: 1 is the original's shape, 2 is 1:1, 3 is 3:4 and 4 is
    // 4:5. A change in number or order has to be followed there.
    ASSERT_EQ(chips.size(), 13);
    for (QPushButton *chip : chips) {
        // Wholly shown: nothing of it clipped by the card or the window.
        EXPECT_EQ(chip->visibleRegion().boundingRect(), chip->rect()) << chip->text().toStdString();
        EXPECT_TRUE(chip->focusPolicy() & Qt::TabFocus) << chip->text().toStdString();
    }
    // Tab walks from the first chip to the last.
    chips.first()->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < chips.size(); ++i) {
        // The key goes to whichever widget has the focus, so a step that leaves the chip order
        // makes the following checks fail too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chips.at(i)) << i;
    }
    // A screen reader's toggle applies a chip as a click does: 1:1 gives 800 by 800.
    QAccessibleInterface *square = QAccessible::queryAccessibleInterface(chips.at(2));
    ASSERT_TRUE(square && square->actionInterface());
    EXPECT_EQ(square->text(QAccessible::Name), chips.at(2)->text());
    square->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_view->state().geometry().width, QStringLiteral("800"));
    EXPECT_EQ(m_view->state().geometry().height, QStringLiteral("800"));
    EXPECT_TRUE(chips.at(2)->isChecked());
    // The button and its accessibility interface are both asked, since a screen reader relies on
    // the second.
    EXPECT_TRUE(square->state().checked);
    // And a social preset's card as its click does.
    QAccessibleInterface *preset = QAccessible::queryAccessibleInterface(m_view->findChild<QPushButton *>(
        QStringLiteral("preset-") + SocialCropPresets::rawValue(SocialCropPreset::largeOneInch)));
    ASSERT_TRUE(preset && preset->actionInterface());
    // Makes sure the preset is not set yet; otherwise the check after the toggle would pass
    // without it doing anything.
    ASSERT_NE(m_view->state().geometry().socialPreset, SocialCropPreset::largeOneInch);
    preset->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_view->state().geometry().socialPreset, SocialCropPreset::largeOneInch);
}

TEST_F(ImageResizeScreen, TheRatioLineNamesTheShapeTheChipLocked)
{
    m_view->state().load(photo(QStringLiteral("wide.jpg"), {1600, 900}));
    QApplication::processEvents();
    const QList<QPushButton *> chips
        = m_view->findChild<QWidget *>(QStringLiteral("image-resize-ratio-chips"))->findChildren<QPushButton *>();
    ASSERT_EQ(chips.size(), 13);
    const auto *line = m_view->findChild<QLabel *>(QStringLiteral("image-resize-ratio-tip"));
    ASSERT_NE(line, nullptr);
    // One step of the walk: the position of the chip to toggle and the full text the line must
    // show afterwards.
    struct Case
    {
        int chip;
        QString line;
    };
    // 1:1 and the original's shape after a preset, and a preset after them.
    const Case cases[] = {
        {3, QStringLiteral("Current ratio: 3:4 (%1)").arg(SocialCropPresets::subtitle(SocialCropPreset::threeByFour))},
        {2, QStringLiteral("Current ratio: 1:1")},
        {1, QStringLiteral("Current ratio: 16:9")},
        {4, QStringLiteral("Current ratio: 4:5 (%1)").arg(SocialCropPresets::subtitle(SocialCropPreset::fourByFive))},
        {2, QStringLiteral("Current ratio: 1:1")},
    };
    // The steps build on each other, as each starts from the shape the one before it locked. Going
    // from 4:5 back to 1:1 shows that a preset's subtitle does not linger, and 1600 by 900 reduces
    // to a plain 16:9 for the original's shape.
    for (const Case &c : cases) {
        QAccessibleInterface *chip = QAccessible::queryAccessibleInterface(chips.at(c.chip));
        ASSERT_TRUE(chip && chip->actionInterface());
        chip->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(line->text(), c.line) << c.chip;
    }
}

// Space on each chip in turn, as a keyboard user goes along the bar: the pressed chip is the
// one chip reported checked, also where the photo's own shape is that preset's (16:9 here).
TEST_F(ImageResizeScreen, TheKeyboardLeavesOneRatioChipChecked)
{
    m_view->state().load(photo(QStringLiteral("wide.jpg"), {1600, 900}));
    QApplication::processEvents();
    m_view->activateWindow();
    // Keyboard focus is given only in the active window; without this wait focusWidget could be
    // null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    const QList<QPushButton *> chips
        = m_view->findChild<QWidget *>(QStringLiteral("image-resize-ratio-chips"))->findChildren<QPushButton *>();
    ASSERT_EQ(chips.size(), 13);
    chips.first()->setFocus(Qt::TabFocusReason);
    for (int pressed = 0; pressed < chips.size(); ++pressed) {
        // Shows that pressing Space left the focus alone and that the Tab of the previous pass
        // moved it by exactly one chip.
        ASSERT_EQ(QApplication::focusWidget(), chips.at(pressed));
        QTest::keyClick(chips.at(pressed), Qt::Key_Space);
        for (int index = 0; index < chips.size(); ++index) {
            QAccessibleInterface *chip = QAccessible::queryAccessibleInterface(chips.at(index));
            // All 13 chips are read after every press, which catches both a second checked chip
            // and a pressed one that failed to stay checked.
            EXPECT_EQ(bool(chip->state().checked), index == pressed)
                << chips.at(pressed)->text().toStdString() << " pressed, " << chips.at(index)->text().toStdString();
        }
        // After the last chip this Tab leaves the bar; the loop ends there, so where the focus
        // goes is not checked.
        QTest::keyClick(chips.at(pressed), Qt::Key_Tab);
    }
}
