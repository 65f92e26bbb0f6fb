// Large-file discovery: its model, walk, trash run, screen state and screen, on sparse files
// made by the tests.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "features/organization/largefiles/LargeFileDiscoveryState.h"
#include "features/organization/largefiles/LargeFileDiscoveryView.h"
#include "features/organization/largefiles/LargeFileList.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/components/InlineErrorCard.h"
#include "support/FakeOpener.h"
#include "support/SecondFileSystem.h"
#include "support/TestEnvironment.h"

namespace {

// Upper bound for one wait on a scan or a trash run. A wait ends as soon as its signal arrives, so
// only a failing test spends the full time.
constexpr int largeFileDiscoveryTimeoutMs = 30000;
constexpr qint64 MiB = 1024 * 1024;

// A sparse file of `size` bytes, modified `secondsAgo` before now when given.
QString sparse(const QString &path, qint64 size, qint64 modified = 0)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the file sets its length without writing data, so even a 1 GiB file takes next to no
    // disk space.
    EXPECT_TRUE(file.resize(size));
    file.close();
    // `modified` is an absolute time in seconds since the epoch, set as both access and
    // modification time. The default 0 leaves the times the file got when it was made.
    if (modified > 0) {
        const struct timespec times[2] = {{modified, 0}, {modified, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    return path;
}

// Keeps the order of the items, so it serves for comparing walk order as well as content. Folders
// are dropped: two files of one name in different folders look the same here.
QStringList namesOf(const QList<FileSpaceItem> &items)
{
    QStringList names;
    for (const FileSpaceItem &item : items)
        names << QFileInfo(item.url).fileName();
    return names;
}

// What one scan handed over: the files of all batches joined in order of arrival, and the running
// total reported with each batch. The totals are cumulative, so 61 files read 30, 60, 61 and not
// 30, 30, 1.
struct Walk
{
    QList<FileSpaceItem> items;
    QList<int> handOvers;
};

Walk largeFileDiscoveryWalk(
    const QString &folder, const LargeFileScan::Hooks &hooks = {}, const CancellationToken &cancel = {})
{
    Walk result;
    // The callback writes into a local by reference, so this relies on run() handing over its last
    // batch before it returns.
    LargeFileScan::run(
        folder, cancel,
        [&result](const QList<FileSpaceItem> &batch, int found) {
            result.items.append(batch);
            result.handOvers << found;
        },
        hooks);
    return result;
}

// Each test gets its own fixture object and so an empty folder of its own. The language is pinned
// because tests compare displayed texts, and the setting is removed afterwards so that it doesn't
// reach other tests.
class LargeFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override { Settings::standard().remove(QStringLiteral("app.language")); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    // A 60 MiB movie and a 30 MiB installer, the screens' two rows.
    void writeMovieAndInstaller() const
    {
        // The sizes differ so that the row order is fixed: largest first, the movie is row 0 and
        // the installer row 1. Tests that click or query rows by number depend on this.
        sparse(path(QStringLiteral("movie.mov")), 60 * MiB);
        sparse(path(QStringLiteral("setup.iso")), 30 * MiB);
    }
    // Scans the folder on the shown screen and waits for the rows.
    void scan(LargeFileDiscoveryView &view)
    {
        // The spy has to exist before the scan starts, or a quick scan could finish unseen.
        QSignalSpy finished(&view.state(), &LargeFileDiscoveryState::scanFinished);
        view.state().startScan(dir.path());
        // A failed assertion here leaves only this helper; the calling test goes on and fails at
        // its own checks.
        ASSERT_TRUE(finished.wait(largeFileDiscoveryTimeoutMs));
        // Lets the view handle what the finished scan posted before the caller looks for widgets.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(LargeFileModel, ClassifiesTiersAgesAndFolders)
{
    const struct
    {
        const char *name;
        FileKind kind;
    } kinds[] = {{"MOVIE.MOV", FileKind::video}, {"backup.tar.gz", FileKind::archive},
        {"Slides.key", FileKind::document}, {"README", FileKind::other}, {"x.app", FileKind::installer},
        {"song.Flac", FileKind::audio}, {"disk.img", FileKind::other}};
    // Case does not matter (MOVIE.MOV, song.Flac), and a name without an extension falls to
    // `other`. So does disk.img, although an .iso counts as an installer.
    for (const auto &c : kinds)
        EXPECT_EQ(FileKinds::classify(QStringLiteral("/a/") + QLatin1String(c.name)), c.kind) << c.name;

    // Each tier includes its lower bound, and these sizes sit on the edges: 1 GiB is huge and one
    // byte less is large, 500 MiB is large and one byte less is medium, 100 MiB is medium, 50 MiB
    // is small.
    const struct
    {
        qint64 size;
        FileSizeTier tier;
    } tiers[] = {{1'073'741'824, FileSizeTier::huge}, {1'073'741'823, FileSizeTier::large},
        {524'288'000, FileSizeTier::large}, {524'287'999, FileSizeTier::medium}, {104'857'600, FileSizeTier::medium},
        {52'428'800, FileSizeTier::small}};
    for (const auto &c : tiers) {
        // Every tier is asked about every size, not just the expected one, so two tiers that
        // overlap would fail here.
        for (const FileSizeTier tier : FileSizeTiers::allCases())
            EXPECT_EQ(FileSizeTiers::contains(tier, c.size), tier == c.tier || tier == FileSizeTier::all) << c.size;
    }
    // One byte under 50 MiB belongs to no tier but `all`. The scan lists files from 10 MiB, so
    // those between 10 and 50 MiB show only while no size tier is chosen.
    for (const FileSizeTier tier : FileSizeTiers::allCases())
        EXPECT_EQ(FileSizeTiers::contains(tier, 52'428'799), tier == FileSizeTier::all);
    EXPECT_EQ(FileSizeTiers::label(FileSizeTier::large), QStringLiteral("500 MB \u2013 1 GB"));

    // A fixed "now" makes the cutoff exact. A year is 365 × 86'400 = 31'536'000 seconds: a file of
    // exactly that age passes, one a second younger does not.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    EXPECT_TRUE(FileAgeFilters::passes(FileAgeFilter::overYear, now.addSecs(-31'536'000), now));
    EXPECT_FALSE(FileAgeFilters::passes(FileAgeFilter::overYear, now.addSecs(-31'535'999), now));
    // A file without a modification date passes every age filter, so a missing date never hides
    // it.
    for (const FileAgeFilter filter : FileAgeFilters::allCases())
        EXPECT_TRUE(FileAgeFilters::passes(filter, std::nullopt, now));

    // The location shown on a row: always a folder.
    const struct
    {
        const char *file;
        const char *root;
        const char *shown;
    } locations[]
        = {{"/home/ada/Downloads/file.bin", "/home/ada/Downloads", "Downloads"}, {"/root/a/b/file.bin", "/root", "a/b"},
            {"/root/a/file.bin", "/root/", "a"}, {"/elsewhere/deep/file.bin", "/root", "deep"},
            {"/root2/x/file.bin", "/root", "x"}, {"/file.bin", "/", "/"}, {"/usr/file.bin", "/", "usr"}};
    // Below the root the folder is given relative to it: /root/a/b/file.bin reads "a/b", with or
    // without a slash ending the root. A file directly in the root shows the root's own name, or
    // "/" when there is none. Outside the root the parent folder's name is shown; /root2/x is
    // outside /root, so a bare prefix match on the text would be wrong.
    for (const auto &c : locations) {
        FileSpaceItem item;
        item.url = QString::fromUtf8(c.file);
        EXPECT_EQ(item.relativePath(QString::fromUtf8(c.root)), QString::fromUtf8(c.shown)) << c.file;
    }

    // Up to three names are written out. From the fourth on the suffix takes the place of the
    // rest, so a to d read as the first three and the suffix, without "d".
    EXPECT_EQ(LargeFileDiscoveryState::failureMessage({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
        AppLocalization::string(QStringLiteral("large-file.fail-prefix")) + QStringLiteral("a\u3001b\u3001c"));
    EXPECT_EQ(LargeFileDiscoveryState::failureMessage(
                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
        AppLocalization::string(QStringLiteral("large-file.fail-prefix")) + QStringLiteral("a\u3001b\u3001c")
            + AppLocalization::string(QStringLiteral("large-file.etc-suffix")));
}

TEST_F(LargeFiles, TheWalkListsRegularFilesFromTenMebibytesAndPassesOverTheRest)
{
    // The limit is inclusive: 10'485'760 is 10 × 1024 × 1024 and is listed, one byte less is not.
    sparse(path(QStringLiteral("exact.bin")), 10'485'760);
    sparse(path(QStringLiteral("short.bin")), 10'485'759);
    // A regular file ending in .app is listed like any other, while a folder with that ending is
    // not entered. The pair shows that the rule looks at the entry's type and not at its name
    // alone.
    sparse(path(QStringLiteral("x.app")), 20 * MiB);
    sparse(path(QStringLiteral("Foo.app/Contents/big.bin")), 20 * MiB);
    sparse(path(QStringLiteral(".hidden/big.bin")), 20 * MiB);
    sparse(path(QStringLiteral("kernel/big.bin")), 20 * MiB);
    // The link points to a file that is listed in its own right; following it would list the same
    // data twice.
    ASSERT_EQ(::symlink("exact.bin", QFile::encodeName(path(QStringLiteral("link.bin"))).constData()), 0);
    LargeFileScan::Hooks hooks;
    // The hook answers for the file system check, so the test needs no real pseudo file system:
    // any folder called "kernel" counts as one and is not entered.
    hooks.isPseudoFileSystem = [](const FolderWalk::Entry &folder) { return folder.name == QLatin1String("kernel"); };
    QStringList names = namesOf(largeFileDiscoveryWalk(dir.path(), hooks).items);
    // The order within a folder is up to the file system, so the names are sorted before the
    // comparison.
    names.sort();
    EXPECT_EQ(names, (QStringList {QStringLiteral("exact.bin"), QStringLiteral("x.app")}));
}

TEST_F(LargeFiles, FoundFilesArriveInBatchesOfThirtyAndAStopKeepsWhatWasFound)
{
    const struct
    {
        int files;
        QList<int> handOvers;
    } cases[] = {{29, {29}}, {30, {30}}, {61, {30, 60, 61}}};
    // 29 files come in one last, partly filled batch. 30 fill one batch exactly, and no empty
    // batch follows it. 61 make two full batches and a remainder of one.
    for (const auto &c : cases) {
        QTemporaryDir tree;
        for (int i = 0; i < c.files; ++i)
            sparse(tree.filePath(QStringLiteral("d%1/f%2").arg(i % 4).arg(i)), 11 * MiB);
        EXPECT_EQ(largeFileDiscoveryWalk(tree.path()).handOvers, c.handOvers) << c.files;
    }
    // These files go into the fixture's own folder; the trees above were separate and are already
    // gone.
    for (int i = 0; i < 61; ++i)
        sparse(path(QStringLiteral("f%1").arg(i)), 11 * MiB);
    const CancellationToken cancel;
    LargeFileScan::Hooks hooks;
    // Cancelling from inside the walk at a set count makes the stop exact, where a timer would
    // not. 45 lies halfway through the second batch: the 30 already handed over stay, and the 15
    // found since are still delivered, giving totals of 30 and 45.
    hooks.onFound = [&cancel](int found) {
        if (found == 45)
            cancel.cancel();
    };
    const Walk stopped = largeFileDiscoveryWalk(dir.path(), hooks, cancel);
    EXPECT_EQ(stopped.items.size(), 45);
    EXPECT_EQ(stopped.handOvers, (QList<int> {30, 45}));
}

TEST_F(LargeFiles, TheTrashRunMovesOnlyTheFilesTheScanFound)
{
    const QString kept = sparse(path(QStringLiteral("movie.mkv")), 12 * MiB);
    const QString swapped = sparse(path(QStringLiteral("swapped.iso")), 12 * MiB);
    const QList<FileSpaceItem> items = largeFileDiscoveryWalk(dir.path()).items;
    ASSERT_EQ(items.size(), 2);
    // Another file under the same name (the old one kept, so its inode is not reused).
    QDir().mkpath(path(QStringLiteral("aside")));
    ASSERT_TRUE(QFile::rename(swapped, path(QStringLiteral("aside/old.iso"))));
    // The new file has the path and size of the scanned one, so the run can only tell them apart
    // by the identity of the file itself.
    sparse(swapped, 12 * MiB);
    const LargeFileScan::TrashOutcome outcome = LargeFileScan::moveToTrash(items);
    // Moved files are reported by full path, failed ones by bare name, which is the form the error
    // message shows.
    EXPECT_EQ(outcome.moved, QStringList {kept});
    EXPECT_EQ(outcome.failedNames, QStringList {QStringLiteral("swapped.iso")});
    EXPECT_TRUE(QFileInfo::exists(swapped));
    const QString trash = FreedesktopTrash::homeTrash();
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/movie.mkv")));
    // The trash keeps a record beside each file for restoring it. The original path is
    // percent-encoded there, except for its slashes.
    QFile info(trash + QStringLiteral("/info/movie.mkv.trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(kept, "/")));
}

TEST_F(LargeFiles, AFileOnAnotherFileSystemGoesToThatMountsTrash)
{
    const QString mount = path(QStringLiteral("mount"));
    QDir().mkpath(mount);
    SecondFileSystem second(mount);
    // Mounting may not be possible where the tests run; then the test is skipped with the reason
    // instead of failing.
    if (!second.isMounted())
        GTEST_SKIP() << second.reason().toStdString();
    const QString file = sparse(mount + QStringLiteral("/disk.img"), 11 * MiB);
    const LargeFileScan::TrashOutcome outcome = LargeFileScan::moveToTrash(largeFileDiscoveryWalk(mount).items);
    EXPECT_EQ(outcome.moved, QStringList {file});
    // The freedesktop layout puts a mount's trash at its top, named after the user's id: for uid
    // 1000 that is .Trash-1000, with `files` and `info` inside. The file can then be renamed into
    // place and need not be copied to another file system.
    EXPECT_TRUE(QFileInfo::exists(mount + QStringLiteral("/.Trash-%1/files/disk.img").arg(::getuid())));
    EXPECT_TRUE(QFileInfo::exists(mount + QStringLiteral("/.Trash-%1/info/disk.img.trashinfo").arg(::getuid())));
}

TEST_F(LargeFiles, TheStateSortsStablyReplacesScansAndAppliesOnlyMovedFiles)
{
    // Equal sizes keep the order the walk found them in, across batches.
    for (int i = 0; i < 40; ++i)
        sparse(path(QStringLiteral("same/f%1").arg(i, 2, 10, QLatin1Char('0'))), 11 * MiB);
    sparse(path(QStringLiteral("same/big.mov")), 50 * MiB);
    // A separate walk over the same unchanged folder gives the order to expect. big.mov is taken
    // out because sorting by size moves it to the front.
    QStringList walkOrder = namesOf(largeFileDiscoveryWalk(path(QStringLiteral("same"))).items);
    walkOrder.removeOne(QStringLiteral("big.mov"));

    LargeFileDiscoveryState state;
    QSignalSpy finished(&state, &LargeFileDiscoveryState::scanFinished);
    // The first scan is replaced at once: nothing of it is ever listed.
    state.startScan(dir.path());
    // The first scan's folder contains this one, so leftovers from it would show up as extra
    // entries beyond the 41.
    state.startScan(path(QStringLiteral("same")));
    ASSERT_TRUE(finished.wait(largeFileDiscoveryTimeoutMs));
    // Only the second scan reports its end; the replaced one stays silent.
    EXPECT_EQ(finished.size(), 1);
    ASSERT_EQ(state.items().size(), 41);
    EXPECT_EQ(namesOf(state.items()).first(), QStringLiteral("big.mov"));
    // 40 files of equal size span more than one batch of 30, so a sort that is not stable, or one
    // that sorts each batch by itself, would show here.
    EXPECT_EQ(namesOf(state.items()).mid(1), walkOrder);
    EXPECT_EQ(state.scanProgress(), 41);

    // Rescanning lists every file once.
    state.startScan(path(QStringLiteral("same")));
    ASSERT_TRUE(finished.wait(largeFileDiscoveryTimeoutMs));
    EXPECT_EQ(state.items().size(), 41);

    // A hidden selection stays selected and is trashed too; a file that changed stays listed.
    const QString big = path(QStringLiteral("same/big.mov"));
    state.toggleSelection(big);
    // The filter now hides big.mov, which is a video. Selecting all that is shown adds the 40
    // files without an extension to it, hence 41.
    state.setSelectedKind(FileKind::other);
    state.selectAllFiltered();
    EXPECT_EQ(state.selectedIDs().size(), 41);
    // Clears the hidden selection too, not just the rows the filter shows.
    state.deselectAll();
    EXPECT_TRUE(state.selectedIDs().isEmpty());
    state.toggleSelection(big);
    state.toggleSelection(path(QStringLiteral("same/f00")));
    state.toggleSelection(path(QStringLiteral("same/f01")));
    // The old file is moved out of the scanned folder and kept, so the file created next under its
    // name is a different one to the trash run.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("same/f01")), path(QStringLiteral("f01.old"))));
    sparse(path(QStringLiteral("same/f01")), 11 * MiB);
    QSignalSpy deleted(&state, &LargeFileDiscoveryState::deleteFinished);
    state.deleteSelected();
    ASSERT_TRUE(deleted.wait(largeFileDiscoveryTimeoutMs));
    // Three files were selected and two moved, big.mov and f00: 41 − 2 = 39. The selection is
    // emptied even for f01, which failed and stays listed.
    EXPECT_EQ(state.items().size(), 39);
    EXPECT_TRUE(state.selectedIDs().isEmpty());
    EXPECT_EQ(state.lastDeletedCount(), 2);
    EXPECT_TRUE(state.showDeleteSuccessBanner());
    EXPECT_EQ(state.error(),
        ProcessingError::invalidOperation(LargeFileDiscoveryState::failureMessage({QStringLiteral("f01")})));
    EXPECT_TRUE(namesOf(state.items()).contains(QStringLiteral("f01")));

    // Nothing moved: no banner, the count reads 0.
    state.dismissBanner();
    // The earlier banner has to be gone by now, or the last check below would tell nothing about
    // this run. f01 is selected again because the previous run cleared the selection.
    state.toggleSelection(path(QStringLiteral("same/f01")));
    // With the only selected file gone from disk the run has nothing to move, and the count falls
    // from 2 to 0.
    QFile::remove(path(QStringLiteral("same/f01")));
    state.deleteSelected();
    ASSERT_TRUE(deleted.wait(largeFileDiscoveryTimeoutMs));
    EXPECT_EQ(state.lastDeletedCount(), 0);
    EXPECT_FALSE(state.showDeleteSuccessBanner());
}

TEST_F(LargeFiles, TheSelectionTextsGiveTheCountAndTheFormattedSize)
{
    sparse(path(QStringLiteral("huge.iso")), 1'073'741'824);
    sparse(path(QStringLiteral("large.zip")), 524'288'000);
    LargeFileDiscoveryState state;
    QSignalSpy finished(&state, &LargeFileDiscoveryState::scanFinished);
    state.startScan(dir.path());
    ASSERT_TRUE(finished.wait(largeFileDiscoveryTimeoutMs));
    state.selectAllFiltered();
    // 1'073'741'824 + 524'288'000 = 1'598'029'824, the files' lengths and not the space they
    // occupy, which is close to nothing.
    EXPECT_EQ(state.selectedBytes(), 1'598'029'824);
    // The expected text is built with the same plural lookup and formatter, so this checks the
    // count and the bytes passed in, not the wording.
    EXPECT_EQ(state.selectionCountText(),
        AppLocalization::plural(QStringLiteral("large-file.action-trash-format"), 2,
            {qint64(2), ByteCountFormatter::string(1'598'029'824, AppLocalization::selectedLocale())}));
    // `all` comes first, followed only by kinds that have at least one file.
    EXPECT_EQ(state.visibleKinds(), (QList<FileKind> {FileKind::all, FileKind::installer, FileKind::archive}));
}

TEST_F(LargeFiles, TheScreenShowsChipsSummaryAndRowsAndTheMagnifierDoesNotToggle)
{
    // The magnifier's folder goes to an opener of the test's, never to the desktop.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // Must exist before the click on the magnifier. With the session bus address pointing nowhere,
    // the request cannot reach a file manager over D-Bus.
    const FakeOpener opener;
    writeMovieAndInstaller();
    LargeFileDiscoveryView view;
    // Large enough for both rows to be laid out in view; the clicks below take their positions
    // from the rows' rectangles.
    view.resize(900, 1400);
    view.show();
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("large-file-summary")), nullptr);
    scan(view);

    // Several widgets can carry one name, and some may be hidden, so this returns the first one
    // actually shown, or null. A plain findChild could return a hidden one.
    const auto visible = [&view](const QString &name) {
        for (QWidget *widget : view.findChildren<QWidget *>(name)) {
            if (widget->isVisibleTo(&view))
                return widget;
        }
        return static_cast<QWidget *>(nullptr);
    };
    // The selected-count box is not merely hidden while nothing is selected: it does not exist.
    // After the first selection there is exactly one.
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("large-file-stat-selected-count")).size(), 0);
    EXPECT_NE(visible(QStringLiteral("large-file-kind-video")), nullptr);
    EXPECT_EQ(visible(QStringLiteral("large-file-kind-audio")), nullptr);
    EXPECT_FALSE(visible(QStringLiteral("large-file-delete-bar")));

    // The magnifier reveals; the rest of the row toggles.
    auto *rows = qobject_cast<LargeFileListView *>(visible(QStringLiteral("large-file-rows")));
    ASSERT_NE(rows, nullptr);
    const QRect first = rows->visualRect(rows->model()->index(0, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, LargeFileRowDelegate::revealRect(first).center());
    EXPECT_TRUE(view.state().selectedIDs().isEmpty());
    // The opener may record the request some time after the click, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&opener] { return !opener.opened().isEmpty(); }, TestEnvironment::eventWaitMs));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(view.state().selectedIDs(), QSet<QString> {path(QStringLiteral("movie.mov"))});
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("large-file-stat-selected-count")).size(), 1);
    EXPECT_TRUE(visible(QStringLiteral("large-file-delete-bar")));

    // Cancelling the confirmation changes nothing.
    PromptDialogs::queueConfirmAnswer(false);
    view.requestDelete();
    // An empty queue shows that the confirmation came up and took the "no". Without this wait the
    // checks below could pass before it was ever asked.
    ASSERT_TRUE(QTest::qWaitFor([] { return PromptDialogs::queuedAnswerCount() == 0; }, largeFileDiscoveryTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.state().selectedIDs().size(), 1);
    EXPECT_EQ(view.state().items().size(), 2);

    // The last video goes: its chip goes, the kind stays chosen and the list says so.
    view.state().setSelectedKind(FileKind::video);
    // movie.mov is still selected from the click on its row. The state is told to delete directly,
    // so no confirmation is involved this time.
    QSignalSpy deleted(&view.state(), &LargeFileDiscoveryState::deleteFinished);
    view.state().deleteSelected();
    ASSERT_TRUE(deleted.wait(largeFileDiscoveryTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(visible(QStringLiteral("large-file-kind-video")), nullptr);
    EXPECT_EQ(view.state().selectedKind(), FileKind::video);
    EXPECT_NE(visible(QStringLiteral("large-file-empty-filtered")), nullptr);
    auto *banner = qobject_cast<QLabel *>(visible(QStringLiteral("large-file-banner-text")));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), AppLocalization::plural(QStringLiteral("large-file.success-format"), 1));
}

TEST_F(LargeFiles, AFileTheTrashRunLeftIsNamedInTheErrorCardUntilTheNextScan)
{
    writeMovieAndInstaller();
    LargeFileDiscoveryView view;
    view.resize(900, 1400);
    view.show();
    scan(view);
    // Looked up anew on each call, because the view creates and deletes the card; a stored pointer
    // could dangle after the next scan.
    const auto card = [&view] { return view.findChild<InlineErrorCard *>(QStringLiteral("large-file-error")); };
    EXPECT_EQ(card(), nullptr);

    // The movie is replaced after the scan: the run leaves the new file where it is.
    view.state().toggleSelection(path(QStringLiteral("movie.mov")));
    // The old file is renamed, not deleted, so that the one written next cannot get its inode and
    // pass for the scanned file.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("movie.mov")), path(QStringLiteral("movie.old"))));
    sparse(path(QStringLiteral("movie.mov")), 60 * MiB);
    QSignalSpy deleted(&view.state(), &LargeFileDiscoveryState::deleteFinished);
    view.state().deleteSelected();
    ASSERT_TRUE(deleted.wait(largeFileDiscoveryTimeoutMs));
    QCoreApplication::processEvents();
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->isVisibleTo(&view));
    EXPECT_EQ(card()->textLabel()->text(), LargeFileDiscoveryState::failureMessage({QStringLiteral("movie.mov")}));

    scan(view);
    // A widget dropped with deleteLater can still be found until its deferred deletion is
    // delivered, and processEvents does not see to that here. Passing null delivers it for all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(card(), nullptr);
}

TEST_F(LargeFiles, ARowsAccessibleToggleAndSpaceChooseTheFileAndTheRowReportsItChecked)
{
    writeMovieAndInstaller();
    LargeFileDiscoveryView view;
    view.resize(900, 1400);
    view.show();
    scan(view);
    auto *rows = view.findChild<LargeFileListView *>(QStringLiteral("large-file-rows"));
    ASSERT_NE(rows, nullptr);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(rows);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    // Each row is one child of the list, fetched again on every use so that its state is read
    // fresh.
    const auto cell = [list](int row) { return list->child(row); };
    const QString movie = path(QStringLiteral("movie.mov"));
    const QString setup = path(QStringLiteral("setup.iso"));
    // Named by the file; its folder and size follow in the description.
    for (int row = 0; row < 2; ++row) {
        // Row 0 is the movie, the larger of the two.
        const QFileInfo file(row == 0 ? movie : setup);
        EXPECT_EQ(cell(row)->text(QAccessible::Name), file.fileName());
        EXPECT_EQ(cell(row)->text(QAccessible::Description),
            QDir::toNativeSeparators(file.absolutePath()) + QStringLiteral(", ")
                + ByteCountFormatter::string(file.size(), AppLocalization::selectedLocale()));
    }

    // Each step: how the row at `row` is toggled, and the files chosen afterwards.
    const struct
    {
        int row;
        bool byKey;
        QSet<QString> chosen;
    } steps[]
        = {{0, false, {movie}}, {1, false, {movie, setup}}, {0, false, {setup}}, {1, true, {}}, {0, true, {movie}}};
    // Every step builds on the selection the last one left: movie on, installer added, movie off,
    // installer off by key, movie on by key. Both ways of toggling must therefore act on the same
    // selection.
    for (const auto &step : steps) {
        if (step.byKey) {
            rows->setFocus();
            // Space acts on the current row, so that is set first. Moving there must not choose
            // the file by itself, or the key press would undo it.
            rows->setCurrentIndex(rows->model()->index(step.row, 0));
            QTest::keyClick(rows, Qt::Key_Space);
        } else {
            ASSERT_NE(cell(step.row)->actionInterface(), nullptr);
            // The toggle action is what assistive software calls, with no mouse or key involved.
            cell(step.row)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(view.state().selectedIDs(), step.chosen) << step.row;
        // Both rows are checked after every step, so a row that was not touched must keep
        // reporting its state correctly.
        for (int row = 0; row < 2; ++row) {
            const QString url = row == 0 ? movie : setup;
            EXPECT_TRUE(cell(row)->state().checkable);
            // `checked` is a one-bit integer field, turned into a bool to compare with contains().
            EXPECT_EQ(bool(cell(row)->state().checked), step.chosen.contains(url)) << row;
        }
    }
}
