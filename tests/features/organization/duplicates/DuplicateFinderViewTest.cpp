// The duplicate finder screen over folders made by the tests and its real service.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/organization/duplicates/DiskDuplicateFinderView.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/AppTheme.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/MiddleElidedLabel.h"
#include "shared/components/PrimaryToolActionButton.h"

namespace {

// Runs the duplicate finder screen over real folders and checks both the widgets it shows and the
// state behind them. The fixture builds the view around a service whose hashing or trash call a
// test may replace, then waits for background work by running the event loop until a state flag
// clears. Widgets are looked up by object name, and a hidden one counts as absent. Where a test
// has to act in the middle of a scan, a gate holds the hasher until the test lets it go on.
constexpr int duplicateFinderViewTimeoutMs = 30000;

// Creates the parent folders, writes the file and hands the path back for use in later checks. A
// modified time of zero leaves the time that writing gave the file. The checks are EXPECT because
// a fatal ASSERT can only stand in a function that returns void.
QString writeDuplicateFile(const QString &path, const QByteArray &bytes, qint64 modified = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (modified > 0) {
        // Set after close, so that flushing the bytes cannot replace the chosen time.
        const struct timespec times[2] = {{modified, 0}, {modified, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    return path;
}

// Formats for the app's selected locale, so the expected texts need no written-out number or unit.
QString size(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

// A gate a hasher waits at until the test opens it.
struct Gate
{
    // Guards both flags, which the hashing thread and the test thread share.
    std::mutex mutex;
    std::condition_variable changed;
    // Stays true after the first arrival, so it tells that some hasher has reached the gate, not
    // that one is waiting now.
    bool entered = false;
    // Nothing sets this back to false: after one release, later calls of wait pass straight
    // through.
    bool open = false;

    void wait()
    {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // The condition is tested under the lock before sleeping, so a release that came first is
        // not lost, and a spurious wakeup goes back to sleep. While it sleeps the mutex is free,
        // which lets hasEntered and release in.
        changed.wait(lock, [this] { return open; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Made for polling from qWaitFor: the test thread keeps handling events instead of blocking on
    // the condition variable.
    bool hasEntered()
    {
        std::lock_guard lock(mutex);
        return entered;
    }
};

// Gives each test its own temporary folder, English texts and, once open() has been called, a
// shown view. Tests that replace part of the service prepare their callbacks first and pass them
// to open().
class DuplicateFinderScreen : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<DiskDuplicateFinderView> view;

    // The language is stored before a test can call open(), so the view is built with it already
    // in place.
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    // The view is destroyed first, while the language setting and the temporary folder still
    // exist. Removing the setting then keeps it from reaching later tests.
    void TearDown() override
    {
        view.reset();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // The service is taken by value and moved into the view, so a test keeps its hold on a
    // callback only through what it shares with it, such as a gate.
    void open(DiskDuplicateFinderService service = DiskDuplicateFinderService())
    {
        view = std::make_unique<DiskDuplicateFinderView>(nullptr, std::move(service));
        view->resize(820, 1200);
        view->show();
    }
    // Must follow the call that starts the scan, since it returns at once when no scan is running.
    // A timeout ends this helper only, and the test body runs on.
    void waitForScan()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->state().isScanning(); }, duplicateFinderViewTimeoutMs));
    }
    // The flag also clears when a run fails, so callers have to check the outcome themselves.
    void waitForTrash()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->state().isTrashing(); }, duplicateFinderViewTimeoutMs));
    }
    // The widget named `name` that the screen shows or is about to show: neither it nor a parent
    // was hidden (discarded sections are hidden at once and deleted later).
    template <typename T = QWidget> T *find(const QString &name) const
    {
        // Several widgets can carry one name for a while, such as a discarded section beside its
        // replacement, so the search goes on until one is not hidden.
        for (T *widget : view->findChildren<T *>(name)) {
            bool hidden = false;
            // Climbs from the widget to the view, so that a child of a hidden section counts as
            // hidden too. isHidden is also true for a new child that has not been shown yet; the
            // explicit show/hide attribute tells a real hide() call from that case.
            for (QWidget *w = widget; w && w != view.get(); w = w->parentWidget())
                hidden = hidden || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide));
            if (!hidden)
                return widget;
        }
        return nullptr;
    }
    // An InlineErrorCard supplies its own label, and other cards are searched for the message
    // label by name. A card that find does not return gives an empty string, because qobject_cast
    // of null is null.
    QString messageText(const QString &card) const
    {
        QWidget *widget = find(card);
        QLabel *label = widget ? widget->findChild<QLabel *>(QStringLiteral("duplicate-message-text")) : nullptr;
        if (auto *error = qobject_cast<InlineErrorCard *>(widget))
            label = error->textLabel();
        return label ? label->text() : QString();
    }
    // The text of the screen's error; empty without one.
    QString errorText() const { return view->state().error() ? view->state().error()->errorDescription() : QString(); }
    // A folder with two groups: three copies of 3,000 bytes and two of 2,000, oldest first.
    QString makeDuplicates(const QString &name)
    {
        // The index is added to the time, so big0 and small0 are the oldest. Keeping one file of
        // each group leaves 2 * 3,000 + 2,000 = 8,000 bytes to free, the sum that several tests
        // expect.
        for (int i = 0; i < 3; ++i)
            writeDuplicateFile(
                path(name + QStringLiteral("/big%1.bin").arg(i)), QByteArray(3000, 'b'), 1'600'000'000 + i);
        for (int i = 0; i < 2; ++i)
            writeDuplicateFile(
                path(name + QStringLiteral("/small%1.bin").arg(i)), QByteArray(2000, 's'), 1'600'000'000 + i);
        return path(name);
    }
};

} // namespace

// Scans a folder with duplicates first and one with a single file after it, to show that old
// results go when the new folder is chosen and not when its scan ends.
TEST_F(DuplicateFinderScreen, StartsWithTheFolderCardAndScansAChosenFolder)
{
    open();
    EXPECT_NE(find(QStringLiteral("duplicate-folder-card")), nullptr);
    for (const char *name : {"duplicate-progress", "duplicate-summary", "duplicate-clean", "duplicate-trash",
             "duplicate-success", "duplicate-error"})
        EXPECT_EQ(find(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(find<MiddleElidedLabel>(QStringLiteral("duplicate-folder-path"))->fullText().isEmpty());

    const QString first = makeDuplicates(QStringLiteral("first"));
    view->state().selectFolder(first);
    waitForScan();
    ASSERT_EQ(view->state().duplicateGroups().size(), 2);

    const QString second = path(QStringLiteral("second"));
    writeDuplicateFile(second + QStringLiteral("/only.bin"), QByteArray(1500, 'o'));
    // No events run between this call and the checks up to the next wait, so they see what
    // selectFolder does by itself: it clears groups and selection, sets progress to 0 and updates
    // the widgets.
    view->state().selectFolder(second);
    EXPECT_EQ(find<MiddleElidedLabel>(QStringLiteral("duplicate-folder-path"))->fullText(), second);
    EXPECT_TRUE(view->state().duplicateGroups().isEmpty());
    EXPECT_TRUE(view->state().selectedFileIDs().isEmpty());
    EXPECT_TRUE(view->state().isScanning());
    EXPECT_EQ(view->state().scanProgress(), 0);
    EXPECT_EQ(find<QLabel>(QStringLiteral("duplicate-status"))->text(),
        AppLocalization::string(QStringLiteral("duplicate.scanning")));
    EXPECT_EQ(find(QStringLiteral("duplicate-trash")), nullptr);
    waitForScan();
    // Nothing found: the clean card with its rescan button.
    ASSERT_NE(find(QStringLiteral("duplicate-clean")), nullptr);
    EXPECT_NE(
        find(QStringLiteral("duplicate-clean"))->findChild<QPushButton *>(QStringLiteral("duplicate-rescan")), nullptr);
}

TEST_F(DuplicateFinderScreen, PresetsTakeOnlyExistingFoldersAndDropsTakeTheFirstFolder)
{
    open();
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir(downloads).removeRecursively();
    // A preset whose folder does not exist leaves the target unset and starts no scan. The same
    // call takes the folder once it has been made.
    view->state().selectPreset(QStandardPaths::DownloadLocation);
    EXPECT_FALSE(view->state().targetFolder().has_value());
    EXPECT_FALSE(view->state().isScanning());
    QDir().mkpath(downloads);
    view->state().selectPreset(QStandardPaths::DownloadLocation);
    EXPECT_EQ(view->state().targetFolder(), QDir::cleanPath(downloads));
    waitForScan();

    const QString a = makeDuplicates(QStringLiteral("a"));
    const QString b = makeDuplicates(QStringLiteral("b"));
    const QString file = writeDuplicateFile(path(QStringLiteral("plain.txt")), "x");
    // An empty drop is refused. A drop holding just a plain file is accepted, yet it leaves the
    // target as it was.
    EXPECT_FALSE(view->state().dropUrls({}));
    EXPECT_TRUE(view->state().dropUrls({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(view->state().targetFolder(), QDir::cleanPath(downloads));
    // The plain file is passed over and b stands before a in the list, so b becomes the target:
    // the order of the drop decides, not the name.
    EXPECT_TRUE(view->state().dropUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)}));
    EXPECT_EQ(view->state().targetFolder(), b);
    waitForScan();
}

TEST_F(DuplicateFinderScreen, AScanSelectsAllButTheOldestAndTheTrashButtonFollowsTheSelection)
{
    open();
    view->state().selectFolder(makeDuplicates(QStringLiteral("d")));
    waitForScan();
    ASSERT_EQ(view->state().duplicateGroups().size(), 2);
    EXPECT_EQ(view->state().selectedFileIDs().size(), 3);
    EXPECT_EQ(view->state().selectedBytes(), 2 * 3000 + 2000);
    for (const DuplicateGroup &group : view->state().duplicateGroups())
        EXPECT_FALSE(view->state().selectedFileIDs().contains(group.files.first().id));

    // The pointer is used again after Clear below, because the screen changes this button's title,
    // tint and state in place.
    auto *trash = find<PrimaryToolActionButton>(QStringLiteral("duplicate-trash"));
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(trash->titleText(), AppLocalization::format(QStringLiteral("duplicate.action.trash"), {size(8000)}));
    EXPECT_EQ(trash->tint(), DiskDuplicateFinderView::trashTint());
    EXPECT_FALSE(trash->isActionDisabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("duplicate-selected-status"))->text(),
        AppLocalization::plural(QStringLiteral("duplicate.selected-status"), 3, {qint64(3), size(8000)}));
    // Right after a scan the selected and the wasted figures agree: 2 + 1 files and 8,000 bytes,
    // everything but one copy per group.
    EXPECT_EQ(find<QLabel>(QStringLiteral("duplicate-wasted-summary"))->text(),
        AppLocalization::plural(QStringLiteral("duplicate.wasted-summary"), 3, {qint64(3), size(8000)}));

    find<QPushButton>(QStringLiteral("duplicate-clear"))->click();
    EXPECT_TRUE(view->state().selectedFileIDs().isEmpty());
    EXPECT_EQ(trash->titleText(), AppLocalization::string(QStringLiteral("duplicate.action.placeholder")));
    EXPECT_EQ(trash->tint(), AppTheme::teal());
    EXPECT_TRUE(trash->isActionDisabled());
    // With nothing selected the status label is gone, rather than showing a count of zero.
    EXPECT_EQ(find<QLabel>(QStringLiteral("duplicate-selected-status")), nullptr);

    // A screen reader's toggle on a file's mark selects the file as a click does.
    QCoreApplication::processEvents();
    QAccessibleInterface *mark
        = QAccessible::queryAccessibleInterface(find<QToolButton>(QStringLiteral("duplicate-check")));
    ASSERT_TRUE(mark && mark->actionInterface());
    // No mouse event is involved. The selection was empty before, so one id in the state proves
    // that the action got further than the button's own look.
    mark->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(view->state().selectedFileIDs().size(), 1);
    find<QPushButton>(QStringLiteral("duplicate-clear"))->click();

    // Each Show in Folder names the file it shows: the copies share a name, not a path.
    QStringList reveals;
    // The two groups have five files, so five names are expected here, one per row.
    for (QToolButton *reveal : view->findChildren<QToolButton *>(QStringLiteral("duplicate-reveal")))
        reveals << reveal->accessibleName();
    QStringList expected;
    for (const DuplicateGroup &group : view->state().duplicateGroups()) {
        for (const DiskFileItem &file : group.files)
            expected << AppLocalization::format(QStringLiteral("common.label-value.format"),
                {AppLocalization::string(QStringLiteral("result.reveal-finder")), file.url});
    }
    // Both lists are sorted, since the order in which findChildren meets the buttons need not be
    // the order of the groups.
    reveals.sort();
    expected.sort();
    EXPECT_EQ(reveals, expected);

    // A strategy replaces marks made by hand.
    const DuplicateGroup big = view->state().duplicateGroups().first();
    view->state().toggleSelection(big.files.at(0).id, big.id);
    view->state().selectKeepNewest();
    // big2 has the latest time, 1,600,000,002, so it is the copy kept, while big0 stays among
    // those to trash.
    EXPECT_FALSE(view->state().selectedFileIDs().contains(big.files.at(2).id));
    EXPECT_TRUE(view->state().selectedFileIDs().contains(big.files.at(0).id));
}

// Tries the rule on both group sizes, first through the state and then through the check buttons,
// so that the buttons' own look is covered as well.
TEST_F(DuplicateFinderScreen, TheProtectRuleRefusesTheLastFileOfAGroup)
{
    open();
    view->state().selectFolder(makeDuplicates(QStringLiteral("p")));
    waitForScan();
    const DuplicateGroup big = view->state().duplicateGroups().at(0);
    const DuplicateGroup small = view->state().duplicateGroups().at(1);
    ASSERT_EQ(big.files.size(), 3);
    const QString hint = AppLocalization::string(QStringLiteral("duplicate.protect-hint"));

    // Two files after a scan: the older one cannot join the newer.
    view->state().toggleSelection(small.files.at(0).id, small.id);
    // The scan had selected small1, so adding small0 would have left no copy. The refusal shows in
    // the state's error and in the card alike.
    EXPECT_EQ(errorText(), hint);
    EXPECT_EQ(messageText(QStringLiteral("duplicate-error")), hint);
    EXPECT_FALSE(view->state().selectedFileIDs().contains(small.files.at(0).id));

    // Three files: two may be chosen, the third not; deselecting never says anything.
    view->state().clearSelection();
    // Searches anew at each call instead of keeping pointers, so it still works if the rows are
    // rebuilt in between. The cast on the null gives both returns one type, which the lambda
    // needs.
    const auto check = [&](const QString &id) {
        for (QToolButton *button : view->findChildren<QToolButton *>(QStringLiteral("duplicate-check"))) {
            if (button->property("fileID").toString() == id)
                return button;
        }
        return static_cast<QToolButton *>(nullptr);
    };
    check(big.files.at(0).id)->click();
    check(big.files.at(1).id)->click();
    EXPECT_EQ(view->state().selectedFileIDs().size(), 2);
    // big0 and big1 are chosen, so big2 is the last copy left. A checkable button flips itself
    // when clicked, so after the refusal the screen has to uncheck it again.
    check(big.files.at(2).id)->click();
    EXPECT_EQ(view->state().selectedFileIDs().size(), 2);
    EXPECT_FALSE(check(big.files.at(2).id)->isChecked());
    EXPECT_EQ(errorText(), hint);
    // Deselecting works, taking the count from 2 to 1, and leaves the earlier hint standing.
    check(big.files.at(0).id)->click();
    EXPECT_EQ(view->state().selectedFileIDs().size(), 1);
    EXPECT_EQ(errorText(), hint);
}

// Uses one group with a clear oldest file and a tie for the newest, and one group whose files
// share a single date, so that both kinds of tie are covered.
TEST_F(DuplicateFinderScreen, BadgesMarkTheOldestAndOtherwiseTheNewest)
{
    open();
    writeDuplicateFile(path(QStringLiteral("b/A")), QByteArray(1500, 'n'), 1'600'000'000);
    writeDuplicateFile(path(QStringLiteral("b/B")), QByteArray(1500, 'n'), 1'700'000'000);
    writeDuplicateFile(path(QStringLiteral("b/C")), QByteArray(1500, 'n'), 1'700'000'000);
    for (const char *name : {"P", "Q"})
        writeDuplicateFile(
            path(QStringLiteral("b/same/%1").arg(QLatin1String(name))), QByteArray(1100, 's'), 1'650'000'000);
    view->state().selectFolder(path(QStringLiteral("b")));
    waitForScan();
    ASSERT_EQ(view->state().duplicateGroups().size(), 2);
    const DuplicateGroup &dated = view->state().duplicateGroups().at(0);
    ASSERT_EQ(dated.files.first().name, QStringLiteral("A"));
    view->state().selectKeepNewest();
    // B and C share the latest date: the earlier in group order stays.
    const QString kept = dated.files.at(1).id;
    // A comes first by date, and B and C tie for the latest. Index 1 is therefore the first file
    // with the latest date, and the tie goes to it rather than to the last in the list.
    EXPECT_FALSE(view->state().selectedFileIDs().contains(kept));

    // Goes from each visible badge to its parent widget and reads the file name found there, so
    // badge and name label must share that parent. The names are sorted because the order of
    // findChildren is not relied on.
    const auto badgeRow = [&](const QString &badge) {
        QCoreApplication::processEvents();
        QStringList names;
        for (QLabel *label : view->findChildren<QLabel *>(badge)) {
            if (label->isVisibleTo(view.get()))
                names << label->parentWidget()
                             ->findChild<MiddleElidedLabel *>(QStringLiteral("duplicate-file-name"))
                             ->fullText();
        }
        names.sort();
        return names;
    };
    // P and Q have the same date, so the test reads which one comes first from the group instead
    // of assuming it.
    const QString sameFirst = view->state().duplicateGroups().at(1).files.first().name;
    EXPECT_EQ(badgeRow(QStringLiteral("duplicate-oldest-badge")), (QStringList {QStringLiteral("A"), sameFirst}));
    // The group of P and Q gets no newest badge: its files share one date, and its first file
    // already carries the oldest badge.
    EXPECT_EQ(badgeRow(QStringLiteral("duplicate-newest-badge")), QStringList {dated.files.at(1).name});
}

TEST_F(DuplicateFinderScreen, ATrashReportsMovedFilesAndTheirBytesAndNamesFailures)
{
    open();
    const QString folder = makeDuplicates(QStringLiteral("t"));
    view->state().selectFolder(folder);
    waitForScan();
    // One selected copy goes before the trash run.
    const DuplicateGroup small = view->state().duplicateGroups().at(1);
    // small1 is selected by the scan, so three files stay chosen while just two can still be
    // moved.
    QFile::remove(small.files.at(1).url);

    // The answer is queued before the request, so the prompt finds it waiting and needs no click.
    PromptDialogs::queueConfirmAnswer(false);
    view->requestTrash();
    // An empty queue means that the refusal has been taken. Events run once more after it, so that
    // a trash run wrongly started by it would show in the checks below.
    ASSERT_TRUE(QTest::qWaitFor([] { return PromptDialogs::queuedAnswerCount() == 0; }, duplicateFinderViewTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->state().isTrashing());
    EXPECT_EQ(view->state().duplicateGroups().size(), 2);

    // Connected before the second request, so the signal cannot be missed.
    QSignalSpy ended(&view->state(), &DiskDuplicateFinderState::trashEnded);
    PromptDialogs::queueConfirmAnswer(true);
    view->requestTrash();
    ASSERT_TRUE(ended.wait(duplicateFinderViewTimeoutMs));
    ASSERT_TRUE(PromptDialogs::lastAnsweredConfirmation().has_value());
    // The question still counts 3 files and 8,000 bytes, although one file is gone by now. The
    // result below counts what was really moved: big1 and big2, 2 files and 6,000 bytes.
    EXPECT_EQ(PromptDialogs::lastAnsweredConfirmation()->message,
        AppLocalization::plural(QStringLiteral("duplicate.confirm-trash-desc"), 3, {qint64(3), size(8000)}));
    waitForTrash();
    EXPECT_TRUE(view->state().duplicateGroups().isEmpty());
    EXPECT_TRUE(view->state().selectedFileIDs().isEmpty());
    EXPECT_EQ(view->state().feedbackMessage(),
        AppLocalization::plural(QStringLiteral("duplicate.success"), 2, {qint64(2), size(6000)}));
    EXPECT_EQ(messageText(QStringLiteral("duplicate-success")), *view->state().feedbackMessage());
    EXPECT_EQ(errorText(), AppLocalization::plural(QStringLiteral("duplicate.trash-failed.format"), 1));
    // A finished trash leaves its messages alone on the screen. An empty group list does not bring
    // up the clean card here.
    for (const char *name : {"duplicate-rescan-row", "duplicate-clean", "duplicate-trash"})
        EXPECT_EQ(find(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/big0.bin")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/big1.bin")));
}

TEST_F(DuplicateFinderScreen, AGroupWhoseKeptFileIsGoneIsNotTrashed)
{
    open();
    const QString folder = makeDuplicates(QStringLiteral("k"));
    view->state().selectFolder(folder);
    waitForScan();
    // small0 is the copy the scan kept, so with it gone the selected small1 is the last one with
    // that content.
    QFile::remove(folder + QStringLiteral("/small0.bin"));
    view->state().trashSelectedFiles();
    waitForTrash();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/small1.bin")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/big2.bin")));
    // The group of small1 is passed over and counted as one failure, while the big group is
    // trashed as usual: 2 files and 6,000 bytes.
    EXPECT_EQ(view->state().feedbackMessage(),
        AppLocalization::plural(QStringLiteral("duplicate.success"), 2, {qint64(2), size(6000)}));
    EXPECT_EQ(errorText(), AppLocalization::plural(QStringLiteral("duplicate.trash-failed.format"), 1));
}

TEST_F(DuplicateFinderScreen, AFailingTrashCallKeepsGroupsAndSelection)
{
    // The empty first argument leaves hashing as it is, so the scan still finds its groups. The
    // second one takes the place of the trash call and throws for whatever path it is given.
    open(DiskDuplicateFinderService(
        {}, [](const QString &) { throw ProcessingError(ProcessingError::Kind::unableToWrite); }));
    view->state().selectFolder(makeDuplicates(QStringLiteral("f")));
    waitForScan();
    const QSet<QString> selected = view->state().selectedFileIDs();
    view->state().trashSelectedFiles();
    waitForTrash();
    // An error thrown by the trash call keeps groups and selection, so the user can try again. A
    // file that is merely missing is counted as a failure instead, and the groups are cleared.
    EXPECT_EQ(view->state().duplicateGroups().size(), 2);
    EXPECT_EQ(view->state().selectedFileIDs(), selected);
    EXPECT_FALSE(view->state().feedbackMessage().has_value());
    EXPECT_EQ(errorText(),
        AppLocalization::format(QStringLiteral("duplicate.error"),
            {ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription()}));
    EXPECT_NE(find(QStringLiteral("duplicate-error")), nullptr);
    EXPECT_EQ(messageText(QStringLiteral("duplicate-error")), errorText());
}

TEST_F(DuplicateFinderScreen, ARescanKeepsOldResultsUntilNewOnesArrive)
{
    auto gate = std::make_shared<Gate>();
    // Lets the first scan run freely with the same hasher. It is set only after that scan has
    // ended, so the gate holds the rescan alone.
    auto armed = std::make_shared<std::atomic_bool>(false);
    open(DiskDuplicateFinderService([gate, armed](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
        if (*armed)
            gate->wait();
        return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
    }));
    const QString folder = makeDuplicates(QStringLiteral("r"));
    view->state().selectFolder(folder);
    waitForScan();
    // A third pair with content of its own, which tells the old results (2 groups) from the new
    // ones (3).
    writeDuplicateFile(folder + QStringLiteral("/more0"), QByteArray(4000, 'm'));
    writeDuplicateFile(folder + QStringLiteral("/more1"), QByteArray(4000, 'm'));
    *armed = true;
    auto *rescan = find<QPushButton>(QStringLiteral("duplicate-rescan"));
    ASSERT_NE(rescan, nullptr);
    rescan->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->hasEntered(); }, duplicateFinderViewTimeoutMs));
    EXPECT_TRUE(view->state().isScanning());
    // The rescan is held at the gate, so these are the old groups. They stay visible, but Rescan
    // and Trash are disabled until the new results are in.
    EXPECT_EQ(view->state().duplicateGroups().size(), 2);
    ASSERT_NE(find<QPushButton>(QStringLiteral("duplicate-rescan")), nullptr);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("duplicate-rescan"))->isEnabled());
    ASSERT_NE(find<PrimaryToolActionButton>(QStringLiteral("duplicate-trash")), nullptr);
    EXPECT_TRUE(find<PrimaryToolActionButton>(QStringLiteral("duplicate-trash"))->isActionDisabled());
    gate->release();
    waitForScan();
    EXPECT_EQ(view->state().duplicateGroups().size(), 3);
}

TEST_F(DuplicateFinderScreen, ANewFolderDuringASlowScanShowsOnlyItsOwnGroups)
{
    const QString slow = makeDuplicates(QStringLiteral("slow"));
    const QString fast = path(QStringLiteral("fast"));
    writeDuplicateFile(fast + QStringLiteral("/x0"), QByteArray(1800, 'f'));
    writeDuplicateFile(fast + QStringLiteral("/x1"), QByteArray(1800, 'f'));
    auto gate = std::make_shared<Gate>();
    // Only files below the slow folder wait at the gate, so the second scan is held up by nothing
    // but the first.
    open(DiskDuplicateFinderService([gate, slow](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
        if (file.url.startsWith(slow))
            gate->wait();
        return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
    }));
    QList<int> shown;
    // Notes the number of groups at each finished scan. Had the slow folder's result been taken
    // over, a 2 would stand in the list.
    QObject::connect(
        &view->state(), &DiskDuplicateFinderState::scanEnded, [&] { shown << view->state().duplicateGroups().size(); });
    view->state().selectFolder(slow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->hasEntered(); }, duplicateFinderViewTimeoutMs));
    // The new folder is chosen while the first hasher is still held, and the gate opens only after
    // that, so the slow scan cannot finish before it is replaced.
    view->state().selectFolder(fast);
    gate->release();
    waitForScan();
    // The slow scan's run ends on the one worker before the fast one: its result came and went.
    EXPECT_EQ(shown, QList<int> {1});
    ASSERT_EQ(view->state().duplicateGroups().size(), 1);
    EXPECT_TRUE(view->state().duplicateGroups().first().files.first().url.startsWith(fast));
    EXPECT_EQ(view->state().targetFolder(), fast);
}

TEST_F(DuplicateFinderScreen, AFileWithOtherHardLinksIsKeptAndADanglingLinkIsNamed)
{
    // A second temporary folder, outside the scanned one, so the scan does not meet the other hard
    // link as a further copy.
    QTemporaryDir outside;
    const QString folder = path(QStringLiteral("h"));
    const QString old = writeDuplicateFile(folder + QStringLiteral("/old.bin"), QByteArray(3000, 'h'), 1'600'000'000);
    const QString linked
        = writeDuplicateFile(folder + QStringLiteral("/linked.bin"), QByteArray(3000, 'h'), 1'600'000'100);
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                  QFile::encodeName(outside.filePath(QStringLiteral("backup.bin"))).constData()),
        0);
    const QString shortcut = folder + QStringLiteral("/shortcut");
    // The link target is relative and resolves in the link's own folder. It works until old.bin is
    // trashed and dangles from then on.
    ASSERT_EQ(::symlink("old.bin", QFile::encodeName(shortcut).constData()), 0);
    open();
    view->state().selectFolder(folder);
    waitForScan();
    ASSERT_EQ(view->state().duplicateGroups().size(), 1);
    // Trashing the linked copy would free nothing: the old one goes instead.
    EXPECT_EQ(view->state().selectedFileIDs(), QSet<QString> {old});
    // Only old.bin counts, with 3,000 bytes: linked.bin would free nothing, as its data lives on
    // under the other name, and the symbolic link is not counted as a copy.
    EXPECT_EQ(find<QLabel>(QStringLiteral("duplicate-wasted-summary"))->text(),
        AppLocalization::plural(QStringLiteral("duplicate.wasted-summary"), 1, {qint64(1), size(3000)}));
    ASSERT_NE(find<QLabel>(QStringLiteral("duplicate-file-note")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("duplicate-file-note"))->text(),
        AppLocalization::string(QStringLiteral("duplicate.note.hard-linked")));

    // Chosen by hand, the linked copy adds nothing to the bytes to free.
    view->state().toggleSelection(old, view->state().duplicateGroups().first().id);
    // old.bin had to be deselected first, otherwise linked.bin would be the group's last free copy
    // and this toggle would be refused.
    view->state().toggleSelection(linked, view->state().duplicateGroups().first().id);
    EXPECT_EQ(view->state().selectedBytes(), 0);
    // For this group the strategy selects old.bin again, although it is the older file: the copy
    // with another hard link is the one kept, as the checks after the trash show.
    view->state().selectKeepOldest();

    view->state().trashSelectedFiles();
    waitForTrash();
    EXPECT_FALSE(QFileInfo::exists(old));
    // The message has two lines, the count of moved files and then the link left without its
    // target, named by its path.
    EXPECT_EQ(view->state().feedbackMessage(),
        AppLocalization::plural(QStringLiteral("duplicate.success"), 1, {qint64(1), size(3000)}) + QStringLiteral("\n")
            + AppLocalization::plural(QStringLiteral("duplicate.dangling-links"), 1, {qint64(1), shortcut}));
}

TEST_F(DuplicateFinderScreen, ASystemFolderIsWarnedOfAndAScanCanBeCancelled)
{
    auto gate = std::make_shared<Gate>();
    auto stopped = std::make_shared<std::atomic_bool>(false);
    open(
        DiskDuplicateFinderService([gate, stopped](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
            // Holds the hasher before its first chunk, so the cancel click comes while a file is
            // in work and beforeChunk is called only after it.
            gate->wait();
            try {
                beforeChunk();
            } catch (const CancellationError &) {
                *stopped = true;
                throw;
            }
            return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
        }));
    const QString folder = makeDuplicates(QStringLiteral("c"));
    view->state().selectFolder(folder);
    EXPECT_EQ(find(QStringLiteral("duplicate-system-warning")), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->hasEntered(); }, duplicateFinderViewTimeoutMs));
    auto *cancel = find<QPushButton>(QStringLiteral("duplicate-cancel-scan"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), AppLocalization::string(QStringLiteral("common.cancel")));
    cancel->click();
    // The screen leaves the scanning state on the click itself, without waiting for the held
    // hasher.
    EXPECT_FALSE(view->state().isScanning());
    for (const char *name : {"duplicate-progress", "duplicate-summary", "duplicate-clean", "duplicate-error"})
        EXPECT_EQ(find(QString::fromLatin1(name)), nullptr) << name;
    // The gate stays open from here on, so the rescan below runs through without stopping.
    gate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped->load(); }, duplicateFinderViewTimeoutMs));
    // The folder stays a click away: Rescan scans it again. A row added to a shown screen is
    // shown by the event loop, which the wait above may not have entered.
    QPushButton *rescan = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again at each poll, so the pointer used afterwards is the button found
            // last, once it counts as visible in the view.
            rescan = find<QPushButton>(QStringLiteral("duplicate-rescan"));
            return rescan && rescan->isVisibleTo(view.get());
        },
        duplicateFinderViewTimeoutMs));
    EXPECT_TRUE(rescan->isEnabled());
    rescan->click();
    EXPECT_TRUE(view->state().isScanning());
    waitForScan();
    EXPECT_EQ(view->state().duplicateGroups().size(), 2);

    // The choice of a program folder warns; the test stops its scan at once.
    view->state().selectFolder(QStringLiteral("/usr"));
    // The warning comes with the choice of the folder and needs no scan result, so it can be
    // checked without waiting.
    auto *warning = find<QLabel>(QStringLiteral("duplicate-system-warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), AppLocalization::string(QStringLiteral("duplicate.system-folder-warning")));
    find<QPushButton>(QStringLiteral("duplicate-cancel-scan"))->click();
    EXPECT_FALSE(view->state().isScanning());
    EXPECT_TRUE(view->state().duplicateGroups().isEmpty());
    view->state().selectFolder(folder);
    // The warning follows the current target and is gone as soon as an ordinary folder is chosen.
    EXPECT_EQ(find(QStringLiteral("duplicate-system-warning")), nullptr);
    waitForScan();
    EXPECT_EQ(view->state().duplicateGroups().size(), 2);
}
