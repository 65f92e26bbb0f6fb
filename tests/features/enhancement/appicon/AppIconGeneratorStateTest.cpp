/*
 * Drives the icon generator screen through its state object and checks both the state and the
 * widgets that follow it. The fixture gives the view a package root in a temporary folder and a
 * hook that can make a run fail on demand. A typical test loads a picture, generates, waits for
 * the finish signal, then compares state, visible widgets, history and the folders on disk.
 * Generation ends asynchronously, so results may be read only after that signal, and teardown
 * waits for background work to drain.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/appicon/AppIconGeneratorView.h"
#include "app/ToolDestinationRouter.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

namespace {

// An upper limit, not a delay: each wait returns as soon as its condition holds.
constexpr int appIconGeneratorStateWaitMs = 60000;

class AppIconGeneratorStateTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The root has to exist before the view is built, because the hooks that carry it are
        // handed over in the constructor.
        QDir(m_folder.path()).mkpath(QStringLiteral("packages"));
        AppIconGeneratorState::Hooks hooks;
        hooks.packageRoot = m_folder.filePath(QStringLiteral("packages"));
        // The lambda holds its own share of the flag, so the flag lives as long as any copy of the
        // hook. Tests flip it between runs to make the next one fail.
        hooks.afterFolderCreated = [block = m_block](const QString &folder) {
            if (*block) {
                QFile file(QDir(folder).filePath(QStringLiteral("AppIcon.iconset")));
                file.open(QIODevice::WriteOnly);
            }
        };
        m_view = std::make_unique<AppIconGeneratorView>(*m_history, hooks);
        m_view->resize(900, 1200);
        m_view->show();
    }
    void TearDown() override
    {
        // The view goes first so that it can start nothing new; then the pool drains. The last
        // wait also processes events, which lets activities that end through the event loop leave
        // the registry.
        m_view.reset();
        BackgroundCall::sharedPool().waitForDone();
        (void)QTest::qWaitFor(
            [] { return DesktopActivityRegistry::shared().count() == 0; }, appIconGeneratorStateWaitMs);
    }
    AppIconGeneratorState &state() { return m_view->state(); }
    QString picture(const QString &name, const QSize &size, const char *format = "png")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        return ImageTestSupport::save(image, m_folder.filePath(name), format);
    }
    void generate()
    {
        // The spy is connected before the run starts. Its wait counts only signals that arrive
        // while waiting, so this relies on the finish being delivered through the event loop.
        QSignalSpy done(&state(), &AppIconGeneratorState::generationFinished);
        state().generateIcons();
        ASSERT_TRUE(done.wait(appIconGeneratorStateWaitMs));
    }
    bool shown(const char *name) const
    {
        QWidget *widget = m_view->findChild<QWidget *>(QString::fromLatin1(name));
        // Visibility is judged relative to the view, so a widget hidden by a parent inside it
        // counts as not shown. An absent widget does too.
        return widget && widget->isVisibleTo(m_view.get());
    }

    std::shared_ptr<bool> m_block = std::make_shared<bool>(false);
    std::unique_ptr<AppIconGeneratorView> m_view;
};

TEST_F(AppIconGeneratorStateTest, RunsRecordAFolderAndSettingsClearTheResult)
{
    EXPECT_TRUE(shown("app-icon-drop-zone"));
    EXPECT_FALSE(shown("app-icon-generate"));
    // Without a loaded picture the call must do nothing, not even enter the processing state.
    state().generateIcons();
    EXPECT_FALSE(state().isProcessing());

    state().loadImage(picture(QStringLiteral("Icon.png"), {64, 64}));
    EXPECT_EQ(state().imageName(), QStringLiteral("Icon.png"));
    EXPECT_TRUE(shown("app-icon-generate"));
    EXPECT_FALSE(shown("app-icon-drop-zone"));
    generate();
    ASSERT_TRUE(state().generatedURL());
    EXPECT_TRUE(shown("app-icon-result"));
    // This copy is kept to the end of the test, where it names the items to delete.
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().filePath, *state().generatedURL());
    EXPECT_EQ(items.first().toolID, QStringLiteral("app-icon-generator"));

    // A failed second run shows its error beside the earlier result.
    *m_block = true;
    generate();
    ASSERT_TRUE(state().error());
    // Formatting with an empty argument leaves the fixed part of the message, so the prefix can be
    // compared without knowing the detail that follows it.
    EXPECT_TRUE(state().error()->errorDescription().startsWith(
        AppLocalization::format(QStringLiteral("app-icon.generate-failed.format"), {QString()})));
    EXPECT_TRUE(state().generatedURL());
    EXPECT_TRUE(shown("app-icon-result") && shown("app-icon-error"));
    {
        // The error is told in the language of the moment it is read.
        const QString language = AppLocalization::currentLanguageCode();
        const QString english = state().error()->errorDescription();
        // The starting language has to be something other than German, or the texts would not
        // differ. It is put back afterwards so that later checks see the former language.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
        EXPECT_NE(state().error()->errorDescription(), english);
        EXPECT_TRUE(state().error()->errorDescription().startsWith(
            AppLocalization::format(QStringLiteral("app-icon.generate-failed.format"), {QString()})));
        Settings::standard().setValue(AppLocalization::languageSettingKey, language);
    }
    // Two runs but one folder: the failed run removed its own and left the first package alone.
    EXPECT_EQ(
        QDir(m_folder.filePath(QStringLiteral("packages"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // A flag change takes the result away for good; loading clears result and error.
    IconGenerationOptions options = state().options();
    options.generateMacOS = false;
    state().setOptions(options);
    EXPECT_FALSE(state().generatedURL());
    // Going back to the options the package was made with does not bring the result back, so
    // clearing does not depend on comparing option values.
    options.generateMacOS = true;
    state().setOptions(options);
    EXPECT_FALSE(state().generatedURL());
    state().loadImage(picture(QStringLiteral("b.png"), {32, 32}));
    EXPECT_FALSE(state().error());

    // The history deletes a package with its files.
    const QString folder = items.first().filePath;
    // Proves that the folder exists beforehand; otherwise the check after the deletion would pass
    // for the wrong reason.
    ASSERT_TRUE(QFileInfo(folder).isDir());
    m_history->deleteItems(items);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(AppIconGeneratorStateTest, APackageTheHistoryCannotListIsStillShownWithoutAWord)
{
    state().loadImage(picture(QStringLiteral("a.png"), {32, 32}));
    // Writes are refused only after the picture has loaded, so the run itself succeeds and just
    // the history entry fails.
    refuseHistoryWrites(m_folder.filePath(QStringLiteral("history.sqlite")));
    generate();
    ASSERT_TRUE(state().generatedURL());
    EXPECT_TRUE(QFileInfo(*state().generatedURL()).isDir());
    EXPECT_FALSE(state().error());
    EXPECT_EQ(
        QDir(m_folder.filePath(QStringLiteral("packages"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(AppIconGeneratorStateTest, PicturesAreReadAsStoredAndNonPicturesKeepTheEarlierOne)
{
    const QString turned = ImageTestSupport::save(
        ImageTestSupport::quadrants({400, 300}), m_folder.filePath(QStringLiteral("turned.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(turned, 6);
    state().loadImage(turned);
    // The size must be the stored 400 by 300. A reader that applied a quarter turn from the
    // metadata would report 300 by 400.
    EXPECT_EQ(state().imageWidth(), 400);
    EXPECT_EQ(state().imageHeight(), 300);

    const QString notes = m_folder.filePath(QStringLiteral("notes.png"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is text, so the picture has to be judged by its bytes.
    file.write("<b>not</b> a picture");
    file.close();
    state().loadImage(notes);
    EXPECT_EQ(state().error(), PickedImageLoader::notAPicture(notes));
    EXPECT_EQ(m_view->findChild<QLabel *>(QStringLiteral("app-icon-error-text"))->text(),
        PickedImageLoader::notAPicture(notes).errorDescription());
    // Still the width of turned.jpg: a failed load reports its error without dropping the picture
    // already there.
    EXPECT_EQ(state().imageWidth(), 400);
    // Plain text makes the label show any markup in a message literally instead of rendering it.
    EXPECT_EQ(m_view->findChild<QLabel *>(QStringLiteral("app-icon-error-text"))->textFormat(), Qt::PlainText);

    struct Case
    {
        QSize size;
        bool warns;
    };
    // Both sides must reach 1024. 2048x512 has exactly as many pixels as 1024x1024 yet still
    // warns, so the pixel count is not the measure, and one missing row is enough to warn.
    for (const Case c : {Case {{1024, 1023}, true}, Case {{2048, 512}, true}, Case {{1024, 1024}, false}}) {
        state().loadImage(picture(QStringLiteral("p%1x%2.png").arg(c.size.width()).arg(c.size.height()), c.size));
        EXPECT_EQ(state().isLowResolution(), c.warns) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(shown("app-icon-warning"), c.warns);
    }
}

TEST_F(AppIconGeneratorStateTest, DropsTakeOnlyTheFirstLocalFile)
{
    const QString first = picture(QStringLiteral("first.png"), {40, 40});
    const QString second = picture(QStringLiteral("second.png"), {50, 50});
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    EXPECT_TRUE(state().drop(two));
    EXPECT_EQ(state().imageName(), QStringLiteral("first.png"));

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("http://127.0.0.1/icon.png"))});
    // The return value says that the drop was accepted, not that a picture was loaded: a remote
    // address is taken but changes nothing.
    EXPECT_TRUE(state().drop(remote));
    EXPECT_EQ(state().imageName(), QStringLiteral("first.png"));

    QMimeData data;
    // Raw image data without a file behaves the same way, and silently: the earlier picture stays
    // and no error appears.
    data.setImageData(QImage(10, 10, QImage::Format_RGB32));
    EXPECT_TRUE(state().drop(data));
    EXPECT_EQ(state().imageName(), QStringLiteral("first.png"));
    EXPECT_FALSE(state().error());

    QMimeData nothing;
    // Only a drop that carries neither addresses nor image data is refused here.
    EXPECT_FALSE(state().drop(nothing));

    QWidget *routed
        = ToolDestinationRouter::destination(QStringLiteral("app-icon-generator"), m_history.get(), nullptr);
    // The router may return the view itself or a widget that contains it; either will do.
    EXPECT_TRUE(qobject_cast<AppIconGeneratorView *>(routed) || routed->findChild<AppIconGeneratorView *>());
    // The destination was created without a parent, so the test has to delete it.
    delete routed;
}

} // namespace

TEST_F(AppIconGeneratorStateTest, TheDropZonesPressOpensADialogTitledForChoosingTheIcon)
{
    // The press goes through the accessibility interface, which also proves that the zone offers a
    // name and an action there.
    QAccessibleInterface *zone
        = QAccessible::queryAccessibleInterface(m_view->findChild<QWidget *>(QStringLiteral("app-icon-drop-zone")));
    ASSERT_TRUE(zone && zone->actionInterface());
    EXPECT_EQ(zone->text(QAccessible::Name), AppLocalization::string(QStringLiteral("app-icon.drop.title")));
    zone->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The dialog is looked up anew on each poll because it may not exist yet right after
            // the press.
            dialog = m_view->findChild<QFileDialog *>(QStringLiteral("files-dialog"));
            return dialog && dialog->isVisible();
        },
        appIconGeneratorStateWaitMs));
    EXPECT_EQ(dialog->windowTitle(), AppLocalization::string(QStringLiteral("app-icon.picker.title")));
    EXPECT_NE(dialog->windowTitle(), AppLocalization::string(QStringLiteral("app-icon.drop.title")));
    // Closes the dialog before teardown destroys the view that contains it.
    dialog->reject();
}
