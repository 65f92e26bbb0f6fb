// The desktop stand-ins: the share actions, the answerable dialogs and the in-app preview.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "platform/ui/DesktopShare.h"
#include "platform/ui/DesktopShareMenu.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MediaPlayerView.h"
#include "platform/ui/MediaPlayers.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PdfPagesView.h"
#include "platform/ui/PopupMenuAccessibility.h"
#include "platform/ui/QuickLookPreview.h"
#include "platform/ui/SystemSymbols.h"
#include "support/LayoutSettling.h"
#include "support/LimitedRerun.h"
#include "support/OpenedUrls.h"
#include "support/TestEnvironment.h"

namespace {

QString writeUiFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
    return path;
}

constexpr QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;

DesktopShareMenu::Texts texts()
{
    return {QStringLiteral("Copy"), QStringLiteral("Email"), QStringLiteral("Open"), QStringLiteral("Reveal"),
        QStringLiteral("No mail"), QStringLiteral("No mail program"), QStringLiteral("Refused"),
        QStringLiteral("Not opened"), QStringLiteral("Save to"), QStringLiteral("Not saved"),
        QStringLiteral("No copy made"), QStringLiteral("Saved"),
        [](const QStringList &paths) { return QStringLiteral("Saved as ") + paths.join(QLatin1Char(';')); }};
}

QuickLookPreview::Texts previewTexts()
{
    return {{QStringLiteral("Play"), QStringLiteral("Pause"), QStringLiteral("Position")}, QLocale::c(),
        [](int number) { return QStringLiteral("Page %1 is too large").arg(number); }};
}

} // namespace

TEST(DesktopShare, PutsTheFilesOnTheClipboardAsUrlsAndAsAFileManagerCopy)
{
    QTemporaryDir dir;
    const QString a = writeUiFile(dir.filePath(QStringLiteral("a b.png")), "a");
    const QString c = writeUiFile(dir.filePath(QStringLiteral("c.pdf")), "c");
    DesktopShare::copyToClipboard({a, c});
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), (QList<QUrl> {QUrl::fromLocalFile(a), QUrl::fromLocalFile(c)}));
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
        "copy\n" + QUrl::fromLocalFile(a).toEncoded() + "\n" + QUrl::fromLocalFile(c).toEncoded());
    EXPECT_EQ(data->text(), a + QLatin1Char('\n') + c);
}

TEST(DesktopShare, AttachesEveryFileAsItsOwnArgument)
{
    const QString odd = QStringLiteral("/tmp/it's \"quoted\" $(x).pdf");
    EXPECT_EQ(DesktopShare::emailArguments({QStringLiteral("/tmp/a.png"), odd}),
        (QStringList {QStringLiteral("--attach"), QStringLiteral("/tmp/a.png"), QStringLiteral("--attach"), odd}));
    EXPECT_EQ(DesktopShare::emailProgram, QStringLiteral("xdg-email"));
}

struct OpenCase
{
    const char *name;
    QByteArray contents;
    bool executable;
    bool safe;
};

class OpeningFiles : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P(OpeningFiles, RefusesWhatCouldRun)
{
    QTemporaryDir dir;
    const OpenCase &c = GetParam();
    const QString path = writeUiFile(
        dir.filePath(QLatin1String(c.name)), c.contents, c.executable ? readWrite | QFile::ExeOwner : readWrite);
    EXPECT_EQ(DesktopShare::isSafeToOpen(path), c.safe) << c.name;

    OpenedUrls opened;
    EXPECT_EQ(DesktopShare::openWithDefaultApplication(path), c.safe);
    EXPECT_EQ(opened.urls.size(), c.safe ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, OpeningFiles,
    ::testing::Values(OpenCase {"report.pdf", "%PDF-1.4\n", false, true},
        OpenCase {"notes.txt", "hello\n", false, true}, OpenCase {"photo.PNG", "\x89PNG\r\n", false, true},
        OpenCase {"report.pdf", "%PDF-1.4\n", true, false},
        OpenCase {"launcher.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, false},
        OpenCase {"Launcher.DESKTOP", "[Desktop Entry]\n", false, false},
        OpenCase {"run.sh", "echo hi\n", false, false}, OpenCase {"tool.py", "print(1)\n", false, false},
        OpenCase {"result.txt", "#!/bin/sh\necho hi\n", false, false},
        OpenCase {"setup.exe", "MZ\x90\x00", false, false},
        OpenCase {"program",
            "\x7f"
            "ELF\x02\x01\x01",
            false, false}));

TEST(DesktopShare, JudgesALinkByWhatItPointsTo)
{
    QTemporaryDir dir;
    const QString script = writeUiFile(dir.filePath(QStringLiteral("script.sh")), "echo hi\n");
    const QString link = dir.filePath(QStringLiteral("innocent.pdf"));
    ASSERT_TRUE(QFile::link(script, link));
    EXPECT_FALSE(DesktopShare::isSafeToOpen(link));
    EXPECT_FALSE(DesktopShare::isSafeToOpen(dir.path()));
    EXPECT_FALSE(DesktopShare::isSafeToOpen(dir.filePath(QStringLiteral("missing.pdf"))));
}

TEST(DesktopShareMenu, CopiesFromItsMenuAndExplainsARefusal)
{
    QTemporaryDir dir;
    const QString pdf = writeUiFile(dir.filePath(QStringLiteral("a.pdf")), "%PDF-1.4\n");
    const QString script = writeUiFile(dir.filePath(QStringLiteral("b.sh")), "echo hi\n");
    DesktopShareMenu menu({pdf, script}, texts());
    EXPECT_EQ(menu.findChild<QAction *>(QStringLiteral("share-copy")), menu.copyAction());
    menu.copyAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().size(), 2);

    OpenedUrls opened;
    MessageBoxes::takeAnsweredBoxes();
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    menu.openAction()->trigger();
    EXPECT_EQ(opened.urls, QList<QUrl> {QUrl::fromLocalFile(pdf)});
    const QList<MessageBoxes::Shown> shown = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, QStringLiteral("Refused"));
    EXPECT_EQ(MessageBoxes::queuedAnswerCount(), 0);
}

// Saving copies a file or a whole folder into the chosen folder, never over what is there.
TEST(DesktopShareMenu, SavesCopiesOfFilesAndFoldersIntoTheChosenFolder)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("AppIcon.appiconset"));
    QDir().mkpath(package + QStringLiteral("/sub"));
    writeUiFile(package + QStringLiteral("/icon-1024.png"), "png");
    writeUiFile(package + QStringLiteral("/sub/Contents.json"), "{}");
    const QString gif = writeUiFile(dir.filePath(QStringLiteral("clip.gif")), "GIF89a");
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    writeUiFile(chosen + QStringLiteral("/clip.gif"), "already here");

    DesktopShareMenu menu({package, gif}, texts());
    EXPECT_EQ(menu.findChild<QAction *>(QStringLiteral("share-save")), menu.saveAction());
    MessageBoxes::takeAnsweredBoxes();
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    FileDialogs::queueFolderAnswer(chosen);
    menu.saveAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBoxes::queuedAnswerCount() == 0; }, TestEnvironment::eventWaitMs));
    ASSERT_TRUE(QFile::exists(chosen + QStringLiteral("/clip 2.gif")));
    // The success says where the copies went.
    const QList<MessageBoxes::Shown> saved = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().title, QStringLiteral("Saved"));
    EXPECT_EQ(saved.first().text,
        QStringLiteral("Saved as %1/AppIcon.appiconset;%1/clip 2.gif").arg(QDir(chosen).absolutePath()));
    QFile kept(chosen + QStringLiteral("/clip.gif"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "already here");
    QFile nested(chosen + QStringLiteral("/AppIcon.appiconset/sub/Contents.json"));
    ASSERT_TRUE(nested.open(QIODevice::ReadOnly));
    EXPECT_EQ(nested.readAll(), "{}");
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/AppIcon.appiconset/icon-1024.png")));
    EXPECT_TRUE(QDir(chosen)
                    .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                    .filter(QStringLiteral(".part"))
                    .isEmpty());

    // The same folder again takes the next free name; a folder that is gone is said.
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    FileDialogs::queueFolderAnswer(chosen);
    menu.saveAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBoxes::queuedAnswerCount() == 0; }, TestEnvironment::eventWaitMs));
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/AppIcon 2.appiconset/sub/Contents.json")));
    MessageBoxes::takeAnsweredBoxes();
    MessageBoxes::queueAnswer(QMessageBox::Ok);
    FileDialogs::queueFolderAnswer(dir.filePath(QStringLiteral("gone")));
    menu.saveAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return MessageBoxes::queuedAnswerCount() == 0; }, TestEnvironment::eventWaitMs));
    const QList<MessageBoxes::Shown> shown = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, QStringLiteral("Not saved"));
}

// An open menu is found from the application's accessible, its items named and pressable.
TEST(DesktopShareMenu, AnOpenMenuIsInTheAccessibleTreeWithItsNamedItems)
{
    PopupMenuAccessibility::install();
    QTemporaryDir dir;
    const QString pdf = writeUiFile(dir.filePath(QStringLiteral("a.pdf")), "%PDF-1.4\n");
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *menu = new DesktopShareMenu({pdf}, texts(), &window);
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const auto menuInTree = [application, menu]() -> QAccessibleInterface * {
        for (int index = 0; index < application->childCount(); ++index) {
            QAccessibleInterface *child = application->child(index);
            if (child && child->object() == menu) {
                EXPECT_EQ(application->indexOfChild(child), index);
                return child;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(menuInTree(), nullptr);
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAccessibleInterface *shown = menuInTree();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->role(), QAccessible::PopupMenu);
    QStringList names;
    for (int index = 0; index < shown->childCount(); ++index) {
        QAccessibleInterface *item = shown->child(index);
        if (item->role() != QAccessible::MenuItem)
            continue;
        names.append(item->text(QAccessible::Name));
        ASSERT_NE(item->actionInterface(), nullptr);
        EXPECT_TRUE(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    EXPECT_EQ(names,
        QStringList({QStringLiteral("Copy"), QStringLiteral("Email"), QStringLiteral("Open"), QStringLiteral("Save to"),
            QStringLiteral("Reveal")}));
    menu->close();
    EXPECT_EQ(menuInTree(), nullptr);
}

TEST(DesktopShareMenu, WithoutFilesOffersNothing)
{
    DesktopShareMenu menu({}, texts());
    for (QAction *action :
        {menu.copyAction(), menu.emailAction(), menu.openAction(), menu.saveAction(), menu.revealAction()})
        EXPECT_FALSE(action->isEnabled());
}

TEST(SystemSymbols, EveryNamedSymbolDrawsFromTheBundledTheme)
{
    SystemSymbols::useBundledTheme();
    const QStringList symbols = SystemSymbols::knownSymbols();
    ASSERT_FALSE(symbols.isEmpty());
    for (const QString &symbol : symbols) {
        EXPECT_FALSE(SystemSymbols::icon(symbol).isNull()) << symbol.toStdString();
        const QImage drawn = SystemSymbols::tinted(symbol, 16, Qt::black).toImage();
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << symbol.toStdString();
    }
    EXPECT_TRUE(SystemSymbols::icon(QStringLiteral("no.such.symbol")).isNull());
}

namespace {

// The open file dialog named `name`, once it shows.
QFileDialog *shownDialog(const QString &name)
{
    QFileDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(widget);
                if (dialog && dialog->isVisible() && dialog->objectName() == name)
                    found = dialog;
            }
            return found != nullptr;
        },
        TestEnvironment::eventWaitMs);
    return found;
}

} // namespace

TEST(Dialogs, FilesAreReadFromQtsOwnDialogWhenItCloses)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    QTemporaryDir dir;
    QStringList paths;
    for (const char *name : {"a.pdf", "b.pdf"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        paths << QFileInfo(file).absoluteFilePath();
    }
    const struct
    {
        const char *name;
        bool multiple;
        bool accept;
        QStringList expected;
    } cases[] = {
        {"several", true, true, paths},
        {"one", false, true, {paths.first()}},
        {"cancelled", true, false, {}},
    };
    for (const auto &c : cases) {
        FileDialogs::FilesRequest request;
        request.title = QStringLiteral("Files");
        request.nameFilter = QStringLiteral("PDF (*.pdf)");
        request.multiple = c.multiple;
        request.directory = dir.path();
        std::optional<QStringList> answer;
        FileDialogs::chooseFiles(nullptr, request, [&](const QStringList &files) { answer = files; });
        QFileDialog *dialog = shownDialog(request.objectName);
        ASSERT_NE(dialog, nullptr) << c.name;
        if (c.accept) {
            dialog->selectFile(c.multiple ? QStringLiteral("\"a.pdf\" \"b.pdf\"") : QStringLiteral("a.pdf"));
            static_cast<QDialog *>(dialog)->accept();
        } else {
            dialog->reject();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, TestEnvironment::eventWaitMs)) << c.name;
        EXPECT_EQ(*answer, c.expected) << c.name;
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}

TEST(Dialogs, QueuedAnswersComeFromTheEventLoopOncePerCall)
{
    FileDialogs::queueFolderAnswer(QStringLiteral("/tmp/chosen"));
    FileDialogs::queueFolderAnswer(std::nullopt);
    QList<std::optional<QString>> answers;
    FileDialogs::chooseFolder(
        nullptr, QStringLiteral("Folder"), [&](const std::optional<QString> &folder) { answers << folder; });
    FileDialogs::chooseFolder(
        nullptr, QStringLiteral("Folder"), [&](const std::optional<QString> &folder) { answers << folder; });
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(FileDialogs::queuedFolderAnswerCount(), 0);
    (void)QTest::qWaitFor([&] { return answers.size() == 2; }, 20000);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0], std::optional<QString>(QStringLiteral("/tmp/chosen")));
    EXPECT_EQ(answers[1], std::nullopt);

    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    std::optional<QMessageBox::StandardButton> pressed;
    MessageBoxes::show(nullptr, QMessageBox::Question, QStringLiteral("T"), QStringLiteral("Text"),
        QMessageBox::Ok | QMessageBox::Cancel, [&](QMessageBox::StandardButton button) { pressed = button; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(pressed.has_value()); }, 20000));
    EXPECT_EQ(*pressed, QMessageBox::Cancel);
    const QList<MessageBoxes::Shown> shown = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("Text"));
}

struct BodyCase
{
    const char *name;
    QuickLookPreview::BodyKind kind;
};

class QuickLookBodies : public ::testing::TestWithParam<BodyCase>
{
};

TEST_P(QuickLookBodies, FollowTheFilesType)
{
    EXPECT_EQ(QuickLookPreview::bodyKind(QLatin1String(GetParam().name)), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, QuickLookBodies,
    ::testing::Values(BodyCase {"a.png", QuickLookPreview::BodyKind::image},
        BodyCase {"a.HEIC", QuickLookPreview::BodyKind::image}, BodyCase {"a.webp", QuickLookPreview::BodyKind::image},
        BodyCase {"a.PDF", QuickLookPreview::BodyKind::pdf}, BodyCase {"a.mp4", QuickLookPreview::BodyKind::video},
        BodyCase {"a.mov", QuickLookPreview::BodyKind::video}, BodyCase {"a.m4a", QuickLookPreview::BodyKind::audio},
        BodyCase {"a.wav", QuickLookPreview::BodyKind::audio}, BodyCase {"a.txt", QuickLookPreview::BodyKind::text},
        BodyCase {"a.csv", QuickLookPreview::BodyKind::text}, BodyCase {"a.zip", QuickLookPreview::BodyKind::file},
        BodyCase {"README", QuickLookPreview::BodyKind::text}, BodyCase {"blob", QuickLookPreview::BodyKind::file}));

TEST(QuickLookPreview, ShowsAnUnbrokenLineInPiecesWithoutSplittingCharacters)
{
    // One line of base64-like text would freeze the window for seconds if laid out whole.
    QTemporaryDir dir;
    const QString line = QStringLiteral("x") + QString(QStringLiteral("\U0001F600")).repeated(20000);
    const QString path = writeUiFile(dir.filePath(QStringLiteral("one-line.txt")), line.toUtf8());

    QuickLookPreview preview(previewTexts());
    preview.resize(600, 400);
    preview.show();
    preview.setPaths({path});
    auto *editor = qobject_cast<QPlainTextEdit *>(preview.body());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!editor->toPlainText().isEmpty()); }, 20000));

    const QString shown = editor->toPlainText();
    EXPECT_EQ(QString(shown).remove(u'\n'), line);
    const QStringList pieces = shown.split(u'\n');
    EXPECT_GT(pieces.size(), 1);
    for (const QString &piece : pieces) {
        EXPECT_LE(piece.size(), QuickLookPreview::longestShownLine + 1);
        EXPECT_FALSE(!piece.isEmpty() && piece.front().isLowSurrogate());
    }
}

// Two pages fitted to the width, about as tall as the view at some height of the sheet, and
// shorter beside a scroll bar: at every height the layout comes to rest, nothing cut off.
TEST(QuickLookPreview, APdfFittedToTheWidthSettlesAtEveryHeight)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(2) << 30, 60);
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(595, 595), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::blue);
        writer.setPageSize(QPageSize(QSizeF(595, 535), QPageSize::Point));
        writer.newPage();
        painter.fillRect(QRect(0, 0, 100, 100), Qt::red);
    }
    QuickLookPreview preview(previewTexts());
    preview.resize(300, 400);
    preview.show();
    preview.setPaths({path});
    auto *view = qobject_cast<PdfPagesView *>(preview.body());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->document() != nullptr; }, 20000));
    for (int height = 200; height <= 900; height += 4) {
        preview.resize(300, height);
        ASSERT_TRUE(LayoutSettling::settles()) << height;
        EXPECT_TRUE(view->verticalScrollBar()->isVisible() || view->verticalScrollBar()->maximum() == 0) << height;
    }
}

// The second page's one small picture declares 40000 x 40000 pixels: a renderer that decoded it
// whole would take gigabytes. The page is named and the first one shows.
TEST(QuickLookPreview, APdfPageWithAPictureOfFortyThousandPixelsASideIsNamedWithinAGigabyte)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    QTemporaryDir dir;
    const QString path
        = writeUiFile(dir.filePath(QStringLiteral("huge.pdf")), PdfTestSupport::bluePagesWithHugePicture(2, 1));
    QuickLookPreview preview(previewTexts());
    preview.resize(300, 900);
    preview.show();
    preview.setPaths({path});
    auto *view = qobject_cast<PdfPagesView *>(preview.body());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->document() != nullptr; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->drawingCount() == 0; }, 20000));
    EXPECT_EQ(view->pageState(0), PdfPagesView::PageState::drawn);
    const QImage shown = view->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(view->pageRect(0).center()), qRgb(0, 0, 255));
    ASSERT_EQ(view->pageState(1), PdfPagesView::PageState::failed);
    EXPECT_EQ(view->failedPageText(1), QStringLiteral("Page 2 is too large"));
}

TEST(QuickLookPreview, ShowsEachKindAndFallsBackToNameAndSize)
{
    QTemporaryDir dir;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString png = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(picture.save(png));
    // Short lines: the cut is the point here, and Qt lays out one unbroken line of this length
    // in quadratic time.
    QByteArray lines;
    while (lines.size() < QuickLookPreview::textByteLimit + 500)
        lines += QByteArray(79, 'x') + '\n';
    const QString text = writeUiFile(dir.filePath(QStringLiteral("long.txt")), lines);
    const QString broken = writeUiFile(dir.filePath(QStringLiteral("broken.png")), "not a picture");
    const QString archive = writeUiFile(dir.filePath(QStringLiteral("bundle.zip")), QByteArray(1500, 'z'));

    QuickLookPreview preview(previewTexts());
    preview.resize(600, 400);
    preview.show();
    preview.setPaths({png, text, broken, archive});
    EXPECT_EQ(preview.currentBodyKind(), QuickLookPreview::BodyKind::image);
    EXPECT_EQ(preview.body()->objectName(), QStringLiteral("quicklook-image"));

    preview.setCurrentIndex(1);
    auto *editor = qobject_cast<QPlainTextEdit *>(preview.body());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!editor->toPlainText().isEmpty()); }, 20000));
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_TRUE(editor->toPlainText().endsWith(QStringLiteral("\n…")));
    EXPECT_EQ(editor->toPlainText().size(), QuickLookPreview::textByteLimit + 2);

    preview.setCurrentIndex(2);
    (void)QTest::qWaitFor([&] { return preview.currentBodyKind() == QuickLookPreview::BodyKind::file; }, 20000);
    ASSERT_EQ(preview.currentBodyKind(), QuickLookPreview::BodyKind::file);
    EXPECT_EQ(preview.body()->objectName(), QStringLiteral("quicklook-file"));

    preview.setCurrentIndex(3);
    ASSERT_EQ(preview.currentBodyKind(), QuickLookPreview::BodyKind::file);
    auto *name = preview.body()->findChild<QLabel *>(QStringLiteral("quicklook-file-name"));
    auto *size = preview.body()->findChild<QLabel *>(QStringLiteral("quicklook-file-size"));
    ASSERT_TRUE(name && size);
    EXPECT_EQ(name->text(), QStringLiteral("bundle.zip"));
    EXPECT_EQ(size->text(), QStringLiteral("2 KB"));

    preview.setCurrentIndex(99);
    EXPECT_EQ(preview.currentIndex(), 3);
}

TEST(MediaPlayers, ComeFromThePlayerModule)
{
    // The fallback for a missing module is a bare label; the module's player has its controls.
    const std::unique_ptr<QWidget> player(
        MediaPlayers::create(QStringLiteral("/nonexistent/sound.wav"), false, previewTexts().media));
    EXPECT_EQ(player->objectName(), QStringLiteral("media-player"));
    EXPECT_NE(player->findChild<QToolButton *>(QStringLiteral("media-play")), nullptr);
    EXPECT_NE(player->findChild<QSlider *>(QStringLiteral("media-position")), nullptr);
}

TEST(MediaPlayerView, OffersPlayAndASeekSliderWithTheTime)
{
    EXPECT_EQ(MediaPlayerView::timeText(0), QStringLiteral("0:00"));
    EXPECT_EQ(MediaPlayerView::timeText(75'400), QStringLiteral("1:15"));
    EXPECT_EQ(MediaPlayerView::timeText(3'725'000), QStringLiteral("1:02:05"));

    MediaPlayerView view(QStringLiteral("/nonexistent/sound.wav"), false, previewTexts().media);
    ASSERT_NE(view.playButton(), nullptr);
    ASSERT_NE(view.positionSlider(), nullptr);
    EXPECT_EQ(view.playButton()->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(view.positionSlider()->accessibleName(), QStringLiteral("Position"));
}
