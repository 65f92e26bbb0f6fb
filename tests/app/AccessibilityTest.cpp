// The main window worked through its accessibility tree only, as a screen reader works it: every
// screen is reached through the accessible actions and the whole tree is read after each step.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "app/AppTaskModels.h"
#include "app/DesktopDestinations.h"
#include "app/ToolDestinationRouter.h"
#include "core/models/MacSidebarDestination.h"
#include "core/models/ToolCategory.h"
#include "core/models/ToolDefinition.h"
#include "features/home/MacDesktopRootView.h"
#include "features/home/MacSidebarItemButton.h"
#include "features/home/SidebarView.h"
#include "shared/photolibrary/AlbumSceneFilter.h"
#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "shared/photoreview/SceneAssetList.h"
#include "platform/image/ImageMetadata.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryAuthorization.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "support/EnglishDesktop.h"
#include "support/AccessibleTree.h"
#include "support/DrawnBarcodes.h"
#include "support/EventWait.h"
#include "support/SyntheticFace.h"

namespace {

class AccessibleWindow : public EnglishDesktop
{
protected:
    static void SetUpTestSuite() { AccessibleTree::activate(); }

    void TearDown() override
    {
        EnglishDesktop::TearDown();
        readEverything();
    }

    // Presses `widget` through its accessible action and lets the press land (a button's press
    // action clicks it a moment later).
    // Sets `landed` to whether the press clicked the button, which goes unclicked when it is
    // replaced before the click comes.
    void pressThroughTree(QWidget *widget, bool *landed = nullptr)
    {
        ASSERT_NE(widget, nullptr);
        const std::string name = widget->objectName().toStdString();
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(node, nullptr) << name;
        bool pressed = false;
        QPointer<QWidget> pressedWidget = widget;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QObject::connect(button, &QAbstractButton::clicked, button, [&pressed] { pressed = true; });
        else
            pressed = true;
        ASSERT_TRUE(widget->isEnabled()) << name;
        ASSERT_TRUE(AccessibleTree::press(node)) << name;
        // A button's press action clicks it a moment later, unless it goes first.
        ASSERT_TRUE(waitForEvent([&] { return pressed || !pressedWidget; })) << name;
        if (landed)
            *landed = pressed;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads the whole tree, then asks every interface met so far again, as a client holding
    // their paths does; none may be kept for an object or a row that is gone, and none may answer
    // a child outside its count.
    void readEverything()
    {
        remembered.add(AccessibleTree::walk(AccessibleTree::application()));
        const QStringList stale = remembered.askAgain();
        EXPECT_TRUE(stale.isEmpty()) << stale.join(QLatin1Char('\n')).toStdString();
        const QStringList faults = AccessibleTree::takeFaults();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    void openSidebarPage(const MacSidebarDestination &destination)
    {
        pressThroughTree(root->sidebar()->row(destination));
        readEverything();
    }

    // Every tool of `categories` opened from All Tools through the tree, the tree read on each screen.
    // The tools are opened in two tests, so that each stays short.
    void openEveryToolThroughTheTree(std::initializer_list<ToolCategory> categories)
    {
        int opened = 0;
        for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
            if (std::find(categories.begin(), categories.end(), tool.category) == categories.end())
                continue;
            SCOPED_TRACE(tool.id.toStdString());
            pressThroughTree(root->sidebar()->row(MacSidebarDestination::Kind::allTools));
            pressThroughTree(root->findChild<QWidget *>(QStringLiteral("tool-card.") + tool.id));
            ASSERT_EQ(root->activeToolID().value_or(QString()), tool.id);
            readEverything();
            ++opened;
        }
        EXPECT_GT(opened, 0);
        openSidebarPage(MacSidebarDestination::Kind::allTools);
    }

    AccessibleTree::Remembered remembered;
};

} // namespace

// Each scene of the photo library overview pressed in turn, each shown with its rows, and left.
TEST_F(AccessibleWindow, PhotoOverviewScenesPressedThroughTheTree)
{
    // Rows for the scenes that read their pictures: screenshots, codes and selfies.
    const QString library = PhotoLibrary::folder();
    ASSERT_TRUE(QDir().mkpath(library));
    for (int i = 0; i < 3; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 60, 200, 200));
        ASSERT_TRUE(image.save(library + QStringLiteral("/Screenshot_2024010%1_100000.png").arg(i + 1)));
        ASSERT_TRUE(DrawnBarcodes::qrCode(QStringLiteral("code %1").arg(i), 240)
                        .save(library + QStringLiteral("/code-%1.png").arg(i)));
        const QString selfie = library + QStringLiteral("/selfie-%1.jpg").arg(i);
        ASSERT_TRUE(image.save(selfie));
        auto metadata = ImageMetadata::read(selfie);
        ASSERT_TRUE(metadata.has_value());
        ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Photo.LensModel"), QStringLiteral("front camera")));
        ASSERT_TRUE(metadata->writeTo(selfie));
    }
    PhotoLibraryAuthorization::storeAnswer(true);
    root->openTool(QString::fromLatin1(PhotoLibraryOverviewView::toolID));
    auto *overview = root->findChild<PhotoLibraryOverviewView *>();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(waitForEvent([&] { return !overview->isLoadingLibrary(); }));
    readEverything();
    for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases) {
        SCOPED_TRACE(AlbumSceneFilters::rawValue(filter).toStdString());
        QWidget *card = overview->findChild<QWidget *>(QStringLiteral("scene-") + AlbumSceneFilters::rawValue(filter));
        ASSERT_NE(card, nullptr);
        pressThroughTree(card->findChild<QAbstractButton *>(QStringLiteral("scene-link")));
        ASSERT_NE(overview->openedScene(), nullptr);
        readEverything();
        auto *scene = qobject_cast<AlbumSceneCleanupView *>(overview->openedScene());
        ASSERT_NE(scene, nullptr);
        const auto settled = [&] { return !scene->controller().isBusy() && !root->isToolWaiting(); };
        ASSERT_TRUE(waitForEvent(settled));
        // The start button is made again as the scene changes, which can drop a press through
        // the tree (it clicks a moment later): pressed again until it lands.
        const auto finished = [&] { return settled() && scene->controller().scanProgress().isFinished(); };
        const auto start = [&] {
            auto *button = scene->findChild<QAbstractButton *>(QStringLiteral("photo-analysis-primary"));
            return button && button->isVisible() && button->isEnabled() ? button : nullptr;
        };
        for (int tries = 0; tries < 5; ++tries) {
            ASSERT_TRUE(waitForEvent([&] { return finished() || (settled() && start()); }));
            if (finished())
                break;
            bool landed = false;
            pressThroughTree(start(), &landed);
            if (landed) {
                ASSERT_TRUE(waitForEvent(finished));
            }
        }
        EXPECT_TRUE(scene->controller().scanProgress().isFinished());
        readEverything();
        // Each row's preview opened and closed; then the first row chosen and moved to the
        // trash, so its parts go while the list stays.
        auto *rows = scene->findChild<SceneAssetList *>();
        ASSERT_NE(rows, nullptr);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rows);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->childCount(); ++i) {
            if (list->child(i)->role() == QAccessible::CheckBox)
                continue;
            AccessibleTree::press(list->child(i));
            QCoreApplication::processEvents();
            readEverything();
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QStringLiteral("photo-asset-preview") && window->isVisible())
                    window->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            readEverything();
        }
        if (list->childCount() > 0) {
            QAccessibleInterface *choose = list->child(1);
            ASSERT_EQ(choose->role(), QAccessible::CheckBox);
            AccessibleTree::press(choose);
            QCoreApplication::processEvents();
            readEverything();
            const int before = list->childCount();
            MessageBoxes::queueAnswer(QMessageBox::Yes);
            pressThroughTree(scene->findChild<QAbstractButton *>(QStringLiteral("album-scene-delete")));
            ASSERT_TRUE(waitForEvent(settled));
            MessageBoxes::takeAnsweredBoxes();
            QCoreApplication::processEvents();
            EXPECT_EQ(list->childCount(), before - 2);
            readEverything();
        }
        pressThroughTree(overview->openedScene()->findChild<QAbstractButton *>(QStringLiteral("album-scene-back")));
        readEverything();
    }
}

TEST_F(AccessibleWindow, EverySidebarPageOpenedThroughTheTree)
{
    int opened = 0;
    for (const MacSidebarDestination &destination : sidebarDestinations()) {
        SCOPED_TRACE(destination.rawString().toStdString());
        // A category without tools of this release has no row.
        if (!root->sidebar()->row(destination))
            continue;
        openSidebarPage(destination);
        ++opened;
    }
    EXPECT_GE(opened, 6);
}

TEST_F(AccessibleWindow, EveryDocumentAndImageToolOpenedThroughTheTree)
{
    openEveryToolThroughTheTree({ToolCategory::documents, ToolCategory::enhancement});
}

TEST_F(AccessibleWindow, EveryOrganizingFileAndHealthToolOpenedThroughTheTree)
{
    openEveryToolThroughTheTree({ToolCategory::organization, ToolCategory::conversion, ToolCategory::health});
}

// The tools whose canvas speaks a value, each with a picture loaded through the tree, read, and left.
TEST_F(AccessibleWindow, CanvasToolsWithAPictureReadAndLeftThroughTheTree)
{
    struct Case
    {
        const char *tool;
        const char *picker;
        const char *canvas;
        bool photoPicker;
    };
    const QString library = PhotoLibrary::folder();
    ASSERT_TRUE(QDir().mkpath(library));
    const QString picture = library + QStringLiteral("/portrait.jpg");
    ASSERT_TRUE(SyntheticFace::portrait(480).save(picture, "JPEG"));
    for (const Case &c : {Case {"smart-erase", "选择图片", "SmartEraseScrollView", true},
             Case {"image-annotation", "annotation-picker", "AnnotationScrollView", true},
             Case {"portrait-retouch", "mac-import-files", "PortraitStudioScrollCanvas", false}}) {
        SCOPED_TRACE(c.tool);
        root->openTool(QString::fromLatin1(c.tool));
        QCoreApplication::processEvents();
        if (c.photoPicker)
            PhotoPickerDialog::queueAnswer({picture});
        else
            FileDialogs::queueFilesAnswer({picture});
        pressThroughTree(root->findChild<QWidget *>(QString::fromUtf8(c.picker)));
        const auto canvas = [&]() -> QWidget * {
            for (QWidget *widget : root->findChildren<QWidget *>()) {
                if (widget->inherits(c.canvas) && widget->isVisible())
                    return widget;
            }
            return nullptr;
        };
        ASSERT_TRUE(waitForEvent([&] { return canvas() != nullptr; }));
        QCoreApplication::processEvents();
        readEverything();
        // Left through the sidebar, the canvas going while the tree is read.
        openSidebarPage(MacSidebarDestination::Kind::allTools);
        EXPECT_EQ(canvas(), nullptr);
    }
}

// Every screen a person reaches, read for what a screen reader user could not work.
TEST_F(AccessibleWindow, EveryScreenCanBeWorkedByAScreenReader)
{
    QStringList found;
    const auto check = [&](const QString &screen) {
        for (const QString &fault : AccessibleTree::faults(root.get()))
            found << screen + QStringLiteral(": ") + fault;
    };
    for (const MacSidebarDestination &destination : sidebarDestinations()) {
        root->selectDestination(destination);
        QCoreApplication::processEvents();
        check(destination.rawString());
    }
    // The search field's buttons, the clear button with a text.
    root->sidebar()->searchField()->setText(QStringLiteral("pdf"));
    check(QStringLiteral("search"));
    root->sidebar()->searchField()->clear();
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        root->openTool(tool.id);
        QCoreApplication::processEvents();
        check(tool.id);
        root->closeTool();
    }
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.size() << " faults:\n" << found.join(QLatin1Char('\n')).toStdString();
}

// Fields, sliders and buttons that show only once a file is picked are named for a screen
// reader as the screen is built.
TEST_F(AccessibleWindow, ControlsShownWithAFileAreNamed)
{
    const std::pair<const char *, const char *> controls[] {
        {"pdf-merge-split", "pdf-merge-range-field"},
        {"pdf-signature-watermark", "pdf-stamp-text"},
        {"pdf-signature-watermark", "pdf-stamp-size"},
        {"pdf-signature-watermark", "pdf-stamp-opacity"},
        {"pdf-signature-watermark", "pdf-stamp-preview-previous"},
        {"pdf-signature-watermark", "pdf-stamp-preview-next"},
        {"scan-id", "scan-id-watermark-text"},
        {"scan-id", "scan-id-custom-mm"},
    };
    for (const auto &[tool, name] : controls) {
        SCOPED_TRACE(name);
        root->openTool(QString::fromLatin1(tool));
        QCoreApplication::processEvents();
        auto *control = root->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(AccessibleTree::name(node).isEmpty());
        root->closeTool();
    }
}
