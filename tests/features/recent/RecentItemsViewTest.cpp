// The recent items screen over a real history store and real files in a temporary folder.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/recent/FileThumbnailCache.h"
#include "features/recent/FileThumbnailView.h"
#include "features/recent/RecentFileRow.h"
#include "features/recent/RecentItemsView.h"
#include "features/recent/StoredResultDetailView.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/components/ProcessingResultCard.h"
#include "support/ScreenFixture.h"
#include "support/TestEnvironment.h"

namespace {

using Category = ProcessedFileCategory;

// Exercises RecentItemsView as a user would, through rows, menus, chips and the selection bar,
// over real files in a temporary folder. Tests write or draw a file, record it with a minute
// offset that sets its place in the list, and then build the screen with view. Prompts take their
// answers from a queue that must be filled before the action that opens them. After an action
// settle runs the pending events, and the checks compare the widgets, the screen's state, the
// history and the disk. The tool hand-off and the settings are shared between tests, so the
// fixture resets them.
class RecentScreen : public ScreenFixture
{
protected:
    // Stands in for the photo library, so saving to Photos writes into a folder that disappears
    // with the test.
    QTemporaryDir library;
    // Ids the screen asked the tool factory for, in order; the factory in view adds to it.
    QStringList openedTools;
    QDateTime base = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);

    void SetUp() override
    {
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        Settings::standard().setValue(PhotoLibrary::folderSettingKey, library.path());
        // The hand-off is one shared object. Taking its input here discards anything an earlier
        // test staged and did not consume.
        ToolInputHandoff::shared().consumeInput(QStringLiteral("pdf-compress"));
    }
    void TearDown() override
    {
        Settings::standard().remove(QStringLiteral("app.language"));
        Settings::standard().remove(PhotoLibrary::folderSettingKey);
    }

    // The content is filler bytes whatever the extension says, so a file written here under an
    // image name cannot be decoded. Tests that need a real picture use image instead.
    QString write(const QString &name, qint64 bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return path;
    }
    // Saves a decodable picture; the format follows from the extension in the name.
    QString image(const QString &name, QSize size = QSize(64, 48))
    {
        const QString path = m_folder.filePath(name);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Records `path` `minutes` after the base date.
    ProcessedItem record(const QString &path, int minutes, const QString &toolID = QStringLiteral("zip-tool"))
    {
        // One path is recorded, so the returned list is read through its first item.
        return m_history->record({path}, toolID, base.addSecs(minutes * 60), false).first();
    }
    std::unique_ptr<RecentItemsView> view()
    {
        // The factory notes the id and returns an empty widget under a known name, so opening a
        // tool can be checked without running a real one.
        auto screen = std::make_unique<RecentItemsView>(*m_history, [this](const QString &id, QWidget *parent) {
            openedTools << id;
            auto *tool = new QWidget(parent);
            tool->setObjectName(QStringLiteral("opened-tool"));
            return tool;
        });
        screen->resize(900, 700);
        settle();
        return screen;
    }
    // Changes to the list can arrive through posted events and deleteLater. The deferred deletions
    // are sent explicitly, since otherwise replaced widgets could still turn up in findChild.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QStringList names(const QList<ProcessedItem> &items)
    {
        QStringList list;
        for (const ProcessedItem &item : items)
            list << item.fileName;
        return list;
    }
    // Looks the row up by path on every call and returns null when there is none. Tests use the
    // null to prove that a row has gone, and the fresh lookup to avoid holding on to a row that
    // was removed.
    static RecentFileRow *row(QWidget &screen, const QString &path)
    {
        for (RecentFileRow *candidate : screen.findChildren<RecentFileRow *>()) {
            if (candidate->item().filePath == path)
                return candidate;
        }
        return nullptr;
    }
    // Returns null when the menu lacks the action, which is how tests check that an entry is not
    // offered.
    static QAction *menuAction(QMenu *menu, const QString &objectName)
    {
        return menu->findChild<QAction *>(objectName);
    }
};

} // namespace

TEST_F(RecentScreen, ListsNewestFirstAndPrunesMissingFiles)
{
    record(write(QStringLiteral("old.zip"), 10), 1);
    record(write(QStringLiteral("newest.pdf"), 10), 30);
    const QString gone = write(QStringLiteral("gone.png"), 10);
    // At minute 40 this is the newest record, so it would stand first if missing files were not
    // filtered out.
    record(gone, 40);
    record(write(QStringLiteral("middle.mov"), 10), 20);
    QFile::remove(gone);

    auto screen = view();
    EXPECT_EQ(names(screen->state().availableItems()),
        (QStringList {QStringLiteral("newest.pdf"), QStringLiteral("middle.mov"), QStringLiteral("old.zip")}));
    QStringList shown;
    for (RecentFileRow *candidate : screen->findChildren<RecentFileRow *>())
        shown << candidate->item().fileName;
    // Compares the row widgets with the state's list, so the order is checked on the screen as
    // well as in the data.
    EXPECT_EQ(shown, names(screen->state().availableItems()));
    // The start-up clean-up removed the record of the missing file.
    EXPECT_EQ(names(m_history->items()),
        (QStringList {QStringLiteral("newest.pdf"), QStringLiteral("middle.mov"), QStringLiteral("old.zip")}));
}

TEST_F(RecentScreen, EveryFileGoneShowsTheEmptyStateAndQuickToolsOpenWithoutAFile)
{
    const QString path = write(QStringLiteral("gone.pdf"), 10);
    record(path, 1);
    QFile::remove(path);
    auto screen = view();
    ASSERT_NE(screen->findChild<QWidget *>(QStringLiteral("recent-empty-state")), nullptr);
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("recent-storage-card")), nullptr);
    // The hand-off is shared, so the count is taken before the click and compared with itself
    // afterwards instead of with zero.
    const int staged = ToolInputHandoff::shared().count();
    auto *card = screen->findChild<QPushButton *>(QStringLiteral("recent-quick-tool.pdf-compress"));
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->accessibleName().isEmpty());
    card->click();
    EXPECT_EQ(openedTools, QStringList {QStringLiteral("pdf-compress")});
    EXPECT_EQ(ToolInputHandoff::shared().count(), staged) << "no file is handed over";
    for (const char *id : {"scan-ocr", "background-replacement", "collage"})
        EXPECT_NE(screen->findChild<QPushButton *>(QStringLiteral("recent-quick-tool.") + QLatin1String(id)), nullptr);
}

TEST_F(RecentScreen, ChipsCountAvailableFilesPerCategory)
{
    record(write(QStringLiteral("a.pdf"), 100), 1);
    record(write(QStringLiteral("b.pdf"), 100), 2);
    record(image(QStringLiteral("c.png")), 3);
    // Zero bytes on purpose: the file counts as one item for its chip but has no share of the
    // storage.
    record(write(QStringLiteral("d.zip"), 0), 4);
    const QString gone = write(QStringLiteral("e.mov"), 10);
    record(gone, 5);
    QFile::remove(gone);
    auto screen = view();
    struct Case
    {
        Category category;
        QString badge; // empty: no badge
    };
    // Five files are recorded and e.mov is removed, which leaves four: two documents, one image
    // and one other. Videos drop to zero and must show no badge, not a badge reading 0.
    const Case cases[] = {{Category::all, QStringLiteral("4")}, {Category::documents, QStringLiteral("2")},
        {Category::images, QStringLiteral("1")}, {Category::videos, QString()},
        {Category::others, QStringLiteral("1")}};
    for (const Case &c : cases) {
        auto *chip = screen->findChild<QPushButton *>(
            QStringLiteral("recent.filter.") + ProcessedFileCategories::rawValue(c.category));
        ASSERT_NE(chip, nullptr);
        const auto *badge = chip->findChild<QLabel *>(QStringLiteral("recent-chip-count"));
        // A missing badge is read as an empty string, so the videos case and the numbered ones go
        // through the same comparison.
        EXPECT_EQ(badge ? badge->text() : QString(), c.badge)
            << ProcessedFileCategories::rawValue(c.category).toStdString();
    }
    // The zip of size 0 has its chip count but neither segment nor legend item.
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("recent-legend.others")), nullptr);
    EXPECT_NE(screen->findChild<QLabel *>(QStringLiteral("recent-legend.documents")), nullptr);
}

TEST_F(RecentScreen, FilterWithoutFilesShowsTheEmptyFilterState)
{
    record(write(QStringLiteral("a.pdf"), 100), 1);
    auto screen = view();
    screen->findChild<QPushButton *>(QStringLiteral("recent.filter.images"))->click();
    settle();
    EXPECT_EQ(screen->state().selectedFilter(), Category::images);
    ASSERT_NE(screen->findChild<QWidget *>(QStringLiteral("recent-empty-filter")), nullptr);
    // The storage card stays because files still exist; only the chosen filter has none. With no
    // files at all the card is missing too.
    EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("recent-storage-card")), nullptr);
    EXPECT_EQ(screen->findChild<QLabel *>(QStringLiteral("recent-empty-filter-symbol"))->property("symbol").toString(),
        QStringLiteral("photo"));
    EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("recent-empty-filter-text"))
                    ->text()
                    .contains(ProcessedFileCategories::title(Category::images)));
    screen->findChild<QPushButton *>(QStringLiteral("recent-view-all"))->click();
    settle();
    EXPECT_EQ(screen->state().selectedFilter(), Category::all);
    EXPECT_EQ(screen->findChildren<RecentFileRow *>().size(), 1);

    // A screen reader's toggle on a chip filters as a click does.
    QAccessibleInterface *documents = QAccessible::queryAccessibleInterface(
        screen->findChild<QPushButton *>(QStringLiteral("recent.filter.documents")));
    // Both the accessible interface and its actions may be null, so they are checked before the
    // action is called.
    ASSERT_TRUE(documents && documents->actionInterface());
    documents->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_EQ(screen->state().selectedFilter(), Category::documents);
}

TEST_F(RecentScreen, RenameShowsItsToastAndRefusedNamesTheirError)
{
    const QString path = write(QStringLiteral("report.pdf"), 100);
    const ProcessedItem item = record(path, 1);
    // Written but not recorded: the later rename to "taken" must be refused because of the file on
    // disk.
    write(QStringLiteral("taken.pdf"), 5);
    auto screen = view();

    // Queued before the rename starts, since the prompt takes its answer from here. The spaces
    // around the name are dropped and the extension is kept, so report.pdf becomes final.pdf.
    PromptDialogs::queueTextAnswer(QStringLiteral("  final  "));
    screen->startRenaming(item);
    settle();
    ASSERT_TRUE(PromptDialogs::lastAnsweredTextPrompt().has_value());
    // The prompt opens with the full current name, extension included.
    EXPECT_EQ(PromptDialogs::lastAnsweredTextPrompt()->text, QStringLiteral("report.pdf"));
    EXPECT_EQ(screen->toastMessage(), AppLocalization::string(QStringLiteral("recent.rename-success")));
    EXPECT_FALSE(screen->error().has_value());
    EXPECT_TRUE(QFile::exists(m_folder.filePath(QStringLiteral("final.pdf"))));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(m_history->items().first().fileName, QStringLiteral("final.pdf"));
    EXPECT_EQ(screen->state().availableItems().first().fileName, QStringLiteral("final.pdf"));

    struct Case
    {
        QString name;
        QString error;
    };
    // The second name is only spaces; once trimmed nothing is left, so it gets the same message as
    // a name with a folder in it.
    const Case cases[] = {
        {QStringLiteral("a/b"), AppLocalization::string(QStringLiteral("recent.rename-invalid"))},
        {QStringLiteral("   "), AppLocalization::string(QStringLiteral("recent.rename-invalid"))},
        {QStringLiteral("taken"),
            AppLocalization::format(QStringLiteral("recent.rename-exists.format"), {QStringLiteral("taken.pdf")})},
    };
    for (const Case &c : cases) {
        // Without this, an error left from the previous round would satisfy the check even if the
        // current name were accepted.
        screen->clearError();
        // Read again from the history, because the item recorded at the start still carries the
        // name and path from before the rename.
        const ProcessedItem current = m_history->items().first();
        PromptDialogs::queueTextAnswer(c.name);
        screen->startRenaming(current);
        settle();
        ASSERT_TRUE(screen->error().has_value()) << c.name.toStdString();
        EXPECT_EQ(screen->error()->errorDescription(), c.error) << c.name.toStdString();
        // A refused name must give its own reason and not the general message about a failed
        // write.
        EXPECT_NE(screen->error()->errorDescription(),
            ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription());
        EXPECT_EQ(m_history->items().first().fileName, QStringLiteral("final.pdf")) << "nothing changed";
    }

    // A cancelled prompt changes nothing.
    screen->clearError();
    PromptDialogs::queueTextAnswer(std::nullopt);
    screen->startRenaming(m_history->items().first());
    settle();
    EXPECT_FALSE(screen->error().has_value());
    // An empty queue shows that the prompt was really opened and took the cancelled answer.
    EXPECT_EQ(PromptDialogs::queuedAnswerCount(), 0);
}

TEST_F(RecentScreen, DeleteRemovesFilesAndRecordsAndLeavesTheRestSelected)
{
    const QString a = write(QStringLiteral("a.pdf"), 10);
    const QString b = write(QStringLiteral("b.png"), 10);
    const QString c = write(QStringLiteral("c.zip"), 10);
    record(a, 1);
    record(b, 2);
    record(c, 3);
    auto screen = view();
    // All three files are selected first, so the row deletion below can be shown to act on its own
    // row and not on the selection.
    screen->state().setSelecting(true);
    for (const ProcessedItem &item : screen->state().availableItems())
        screen->state().toggleSelection(item);
    settle();
    EXPECT_EQ(screen->state().selectedItems().size(), 3);

    // Cancelled: nothing happens.
    PromptDialogs::queueConfirmAnswer(false);
    QMenu *menu = row(*screen, a)->buildMenu(screen.get());
    menuAction(menu, QStringLiteral("recent-menu-delete"))->trigger();
    settle();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(m_history->items().size(), 3);

    // Confirmed from one row: only that row's file goes, and only its path leaves the selection.
    PromptDialogs::queueConfirmAnswer(true);
    // The row is looked up and its menu built again, as events have run since the first menu.
    menu = row(*screen, a)->buildMenu(screen.get());
    menuAction(menu, QStringLiteral("recent-menu-delete"))->trigger();
    settle();
    // The button speaks of 1 item although three are selected, because a row's menu deletes just
    // that row.
    EXPECT_EQ(PromptDialogs::lastAnsweredConfirmation()->confirm,
        AppLocalization::format(QStringLiteral("recent.delete-items.format"), {1}));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(names(m_history->items()), (QStringList {QStringLiteral("c.zip"), QStringLiteral("b.png")}));
    // The deleted path leaves the selection while the other two stay in it.
    EXPECT_EQ(screen->state().selectedFilePaths(), (QSet<QString> {b, c}));
    EXPECT_EQ(row(*screen, a), nullptr);

    // The selection bar deletes the rest.
    PromptDialogs::queueConfirmAnswer(true);
    auto *deleteButton = screen->findChild<QPushButton *>(QStringLiteral("recent-batch-delete"));
    ASSERT_NE(deleteButton, nullptr);
    // Two paths remain selected, and the bar's label has to follow that count.
    EXPECT_EQ(deleteButton->text(), AppLocalization::format(QStringLiteral("recent.delete-items.format"), {2}));
    deleteButton->click();
    settle();
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_TRUE(screen->state().selectedFilePaths().isEmpty());
    // Deleting the last files empties the selection but does not leave selection mode.
    EXPECT_TRUE(screen->state().isSelecting());
    EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("recent-empty-state")), nullptr);
}

TEST_F(RecentScreen, SelectionBarFollowsTheSelection)
{
    const QString pdf = write(QStringLiteral("a.pdf"), 10);
    record(pdf, 1);
    record(image(QStringLiteral("b.png")), 2);
    record(image(QStringLiteral("c.jpg")), 3);
    auto screen = view();
    screen->state().setSelecting(true);
    settle();
    struct Case
    {
        QStringList selected;
        bool save;
        bool shareAndReveal;
        bool deleteEnabled;
    };
    // Nothing selected leaves only a disabled delete button. A PDF alone brings share and reveal,
    // and adding a picture also brings the save to Photos, even though the PDF is still among the
    // selected files.
    const Case cases[] = {
        {{}, false, false, false},
        {{pdf}, false, true, true},
        {{pdf, m_folder.filePath(QStringLiteral("b.png"))}, true, true, true},
    };
    for (const Case &c : cases) {
        // Leaving selection mode clears the selection, so switching it off and on starts each case
        // from nothing.
        screen->state().setSelecting(false);
        screen->state().setSelecting(true);
        for (const ProcessedItem &item : screen->state().availableItems()) {
            if (c.selected.contains(item.filePath))
                screen->state().toggleSelection(item);
        }
        settle();
        EXPECT_EQ(screen->findChild<QPushButton *>(QStringLiteral("recent-save-to-photos")) != nullptr, c.save);
        EXPECT_EQ(screen->findChild<QPushButton *>(QStringLiteral("recent-batch-share")) != nullptr, c.shareAndReveal);
        EXPECT_EQ(screen->findChild<QPushButton *>(QStringLiteral("recent-batch-reveal")) != nullptr, c.shareAndReveal);
        EXPECT_EQ(
            screen->findChild<QPushButton *>(QStringLiteral("recent-batch-delete"))->isEnabled(), c.deleteEnabled);
        EXPECT_NE(screen->findChild<QPushButton *>(QStringLiteral("recent-select-all")), nullptr);
    }

    // With the images filter and 2 images, any 2 selected files make the toggle deselect everything.
    screen->state().setSelectedFilter(Category::images);
    screen->state().setSelecting(false);
    screen->state().setSelecting(true);
    screen->state().toggleSelection(screen->state().availableItems().last()); // the PDF
    // The newest item is c.jpg. With the PDF that makes two selected files, as many as the filter
    // has images, although b.png is not among them.
    screen->state().toggleSelection(screen->state().availableItems().first());
    settle();
    auto *toggle = screen->findChild<QPushButton *>(QStringLiteral("recent-select-all"));
    EXPECT_EQ(toggle->text(), AppLocalization::string(QStringLiteral("recent.deselect-all")));
    toggle->click();
    settle();
    EXPECT_TRUE(screen->state().selectedFilePaths().isEmpty());
    // Fetched again because the bar may have been rebuilt by the change of selection, which would
    // leave the old pointer dangling.
    toggle = screen->findChild<QPushButton *>(QStringLiteral("recent-select-all"));
    EXPECT_EQ(toggle->text(), AppLocalization::string(QStringLiteral("recent.select-all")));
    toggle->click();
    settle();
    // Selecting all under the images filter takes b.png and c.jpg; the PDF stays out.
    EXPECT_EQ(screen->state().selectedItems().size(), 2);
}

TEST_F(RecentScreen, OpenInToolStagesTheFileTakenOnce)
{
    const QString path = write(QStringLiteral("REPORT.PDF"), 10);
    // The tool that made the record need not exist. The extension decides which tools are offered,
    // and PDF in capitals still leads to pdf-compress.
    record(path, 1, QStringLiteral("gone-tool"));
    const QString png = image(QStringLiteral("p.png"));
    record(png, 2);
    auto screen = view();

    QMenu *pngMenu = row(*screen, png)->buildMenu(screen.get());
    // A png offers no tool to open it in but can be saved to Photos; for the PDF below it is the
    // other way round.
    EXPECT_EQ(pngMenu->findChild<QMenu *>(QStringLiteral("recent-menu-open-in-tool")), nullptr);
    EXPECT_NE(menuAction(pngMenu, QStringLiteral("recent-menu-save-to-photos")), nullptr);

    QMenu *menu = row(*screen, path)->buildMenu(screen.get());
    EXPECT_EQ(menuAction(menu, QStringLiteral("recent-menu-save-to-photos")), nullptr);
    QAction *open = menuAction(menu, QStringLiteral("recent-open-in.pdf-compress"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    settle();
    EXPECT_EQ(openedTools, QStringList {QStringLiteral("pdf-compress")});
    EXPECT_EQ(screen->activeQuickToolID(), QStringLiteral("pdf-compress"));
    // The first read takes the staged path and removes it, so a second read finds nothing and a
    // tool opened later cannot receive the file again.
    EXPECT_EQ(ToolInputHandoff::shared().consumeInput(QStringLiteral("pdf-compress")), QStringList {path});
    EXPECT_EQ(ToolInputHandoff::shared().consumeInput(QStringLiteral("pdf-compress")), std::nullopt);
}

TEST_F(RecentScreen, ComingBackFromAToolKeepsFilterSelectionAndScrollAndRowsStayInPlace)
{
    QStringList pdfs;
    // Twelve rows make the list taller than the window so that it can scroll. With rising minutes
    // doc-0 is the oldest and stands at the bottom.
    for (int i = 0; i < 12; ++i) {
        pdfs << write(QStringLiteral("doc-%1.pdf").arg(i), 10);
        record(pdfs.last(), i);
    }
    record(image(QStringLiteral("pic.png")), 30);
    auto screen = view();
    // The screen has to be shown here: the scroll range and the visibility check on the opened
    // tool depend on it.
    screen->show();
    screen->state().setSelectedFilter(Category::documents);
    screen->state().setSelecting(true);
    settle();
    // A QPointer turns null when its row is deleted, so a later match with the looked-up row
    // proves that the same widget survived and was not replaced.
    QPointer<RecentFileRow> first = row(*screen, pdfs.first());
    ASSERT_NE(first, nullptr);
    screen->state().toggleSelection(first->item());
    settle();
    EXPECT_EQ(row(*screen, pdfs.first()), first.data()) << "a selection changes the row in place";
    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("recent-list-scroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int position = scroll->verticalScrollBar()->value();
    // At position 0 the later comparison would hold even if the screen forgot where it was
    // scrolled to.
    ASSERT_GT(position, 0);

    QMenu *menu = first->buildMenu(screen.get());
    menuAction(menu, QStringLiteral("recent-open-in.pdf-compress"))->trigger();
    settle();
    ASSERT_NE(screen->toolPage(), nullptr);
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("opened-tool"))->isVisible());
    auto *back = screen->toolPage()->findChild<QPushButton *>(QStringLiteral("recent-tool-back"));
    ASSERT_NE(back, nullptr);
    back->click();
    settle();
    EXPECT_EQ(screen->toolPage(), nullptr);
    // Going back clears the active tool as well as its page.
    EXPECT_EQ(screen->activeQuickToolID(), std::nullopt);
    EXPECT_EQ(screen->state().selectedFilter(), Category::documents);
    EXPECT_TRUE(screen->state().isSelecting());
    EXPECT_EQ(screen->state().selectedFilePaths(), QSet<QString> {pdfs.first()});
    // Read from the same scroll area as before: the list must come back where the user left it,
    // with filter, mode and selection unchanged.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), position);
    EXPECT_EQ(row(*screen, pdfs.first()), first.data());
    // A new record adds one row; the others stay.
    record(write(QStringLiteral("new.pdf"), 10), 40);
    settle();
    EXPECT_EQ(row(*screen, pdfs.first()), first.data());
    EXPECT_NE(row(*screen, m_folder.filePath(QStringLiteral("new.pdf"))), nullptr);
    ToolInputHandoff::shared().consumeInput(QStringLiteral("pdf-compress"));
}

TEST_F(RecentScreen, CopyingTheFileNameShowsItsToast)
{
    const QString path = write(QStringLiteral("notes.txt"), 10);
    record(path, 1);
    auto screen = view();
    QMenu *menu = row(*screen, path)->buildMenu(screen.get());
    menuAction(menu, QStringLiteral("recent-menu-copy-name"))->trigger();
    // Read straight after the trigger with no events run between, so both the clipboard and the
    // toast have to be set during the action itself.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("notes.txt"));
    EXPECT_EQ(screen->toastMessage(), AppLocalization::string(QStringLiteral("recent.copied-filename")));
}

TEST_F(RecentScreen, SaveToPhotosCopiesUnderNewNamesAndCountsFailures)
{
    const QString png = image(QStringLiteral("shot.png"));
    // Filler bytes under an image name make this the item that cannot be saved. The movie holds
    // the same kind of filler and is still expected to be saved.
    const QString fake = write(QStringLiteral("fake.jpg"), 200);
    const QString movie = write(QStringLiteral("clip.mp4"), 300);
    record(png, 1);
    record(fake, 2);
    record(movie, 3);
    // A file of the same name is already in the library: it stays as it is.
    QFile existing(QDir(library.path()).filePath(QStringLiteral("shot.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    auto screen = view();

    struct Case
    {
        QStringList paths;
        int saved;
        int failed;
        QString toast;
    };
    // Saved and failed counts pick the toast: all saved, some saved, none saved. With fake.jpg and
    // shot.png together, one is saved and one fails, and the message names both numbers.
    const Case cases[] = {
        {{png, movie}, 2, 0, AppLocalization::string(QStringLiteral("recent.save-to-photos-success"))},
        {{fake, png}, 1, 1, QStringLiteral("Saved 1 item to Photos; 1 could not be saved")},
        {{fake}, 0, 1, AppLocalization::string(QStringLiteral("recent.save-to-photos-failed"))},
    };
    for (const Case &c : cases) {
        QList<ProcessedItem> items;
        for (const ProcessedItem &item : screen->state().availableItems()) {
            if (c.paths.contains(item.filePath))
                items << item;
        }
        // A new spy for each round, attached before the save starts, so that first() is this
        // round's result.
        QSignalSpy finished(&screen->state(), &RecentItemsState::photosSaveFinished);
        screen->state().saveToPhotos(items);
        ASSERT_TRUE(finished.wait(TestEnvironment::eventWaitMs));
        // The signal carries the saved count first and the failed count second.
        EXPECT_EQ(finished.first().at(0).toInt(), c.saved);
        EXPECT_EQ(finished.first().at(1).toInt(), c.failed);
        EXPECT_EQ(screen->toastMessage(), c.toast);
    }
    QFile kept(QDir(library.path()).filePath(QStringLiteral("shot.png")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // Hidden files are listed too, so a leftover whose name starts with a dot would also break the
    // comparison.
    QStringList saved = QDir(library.path()).entryList(QDir::Files | QDir::Hidden);
    saved.sort();
    // shot.png was saved in two rounds while that name was taken, giving "shot 2.png" and then
    // "shot 3.png". Nothing of fake.jpg remains.
    EXPECT_EQ(saved,
        (QStringList {QStringLiteral("clip.mp4"), QStringLiteral("shot 2.png"), QStringLiteral("shot 3.png"),
            QStringLiteral("shot.png")}));
    EXPECT_TRUE(QFile::exists(png)) << "the result file stays";
}

TEST_F(RecentScreen, SaveToPhotosInSelectionModeEmptiesTheSelection)
{
    const QString png = image(QStringLiteral("shot.png"));
    record(png, 1);
    auto screen = view();
    screen->state().setSelecting(true);
    screen->state().toggleSelection(screen->state().availableItems().first());
    settle();
    QSignalSpy finished(&screen->state(), &RecentItemsState::photosSaveFinished);
    // The button exists only because the selected file is an image.
    screen->findChild<QPushButton *>(QStringLiteral("recent-save-to-photos"))->click();
    ASSERT_TRUE(finished.wait(TestEnvironment::eventWaitMs));
    settle();
    // Saving clears the selected paths but keeps the screen in selection mode, ready for the next
    // choice.
    EXPECT_TRUE(screen->state().selectedFilePaths().isEmpty());
    EXPECT_TRUE(screen->state().isSelecting());
}

TEST_F(RecentScreen, SizesMeasuredWhileDrawingStayInMemory)
{
    // Recorded before the file exists: the store knows no size.
    const QString path = m_folder.filePath(QStringLiteral("late.zip"));
    record(path, 1);
    write(QStringLiteral("late.zip"), 1234);
    auto screen = view();
    // The store has no size for this record, so the 1234 bytes must have been measured from the
    // file now on disk.
    EXPECT_EQ(screen->state().storageSizes().others, 1234);
    const auto *meta = screen->findChild<QLabel *>(QStringLiteral("recent-row-metadata"));
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->text().startsWith(QStringLiteral("1 KB"))) << meta->text().toStdString();
    // Another connection to the same file sees nothing written.
    ProcessingHistoryStore other(m_folder.filePath(QStringLiteral("history.sqlite")));
    // Still 0 when read through a second store, so the size measured for display was not written
    // back to the history.
    EXPECT_EQ(other.items().first().storedFileSize, 0);
}

TEST_F(RecentScreen, ImageRowsGetOneThumbnailPerFileVersion)
{
    const QString png = image(QStringLiteral("big.png"), QSize(400, 300));
    record(png, 1);
    record(write(QStringLiteral("doc.pdf"), 10), 2);
    auto screen = view();
    FileThumbnailCache *cache = screen->thumbnails();
    QSignalSpy ready(cache, &FileThumbnailCache::thumbnailReady);
    // The thumbnail may already be there after view has run its events. Waiting for the signal
    // then would only time out.
    if (!cache->cached(png)) {
        ASSERT_TRUE(ready.wait(TestEnvironment::eventWaitMs));
    }
    settle();
    EXPECT_EQ(cache->decodeCount(), 1) << "the PDF is never decoded";
    FileThumbnailView *thumbnail = nullptr;
    // The PDF's view has no thumbnail, so the one that is not null belongs to the picture.
    for (FileThumbnailView *candidate : screen->findChildren<FileThumbnailView *>()) {
        if (!candidate->thumbnail().isNull())
            thumbnail = candidate;
    }
    ASSERT_NE(thumbnail, nullptr);
    // 400 by 300 is scaled by 0.3 to 120 by 90, which keeps the proportions.
    EXPECT_EQ(thumbnail->thumbnail().size(), QSize(120, 90));
    // Rebuilding the list reuses the thumbnail of the unchanged file.
    screen->state().setSelecting(true);
    settle();
    // The count is still 1, so the second drawing took the picture from the cache.
    EXPECT_EQ(cache->decodeCount(), 1);
}

TEST_F(RecentScreen, RowsOpenTheStoredResultPage)
{
    const QString path = write(QStringLiteral("a.zip"), 10);
    record(path, 1, QStringLiteral("zip-tool"));
    auto screen = view();
    QTest::mouseClick(row(*screen, path), Qt::LeftButton);
    settle();
    ASSERT_NE(screen->detailPage(), nullptr);
    auto *detail = screen->detailPage()->findChild<StoredResultDetailView *>();
    ASSERT_NE(detail, nullptr);
    const auto tool = *ToolDefinition::lookup(QStringLiteral("zip-tool"));
    // The page takes its title from the tool that made the file, found by the recorded tool id.
    EXPECT_EQ(detail->findChild<QLabel *>(QStringLiteral("stored-result-title"))->text(),
        AppLocalization::string(tool.titleKey));
    auto *card = detail->findChild<ProcessingResultCard *>(QStringLiteral("stored-result-card"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->paths(), QStringList {path});
    // The page is closed before the second half; otherwise the later check for a null detail page
    // would see this one.
    screen->closeDetail();
    settle();

    // In selection mode a click selects instead.
    screen->state().setSelecting(true);
    settle();
    QTest::mouseClick(row(*screen, path), Qt::LeftButton);
    settle();
    EXPECT_EQ(screen->detailPage(), nullptr);
    EXPECT_EQ(screen->state().selectedFilePaths(), QSet<QString> {path});
}

TEST_F(RecentScreen, ARecordedFolderOpensAsAFolderWithoutPreview)
{
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("AppIcons-1")));
    const QString folder = write(QStringLiteral("AppIcons-1/favicon.ico"), 10);
    // The variable folder holds the path of the icon file; absolutePath gives the AppIcons-1
    // folder around it, and that folder is what gets recorded.
    const QString package = QFileInfo(folder).absolutePath();
    record(package, 1, QStringLiteral("app-icon-generator"));
    auto screen = view();
    QTest::mouseClick(row(*screen, package), Qt::LeftButton);
    settle();
    ASSERT_NE(screen->detailPage(), nullptr);
    auto *detail = screen->detailPage()->findChild<StoredResultDetailView *>();
    ASSERT_NE(detail, nullptr);
    // A folder gets no result card, but it can still be revealed and shared.
    EXPECT_EQ(detail->findChild<ProcessingResultCard *>(), nullptr);
    EXPECT_NE(detail->findChild<QWidget *>(QStringLiteral("stored-result-reveal")), nullptr);
    EXPECT_NE(detail->findChild<QWidget *>(QStringLiteral("stored-result-share")), nullptr);
}

TEST_F(RecentScreen, StoredResultTitles)
{
    const QString path = write(QStringLiteral("x.zip"), 10);
    struct Case
    {
        const char *toolID;
        QString navigation;
        QString card;
    };
    const auto tool = *ToolDefinition::lookup(QStringLiteral("zip-tool"));
    // A known tool gives its title to the page and, with a suffix, to the card. For an unknown id
    // the page falls back to the file's name and the card to a general label.
    const Case cases[] = {
        {"zip-tool", AppLocalization::string(tool.titleKey),
            AppLocalization::format(
                QStringLiteral("recent.result-suffix.format"), QVariantList {AppLocalization::string(tool.titleKey)})},
        {"gone-tool", QStringLiteral("x.zip"), AppLocalization::string(QStringLiteral("recent.local-result"))},
    };
    for (const Case &c : cases) {
        ProcessedItem item;
        item.filePath = path;
        item.fileName = QStringLiteral("x.zip");
        item.toolID = QString::fromUtf8(c.toolID);
        EXPECT_EQ(StoredResultDetailView::navigationTitle(item), c.navigation);
        EXPECT_EQ(StoredResultDetailView::detailTitle(item), c.card);
    }
    ProcessedItem missing;
    // This path is never written, so the page must start with the notice in place of a card.
    missing.filePath = m_folder.filePath(QStringLiteral("nothing.png"));
    missing.fileName = QStringLiteral("nothing.png");
    StoredResultDetailView page(missing);
    EXPECT_NE(page.findChild<QLabel *>(QStringLiteral("stored-result-unavailable")), nullptr);
    EXPECT_EQ(page.findChild<ProcessingResultCard *>(), nullptr);
}

TEST_F(RecentScreen, AStoredResultWhoseFileIsDeletedWhileOpenTurnsIntoTheNotice)
{
    ProcessedItem item;
    item.filePath = write(QStringLiteral("kept.zip"), 10);
    item.fileName = QStringLiteral("kept.zip");
    item.toolID = QStringLiteral("zip-tool");
    StoredResultDetailView page(item);
    page.show();
    // The card has to be there first; otherwise its absence at the end would say nothing about the
    // deletion.
    EXPECT_TRUE(page.showsCard());
    EXPECT_NE(page.findChild<ProcessingResultCard *>(), nullptr);

    ASSERT_TRUE(QFile::remove(item.filePath));
    // The open page finds out about the deletion by itself while events run, so the test polls for
    // up to ten seconds instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.showsCard(); }, 10'000));
    EXPECT_NE(page.findChild<QLabel *>(QStringLiteral("stored-result-unavailable")), nullptr);
    EXPECT_EQ(page.findChild<ProcessingResultCard *>(), nullptr);
}
