/*
 * Opens the annotation screen as a real widget and checks that what it shows and enables follows
 * the state behind it. Child widgets are found by object name, and clicks or accessibility actions
 * on them are compared with the values in view.state(). The photo picker is answered from a queue,
 * so no dialog has to be operated. Loads and exports finish in the background and are awaited
 * through the state's signals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <QAccessible>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/annotation/AnnotationEditorPanel.h"
#include "features/enhancement/annotation/AnnotationScrollView.h"
#include "features/enhancement/annotation/ImageAnnotationView.h"
#include "app/ToolDestinationRouter.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/components/PhotoPickerCard.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

// The longest time to wait for a load or an export, in milliseconds.
constexpr int annotationViewWaitMs = 60000;

class ImageAnnotationViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
    }
    void TearDown() override
    {
        // The view goes first, so that nothing new is started. Waiting for the pool does not run
        // the event loop, so qWaitFor then handles what the workers have posted.
        m_view.reset();
        BackgroundCall::sharedPool().waitForDone();
        (void)QTest::qWaitFor([] { return DesktopActivityRegistry::shared().count() == 0; }, annotationViewWaitMs);
    }
    // Replaces the view of an earlier call. The fixed size and show() give the widgets a real
    // layout, which the check of the canvas's fitted size needs.
    ImageAnnotationView &open(const std::optional<QString> &input = {})
    {
        ImageAnnotationState::Hooks hooks {
            [out = m_folder.filePath(QStringLiteral("out"))] { return FileExportService(out); }};
        m_view = std::make_unique<ImageAnnotationView>(*m_history, input, hooks);
        m_view->resize(900, 1000);
        m_view->show();
        return *m_view;
    }
    // Searches the whole tree below the view. A name that is missing, or belongs to a widget of
    // another type, fails the test with that name in the message and yields null.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = m_view->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    // Asks whether the widget would be visible if the view were, so the answer does not depend on
    // the window really being on the screen. Null counts as not shown.
    bool shown(QWidget *widget) const { return widget && widget->isVisibleTo(m_view.get()); }
    QString picture(const QString &name)
    {
        return ImageTestSupport::save(ImageTestSupport::photoLike({300, 200}, 4), m_folder.filePath(name), "jpeg");
    }
    void pick(const QString &path)
    {
        // The answer must be queued before choosePhoto() asks for it, and the spy must exist
        // before the load can finish.
        PhotoPickerDialog::queueAnswer({path});
        QSignalSpy done(&m_view->state(), &ImageAnnotationState::loadFinished);
        m_view->choosePhoto();
        ASSERT_TRUE(done.wait(annotationViewWaitMs));
    }

    std::unique_ptr<ImageAnnotationView> m_view;
};

TEST_F(ImageAnnotationViewTest, OpensOnTheHeroAndPickerAndTheRouterBuildsIt)
{
    ImageAnnotationView &view = open();
    EXPECT_EQ(
        find<PhotoPickerCard>(QStringLiteral("annotation-picker"))->titleText(), text("annotation.picker.select"));
    EXPECT_FALSE(shown(view.panel()));
    EXPECT_FALSE(shown(find(QStringLiteral("annotation-export"))));
    EXPECT_FALSE(shown(find(QStringLiteral("annotation-jump"))));

    QWidget *routed = ToolDestinationRouter::destination(QStringLiteral("image-annotation"), m_history.get(), nullptr);
    // The router may return the screen itself or a widget that contains it; both are accepted. It
    // was created without a parent, so the test deletes it.
    EXPECT_TRUE(qobject_cast<ImageAnnotationView *>(routed) || routed->findChild<ImageAnnotationView *>());
    delete routed;
}

TEST_F(ImageAnnotationViewTest, AFileThatIsNoPictureShowsNoCanvasAndNoMessage)
{
    const QString notes = m_folder.filePath(QStringLiteral("notes.jpg"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("text");
    // Closed explicitly, so the text is on disk before the view starts reading; the file object
    // itself lives until the end of the test.
    file.close();
    ImageAnnotationView &view = open(notes);
    QSignalSpy done(&view.state(), &ImageAnnotationState::loadFinished);
    ASSERT_TRUE(done.wait(annotationViewWaitMs));
    EXPECT_FALSE(shown(view.panel()));
    EXPECT_FALSE(view.errorView());
    // The picker already offers a replacement because the state keeps the URL of a file it was
    // opened with, even when that file cannot be decoded.
    EXPECT_EQ(
        find<PhotoPickerCard>(QStringLiteral("annotation-picker"))->titleText(), text("annotation.picker.replace"));
}

// A screen reader's toggle on a tool, stroke, zoom or size chip does what its click does.
TEST_F(ImageAnnotationViewTest, ChipsAccessibleTogglesDoWhatTheirClicksDo)
{
    ImageAnnotationView &view = open();
    pick(picture(QStringLiteral("a.jpg")));
    ASSERT_TRUE(shown(view.panel()));
    ImageAnnotationState &state = view.state();
    // The order matters: the stroke chip is tried with the rectangle tool, and the zoom and size
    // chips after the magnifier has been chosen. Each condition reads the live state through a
    // reference.
    const struct
    {
        QString chip;
        std::function<bool()> done;
    } cases[] = {
        {QStringLiteral("annotation-tool-") + ImageAnnotationTools::rawValue(ImageAnnotationTool::rectangle),
            [&state] { return state.tool() == ImageAnnotationTool::rectangle; }},
        {QStringLiteral("annotation-stroke-1.4"), [&state] { return state.strokeScale() == 1.4; }},
        {QStringLiteral("annotation-tool-") + ImageAnnotationTools::rawValue(ImageAnnotationTool::magnifier),
            [&state] { return state.tool() == ImageAnnotationTool::magnifier; }},
        {QStringLiteral("annotation-zoom-2.5"), [&state] { return state.magnifierZoom() == 2.5; }},
        {QStringLiteral("annotation-size-0.18"), [&state] { return state.magnifierRadius() == 0.18; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip.toStdString());
        // The value must not be set yet, otherwise the toggle could pass without doing anything.
        ASSERT_FALSE(c.done());
        // The chip is looked up inside the loop, after the case before it has changed the tool and
        // with it the controls on offer.
        QAccessibleInterface *chip = QAccessible::queryAccessibleInterface(find<QAbstractButton>(c.chip));
        ASSERT_TRUE(chip && chip->actionInterface());
        chip->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.done());
    }
}

TEST_F(ImageAnnotationViewTest, ControlsFollowTheStateAndExportingDisablesTheEditor)
{
    ImageAnnotationView &view = open();
    pick(picture(QStringLiteral("a.jpg")));
    ASSERT_TRUE(shown(view.panel()));
    // A picture alone is not enough for the export button; it appears below once a layer has been
    // added.
    EXPECT_FALSE(shown(find(QStringLiteral("annotation-export"))));
    EXPECT_FALSE(view.panel()->canvas()->fittedSize().isEmpty());

    // The magnifier's sizes, with the default highlighted.
    find<QAbstractButton>(
        QStringLiteral("annotation-tool-") + ImageAnnotationTools::rawValue(ImageAnnotationTool::magnifier))
        ->click();
    QStringList sizes;
    // The values are radii while the labels give diameters: 0.12 reads as 24% and 0.18 as 36%.
    for (const double value : ImageAnnotationState::sizeValues) {
        auto *size = find<QPushButton>(QStringLiteral("annotation-size-%1").arg(value));
        sizes.append(size->text());
        EXPECT_EQ(size->isChecked(), value == 0.12);
    }
    EXPECT_EQ(sizes,
        (QStringList {QStringLiteral("16%"), QStringLiteral("24%"), QStringLiteral("36%"), QStringLiteral("44%")}));

    find<QAbstractButton>(QStringLiteral("annotation-add-centre"))->click();
    EXPECT_TRUE(shown(find(QStringLiteral("annotation-export"))));
    EXPECT_TRUE(shown(find(QStringLiteral("annotation-selected-controls"))));
    // Full screen opens a cover with a second editor panel, which works on the same state as the
    // one on the page.
    find<QAbstractButton>(QStringLiteral("annotation-fullscreen"))->click();
    ASSERT_TRUE(view.cover());
    AnnotationEditorPanel *cover = view.cover()->panel();

    QSignalSpy exported(&view.state(), &ImageAnnotationState::exportFinished);
    // The checks that follow run before the event loop does, so the export cannot yet have been
    // reported as finished.
    view.state().exportImage();
    EXPECT_FALSE(find<PhotoPickerCard>(QStringLiteral("annotation-picker"))->isEnabled());
    EXPECT_FALSE(view.panel()->canvasSection()->isEnabled());
    EXPECT_FALSE(view.panel()->toolPanel()->isEnabled());
    EXPECT_FALSE(view.panel()->palette()->isEnabled());
    // The canvas in the cover stays enabled during an export, unlike the one on the page, while
    // the tools and the palette are disabled in both.
    EXPECT_TRUE(cover->canvasSection()->isEnabled());
    EXPECT_FALSE(cover->toolPanel()->isEnabled());
    EXPECT_FALSE(cover->palette()->isEnabled());
    ASSERT_TRUE(exported.wait(annotationViewWaitMs));
    EXPECT_TRUE(view.panel()->toolPanel()->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("annotation-result")));

    // Closing the cover window itself must also reset the state's full-screen flag.
    view.cover()->close();
    EXPECT_FALSE(view.state().isFullScreen());
}

} // namespace
