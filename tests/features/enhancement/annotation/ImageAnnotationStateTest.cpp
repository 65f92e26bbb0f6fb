/*
 * Drives the annotation editor's state object without any widgets: pictures are picked, layers
 * added and edited, and the result exported. Decoding and exporting run in the background, so the
 * helpers start the work and then wait for loadFinished or exportFinished. The fixture holds one
 * state at a time in m_state, and layers() reads that state's current list. Undo steps are checked
 * through the sizes of the history's stacks, files through the contents of the staging and output
 * folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "features/enhancement/annotation/ImageAnnotationState.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RefusedHistory.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"

namespace {

using Layer = AnnotationLayer;
using Tool = ImageAnnotationTool;
// An upper limit for a wait, in milliseconds; the waits return as soon as their condition holds.
constexpr int annotationStateWaitMs = 60000;

// Inputs are written to the temporary folder itself and exports to its "out" subfolder, so the
// output folder can be counted on its own.
class ImageAnnotationStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
    }
    void TearDown() override
    {
        // The order matters: the state goes first so it starts no more work, then the pool
        // finishes what is running. Waiting for the pool does not run the event loop, so qWaitFor
        // follows to deliver what the workers posted until no activity is registered.
        m_state.reset();
        BackgroundCall::sharedPool().waitForDone();
        (void)QTest::qWaitFor([] { return DesktopActivityRegistry::shared().count() == 0; }, annotationStateWaitMs);
    }
    QString outputs() const { return m_folder.filePath(QStringLiteral("out")); }
    ImageAnnotationState::Hooks hooks() const
    {
        // The folder is copied into the lambda, which therefore does not depend on the fixture or
        // the state when an export calls it later.
        return {[out = outputs()] { return FileExportService(out); }};
    }
    QString picture(const QString &name, const QSize &size = {300, 200})
    {
        return ImageTestSupport::save(ImageTestSupport::photoLike(size, 2), m_folder.filePath(name), "jpeg");
    }
    // The name ends in .jpg but the content is plain text, so a refusal has to come from decoding.
    // The file is closed when the function returns, before a caller can use the path.
    QString notPicture()
    {
        const QString path = m_folder.filePath(QStringLiteral("notes.jpg"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        return path;
    }
    // Replaces the state of an earlier call, so references obtained from that call must not be
    // used afterwards.
    ImageAnnotationState &make(const std::optional<QString> &input = {})
    {
        m_state = std::make_unique<ImageAnnotationState>(*m_history, input, hooks());
        return *m_state;
    }
    // A state showing a picked picture.
    ImageAnnotationState &loaded()
    {
        ImageAnnotationState &state = make();
        pick(state, picture(QStringLiteral("a.jpg")));
        return state;
    }
    // The spy is created before the load starts, so the signal cannot be missed. A timeout ends
    // this helper and marks the test as failed, but the calling test carries on.
    void pick(ImageAnnotationState &state, const QString &path)
    {
        QSignalSpy done(&state, &ImageAnnotationState::loadFinished);
        state.select(path);
        ASSERT_TRUE(done.wait(annotationStateWaitMs));
    }
    void exportAndWait(ImageAnnotationState &state)
    {
        QSignalSpy done(&state, &ImageAnnotationState::exportFinished);
        state.exportImage();
        ASSERT_TRUE(done.wait(annotationStateWaitMs));
    }
    // This is a reference to the live list, whose contents change with each edit. Tests that
    // compare before and after take a copy of it first.
    const QList<Layer> &layers() const { return m_state->history().layers; }

    std::unique_ptr<ImageAnnotationState> m_state;
};

TEST_F(ImageAnnotationStateTest, OpensOnNothingOrOnAFileDecodedOffTheGuiThread)
{
    EXPECT_TRUE(make().preview().isNull());
    EXPECT_FALSE(m_state->inputURL());

    ImageAnnotationState &opened = make(picture(QStringLiteral("in.jpg")));
    EXPECT_TRUE(opened.preview().isNull()) << "decoding has not come back yet";
    // The event loop has not run since the state was built, so a result delivered through it is
    // still to come and the spy is in time.
    QSignalSpy done(&opened, &ImageAnnotationState::loadFinished);
    ASSERT_TRUE(done.wait(annotationStateWaitMs));
    EXPECT_EQ(opened.preview().size(), QSize(300, 200));
    EXPECT_EQ(opened.canvasMode(), AnnotationCanvasMode::add);
    EXPECT_TRUE(opened.history().layers.isEmpty());

    ImageAnnotationState &broken = make(notPicture());
    QSignalSpy failed(&broken, &ImageAnnotationState::loadFinished);
    ASSERT_TRUE(failed.wait(annotationStateWaitMs));
    EXPECT_TRUE(broken.preview().isNull());
    // A file given at opening that cannot be decoded leaves no error, and its URL stays set. A
    // refused pick, tested further down, does report an error.
    EXPECT_FALSE(broken.error());
    EXPECT_TRUE(broken.inputURL());
}

TEST_F(ImageAnnotationStateTest, OnlyTheNewestPickAppliesAndEveryLoadKeepsTheScreenBusy)
{
    ImageAnnotationState &state = loaded();
    // Adds a layer, an undo step and a switch to edit mode, so that the reset by the next picture
    // has something to undo.
    state.addToCentre();
    // The state works on its own copy of the picked file, kept in its staging folder. The name is
    // remembered to check that the copy is deleted once another picture replaces it.
    const std::optional<QString> first = state.inputURL();
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFileInfo(*first).fileName().startsWith(QStringLiteral("annotation-input-")));

    // A stale load that fails reports nothing; the newest replaces the picture and resets.
    QSignalSpy done(&state, &ImageAnnotationState::loadFinished);
    state.select(notPicture());
    state.select(picture(QStringLiteral("b.jpg"), {200, 300}));
    // Both loads count although the first is already out of date. Each of them also emits
    // loadFinished, which is why the wait below expects two signals.
    EXPECT_EQ(state.pendingInputLoads(), 2);
    EXPECT_TRUE(state.isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 2; }, annotationStateWaitMs));
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.pendingInputLoads(), 0);
    EXPECT_FALSE(state.error());
    EXPECT_EQ(state.preview().size(), QSize(200, 300));
    EXPECT_TRUE(state.history().layers.isEmpty() && state.history().undoStack.isEmpty());
    EXPECT_EQ(state.canvasMode(), AnnotationCanvasMode::add);
    EXPECT_FALSE(QFileInfo::exists(*first)) << "the replaced copy goes";
    EXPECT_EQ(ImageTestSupport::entriesIn(state.stagingFolder()).size(), 1);

    // Clearing the selection ends the wait at once; the running load is dropped.
    state.select(picture(QStringLiteral("c.jpg"), {100, 100}));
    state.select(std::nullopt);
    // Loading describes the newest selection, which is now empty, while busy also covers the load
    // still running. Once that ends, the picture must still be the 200 x 300 one and not the 100 x
    // 100 one.
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.pendingInputLoads() == 0; }, annotationStateWaitMs));
    EXPECT_EQ(state.preview().size(), QSize(200, 300));

    // The newest pick that is no picture, or too large, is refused by name and keeps the earlier one.
    for (const RefusedPicture &refused : makeRefusedPictures(m_folder.path())) {
        SCOPED_TRACE(refused.kind);
        pick(state, refused.path);
        // Has to be an assertion that stops the test, because the next lines dereference the
        // error.
        ASSERT_TRUE(state.error());
        EXPECT_EQ(state.error()->kind(), ProcessingError::Kind::mediaNotAvailable);
        EXPECT_TRUE(state.error()->errorDescription().contains(QFileInfo(refused.path).fileName()));
        EXPECT_EQ(state.preview().size(), QSize(200, 300));
        // The one entry is the copy of the picture still shown; a refused file must not stay in
        // the staging folder.
        EXPECT_EQ(ImageTestSupport::entriesIn(state.stagingFolder()).size(), 1);
    }
}

TEST_F(ImageAnnotationStateTest, AddedLayersTakeTheirToolsGeometry)
{
    ImageAnnotationState &state = loaded();
    state.chooseTool(Tool::arrow);
    // A point near the lower left corner does not become the start as it is: x is raised from 0.02
    // to 0.05 and y lowered from 0.98 to 0.9. The end lies 0.2 to the right of the adjusted start.
    state.addLayer({0.02, 0.98});
    const auto *arrow = layers().last().as<Layer::Arrow>();
    ASSERT_TRUE(arrow);
    EXPECT_NEAR(arrow->start.x(), 0.05, 1e-9);
    EXPECT_NEAR(arrow->start.y(), 0.9, 1e-9);
    EXPECT_NEAR(arrow->end.x(), 0.25, 1e-9);
    EXPECT_EQ(state.selectedLayerIndex(), 0);
    EXPECT_EQ(state.canvasMode(), AnnotationCanvasMode::edit);

    state.chooseTool(Tool::rectangle);
    state.addLayer({0.5, 0.5});
    // The rectangle is 0.3 wide and centred on the point, so its left edge is 0.5 - 0.15 = 0.35.
    const QRectF middle = layers().last().as<Layer::Rectangle>()->rect;
    EXPECT_NEAR(middle.x(), 0.35, 1e-9);
    EXPECT_NEAR(middle.y(), 0.4, 1e-9);
    EXPECT_NEAR(middle.width(), 0.3, 1e-9);
    state.chooseTool(Tool::mosaic);
    state.addLayer({0.95, 0.95});
    // A mosaic may reach past the picture, here to 1.05; it is not pulled back inside.
    EXPECT_NEAR(layers().last().as<Layer::Mosaic>()->rect.right(), 1.05, 1e-9);

    // Badges count on from the largest, turned ones included.
    state.chooseTool(Tool::number);
    state.addToCentre();
    EXPECT_EQ(layers().last().as<Layer::Number>()->value, 1);
    state.addToCentre();
    state.addToCentre();
    // The badges are 1, 2 and 3 with the last selected. Deleting 3 leaves 2 as the largest, so the
    // next one is 3 again.
    state.deleteSelectedLayer();
    state.addToCentre();
    EXPECT_EQ(layers().last().as<Layer::Number>()->value, 3);
    // Turning wraps badge 3 in a transform. It must still be found by its base layer, or the next
    // badge would not be 4.
    state.rotateSelected();
    state.addToCentre();
    EXPECT_EQ(layers().last().baseLayer().as<Layer::Number>()->value, 4);

    // An empty text field gives the default text, then shows it.
    state.chooseTool(Tool::text);
    state.setText(QString());
    state.addToCentre();
    EXPECT_EQ(
        layers().last().as<Layer::Text>()->string, AppLocalization::string(QStringLiteral("annotation.text.default")));
    EXPECT_EQ(state.text(), layers().last().as<Layer::Text>()->string);
}

TEST_F(ImageAnnotationStateTest, DeletingKeepsASelectionInRange)
{
    ImageAnnotationState &state = loaded();
    for (int i = 0; i < 3; ++i)
        state.addToCentre();
    // The newest layer, index 2, is selected. After each deletion the selection moves to the new
    // last index, 1 and then 0, and is empty once no layer is left.
    state.deleteSelectedLayer();
    EXPECT_EQ(state.selectedLayerIndex(), 1);
    state.deleteSelectedLayer();
    state.deleteSelectedLayer();
    EXPECT_FALSE(state.selectedLayerIndex());
    EXPECT_TRUE(layers().isEmpty());
}

TEST_F(ImageAnnotationStateTest, SettingsRewriteOnlyLayersThatTakeThem)
{
    ImageAnnotationState &state = loaded();
    state.chooseTool(Tool::magnifier);
    state.addToCentre();
    // Gives the magnifier a transform first, so the zoom change has to rewrite the layer inside
    // it. The centre stays at (0.5, 0.5) because the movement is kept in the transform and not
    // added to the geometry.
    state.changeSelectedTransform([](AnnotationTransform &t) {
        t.translation = {0.1, 0.05};
        t.rotation = 0.5;
    });
    state.chooseZoom(3.0);
    const Layer &zoomed = layers().last();
    ASSERT_TRUE(zoomed.isTransformed());
    const auto *magnifier = zoomed.baseLayer().as<Layer::Magnifier>();
    EXPECT_EQ(magnifier->zoomScale, 3.0);
    EXPECT_EQ(magnifier->radius, 0.12);
    EXPECT_EQ(magnifier->center, QPointF(0.5, 0.5));
    EXPECT_EQ(zoomed.transform().rotation, 0.5);
    state.undo();
    // Undo changes the list, so the layer is fetched again instead of using the reference from
    // before. One undo takes back just the zoom; the layer and its selection remain.
    EXPECT_EQ(layers().last().baseLayer().as<Layer::Magnifier>()->zoomScale, 2.0);
    EXPECT_EQ(state.selectedLayerIndex(), 0);

    // A colour on a mosaic changes only the choice; a stroke with nothing selected only the setting.
    state.chooseTool(Tool::mosaic);
    state.addToCentre();
    const qsizetype steps = state.history().undoStack.size();
    state.chooseColor(AnnotationColorChoice::blue);
    EXPECT_EQ(state.colorChoice(), AnnotationColorChoice::blue);
    // An unchanged undo count shows that no layer was rewritten, since an edit to a layer would
    // have added a step.
    EXPECT_EQ(state.history().undoStack.size(), steps);
    state.chooseTool(Tool::arrow);
    state.chooseStroke(1.4);
    EXPECT_EQ(state.history().undoStack.size(), steps);
    state.addToCentre();
    // The new arrow takes up the stroke and the colour that were stored while no layer could use
    // them.
    EXPECT_EQ(layers().last().as<Layer::Arrow>()->strokeScale, 1.4);
    EXPECT_EQ(layers().last().as<Layer::Arrow>()->color, ImageAnnotationTools::uiColor(AnnotationColorChoice::blue));

    // The text button rewrites a selected text layer, spaces and all.
    state.chooseTool(Tool::text);
    // With no text layer selected the button adds one. That layer is then selected, so the next
    // press rewrites it.
    EXPECT_FALSE(state.textButtonUpdates());
    state.textButton();
    EXPECT_TRUE(state.textButtonUpdates());
    state.setText(QStringLiteral("   "));
    state.textButton();
    EXPECT_EQ(layers().last().as<Layer::Text>()->string, QStringLiteral("   "));
    // Three spaces count as text and are kept, whereas an empty string is replaced by the default.
    state.setText(QString());
    state.textButton();
    EXPECT_EQ(
        layers().last().as<Layer::Text>()->string, AppLocalization::string(QStringLiteral("annotation.text.default")));
}

TEST_F(ImageAnnotationStateTest, UndoRedoAndClearAll)
{
    ImageAnnotationState &state = loaded();
    state.addToCentre();
    state.undo();
    EXPECT_TRUE(layers().isEmpty());
    EXPECT_FALSE(state.selectedLayerIndex());
    EXPECT_EQ(state.history().redoStack.size(), 1);
    state.redoLast();
    state.addToCentre();
    state.addToCentre();
    // Clearing is a single step: one undo brings back the three layers together and selects the
    // last, index 2.
    state.clearAll();
    EXPECT_TRUE(layers().isEmpty());
    EXPECT_FALSE(state.selectedLayerIndex());
    state.undo();
    EXPECT_EQ(layers().size(), 3);
    EXPECT_EQ(state.selectedLayerIndex(), 2);
    // The undo before left a step to redo. Changing the selected layer's colour is a new edit,
    // which discards it.
    state.chooseColor(AnnotationColorChoice::green);
    EXPECT_TRUE(state.history().redoStack.isEmpty());
}

TEST_F(ImageAnnotationStateTest, CanvasDragsAreOneUndoStepAndButtonsClamp)
{
    ImageAnnotationState &state = loaded();
    state.setCanvasMode(AnnotationCanvasMode::add);
    state.chooseTool(Tool::rectangle);
    state.addToCentre();
    state.setCanvasMode(AnnotationCanvasMode::add);
    state.canvasSelected(std::nullopt);
    EXPECT_EQ(state.canvasMode(), AnnotationCanvasMode::add);
    state.canvasSelected(0);
    EXPECT_EQ(state.canvasMode(), AnnotationCanvasMode::edit);

    // A copy, since the live list changes below and the original layer is both the base of each
    // drag position and the value to return to.
    const QList<Layer> before = layers();
    const qsizetype steps = state.history().undoStack.size();
    // Each report gives the whole movement since the drag began, from 0.01 to 0.05, and not an
    // addition to the one before. The undo step is made when the drag ends.
    for (int i = 1; i <= 5; ++i)
        state.canvasChanged(0, Layer::transformed(before.first(), {{0.01 * i, 0}, 1, 0}));
    state.canvasEnded();
    EXPECT_EQ(state.history().undoStack.size(), steps + 1);
    state.canvasEnded();
    EXPECT_EQ(state.history().undoStack.size(), steps + 1) << "an end without a change adds nothing";
    // The list has one layer, so index 7 names none. The end that follows still adds a step, so
    // two undos are needed to return to the layer as it was before the drag.
    state.canvasChanged(7, before.first());
    state.canvasEnded();
    EXPECT_EQ(state.history().undoStack.size(), steps + 2);
    state.undo();
    state.undo();
    EXPECT_TRUE(layers().first().isSameValue(before.first()));

    // Each press turns by 15 degrees, so 24 make a full turn. The angle is expected as 2 pi and is
    // not wrapped back to zero.
    for (int i = 0; i < 24; ++i)
        state.rotateSelected();
    EXPECT_NEAR(layers().first().transform().rotation, 2 * M_PI, 1e-9);
    // Fourteen presses are enough to reach the lower limit of 0.15. The scale is then set back to
    // 1, from which twelve presses reach the upper limit of 5.
    for (int i = 0; i < 14; ++i)
        state.shrinkSelected();
    EXPECT_DOUBLE_EQ(layers().first().transform().scale, 0.15);
    state.changeSelectedTransform([](AnnotationTransform &t) { t.scale = 1; });
    for (int i = 0; i < 12; ++i)
        state.enlargeSelected();
    EXPECT_DOUBLE_EQ(layers().first().transform().scale, 5);
    const qsizetype atMost = state.history().undoStack.size();
    state.enlargeSelected();
    // A press at the upper limit still adds an undo step.
    EXPECT_EQ(state.history().undoStack.size(), atMost + 1);

    const QList<Layer> kept = layers();
    const int reset = state.canvasResetID();
    state.fitCanvas();
    // Fitting raises a counter and leaves the layers as they are, since it concerns the view and
    // not the picture.
    EXPECT_EQ(state.canvasResetID(), reset + 1);
    EXPECT_TRUE(layers().first().isSameValue(kept.first()));
}

TEST_F(ImageAnnotationStateTest, CanvasHeights)
{
    // The page values fit 65 per cent of the first size's height, 0.65 x 700 = 455, with a floor
    // that depends on the case: a very flat picture gets 220, and a low page gets 260 where 0.65 x
    // 300 would be 195.
    EXPECT_NEAR(ImageAnnotationState::pageCanvasHeight({800, 700}, {4000, 3000}), 455, 1e-9);
    EXPECT_NEAR(ImageAnnotationState::pageCanvasHeight({800, 700}, {1000, 100}), 220, 1e-9);
    EXPECT_NEAR(ImageAnnotationState::pageCanvasHeight({800, 300}, {1000, 1000}), 260, 1e-9);
    // The cover values fit the height less 415, as in 900 - 415 = 485, with a floor of 120 for low
    // windows.
    EXPECT_NEAR(ImageAnnotationState::coverCanvasHeight({1200, 900}), 485, 1e-9);
    EXPECT_NEAR(ImageAnnotationState::coverCanvasHeight({1200, 300}), 120, 1e-9);
}

TEST_F(ImageAnnotationStateTest, ExportsOnceRecordsAndKeepsAnEarlierResultOnFailure)
{
    ImageAnnotationState &idle = make();
    // Without a picture the call does nothing and no export begins.
    idle.exportImage();
    EXPECT_FALSE(idle.isExporting());

    // A phone photo turned by EXIF with a GPS position: exported upright and without metadata.
    const QString phone = ImageTestSupport::save(
        ImageTestSupport::quadrants({160, 100}), m_folder.filePath(QStringLiteral("phone.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(phone, 6);
    ImageAnnotationState &state = make();
    pick(state, phone);
    state.addToCentre();
    QSignalSpy done(&state, &ImageAnnotationState::exportFinished);
    state.exportImage();
    // The second call comes while the first export is still running and is ignored, so one file
    // and one history item are expected.
    state.exportImage();
    ASSERT_TRUE(done.wait(annotationStateWaitMs));
    ASSERT_TRUE(state.resultURL());
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()).size(), 1);
    EXPECT_EQ(QImage(*state.resultURL()).size(), QSize(100, 160));
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("image-annotation"));

    // Any edit clears the result; a failed export keeps the one before.
    exportAndWait(state);
    const std::optional<QString> earlier = state.resultURL();
    state.addToCentre();
    EXPECT_FALSE(state.resultURL());
    exportAndWait(state);
    const std::optional<QString> last = state.resultURL();
    // An export reads the staged copy from disk again, so removing it makes the next one fail. No
    // edit may come between, because an edit clears the result that is expected to survive.
    QFile::remove(*state.inputURL());
    exportAndWait(state);
    EXPECT_TRUE(state.error());
    EXPECT_EQ(state.resultURL(), last);
    (void)earlier;
}

TEST_F(ImageAnnotationStateTest, AFailedRecordStillShowsTheFileAndSaysNothing)
{
    ImageAnnotationState &state = loaded();
    state.addToCentre();
    // Set up after loading and before the export, so the file is written normally and only its
    // entry in the history fails.
    refuseHistoryWrites(historyPath());
    exportAndWait(state);
    EXPECT_FALSE(state.error());
    ASSERT_TRUE(state.resultURL());
    EXPECT_EQ(ImageTestSupport::entriesIn(outputs()), QStringList {QFileInfo(*state.resultURL()).fileName()});
}

TEST_F(ImageAnnotationStateTest, AFailedWriteShowsTheSystemsReason)
{
    // A folder without write permission (root writes there all the same), and one so deep that
    // no file name fits below it.
    const QString locked = m_folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QString deep = m_folder.path();
    // Each folder name has at most 200 characters, below the usual limit of 255 bytes for one
    // name, so it is the path as a whole that is too long.
    while (deep.size() < PATH_MAX - 60)
        deep += QLatin1Char('/') + QString(std::min(200, int(PATH_MAX - 60 - deep.size())), QLatin1Char('d'));
    const struct
    {
        QString folder;
        int error;
    } cases[] = {{locked, EACCES}, {deep, ENAMETOOLONG}};
    for (const auto &given : cases) {
        SCOPED_TRACE(given.error);
        // When the folder is writable after all, as it is for root, the export would succeed and
        // the case is skipped.
        if (given.error == EACCES && ::access(QFile::encodeName(locked).constData(), W_OK) == 0)
            continue;
        // Built by hand instead of through make(), because each case needs hooks that point to its
        // own folder.
        m_state = std::make_unique<ImageAnnotationState>(*m_history, std::nullopt,
            ImageAnnotationState::Hooks {[folder = given.folder] { return FileExportService(folder); }});
        pick(*m_state, picture(QStringLiteral("a.jpg")));
        m_state->addToCentre();
        exportAndWait(*m_state);
        ASSERT_TRUE(m_state->error());
        EXPECT_EQ(m_state->error()->kind(), ProcessingError::Kind::unableToWrite);
        // The detail starts with the operating system's text for the error number, so the check
        // holds in whatever language the system reports it.
        EXPECT_TRUE(m_state->error()->detail().startsWith(QString::fromLocal8Bit(std::strerror(given.error))));
        EXPECT_TRUE(ImageTestSupport::entriesIn(given.folder).isEmpty());
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ImageAnnotationStateTest, AnExportOutlivesItsScreen)
{
    ImageAnnotationState &state = loaded();
    state.addToCentre();
    // The path is copied now because the state that knows it is destroyed two lines on.
    const QString staging = state.stagingFolder();
    state.exportImage();
    // Destroys the state while its export is running. The export must still write its history
    // entry, and the staging folder with its input must disappear in the end.
    m_state.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_history->items().size() == 1; }, annotationStateWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(staging); }, annotationStateWaitMs));
}

} // namespace
