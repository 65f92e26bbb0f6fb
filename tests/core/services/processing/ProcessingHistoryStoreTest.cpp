/*
 * Runs a SQLite-backed history store against real files in temporary folders and checks that
 * records and files still agree after saves, renames, deletes, failures and crashes. Most tests
 * share a fixture holding one open store, act through it, then reopen it or query the database
 * over a second connection to see what was really saved. Failures are produced rather than mocked:
 * a trigger aborts a statement, journal rows are written by hand, database files are cut short,
 * and forked children are killed in the middle of a rename. Children talk to the parent through
 * pipes and exit codes, because an assertion failing in a child would not reach the parent's test
 * result.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/threading/BackgroundCall.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/files/FileOperations.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/settings/Settings.h"

namespace {

// Each test gets a new fixture object, and so a new folder and an empty database. The store is
// opened while the object is constructed, before SetUp creates the output folder, so opening must
// not depend on that folder.
class HistoryStore : public ::testing::Test
{
protected:
    // The order of these members matters: the initialisers run from top to bottom, and open()
    // needs dbPath, which needs dir. Destruction runs the other way, so the store closes its
    // database before the folder is removed.
    QTemporaryDir dir;
    QString dbPath = dir.filePath(QStringLiteral("history.sqlite"));
    QString outputs = dir.filePath(QStringLiteral("Processed Files"));
    std::unique_ptr<ProcessingHistoryStore> store = open();

    void SetUp() override { QDir().mkpath(outputs); }

    // In `store = open()` the new store is built before the old one is destroyed, so for a moment
    // both have the database open. Tests that need the old one closed first call store.reset().
    std::unique_ptr<ProcessingHistoryStore> open() { return std::make_unique<ProcessingHistoryStore>(dbPath); }

    // An existing file of the same name is truncated. The content is on disk when the path is
    // returned, because the local QFile closes as the function ends.
    QString makeFile(const QString &name, const QByteArray &content = QByteArrayLiteral("data"))
    {
        const QString path = QDir(outputs).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Hidden files are listed because the names used for moving files aside begin with a dot; a
    // leftover one would then break the exact comparisons made by the tests. Sorting by name gives
    // those comparisons a fixed order.
    QStringList filesInOutputs() const
    {
        return QDir(outputs).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A real failure of the next save: the database refuses deletions or updates.
    void failNextSave(const char *operation)
    {
        // The trigger is kept in the database file, so it also acts on the store's own connection,
        // and it stays until it is dropped. It fires per row, so a statement that touches no row
        // still succeeds. The operation is pasted into the text because SQL keywords cannot be
        // bound as parameters.
        SqliteDatabase other(dbPath);
        other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON processed_items "
                                  "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                       .arg(QLatin1String(operation)));
    }
};

// Builds a name of the form recovery accepts as its own: a prefix of 16 characters followed by an
// upper-case UUID without braces.
QString asideName()
{
    return QStringLiteral(".history-delete-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A missing or unreadable file gives the same empty result as an empty file, so a comparison with
// non-empty content also proves that the file exists.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses a connection of its own for the one query, so it sees what has been committed and nothing a
// store still holds in memory.
int rowCount(const QString &dbPath, const QString &table)
{
    // Table names are the test's own constants.
    return SqliteDatabase(dbPath).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Where a renaming process stops to be killed: at the `rename`-th rename, once its journal row
// is saved or once its file has moved.
struct KillPoint
{
    // False stops at the hook that runs after the journal row is saved, true at the one that runs
    // after the file has moved.
    bool afterMove;
    // Counted from zero: 0 is the first rename of the child.
    int rename;
};

// The whole life of a forked child: exit 0 when `body` returns, 3 with the reason on standard
// error when it throws.
[[noreturn]] void childLife(const std::function<void()> &body)
{
    // Every path ends in _exit, because the forked child holds a copy of the whole test runner.
    // Returning or throwing out of here would carry on with the parent's tests, and a normal exit
    // would run the parent's exit handlers and flush its buffered output a second time.
    try {
        body();
        ::_exit(0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "CHILD %s\n", e.what());
        ::_exit(3);
    } catch (...) {
        ::_exit(3);
    }
}

// Renames every record once, stopping at `point` to tell `stoppedFd` and wait for the kill.
[[noreturn]] void renameUntilKilled(const QString &dbPath, int stoppedFd, int trial, KillPoint point)
{
    childLife([&] {
        // Counts the renames whose file has moved, and goes up only after the second hook has
        // checked it, so both hooks of one rename see the same number. With {true, 2}, two renames
        // pass with 0 and 1, and the child stops in the third once its file has moved.
        int renames = 0;
        const auto stopAt = [&](bool afterMove) {
            if (afterMove != point.afterMove || renames != point.rename)
                return;
            // The byte tells the parent that the point is reached. If it cannot be sent, the child
            // ends with 2 instead of waiting for a kill that may not come.
            if (::write(stoppedFd, "s", 1) != 1)
                ::_exit(2);
            // pause() returns after a handled signal, hence the loop. The hook must not return, or
            // the store would go on and finish the rename.
            for (;;)
                ::pause();
        };
        ProcessingHistoryStore::Hooks hooks;
        hooks.afterRenameJournalled = [&] { stopAt(false); };
        hooks.afterRenameMoved = [&] {
            stopAt(true);
            ++renames;
        };
        ProcessingHistoryStore store(dbPath, hooks);
        // Trial and id make each new name unique: record 3 in trial 5 becomes t5-3 plus its old
        // extension. No rename can then collide with another, and the prefix tells which trial
        // renamed a file. If the stopping point is not reached, the loop ends and the child exits
        // with 0, which the parent reports as a failure.
        for (const ProcessedItem &item : store.items())
            store.rename(item, QStringLiteral("t%1-%2").arg(trial).arg(item.id));
    });
}

int reviewCount()
{
    // The counter lives in the settings, not in the fixture's folder, so it carries over from test
    // to test. Tests either set it first or compare with the value they found.
    return Settings::standard().value(QStringLiteral("qel.reviewRequest.processCount"), 0).toInt();
}

} // namespace

TEST_F(HistoryStore, RecordsPersistNewestFirstAcrossReopening)
{
    // A fixed UTC time without a fraction of a second, so it can be compared for equality after
    // being stored and read back.
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);
    store->record({makeFile(QStringLiteral("a.pdf"), QByteArray(1234, 'x'))}, QStringLiteral("pdf-compress"), early);
    store->record({makeFile(QStringLiteral("b.jpg")), makeFile(QStringLiteral("c.png")), makeFile(QStringLiteral("d"))},
        QStringLiteral("image-compress"), early.addSecs(60));
    EXPECT_EQ(changed.count(), 2) << "one save per call";

    // Reopening makes the checks below read what reached the database, not what the first store
    // had in memory.
    store = open();
    const auto items = store->items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.last().fileName, QStringLiteral("a.pdf"));
    EXPECT_EQ(items.last().toolID, QStringLiteral("pdf-compress"));
    EXPECT_EQ(items.last().createdAt, early);
    EXPECT_EQ(items.last().storedFileSize, 1234);
    // The three records of the second call share one time, so only that time is checked here and
    // not their order among themselves.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i].createdAt, early.addSecs(60));
}

TEST_F(HistoryStore, EmptyRecordDoesNothingAndUsageIsCountedOnlyWhenAsked)
{
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);
    const int before = reviewCount();
    EXPECT_TRUE(store->record({}, QStringLiteral("zip-tool")).isEmpty());
    // The last argument, false, saves the record without counting it as a use. It is also the one
    // signal expected below, as the empty call must not raise any.
    store->record(
        {makeFile(QStringLiteral("x.zip"))}, QStringLiteral("zip-tool"), QDateTime::currentDateTimeUtc(), false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reviewCount(), before);
    store->record({makeFile(QStringLiteral("y.zip"))}, QStringLiteral("zip-tool"));
    // The counter starts again at 2: from 0 it goes to 1, and from 1 it goes back to 0.
    EXPECT_EQ(reviewCount(), (before + 1) % 2);
}

TEST_F(HistoryStore, CategoriesByExtension)
{
    // Upper-case extensions count like lower-case ones. A name without an extension, or with one
    // that is not recognised such as mkv, falls into others.
    const std::pair<const char *, ProcessedFileCategory> cases[] = {
        {"IMG.JPEG", ProcessedFileCategory::images},
        {"Clip.M4V", ProcessedFileCategory::videos},
        {"notes.txt", ProcessedFileCategory::others},
        {"README", ProcessedFileCategory::others},
        {"report.pdf", ProcessedFileCategory::documents},
        {"a.heic", ProcessedFileCategory::images},
        {"movie.mkv", ProcessedFileCategory::others},
    };
    for (const auto &[name, expected] : cases) {
        ProcessedItem item;
        // The category comes from the path alone, so no file has to exist there.
        item.filePath = QStringLiteral("/x/") + QLatin1String(name);
        EXPECT_EQ(item.category(), expected) << name;
    }
}

TEST_F(HistoryStore, SizeIsReadOnceWhenUnknown)
{
    const QString path = makeFile(QStringLiteral("late.bin"));
    store->record({path}, QStringLiteral("file-hash"));
    // Simulate a record saved before its file was complete.
    SqliteDatabase(dbPath).exec(QStringLiteral("UPDATE processed_items SET stored_file_size = 0"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(500, 'x'));
    }
    ProcessedItem item = store->items().first();
    // Zero stands for a size not yet known. The record was saved with 4 bytes, so reading 0 here
    // shows that items() reflects the update made over the other connection.
    EXPECT_EQ(item.storedFileSize, 0);
    EXPECT_EQ(store->fileSize(item), 500);
    // The file grows to 900 after the first measurement. An answer of 900 below would mean that
    // the file is measured at each call.
    QFile::resize(path, 900);
    EXPECT_EQ(store->fileSize(item), 500) << "kept, not read again";
    // The measured size goes out with the next save.
    store->record({makeFile(QStringLiteral("other.bin"))}, QStringLiteral("file-hash"));
    store = open();
    EXPECT_EQ(store->items().last().storedFileSize, 500);
}

TEST_F(HistoryStore, PruneRemovesRecordsWhoseFileIsGoneOnce)
{
    const QString gone = makeFile(QStringLiteral("gone.pdf"));
    store->record({gone, makeFile(QStringLiteral("kept.pdf"))}, QStringLiteral("pdf-compress"));
    QFile::remove(gone);
    // Records of one call share a time and come back in the reverse of the order they were passed,
    // so gone.pdf, passed first, is last.
    const ProcessedItem missing = store->items().last();
    EXPECT_FALSE(missing.isFileAvailable());

    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);
    EXPECT_EQ(store->removeUnavailableItems(), 1);
    // The second call finds nothing to remove and must not signal, so the count below stays at 1.
    EXPECT_EQ(store->removeUnavailableItems(), 0);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().fileName, QStringLiteral("kept.pdf"));
}

TEST_F(HistoryStore, DeleteRemovesFilesAndRecordsOnce)
{
    const QString a = makeFile(QStringLiteral("a.png"));
    const QString b = makeFile(QStringLiteral("b.png"));
    store->record({a, b, makeFile(QStringLiteral("c.png"))}, QStringLiteral("image-compress"));
    QFile::remove(b);
    QList<ProcessedItem> items = store->items();
    const ProcessedItem first = items[2]; // a.png
    // The list holds a.png twice and b.png, whose file is already gone. Neither the repeated
    // record nor the missing file may make the delete fail or leave a record behind.
    store->deleteItems({first, first, items[1]});
    EXPECT_EQ(filesInOutputs(), QStringList {QStringLiteral("c.png")});
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().fileName, QStringLiteral("c.png"));
}

TEST_F(HistoryStore, AFailedSaveDuringDeletePutsEveryFileBack)
{
    store->record(
        {makeFile(QStringLiteral("one.pdf")), makeFile(QStringLiteral("two.pdf"))}, QStringLiteral("pdf-compress"));
    failNextSave("DELETE");
    EXPECT_THROW(store->deleteItems(store->items()), PersistenceError);
    // As hidden files are listed too, this also shows that no file is left under its moved-aside
    // name.
    EXPECT_EQ(filesInOutputs(), (QStringList {QStringLiteral("one.pdf"), QStringLiteral("two.pdf")}));
    EXPECT_EQ(store->items().size(), 2);

    // Nothing of the failed attempt is saved later by an unrelated save.
    SqliteDatabase(dbPath).exec(QStringLiteral("DROP TRIGGER refuse"));
    store->record({makeFile(QStringLiteral("three.pdf"))}, QStringLiteral("pdf-compress"));
    store = open();
    EXPECT_EQ(store->items().size(), 3);
    EXPECT_EQ(filesInOutputs().size(), 3);
}

TEST_F(HistoryStore, AnInterruptedDeleteIsRepairedAtTheNextOpen)
{
    const QString kept = makeFile(QStringLiteral("kept.jpg"));
    const QString removed = makeFile(QStringLiteral("removed.jpg"));
    store->record({kept, removed}, QStringLiteral("image-compress"));
    // Closed first, so that the state built by hand below is met by a store that is just opening,
    // as after a crash.
    store.reset();

    // A crash after the files were moved aside: one delete never committed,
    // the other committed before its file could be removed.
    const QString keptAside = QDir(outputs).filePath(asideName());
    const QString removedAside = QDir(outputs).filePath(asideName());
    FileOperations::moveNoReplace(kept, keptAside);
    FileOperations::moveNoReplace(removed, removedAside);
    {
        // The committed flag decides what the repair does. With 0 the delete did not happen: the
        // record is still there and the file must go back to its original path. With 1 the record
        // is already gone, so the file moved aside has to be removed as well.
        SqliteDatabase db(dbPath);
        db.exec(QStringLiteral("INSERT INTO delete_journal (original_path, aside_path, committed) VALUES (?, ?, 0)"),
            {kept, keptAside});
        db.exec(QStringLiteral("INSERT INTO delete_journal (original_path, aside_path, committed) VALUES (?, ?, 1)"),
            {removed, removedAside});
        db.exec(QStringLiteral("DELETE FROM processed_items WHERE file_path = ?"), {removed});
    }

    store = open();
    EXPECT_EQ(filesInOutputs(), QStringList {QStringLiteral("kept.jpg")});
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_TRUE(store->items().first().isFileAvailable());
    // The journal must be empty after the repair, or the next open would act on the same rows
    // again.
    EXPECT_EQ(SqliteDatabase(dbPath).scalar(QStringLiteral("SELECT count(*) FROM delete_journal")).toInt(), 0);
}

TEST_F(HistoryStore, RenameKeepsTheExtensionAndRefusesBadNames)
{
    struct Case
    {
        const char *typed;
        const char *expected; // nullptr: refused
    };
    // White space is trimmed at both ends but refused inside, as are separators and the invisible
    // zero-width space. The original extension is kept: holiday.png gains .jpg because its own
    // differs, while in Trip.JPG the typed extension matches apart from case and is replaced by
    // the original .jpg. A bare .jpg leaves no name in front of the extension and is refused.
    const Case cases[] = {
        {"  report  ", "report.jpg"},
        {"holiday.png", "holiday.png.jpg"},
        {"Trip.JPG", "Trip.jpg"},
        {"\treport\n", "report.jpg"},
        {"a/b", nullptr},
        {"a\\b", nullptr},
        {"..", nullptr},
        {".", nullptr},
        {"", nullptr},
        {"two\twords", nullptr},
        {".jpg", nullptr},
        {"zero\u200bwidth", nullptr},
    };
    for (const Case &c : cases) {
        const auto name = ProcessingHistoryStore::finalName(QStringLiteral("/x/photo.jpg"), QString::fromUtf8(c.typed));
        if (c.expected)
            EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.typed;
        else
            EXPECT_EQ(name, std::nullopt) << c.typed;
    }
    // The original has no extension to keep, so the typed name is taken whole, including its .txt.
    EXPECT_EQ(ProcessingHistoryStore::finalName(QStringLiteral("/x/README"), QStringLiteral("notes.txt")),
        QStringLiteral("notes.txt"));
}

TEST_F(HistoryStore, RenameMovesTheFileAndUpdatesTheRecord)
{
    const QString photo = makeFile(QStringLiteral("photo.jpg"));
    const QString other = makeFile(QStringLiteral("other.jpg"), QByteArrayLiteral("other"));
    store->record({photo, other}, QStringLiteral("image-compress"));
    const QList<ProcessedItem> items = store->items();
    // Looked up by name so the test does not depend on the order of two records saved in one call.
    // The iterator is used unchecked, which holds because photo.jpg was recorded just above.
    const ProcessedItem item = *std::find_if(
        items.cbegin(), items.cend(), [](const ProcessedItem &i) { return i.fileName == QLatin1String("photo.jpg"); });
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);

    // An unchanged name is a no-op.
    EXPECT_EQ(store->rename(item, QStringLiteral("photo")), photo);
    // Both typed names come out as photo.jpg, the name the file already has, so nothing is saved
    // and no signal is raised.
    EXPECT_EQ(store->rename(item, QStringLiteral("photo.JPG")), photo);
    EXPECT_EQ(changed.count(), 0);

    try {
        store->rename(item, QStringLiteral("other"));
        ADD_FAILURE() << "renaming onto an existing file must fail";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    }
    EXPECT_THROW(store->rename(item, QStringLiteral("a/b")), ProcessingError);
    // After both refusals the two files must be as they were; reading other.jpg shows that its
    // content was not replaced by the photo's.
    EXPECT_TRUE(QFile::exists(photo));
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(otherFile.readAll(), QByteArrayLiteral("other"));

    // The item copied at the start can still be used, because the refused attempts changed neither
    // the file nor its record.
    const QString renamed = store->rename(item, QStringLiteral("  Summer  "));
    EXPECT_EQ(renamed, QDir(outputs).filePath(QStringLiteral("Summer.jpg")));
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_EQ(changed.count(), 1);
    store = open();
    const auto names = [&] {
        QStringList list;
        for (const auto &i : store->items())
            list << i.fileName;
        return list;
    }();
    EXPECT_TRUE(names.contains(QStringLiteral("Summer.jpg")));
}

TEST_F(HistoryStore, AFailedSaveDuringRenameMovesTheFileBack)
{
    const QString photo = makeFile(QStringLiteral("photo.jpg"));
    store->record({photo}, QStringLiteral("image-compress"));
    // A rename moves the file before its record is updated. Refusing the update therefore fails at
    // a point where the file already has its new name and has to be moved back.
    failNextSave("UPDATE");
    EXPECT_THROW(store->rename(store->items().first(), QStringLiteral("new")), PersistenceError);
    EXPECT_EQ(filesInOutputs(), QStringList {QStringLiteral("photo.jpg")});
    EXPECT_EQ(store->items().first().filePath, photo);
}

TEST(HistoryStoreOpening, DamagedOrForeignFilesAreRefused)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two pages' worth of one repeated byte has no SQLite header, so it is not a database at
        // all.
        file.write(QByteArray(8192, '\x5a'));
    }
    EXPECT_THROW(ProcessingHistoryStore {garbage}, PersistenceError);

    // A real store cut short in the middle of its pages.
    const QString truncated = dir.filePath(QStringLiteral("truncated.sqlite"));
    {
        ProcessingHistoryStore store(truncated);
        QStringList paths;
        // The files need not exist, since recording accepts paths that lead nowhere. What matters
        // is enough long rows to fill many database pages.
        for (int i = 0; i < 400; ++i)
            paths << QStringLiteral("/nowhere/file-%1-with-a-long-name-to-fill-pages.pdf").arg(i);
        store.record(paths, QStringLiteral("pdf-compress"));
    }
    {
        SqliteDatabase db(truncated);
        // Copies everything from the write-ahead log into the main file and empties the log.
        // Otherwise the size read next might miss pages, and a log left behind could make up for
        // the half that is cut off.
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const qint64 size = QFileInfo(truncated).size();
    ASSERT_GT(size, 8192);
    QFile::resize(truncated, size / 2);
    EXPECT_THROW(ProcessingHistoryStore {truncated}, PersistenceError);

    // A sound SQLite database, but with somebody else's table: being readable is not enough to be
    // accepted.
    const QString foreign = dir.filePath(QStringLiteral("foreign.sqlite"));
    SqliteDatabase(foreign).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
    EXPECT_THROW(ProcessingHistoryStore {foreign}, PersistenceError);
}

TEST(HistoryStoreOpening, OpensWhileTheDriverLoadsInTheBackgroundAndTheLoadLeavesNoConnection)
{
    QTemporaryDir dir;
    // Names already registered by the rest of the test program are allowed for by comparing with
    // this list, not with an empty one.
    const QStringList before = QSqlDatabase::connectionNames();
    SqliteDatabase::loadDriverInBackground();
    {
        ProcessingHistoryStore store(dir.filePath(QStringLiteral("history.sqlite")));
        store.record({QStringLiteral("/nowhere/a.pdf")}, QStringLiteral("pdf-compress"));
        EXPECT_EQ(store.items().size(), 1);
    }
    // The store has closed at the end of its block, but the background load may still be running.
    // Without this wait the comparison could find the connection the load is using.
    BackgroundCall::sharedPool().waitForDone();
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

TEST_F(HistoryStore, AKilledRenameLeavesEveryRecordWithItsFile)
{
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << makeFile(QStringLiteral("file-%1.pdf").arg(i), QByteArray::number(i));
    store->record(paths, QStringLiteral("pdf-compress"));
    // SQLite connections must not be carried across fork(), so the store is closed before each
    // child is started.
    store.reset();

    // Killed in each rename, before and after its file moves: the next open completes or undoes it.
    int trial = 0;
    // Eight trials run on the same database, numbered 0 to 3 for kills before the move and 4 to 7
    // for kills after it. Each starts from the names that the previous repair left.
    for (const bool afterMove : {false, true}) {
        for (int rename = 0; rename < 4; ++rename, ++trial) {
            int stopped[2];
            ASSERT_EQ(::pipe(stopped), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(stopped[0]);
                // Does not return, so the child cannot reach the parent's code below.
                renameUntilKilled(dbPath, stopped[1], trial, {afterMove, rename});
            }
            ::close(stopped[1]);
            char byte = 0;
            // The parent has just closed its own writing end, so if the child dies early the read
            // gives 0 instead of blocking.
            const bool reached = ::read(stopped[0], &byte, 1) == 1;
            ::close(stopped[0]);
            ::kill(child, SIGKILL);
            int status = 0;
            // Waiting until the child is gone ensures that its locks on the database are released
            // before the file is opened again.
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "trial " << trial << ": the renaming process ended by itself (" << status << ")";
            // Finished renames have cleared their rows, so the one left belongs to the rename that
            // was interrupted. It also proves that the repair below has something to do.
            ASSERT_EQ(rowCount(dbPath, QStringLiteral("rename_journal")), 1) << "trial " << trial;

            store = open();
            QStringList recorded;
            int renamed = 0;
            for (const ProcessedItem &item : store->items()) {
                EXPECT_TRUE(item.isFileAvailable()) << "trial " << trial << ": " << item.filePath.toStdString();
                EXPECT_EQ(item.fileName, QFileInfo(item.filePath).fileName());
                recorded << item.fileName;
                renamed += item.fileName.startsWith(QStringLiteral("t%1-").arg(trial)) ? 1 : 0;
            }
            // The store lists records newest first while the folder is listed by name, so the
            // names are sorted before comparing.
            recorded.sort();
            ASSERT_EQ(recorded, filesInOutputs()) << "trial " << trial << ": every file keeps its record";
            ASSERT_EQ(recorded.size(), 4);
            // For rename 2, a kill before the move leaves two renamed files, as the third is
            // undone. A kill after the move gives three, as opening completes the record of the
            // moved file.
            EXPECT_EQ(renamed, rename + (afterMove ? 1 : 0))
                << "trial " << trial << ": a moved file keeps its new name";
            store.reset();
            EXPECT_EQ(rowCount(dbPath, QStringLiteral("rename_journal")), 0);
        }
    }
    store = open();
}

TEST_F(HistoryStore, AStaleRecordNeverTakesAnotherRecordsFile)
{
    const QString x = makeFile(QStringLiteral("x.pdf"), QByteArrayLiteral("old"));
    const QString y = makeFile(QStringLiteral("y.pdf"), QByteArrayLiteral("live"));
    store->record({x}, QStringLiteral("pdf-compress"));
    // One second later, so that y.pdf is certain to come first in the list and x.pdf last.
    store->record({y}, QStringLiteral("pdf-compress"), QDateTime::currentDateTimeUtc().addSecs(1));
    const ProcessedItem live = store->items().first();
    const ProcessedItem stale = store->items().last();
    QFile::remove(x);

    // Another record still names x.pdf, though no file is there.
    try {
        // The name is free on disk but still taken in the history. Allowing it would leave two
        // records for one path, and deleting the stale one could then take the live file.
        store->rename(live, QStringLiteral("x"));
        ADD_FAILURE() << "renamed onto the path of another record";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    }
    EXPECT_EQ(filesInOutputs(), QStringList {QStringLiteral("y.pdf")});

    // Two records naming one file (as an older history could hold): deleting
    // the stale one leaves the file the other names.
    SqliteDatabase(dbPath).exec(QStringLiteral("UPDATE processed_items SET file_name = ?, file_path = ? WHERE id = ?"),
        {QStringLiteral("x.pdf"), x, live.id});
    // The file is moved without the store, to match the record just edited by hand. Both records
    // now name x.pdf, which holds the live content.
    FileOperations::moveNoReplace(y, x);
    store->deleteItems({stale});
    EXPECT_EQ(contentOf(x), QByteArrayLiteral("live"));
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().id, live.id);
    EXPECT_TRUE(store->items().first().isFileAvailable());
}

TEST_F(HistoryStore, RecordsSharingAFileAreRenamedAndDeletedTogether)
{
    const QString shared = makeFile(QStringLiteral("shared.pdf"));
    const QString other = makeFile(QStringLiteral("other.pdf"));
    // The same path passed twice gives two records for one file.
    store->record({shared, shared}, QStringLiteral("pdf-compress"));
    store->record({other}, QStringLiteral("pdf-compress"), QDateTime::currentDateTimeUtc().addSecs(1));
    // Skips other.pdf, which is newest because it was recorded with a time one second later.
    const QList<ProcessedItem> sharing = store->items().mid(1);
    ASSERT_EQ(sharing.size(), 2);

    const QString renamed = store->rename(sharing.first(), QStringLiteral("moved"));
    for (const ProcessedItem &item : store->items().mid(1))
        EXPECT_EQ(item.filePath, renamed) << "both records follow the file";

    // With every record of the file in the list, the file itself is removed too; while another
    // record outside the list still names it, the file stays.
    store->deleteItems(store->items().mid(1));
    EXPECT_EQ(filesInOutputs(), QStringList {QStringLiteral("other.pdf")});
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(rowCount(dbPath, QStringLiteral("delete_journal")), 0);
}

TEST_F(HistoryStore, RecoveryTouchesOnlyItsOwnMoveAsideNames)
{
    const QString recorded = makeFile(QStringLiteral("a.pdf"));
    store->record({recorded}, QStringLiteral("pdf-compress"));
    store.reset();
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    const QString ownNameElsewhere = elsewhere.filePath(asideName());
    const QString notes = makeFile(QStringLiteral("notes.txt"), QByteArrayLiteral("notes"));
    for (const QString &path : {victim, ownNameElsewhere}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }

    // Rows a damaged, restored or crafted database could hold.
    struct Row
    {
        QString original;
        QString aside;
        int committed;
    };
    const QString missing = QDir(outputs).filePath(QStringLiteral("missing.pdf"));
    // Recovery may act on an aside path only if it has the store's own name form and lies beside
    // its original. Obeying a row with 1 would remove the aside file, and a row with 0 would move
    // it to the original path, so the wrong rows here threaten files that must survive.
    const Row rows[] = {
        {recorded, victim, 1},           // a file in another folder
        {recorded, notes, 1},            // a file beside it that is not ours
        {recorded, ownNameElsewhere, 1}, // our name, but not beside the original
        {missing, notes, 0},             // would be moved back over a free name
        {missing, victim, 0},
        {QStringLiteral("relative.pdf"), QStringLiteral(".history-delete-") + asideName().mid(16), 1},
    };
    {
        SqliteDatabase db(dbPath);
        for (const Row &row : rows)
            db.exec(
                QStringLiteral("INSERT INTO delete_journal (original_path, aside_path, committed) VALUES (?, ?, ?)"),
                {row.original, row.aside, row.committed});
    }
    store = open();
    EXPECT_EQ(contentOf(victim), QByteArrayLiteral("keep"));
    EXPECT_EQ(contentOf(ownNameElsewhere), QByteArrayLiteral("keep"));
    EXPECT_EQ(contentOf(notes), QByteArrayLiteral("notes"));
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().filePath, recorded);
    EXPECT_TRUE(QFile::exists(recorded));
    // Rows that are refused are also dropped, so they are not looked at again at each open.
    EXPECT_EQ(rowCount(dbPath, QStringLiteral("delete_journal")), 0);

    // A rename row whose new name is in another folder changes no record.
    store.reset();
    // With a.pdf gone and victim.txt present, the row below looks just like a rename killed after
    // its file moved. The different folder is what gives it away.
    QFile::remove(recorded);
    SqliteDatabase(dbPath).exec(
        QStringLiteral("INSERT INTO rename_journal (old_path, new_path) VALUES (?, ?)"), {recorded, victim});
    store = open();
    EXPECT_EQ(store->items().first().filePath, recorded);
    EXPECT_EQ(contentOf(victim), QByteArrayLiteral("keep"));
    EXPECT_EQ(rowCount(dbPath, QStringLiteral("rename_journal")), 0);
}

TEST(HistoryStoreOpening, ARefusedFileIsLeftExactlyAsItWas)
{
    QTemporaryDir dir;
    // Each case fails a different check: no table of the store, a version above the one the store
    // writes, and the right version and table names with the wrong columns. The last shows that
    // the version number alone is not believed.
    const std::pair<const char *, QStringList> cases[] = {
        {"foreign",
            {QStringLiteral("CREATE TABLE notes (text TEXT)"), QStringLiteral("INSERT INTO notes VALUES ('x')")}},
        {"newer version",
            {QStringLiteral("CREATE TABLE processed_items (id INTEGER)"), QStringLiteral("PRAGMA user_version = 9")}},
        {"version 1 with other columns",
            {QStringLiteral("CREATE TABLE processed_items (id INTEGER)"),
                QStringLiteral("CREATE TABLE delete_journal (id INTEGER)"), QStringLiteral("PRAGMA user_version = 1")}},
    };
    for (const auto &[label, statements] : cases) {
        const QString path = dir.filePath(QLatin1String(label) + QStringLiteral(".sqlite"));
        {
            SqliteDatabase db(path);
            // Switching to a write-ahead log rewrites bytes in the file header. Starting from
            // rollback mode means that a store which switches before it refuses the file is caught
            // by the byte comparison.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            for (const QString &statement : statements)
                db.exec(statement);
        }
        const QByteArray before = contentOf(path);
        // An unreadable file gives empty content, and two empty results would compare equal, so
        // the comparison below needs this check.
        ASSERT_FALSE(before.isEmpty()) << label;
        EXPECT_THROW(ProcessingHistoryStore {path}, PersistenceError) << label;
        EXPECT_EQ(contentOf(path), before) << label << ": the refused file was changed";
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal"))) << label;
    }
}

TEST(HistoryStoreOpening, AFirstVersionHistoryIsUpgradedInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    const QString file = dir.filePath(QStringLiteral("kept.pdf"));
    // Opening for writing creates the empty file, which gives the rename below something to move.
    QFile(file).open(QIODevice::WriteOnly);
    {
        // Builds the tables of version 1, which have no rename journal.
        SqliteDatabase db(path);
        db.exec(QStringLiteral("CREATE TABLE processed_items (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "file_name TEXT NOT NULL, file_path TEXT NOT NULL, tool_id TEXT NOT NULL, "
                               "created_at INTEGER NOT NULL, stored_file_size INTEGER NOT NULL DEFAULT 0)"));
        db.exec(QStringLiteral("CREATE TABLE delete_journal (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "original_path TEXT NOT NULL, aside_path TEXT NOT NULL, "
                               "committed INTEGER NOT NULL DEFAULT 0)"));
        db.exec(QStringLiteral("INSERT INTO processed_items (file_name, file_path, tool_id, created_at) "
                               "VALUES ('kept.pdf', ?, 'pdf-compress', 0)"),
            {file});
        db.exec(QStringLiteral("PRAGMA user_version = 1"));
    }
    ProcessingHistoryStore store(path);
    ASSERT_EQ(store.items().size(), 1);
    // A rename writes to rename_journal, so it can succeed here only if opening added that table
    // while keeping the old record.
    EXPECT_EQ(QFileInfo(store.rename(store.items().first(), QStringLiteral("renamed"))).fileName(),
        QStringLiteral("renamed.pdf"));
    EXPECT_EQ(SqliteDatabase(path).scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
}

namespace {

// Opens the store at `dbPath` (stopping after its first read of the schema version until a
// byte arrives on `resumeFd`, when that is open), records `count` results and exits 0.
[[noreturn]] void recordInChild(const QString &dbPath, int count, int pausedFd, int resumeFd)
{
    childLife([&] {
        ProcessingHistoryStore::Hooks hooks;
        // With -1 no hook is set and the child runs straight through.
        if (resumeFd >= 0) {
            hooks.afterSchemaVersionRead = [&] {
                char byte = 0;
                // Reports that the schema version has been read, then blocks until the parent
                // sends a byte. What the store has just read can go out of date during this wait.
                if (::write(pausedFd, "p", 1) != 1 || ::read(resumeFd, &byte, 1) != 1)
                    ::_exit(2);
            };
        }
        ProcessingHistoryStore store(dbPath, hooks);
        QStringList paths;
        // The process id keeps the paths of the two children apart.
        for (int i = 0; i < count; ++i)
            paths << QStringLiteral("/outputs/%1-%2.pdf").arg(::getpid()).arg(i);
        store.record(paths, QStringLiteral("pdf-compress"), QDateTime::currentDateTimeUtc(), false);
    });
}

int exitCodeOf(pid_t child)
{
    // A child that was killed, or could not be waited for, gives -1, which cannot be mistaken for
    // one of its own exit codes.
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(HistoryStoreOpening, TwoProcessesCreatingOneNewFileBothRecord)
{
    // Both processes have read "no schema yet"; then either the second creates the file and
    // records while the first waits, or both go on at once.
    for (const bool secondWaitsToo : {false, true}) {
        SCOPED_TRACE(secondWaitsToo ? "both go on at once" : "the second runs while the first waits");
        QTemporaryDir dir;
        const QString dbPath = dir.filePath(QStringLiteral("history.sqlite"));
        // Children write to this pipe to say they are waiting; the parent writes to the next one
        // to let them go on.
        int paused[2];
        int resume[2];
        ASSERT_EQ(::pipe(paused), 0);
        ASSERT_EQ(::pipe(resume), 0);
        const pid_t first = ::fork();
        ASSERT_GE(first, 0);
        if (first == 0)
            recordInChild(dbPath, 300, paused[1], resume[0]);
        char byte = 0;
        // Returns once the first child has read the version of a file that has no schema yet.
        // Starting the second child after this guarantees that the first one's reading is already
        // made.
        ASSERT_EQ(::read(paused[0], &byte, 1), 1);
        const pid_t second = ::fork();
        ASSERT_GE(second, 0);
        if (second == 0)
            recordInChild(dbPath, 300, paused[1], secondWaitsToo ? resume[0] : -1);
        if (secondWaitsToo) {
            ASSERT_EQ(::read(paused[0], &byte, 1), 1);
            // One byte for each waiting child, as each reads exactly one.
            ASSERT_EQ(::write(resume[1], "rr", 2), 2);
            EXPECT_EQ(exitCodeOf(second), 0);
        } else {
            // Waits for the second child to finish before the first is released, so the first goes
            // on with an old reading and meets a schema and 300 records that were not there
            // before.
            EXPECT_EQ(exitCodeOf(second), 0);
            ASSERT_EQ(::write(resume[1], "r", 1), 1);
        }
        EXPECT_EQ(exitCodeOf(first), 0) << "the first process could not open the file";
        for (const int fd : {paused[0], paused[1], resume[0], resume[1]})
            ::close(fd);

        ProcessingHistoryStore store(dbPath);
        // 300 records from each child: fewer would mean that one process lost or replaced the work
        // of the other.
        EXPECT_EQ(store.items().size(), 600);
    }
}

TEST_F(HistoryStore, OnlyASavedRunWithResultsCountsAndRaisesToolSuccess)
{
    UsageAnalyticsService &analytics = UsageAnalyticsService::shared();
    analytics.setEnabled(true);
    // The event queue belongs to a shared service, so events are filtered by kind and by a tool
    // that no other test here records with.
    const auto successes = [&] {
        return std::count_if(analytics.queue().begin(), analytics.queue().end(), [](const UsageAnalyticsEvent &event) {
            return event.kind == QStringLiteral("tool_success") && event.toolID == QStringLiteral("qr-code");
        });
    };
    Settings::standard().setValue(QStringLiteral("qel.reviewRequest.processCount"), 5);
    store->record({makeFile(QStringLiteral("m.pdf"))}, QStringLiteral("qr-code"));
    EXPECT_EQ(successes(), 1);
    EXPECT_EQ(reviewCount(), 0) << "a stored 5 starts again";

    store->record({}, QStringLiteral("qr-code"));
    // Dropping the table over another connection makes the next save fail, so that neither the
    // event nor the counter may follow it.
    SqliteDatabase(dbPath).exec(QStringLiteral("DROP TABLE processed_items"));
    EXPECT_ANY_THROW(store->record({makeFile(QStringLiteral("n.pdf"))}, QStringLiteral("qr-code")));
    EXPECT_EQ(successes(), 1) << "no results or a failed save raise nothing";
    EXPECT_EQ(reviewCount(), 0);
    // The service and the settings outlive this test, so later tests would otherwise run with
    // analytics switched on.
    analytics.setEnabled(false);
    Settings::standard().remove(QStringLiteral("usage.analytics.production.enabled.v2"));
}
