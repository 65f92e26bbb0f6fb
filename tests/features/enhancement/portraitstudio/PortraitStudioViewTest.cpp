/*
 * Drives the portrait studio screen through its widgets, which tests find by object name, and
 * checks them against the controller's state. The fixture builds the view on a fake engine, a fake
 * batch job and runners that work in place, so no real image processing takes part. The engine
 * keeps pointers to fixture members, and a test steers the next analysis or export by changing
 * them first. Completions come back through the event loop, so a test imports photos, acts, and
 * then processes events or waits before it reads a widget.
 */
#include <gtest/gtest.h>
#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"
#include "features/enhancement/portraitstudio/PortraitControl.h"
#include "features/enhancement/portraitstudio/PortraitControlGroup.h"
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioBatchPanel.h"
#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitStudioRecipeSheet.h"
#include "features/enhancement/portraitstudio/PortraitStudioSaveRecipeAlert.h"
#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioView.h"
#include "features/enhancement/portraitstudio/PortraitStyle.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ResultNotice.h"
#include "shared/mactasks/MacPortraitTaskModel.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

namespace {

// Runs the job at once and hands `done` to the event loop.
PortraitStudioController::Dispatch immediate()
{
    // Only `done` is deferred, so a caller still sees its busy state after the call returns, as it
    // would with a worker thread. Queuing on `context` also drops the completion if that object is
    // destroyed before the event is delivered.
    return [](QObject *context, std::function<void()> job, std::function<void()> done) {
        job();
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    };
}

// One face at `bounds` whose teeth are not found, with a notice; a second one below it with `twoFaces`.
// An export writes `exportTo` when it names a file, else is cancelled.
PortraitStudioController::Engine oneFaceEngine(const QRectF *bounds, const bool *twoFaces, const QString *exportTo)
{
    // The lambdas keep the three pointers and read through them on each call. A test can therefore
    // change a value after the engine is built, but the pointed-to members must outlive the
    // controller that owns the engine.
    PortraitStudioController::Engine engine;
    engine.analyze = [bounds, twoFaces](const QString &) {
        PortraitStudioAnalysis analysis;
        // Face bounds are fractions of this size: the default 0.3, 0.2, 0.3, 0.5 is the rectangle
        // from (60, 20), 60 wide and 50 high, in a 200 × 100 picture.
        analysis.referenceSize = QSizeF(200, 100);
        analysis.referenceImage = QImage(200, 100, QImage::Format_RGBA8888_Premultiplied);
        // A QImage made from a size and a format has uninitialised pixels, so it is filled before
        // previews and thumbnails are taken from it.
        analysis.referenceImage.fill(Qt::gray);
        PortraitStudioFace face;
        face.normalizedBounds = *bounds;
        // This makes the teeth control the one that the parameter block test finds disabled, with
        // its own note.
        face.unavailableControls = {PortraitControl::teethWhiten};
        face.geometry.notice = QStringLiteral("Side view: shape edits are limited");
        analysis.faces.push_back(face);
        if (*twoFaces) {
            // The same face object is reused, so the second face has the same notice and
            // unavailable control. Only its position differs: with the default bounds its top
            // moves from 0.2 to 0.6.
            face.normalizedBounds.translate(0, 0.4);
            analysis.faces.push_back(face);
        }
        return analysis;
    };
    // The edits are ignored and both previews are the plain reference image. Tests must therefore
    // read edits from the controller's document or the widgets, as the preview pixels do not
    // change.
    engine.render = [](const QString &, const PortraitStudioAnalysis &analysis, const PortraitEditDocument &,
                        std::optional<int>, const CancellationToken &) {
        return PortraitStudioController::Previews {analysis.referenceImage, analysis.referenceImage};
    };
    engine.exportPhoto = [exportTo](const QString &, const PortraitStudioAnalysis &, const PortraitEditDocument &,
                             const CancellationToken &) -> QString {
        // The path is read when the export runs, so a test has to set it before it calls
        // exportPhoto().
        if (exportTo->isEmpty())
            throw CancellationError();
        QFile file(*exportTo);
        // A path that cannot be opened ends in the same cancellation as an empty one, so a wrong
        // folder in a test shows up as a missing result and not as an error text.
        if (!file.open(QIODevice::WriteOnly))
            throw CancellationError();
        file.write("photo");
        // The name is copied into the return value before `file` goes out of scope, and leaving
        // the scope closes the file and flushes its bytes.
        return file.fileName();
    };
    return engine;
}

// Owns the view together with the model, the draft store and the values the fake engine reads. The
// view's controller is given references or pointers to all of these, so they have to stay alive
// until the view is gone; TearDown and the order of the members both see to that.
class PortraitStudioViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // The language is set before the view is built because the tests compare English texts
        // such as "Person 1" and "2 ready, 0 unfinished.".
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        m_view = std::make_unique<PortraitStudioView>(
            std::make_unique<PortraitStudioController>(oneFaceEngine(&m_faceBounds, &m_twoFaces, &m_exportTo),
                PortraitStudioController::Runners {immediate(), immediate()}, m_model, m_drafts, m_history.get()));
    }
    void TearDown() override
    {
        // A batch that is still running is given up to 20 seconds to end before the view is
        // destroyed. It is an EXPECT, so a timeout is reported and the cleanup below still runs.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_model.isRunning(); }, 20000));
        m_view.reset();
        // Recipes are kept in a file, so one saved by a test would otherwise appear in the list of
        // the next test.
        QFile::remove(PortraitRecipeStore::filePath());
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    // Stages small files in a fresh folder, hands them to the controller as a desktop import and
    // returns once the first analysis and render are finished. Calling it again in one test starts
    // another session, as the batch and face tests do.
    void importPhotos(const QStringList &names)
    {
        // The counter gives session-1, session-2 and so on, so a second import of "a.jpg" has a
        // path of its own and does not overwrite the earlier file.
        const QString folder = m_folder.filePath(QStringLiteral("session-%1").arg(++m_sessions));
        QDir().mkpath(folder);
        QStringList urls;
        for (const QString &name : names) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            // Five bytes that are no image are enough, as the fake engine never opens the input.
            // The session's last number follows from them: two photos give 5 * 2 = 10.
            file.write("photo");
            urls.append(file.fileName());
        }
        m_view->controller().acceptDesktopImport(
            std::make_shared<DesktopImageImportSession>(folder, urls, 0, 0, false, 5 * names.size()), false);
        // The load starts from the event loop.
        QCoreApplication::processEvents();
        // All three conditions are needed, since an analysis can already be there while its render
        // is still going. The events processed just before matter for a second import: without
        // them the previous photo's analysis could satisfy the wait at once. A failed ASSERT here
        // leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            const PortraitStudioController &c = m_view->controller();
            return c.analysis().has_value() && !c.isLoading() && !c.isRendering();
        }));
        // The wait ends as soon as the controller's state fits. One more pass delivers what was
        // queued meanwhile, so the widgets have caught up when the caller reads them.
        QCoreApplication::processEvents();
    }

    // Searches all descendants and matches both the name and the type, so a wrong T gives null
    // just as a wrong name does. Many tests use the result directly; those that assert it first
    // report a clear failure in place of a crash.
    template <typename T> T *find(const QString &name) const { return m_view->findChild<T *>(name); }

    // Looks only at the menu's own actions, not inside submenus, and returns null when none has
    // the name. The menu button itself must exist, with a menu attached.
    QAction *menuAction(const QString &name) const
    {
        for (QAction *action : find<QToolButton>(QStringLiteral("portrait-studio-menu"))->menu()->actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }

    // Fractions of the picture, read at each analysis. A change takes effect with the next import,
    // not on faces already shown.
    QRectF m_faceBounds {0.3, 0.2, 0.3, 0.5};
    bool m_twoFaces = false;
    // Empty by default, so an export counts as cancelled until a test names a file.
    QString m_exportTo;
    int m_sessions = 0;
    // Batch photos become empty files beside the staged ones.
    MacPortraitTaskModel m_model {[](const QString &path, const MacPortraitTaskModel::Recipe &,
                                      const CancellationToken &, const MacPortraitTaskModel::Progress &) {
        // The suffix is added to the full name, so "a.jpg" gives "a.jpg.out.jpg" and each photo of
        // a session has its own output. Opening for writing is what creates the file.
        QFile file(path + QStringLiteral(".out.jpg"));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    }};
    MacPortraitDraftStore m_drafts;
    // Declared last so that it is destroyed first, ahead of the model and the drafts its
    // controller was given.
    std::unique_ptr<PortraitStudioView> m_view;
};

TEST_F(PortraitStudioViewTest, WelcomeUntilAPhotoIsImported)
{
    m_view->resize(1200, 800);
    // isVisible() is true only when the ancestors are shown as well, so tests that ask for it have
    // to show the view first.
    m_view->show();
    QCoreApplication::processEvents();
    // The same widget is read again after the import, and being hidden by then is what shows that
    // the welcome page gave way to the photo.
    ASSERT_NE(find<QScrollArea>(QStringLiteral("portrait-studio-welcome")), nullptr);
    EXPECT_TRUE(find<QScrollArea>(QStringLiteral("portrait-studio-welcome"))->isVisible());

    importPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    EXPECT_FALSE(find<QScrollArea>(QStringLiteral("portrait-studio-welcome"))->isVisible());
    auto *first = find<QToolButton>(QStringLiteral("portrait-studio-photo-0"));
    auto *second = find<QToolButton>(QStringLiteral("portrait-studio-photo-1"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(second->text(), QStringLiteral("b.jpg"));
    // A freshly loaded photo has no edit to undo, while compare and export are already available.
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("portrait-studio-undo"))->isEnabled());
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-compare"))->isEnabled());
    EXPECT_FALSE(find<PrimaryToolActionButton>(QStringLiteral("portrait-studio-export"))->isActionDisabled());

    second->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->controller().isLoading(); }));
    QCoreApplication::processEvents();
    // The button is looked up again, so the check does not depend on the old one having survived
    // the load.
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-photo-1"))->isChecked());
}

TEST_F(PortraitStudioViewTest, TheLayoutFollowsTheWidth)
{
    importPhotos({QStringLiteral("a.jpg")});
    m_view->resize(1200, 1000);
    m_view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view->isWide());
    EXPECT_EQ(find<QScrollArea>(QStringLiteral("portrait-studio-adjustments"))->width(), 380);
    // Only the width changes, from 1200 to 700, while the height stays 1000. The change of layout
    // can therefore come from the width alone.
    m_view->resize(700, 1000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_view->isWide());
    EXPECT_EQ(m_view->previewHeight(), 320);

    find<QToolButton>(QStringLiteral("portrait-studio-fullscreen"))->click();
    QCoreApplication::processEvents();
    // In full screen the preview takes 888 of the view's 1000 pixels, up from 320, and the photo
    // strip is hidden.
    EXPECT_EQ(m_view->previewHeight(), 888);
    EXPECT_FALSE(find<QScrollArea>(QStringLiteral("portrait-studio-photos"))->isVisible());
}

TEST_F(PortraitStudioViewTest, ZoomRequestsReachTheCanvas)
{
    m_view->resize(1200, 800);
    m_view->show();
    importPhotos({QStringLiteral("a.jpg")});
    auto *canvas = m_view->findChild<PortraitStudioScrollCanvas *>();
    ASSERT_NE(canvas, nullptr);
    find<QToolButton>(QStringLiteral("portrait-studio-zoom-2"))->click();
    // The click need not reach the canvas at once, so the scale is waited for. It is compared with
    // a small tolerance because it is a floating-point value.
    EXPECT_TRUE(QTest::qWaitFor([canvas] { return std::abs(canvas->zoomScale() - 2) < 1e-6; }));
}

TEST_F(PortraitStudioViewTest, FaceButtonsCountFromOneWithTheirThumbnail)
{
    // The first rectangle lies inside the picture. The second starts at 2, past the edge at 1, so
    // no pixels can be cut out for its thumbnail.
    for (const QRectF bounds : {QRectF(0.3, 0.2, 0.3, 0.5), QRectF(2, 2, 0.1, 0.1)}) {
        m_faceBounds = bounds;
        importPhotos({QStringLiteral("a.jpg")});
        auto *face = find<QToolButton>(QStringLiteral("portrait-studio-face-0"));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(), QStringLiteral("Person 1"));
        // The comparison doubles as the expected value: 0.3 > 1 is false, so the first face must
        // have an icon, and 2 > 1 is true, so the second must have none. The button, its name and
        // its check mark are the same in both cases.
        EXPECT_EQ(face->icon().isNull(), bounds.x() > 1);
        EXPECT_TRUE(face->isChecked());
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("portrait-studio-face-notice"))->text(),
        QStringLiteral("Side view: shape edits are limited"));
    // This test never shows the view, so it asks isVisibleTo(), which tells whether the label's
    // parent would be visible if the view were. Choosing a style below gives the line something to
    // say.
    EXPECT_FALSE(find<QLabel>(QStringLiteral("portrait-studio-status"))->parentWidget()->isVisibleTo(m_view.get()));
    find<QToolButton>(QStringLiteral("portrait-studio-style-soft"))->click();
    EXPECT_TRUE(find<QLabel>(QStringLiteral("portrait-studio-status"))->parentWidget()->isVisibleTo(m_view.get()));
}

TEST_F(PortraitStudioViewTest, TheParameterBlockFollowsTheControl)
{
    // The view is shown at a fixed size before the import, because the checks below ask which
    // parts of the block are visible.
    m_view->resize(1200, 900);
    m_view->show();
    importPhotos({QStringLiteral("a.jpg")});
    PortraitStudioController &c = m_view->controller();
    auto *side = find<QWidget>(QStringLiteral("portrait-studio-side"));
    auto *readout = find<QLabel>(QStringLiteral("portrait-studio-value"));
    auto *parameter = find<QWidget>(QStringLiteral("portrait-studio-parameter"));
    // The control selected at the start is neither two-sided nor signed, so it has no side picker
    // and no zero mark.
    EXPECT_FALSE(side->isVisible());
    EXPECT_EQ(readout->text(), QStringLiteral("0"));
    EXPECT_EQ(find<QWidget>(QStringLiteral("portrait-studio-zero-mark"))->isVisible(), false);

    // A signed, two-sided control: the side picker, the zero mark and a hyphen-minus readout.
    find<QToolButton>(QStringLiteral("portrait-studio-group-eyes"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(side->isVisible());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("portrait-studio-zero-mark"))->isVisible());
    find<QToolButton>(QStringLiteral("portrait-studio-side-left"))->click();
    EXPECT_EQ(c.selectedSide(), PortraitSide::left);
    auto *slider = find<QSlider>(QStringLiteral("portrait-studio-slider-eyeSize"));
    ASSERT_NE(slider, nullptr);
    // The expected value works out as (325 - 500) / 500 = -0.35, with 500 as the middle of the
    // slider, and the readout shows it times 100 as -35. It is read for the left side, which was
    // chosen just above.
    slider->setValue(325);
    QCoreApplication::processEvents();
    EXPECT_NEAR(c.currentFace().rawValue(PortraitControl::eyeSize, PortraitSide::left), -0.35, 1e-6);
    EXPECT_EQ(readout->text(), QStringLiteral("-35"));
    // Moving the slider opens an edit transaction that stays open until something ends it.
    // Resetting the control does both jobs: it brings the value back to 0 and closes the
    // transaction.
    EXPECT_TRUE(c.transactionStart().has_value());
    find<QToolButton>(QStringLiteral("portrait-studio-reset-control"))->click();
    EXPECT_EQ(readout->text(), QStringLiteral("0"));
    EXPECT_FALSE(c.transactionStart().has_value());

    // A chip's dot and lock.
    c.applyOneShotEdit(
        [](PortraitEditDocument &copy) { copy.faces[0].set(0.0011f, PortraitControl::eyeWidth, PortraitSide::both); });
    // The lock falls on the selected control, which is still eyeSize; the edit before it changed
    // eyeWidth without selecting it. That edit's 0.0011 is only 0.11 on the readout's scale, yet
    // it has to light the dot.
    c.toggleLock();
    QCoreApplication::processEvents();
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-control-eyeWidth"))->property("hasEffect").toBool());
    EXPECT_FALSE(
        find<QToolButton>(QStringLiteral("portrait-studio-control-eyeHeight"))->property("hasEffect").toBool());
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-control-eyeSize"))->property("locked").toBool());

    // Blur without a foreground, and teeth this face does not show.
    find<QToolButton>(QStringLiteral("portrait-studio-group-background"))->click();
    find<QToolButton>(QStringLiteral("portrait-studio-control-backgroundBlur"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(parameter->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("portrait-studio-blur-note"))->text(),
        QStringLiteral("No reliable foreground was found. Background blur is unavailable."));
    // The parameter block is already disabled at this point because of the blur, so the teeth
    // check also relies on the note, which has to be visible and carry the text for teeth.
    find<QToolButton>(QStringLiteral("portrait-studio-group-lips"))->click();
    find<QToolButton>(QStringLiteral("portrait-studio-control-teethWhiten"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(parameter->isEnabled());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("portrait-studio-unavailable-note"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("portrait-studio-unavailable-note"))->text(),
        QStringLiteral("No visible teeth were detected; teeth whitening is unavailable for this photo."));
    // Moving to another control of the same group enables the block again, so being unavailable
    // belongs to the control and not to the group.
    find<QToolButton>(QStringLiteral("portrait-studio-control-lipTint"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(parameter->isEnabled());
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-lip-velvetRed"))->isVisible());
}

TEST_F(PortraitStudioViewTest, RecipesAreSavedAndListedThroughTheMenu)
{
    m_view->resize(1200, 900);
    m_view->show();
    importPhotos({QStringLiteral("a.jpg")});
    // With no recipe saved yet the sheet shows its hint. The hint is checked again after saving
    // and after deleting, so it has to follow the list in both directions.
    menuAction(QStringLiteral("portrait-studio-open-recipes"))->trigger();
    QCoreApplication::processEvents();
    auto *sheet = m_view->findChild<PortraitStudioRecipeSheet *>();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("portrait-studio-recipes-hint"))->isVisible());
    find<QPushButton>(QStringLiteral("portrait-studio-recipes-done"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->isVisible());

    QAction *save = menuAction(QStringLiteral("portrait-studio-save-recipe"));
    // Asserted because trigger() on a disabled action does nothing, and the missing alert would
    // then be the first sign of trouble.
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    QCoreApplication::processEvents();
    auto *alert = m_view->findChild<PortraitStudioSaveRecipeAlert *>();
    ASSERT_TRUE(alert && alert->isVisible());
    auto *name = find<QLineEdit>(QStringLiteral("portrait-studio-recipe-name"));
    EXPECT_EQ(name->text(), QStringLiteral("My recipe"));
    // The outer blanks test that the name is trimmed when it is saved, and the ampersand tests how
    // the list displays it.
    name->setText(QStringLiteral("  Evening & warm "));
    find<QPushButton>(QStringLiteral("portrait-studio-confirm-recipe"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(alert->isVisible());
    ASSERT_EQ(m_view->controller().recipes().size(), 1);
    // A copy is taken, so its id remains usable for the row lookup and does not depend on the
    // controller's list.
    const PortraitRecipe recipe = m_view->controller().recipes().first();
    EXPECT_EQ(recipe.name, QStringLiteral("Evening & warm"));

    menuAction(QStringLiteral("portrait-studio-open-recipes"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(find<QLabel>(QStringLiteral("portrait-studio-recipes-hint"))->isVisible());
    // A row's object name ends in the recipe's id in upper case and without braces, so the lookup
    // has to build the id in just that form.
    auto *row = find<QToolButton>(
        QStringLiteral("portrait-studio-recipe-") + recipe.id.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_NE(row, nullptr);
    // A tool button takes a single & as the mark of a shortcut key, so the row has to double it
    // for one to be displayed. The stored name keeps the single one.
    EXPECT_EQ(row->text(), QStringLiteral("Evening && warm"));
    EXPECT_TRUE(row->isEnabled());
    // Delete by the key.
    row->setFocus();
    // The key goes to the row itself and not to a delete button. Afterwards both the controller's
    // list and the open sheet must be empty again.
    QTest::keyClick(row, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view->controller().recipes().isEmpty());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("portrait-studio-recipes-hint"))->isVisible());
}

TEST_F(PortraitStudioViewTest, TheBatchPanelShowsFromTwoPhotosAndAfterARun)
{
    m_view->resize(1200, 900);
    m_view->show();
    importPhotos({QStringLiteral("a.jpg")});
    auto *panel = m_view->findChild<PortraitStudioBatchPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());

    // The new session replaces the first instead of adding to it: one photo followed by two gives
    // "2 photos" in the title, not 3.
    importPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    EXPECT_TRUE(panel->isVisible());
    auto *start = find<PrimaryToolActionButton>(QStringLiteral("portrait-studio-batch-start"));
    EXPECT_EQ(start->titleText(), QStringLiteral("Apply current recipe to 2 photos"));
    EXPECT_FALSE(start->isActionDisabled());
    EXPECT_FALSE(find<QLabel>(QStringLiteral("portrait-studio-batch-status"))->isVisible());
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("portrait-studio-batch-retry"))->isVisible());

    // The run ends from the event loop: the running panel shows until then.
    start->click();
    // Read before any event is processed, so this is the state right after the click. Processing
    // events here could let the run finish and leave nothing to check for the running panel.
    EXPECT_TRUE(m_model.isRunning());
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-batch-cancel"))->isVisible());
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("portrait-studio-batch-status"))->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_model.isRunning(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(
        find<QLabel>(QStringLiteral("portrait-studio-batch-status"))->text(), QStringLiteral("2 ready, 0 unfinished."));
    // With 2 ready and 0 unfinished the button changes its title to the unfinished photos and is
    // disabled, as there are none to process. Retry stays hidden for the same reason.
    EXPECT_EQ(start->titleText(), QStringLiteral("Process unfinished photos with current recipe"));
    EXPECT_TRUE(start->isActionDisabled());
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("portrait-studio-batch-retry"))->isVisible());
    ASSERT_NE(find<ProcessingResultCard>(QStringLiteral("portrait-studio-batch-results")), nullptr);
    EXPECT_EQ(find<ProcessingResultCard>(QStringLiteral("portrait-studio-batch-results"))->paths().size(), 2);
    // In the 380 px column the long title wraps instead of being cut short.
    QCoreApplication::processEvents();
    // grab() paints the button before its tooltip is read, so a tip that is set during painting
    // would be noticed. An empty one is expected because the whole title fits.
    start->grab();
    EXPECT_TRUE(start->toolTip().isEmpty()) << start->width();
    // The height may follow the wrapped title a few layout passes later, so it is waited for and
    // not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return start->height() >= start->heightForWidth(start->width()); }, 5000))
        << start->height() << " " << start->heightForWidth(start->width());
}

// Results the history refuses stand, the photo's and the batch's: each card says so beside
// them, and neither the alert, the status line nor the batch's error line does.
TEST_F(PortraitStudioViewTest, ARefusedRecordIsSaidBesideTheResultsItKeeps)
{
    const QString refused = QStringLiteral("The result was saved, but it could not be added to Recent Files.");
    m_view->resize(1200, 900);
    m_view->show();
    // Writes are refused before the import, so both the export and the batch meet the refusal. The
    // macro is needed because a fatal failure inside a helper only leaves that helper.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    importPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    // The notice has the same object name in each card, so it is searched for below the named card
    // and not in the whole view. A missing card gives null, which the callers assert.
    const auto noticeOf = [&](const QString &cardName) -> ResultNotice * {
        auto *card = find<ProcessingResultCard>(cardName);
        return card ? card->findChild<ResultNotice *>(QStringLiteral("result-card-notice")) : nullptr;
    };

    // Naming a file makes the fake export succeed. With the path left empty it would be cancelled,
    // and there would be no result for a notice to stand beside.
    m_exportTo = m_folder.filePath(QStringLiteral("exported.jpg"));
    m_view->controller().exportPhoto();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->controller().isExporting(); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view->controller().resultURL(), m_exportTo);
    ResultNotice *photoNotice = noticeOf(QStringLiteral("portrait-studio-result"));
    ASSERT_NE(photoNotice, nullptr);
    EXPECT_TRUE(photoNotice->isVisibleTo(m_view.get()));
    EXPECT_EQ(photoNotice->textLabel()->text(), refused);
    // The refusal has to appear in the card only; the controller's error and status message feed
    // other places and stay empty.
    EXPECT_FALSE(m_view->controller().error());
    EXPECT_FALSE(m_view->controller().statusMessage());

    find<PrimaryToolActionButton>(QStringLiteral("portrait-studio-batch-start"))->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_model.isRunning(); }, 20000));
    QCoreApplication::processEvents();
    // Both outputs are kept although neither could be recorded.
    EXPECT_EQ(m_model.outputs().size(), 2);
    ResultNotice *batchNotice = noticeOf(QStringLiteral("portrait-studio-batch-results"));
    ASSERT_NE(batchNotice, nullptr);
    EXPECT_TRUE(batchNotice->isVisibleTo(m_view.get()));
    EXPECT_EQ(batchNotice->textLabel()->text(), refused);
    EXPECT_FALSE(find<InlineErrorCard>(QStringLiteral("portrait-studio-batch-error"))->isVisibleTo(m_view.get()));
    // Shows that the refusal really took effect: had the history accepted the records, the notices
    // above would be about nothing.
    EXPECT_TRUE(m_history->items().isEmpty());
}

// The batch's error shows in the batch card as the shared inline error card, and goes with it.
TEST_F(PortraitStudioViewTest, TheBatchErrorShowsInTheInlineErrorCard)
{
    m_view->resize(1200, 900);
    m_view->show();
    importPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    auto *panel = m_view->findChild<PortraitStudioBatchPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    auto *card = find<InlineErrorCard>(QStringLiteral("portrait-studio-batch-error"));
    ASSERT_NE(card, nullptr);
    // The card has to sit inside the batch panel, so that it is hidden along with it.
    EXPECT_TRUE(panel->isAncestorOf(card));
    EXPECT_FALSE(card->isVisible());

    const ProcessingError error = ProcessingError::localized(QStringLiteral("mac-portrait.history-not-ready"));
    // The error is set on the model directly, without a run, so the card must follow the model's
    // state and not only the end of a batch.
    m_model.setError(error);
    QCoreApplication::processEvents();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->error(), error);
    EXPECT_EQ(card->textLabel()->text(), error.errorDescription());
    // The accessible name repeats the visible text, so a screen reader gives the same message.
    EXPECT_EQ(card->accessibleName(), error.errorDescription());
    m_model.setError(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(card->isVisible());
}

TEST_F(PortraitStudioViewTest, StylesAndGroupsShowTheirSymbolsAndTheSelectionInTeal)
{
    m_view->resize(1200, 900);
    m_view->show();
    importPhotos({QStringLiteral("a.jpg")});
    // Samples one pixel in the middle of the width, 5 rows below the top edge, where the button's
    // background shows rather than its title. Callers compare rgb(), which leaves the alpha value
    // out.
    const auto fill = [](QWidget *button) {
        const QImage image = button->grab().toImage();
        return image.pixelColor(image.width() / 2, 5);
    };
    auto *natural = find<QToolButton>(QStringLiteral("portrait-studio-style-natural"));
    auto *soft = find<QToolButton>(QStringLiteral("portrait-studio-style-soft"));
    // Of these two styles only the natural one carries a symbol, so an icon on every style button
    // would be wrong here.
    EXPECT_FALSE(natural->icon().isNull());
    EXPECT_TRUE(soft->icon().isNull());
    EXPECT_GE(natural->width(), 102);
    QTest::mouseClick(soft, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(soft->isChecked());
    EXPECT_EQ(fill(soft).rgb(), AppTheme::teal().rgb());
    EXPECT_NE(fill(natural).rgb(), AppTheme::teal().rgb());

    // Going through all cases means that a group added later fails here until it has a tab with a
    // symbol and a width of at least 96.
    for (const PortraitControlGroup group : PortraitControlGroups::allCases()) {
        auto *tab
            = find<QToolButton>(QStringLiteral("portrait-studio-group-") + PortraitControlGroups::rawValue(group));
        ASSERT_NE(tab, nullptr);
        EXPECT_FALSE(tab->icon().isNull()) << tab->objectName().toStdString();
        EXPECT_GE(tab->width(), 96);
    }
    auto *eyes = find<QToolButton>(QStringLiteral("portrait-studio-group-eyes"));
    QTest::mouseClick(eyes, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto *chip = find<QToolButton>(QStringLiteral("portrait-studio-control-eyeSize"));
    ASSERT_NE(chip, nullptr);
    // Opening the eyes group selects eyeSize with no further click, and its chip must show that in
    // teal like the chosen style.
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(fill(chip).rgb(), AppTheme::teal().rgb());
    // The selected tab carries the teal bar under its title.
    const QImage tab = eyes->grab().toImage();
    // The bar is looked for 5 rows above the bottom edge, in the middle of the tab. The skin tab,
    // which is not selected, is sampled at the same place and must not be teal.
    EXPECT_EQ(tab.pixelColor(tab.width() / 2, tab.height() - 5).rgb(), AppTheme::teal().rgb());
    const QImage other = find<QToolButton>(QStringLiteral("portrait-studio-group-skin"))->grab().toImage();
    EXPECT_NE(other.pixelColor(other.width() / 2, other.height() - 5).rgb(), AppTheme::teal().rgb());
}

TEST_F(PortraitStudioViewTest, AGroupTabsAccessibleToggleSwitchesTheGroupAsAClickDoes)
{
    importPhotos({QStringLiteral("a.jpg")});
    const auto tab = [this](PortraitControlGroup group) {
        return find<QToolButton>(QStringLiteral("portrait-studio-group-") + PortraitControlGroups::rawValue(group));
    };
    for (const PortraitControlGroup group : PortraitControlGroups::allCases()) {
        QAccessibleInterface *tabAccess = QAccessible::queryAccessibleInterface(tab(group));
        ASSERT_NE(tabAccess, nullptr);
        ASSERT_NE(tabAccess->actionInterface(), nullptr);
        // Qt's toggle action changes the checked state without a clicked() signal. Code connected
        // only to clicked() would leave the tab checked and the group unchanged, which the next
        // check would catch.
        tabAccess->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        EXPECT_EQ(m_view->controller().selectedGroup(), group) << PortraitControlGroups::rawValue(group).toStdString();
        // Every tab is compared after every switch, so a tab that stays checked next to the new
        // one fails. The accessible state is read as well, since that is what assistive software
        // is told.
        for (const PortraitControlGroup other : PortraitControlGroups::allCases()) {
            EXPECT_EQ(tab(other)->isChecked(), other == group);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(tab(other))->state().checked, other == group);
        }
    }
}

// Each checkable button whose click does more than check it, pressed through the accessibility
// interface, does what its click does.
TEST_F(PortraitStudioViewTest, CheckableButtonsAccessibleToggleDoesWhatAClickDoes)
{
    // Set before the import because faces are made during the analysis. The second face and the
    // second photo provide the face-1 and photo-1 buttons used below.
    m_twoFaces = true;
    importPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    PortraitStudioController &c = m_view->controller();
    // `before` brings the screen into the state where the button exists and may be empty. `done`
    // tells whether the action took effect; it must be false before the toggle and true after it.
    struct Case
    {
        const char *button;
        std::function<void()> before;
        std::function<bool()> done;
    };
    // The order matters, as each case starts from what the earlier ones left. The whiten chip is
    // used before the lips group is opened, navigate needs the brush that is active once
    // protection is shown, and photo-1 comes last because it loads another photo.
    const Case cases[] = {
        {"portrait-studio-style-soft", {}, [&c] { return c.selectedStyle() == PortraitStyle::soft; }},
        {"portrait-studio-control-whiten", {}, [&c] { return c.selectedControl() == PortraitControl::whiten; }},
        {"portrait-studio-lip-coral",
            [&c] {
                c.selectGroup(PortraitControlGroup::lips);
                c.selectControl(PortraitControl::lipTint);
            },
            [&c] { return c.currentFace().lipShade == QStringLiteral("coral"); }},
        {"portrait-studio-strengths", {}, [&c] { return c.showingStrengths(); }},
        {"portrait-studio-protection", {}, [&c] { return c.showingProtection(); }},
        {"portrait-studio-navigate", {}, [&c] { return !c.desktopBrushActive(); }},
        {"portrait-studio-brush-erase", {}, [&c] { return c.erasingProtection(); }},
        {"portrait-studio-face-1", {}, [&c] { return c.selectedFace() == 1; }},
        {"portrait-studio-photo-1", {},
            [&c] { return c.inputURL().value_or(QString()).endsWith(QStringLiteral("b.jpg")); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.button);
        if (test.before) {
            test.before();
            QCoreApplication::processEvents();
        }
        auto *button = find<QAbstractButton>(QLatin1String(test.button));
        ASSERT_NE(button, nullptr);
        // Without this check a case whose result already held would pass even if the toggle did
        // nothing.
        ASSERT_FALSE(test.done());
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(access, nullptr);
        ASSERT_NE(access->actionInterface(), nullptr);
        access->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        // Some cases start a load or a render, photo-1 for one, so the controller must be idle
        // before the result is read and the next case begins.
        ASSERT_TRUE(QTest::qWaitFor([&c] { return !c.isLoading() && !c.isRendering(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(test.done());
    }
}

} // namespace
