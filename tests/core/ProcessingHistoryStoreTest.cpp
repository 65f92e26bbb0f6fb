/*
 * Exercises ProcessingHistoryStore on real files and a real SQLite database in a temporary folder,
 * from recording and renaming to recovery after a failed or interrupted delete. The fixture holds
 * an open store; many tests replace it through open() to see what reached the database rather than
 * what the store has in memory. Failures are produced by a second SqliteDatabase connection to the
 * same file, which adds triggers or edits rows behind the store's back. The last test needs no
 * fixture and opens damaged databases directly.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/ProcessingError.h"
#include "core/services/ProcessingHistoryStore.h"
#include "platform/files/FileOperations.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/settings/Settings.h"

namespace {

// GoogleTest builds a new fixture for each test, so files and records do not carry over from one
// test to the next.
class HistoryStore : public ::testing::Test
{
protected:
    // The order of these members matters: the paths are derived from `dir`, and open() reads
    // `dbPath`. Destruction runs the other way, so the store is closed before the temporary folder
    // is removed.
    QTemporaryDir dir;
    QString dbPath = dir.filePath(QStringLiteral("history.sqlite"));
    QString outputs = dir.filePath(QStringLiteral("Processed Files"));
    std::unique_ptr<ProcessingHistoryStore> store = open();

    // Runs after the members are built, so the store is opened before the output folder exists.
    // makeFile() depends on this folder.
    void SetUp() override { QDir().mkpath(outputs); }

    // In "store = open()" the new store is built before the old one is destroyed, so both have the
    // database open for a moment. A test that needs it closed first calls store.reset().
    std::unique_ptr<ProcessingHistoryStore> open() { return std::make_unique<ProcessingHistoryStore>(dbPath); }

    // Replaces a file that already exists. The file is closed on return, so its full size is on
    // disk when the caller records it. EXPECT_TRUE is used because the ASSERT macros cannot be
    // used in a function that returns a value.
    QString makeFile(const QString &name, const QByteArray &content = QByteArrayLiteral("data"))
    {
        const QString path = QDir(outputs).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QStringList filesInOutputs() const
    {
        // Hidden files are listed so that a file moved aside as ".history-delete-..." and left
        // behind makes a comparison fail.
        return QDir(outputs).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A real failure of the next save: the database refuses deletions or updates.
    void failNextSave(const char *operation)
    {
        // The trigger is stored in the database file, so it also stops the connection of the open
        // store. It fires for each row the statement touches and stays until it is dropped, not
        // just for one save. `operation` becomes part of the SQL and must be a keyword such as
        // DELETE or UPDATE.
        SqliteDatabase other(dbPath);
        other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON processed_items "
                                  "BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                       .arg(QLatin1String(operation)));
    }
};

int reviewCount()
{
    // The count comes from the application settings, not from the fixture's database, so it can
    // outlive a test. Compare it with a value read beforehand, not with a fixed number.
    return Settings::standard().value(QStringLiteral("qel.reviewRequest.processCount"), 0).toInt();
}

} // namespace

TEST_F(HistoryStore, RecordsPersistNewestFirstAcrossReopening)
{
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);
    store->record({makeFile(QStringLiteral("a.pdf"), QByteArray(1234, 'x'))}, QStringLiteral("pdf-compress"), early);
    // Three files in one call must still give one signal, hence two in total below and not four.
    store->record({makeFile(QStringLiteral("b.jpg")), makeFile(QStringLiteral("c.png")), makeFile(QStringLiteral("d"))},
                  QStringLiteral("image-compress"), early.addSecs(60));
    EXPECT_EQ(changed.count(), 2) << "one save per call";

    store = open();
    // The records now come from the database. The three files of the later call share one time, so
    // their order among themselves is left open here; a.pdf is 60 seconds older and must come
    // last.
    const auto items = store->items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.last().fileName, QStringLiteral("a.pdf"));
    EXPECT_EQ(items.last().toolID, QStringLiteral("pdf-compress"));
    EXPECT_EQ(items.last().createdAt, early);
    EXPECT_EQ(items.last().storedFileSize, 1234);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i].createdAt, early.addSecs(60));
}

TEST_F(HistoryStore, EmptyRecordDoesNothingAndUsageIsCountedOnlyWhenAsked)
{
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);
    const int before = reviewCount();
    EXPECT_TRUE(store->record({}, QStringLiteral("zip-tool")).isEmpty());
    // The final `false` turns off usage counting: the record is saved and signalled, but the
    // review count stays as it was.
    store->record({makeFile(QStringLiteral("x.zip"))}, QStringLiteral("zip-tool"), QDateTime::currentDateTimeUtc(), false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reviewCount(), before);
    store->record({makeFile(QStringLiteral("y.zip"))}, QStringLiteral("zip-tool"));
    // The count wraps at two: from 0 it goes to 1, from 1 back to 0. The formula makes the test
    // hold for either starting value.
    EXPECT_EQ(reviewCount(), (before + 1) % 2);
}

TEST_F(HistoryStore, CategoriesByExtension)
{
    // Upper and lower case must not matter. A name without an extension and one with an unlisted
    // extension, such as .mkv, both count as others.
    const std::pair<const char *, ProcessedFileCategory> cases[] = {
        {"IMG.JPEG", ProcessedFileCategory::images},   {"Clip.M4V", ProcessedFileCategory::videos},
        {"notes.txt", ProcessedFileCategory::others},  {"README", ProcessedFileCategory::others},
        {"report.pdf", ProcessedFileCategory::documents}, {"a.heic", ProcessedFileCategory::images},
        {"movie.mkv", ProcessedFileCategory::others},
    };
    for (const auto &[name, expected] : cases) {
        // Only the path is set and no such file exists, so the category has to come from the name
        // alone.
        ProcessedItem item;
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
    // The row was changed behind the store, yet the store is not reopened: items() has to show the
    // 0 now in the database, not the 4 bytes first recorded.
    ProcessedItem item = store->items().first();
    EXPECT_EQ(item.storedFileSize, 0);
    // A stored size of 0 means not yet known, so the file is measured now and gives 500.
    EXPECT_EQ(store->fileSize(item), 500);
    // Changes the file after it was measured; a second reading would give 900.
    QFile::resize(path, 900);
    EXPECT_EQ(store->fileSize(item), 500) << "kept, not read again";
    // The measured size goes out with the next save.
    store->record({makeFile(QStringLiteral("other.bin"))}, QStringLiteral("file-hash"));
    store = open();
    // late.bin was recorded first, so it is the last item. Its row held 0, which shows that the
    // measured size was written by the save for other.bin.
    EXPECT_EQ(store->items().last().storedFileSize, 500);
}

TEST_F(HistoryStore, PruneRemovesRecordsWhoseFileIsGoneOnce)
{
    const QString gone = makeFile(QStringLiteral("gone.pdf"));
    store->record({gone, makeFile(QStringLiteral("kept.pdf"))}, QStringLiteral("pdf-compress"));
    QFile::remove(gone);
    // Within one call the file given last is listed first, so gone.pdf, given first, is at the
    // end.
    const ProcessedItem missing = store->items().last();
    EXPECT_FALSE(missing.isFileAvailable());

    // Created after the recording, so it counts only what pruning emits: one signal for the first
    // call and none for the second, which finds nothing to remove.
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);
    EXPECT_EQ(store->removeUnavailableItems(), 1);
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
    // A file that is already gone must not stop the delete; its record has to go all the same.
    QFile::remove(b);
    QList<ProcessedItem> items = store->items();
    // The list runs c, b, a. The call below names a.png twice and the missing b.png once, and must
    // treat the repeated item as one.
    const ProcessedItem first = items[2]; // a.png
    store->deleteItems({first, first, items[1]});
    EXPECT_EQ(filesInOutputs(), QStringList{QStringLiteral("c.png")});
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().first().fileName, QStringLiteral("c.png"));
}

TEST_F(HistoryStore, AFailedSaveDuringDeletePutsEveryFileBack)
{
    store->record({makeFile(QStringLiteral("one.pdf")), makeFile(QStringLiteral("two.pdf"))}, QStringLiteral("pdf-compress"));
    failNextSave("DELETE");
    // Both files are in the list, so a store that restored only one of them would be caught by the
    // next check.
    EXPECT_THROW(store->deleteItems(store->items()), PersistenceError);
    EXPECT_EQ(filesInOutputs(), (QStringList{QStringLiteral("one.pdf"), QStringLiteral("two.pdf")}));
    EXPECT_EQ(store->items().size(), 2);

    // Nothing of the failed attempt is saved later by an unrelated save.
    SqliteDatabase(dbPath).exec(QStringLiteral("DROP TRIGGER refuse"));
    // A deletion still pending from the failed attempt would be written with this save and leave
    // one record after reopening instead of three.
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
    // Closes the store before its files and rows are changed by hand, as after a crash. The repair
    // is expected when the store is opened again.
    store.reset();

    // A crash after the files were moved aside: one delete never committed,
    // the other committed before its file could be removed.
    const QString keptAside = QDir(outputs).filePath(QStringLiteral(".history-delete-AAAA"));
    const QString removedAside = QDir(outputs).filePath(QStringLiteral(".history-delete-BBBB"));
    FileOperations::moveNoReplace(kept, keptAside);
    FileOperations::moveNoReplace(removed, removedAside);
    {
        SqliteDatabase db(dbPath);
        // The journal pairs each file's original path with the one it was moved to. With committed
        // = 0 the records were not deleted, so the file must go back; with 1 they were, so the
        // moved file must be removed.
        db.exec(QStringLiteral("INSERT INTO delete_journal (original_path, aside_path, committed) VALUES (?, ?, 0)"),
                {kept, keptAside});
        db.exec(QStringLiteral("INSERT INTO delete_journal (original_path, aside_path, committed) VALUES (?, ?, 1)"),
                {removed, removedAside});
        // Completes the committed case: the record of removed.jpg is gone while its file still
        // lies aside.
        db.exec(QStringLiteral("DELETE FROM processed_items WHERE file_path = ?"), {removed});
    }

    store = open();
    EXPECT_EQ(filesInOutputs(), QStringList{QStringLiteral("kept.jpg")});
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
    // Outer white space is trimmed and the original extension kept: "holiday.png" becomes
    // "holiday.png.jpg", while "Trip.JPG" already has it in another case and becomes "Trip.jpg".
    // Refused are both kinds of slash, the names "." and "..", an empty name, the extension alone,
    // and control or zero-width characters inside the name.
    const Case cases[] = {
        {"  report  ", "report.jpg"}, {"holiday.png", "holiday.png.jpg"}, {"Trip.JPG", "Trip.jpg"},
        {"\treport\n", "report.jpg"}, {"a/b", nullptr},                   {"a\\b", nullptr},
        {"..", nullptr},              {".", nullptr},                     {"", nullptr},
        {"two\twords", nullptr},      {".jpg", nullptr},                  {"zero\u200bwidth", nullptr},
    };
    for (const Case &c : cases) {
        const auto name = ProcessingHistoryStore::finalName(QStringLiteral("/x/photo.jpg"), QString::fromUtf8(c.typed));
        if (c.expected)
            EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.typed;
        else
            EXPECT_EQ(name, std::nullopt) << c.typed;
    }
    // Without an extension on the original there is nothing to keep, so the typed name is used as
    // it is.
    EXPECT_EQ(ProcessingHistoryStore::finalName(QStringLiteral("/x/README"), QStringLiteral("notes.txt")),
              QStringLiteral("notes.txt"));
}

TEST_F(HistoryStore, RenameMovesTheFileAndUpdatesTheRecord)
{
    const QString photo = makeFile(QStringLiteral("photo.jpg"));
    const QString other = makeFile(QStringLiteral("other.jpg"), QByteArrayLiteral("other"));
    store->record({photo, other}, QStringLiteral("image-compress"));
    const QList<ProcessedItem> items = store->items();
    const ProcessedItem item = *std::find_if(items.cbegin(), items.cend(),
                                             [](const ProcessedItem &i) { return i.fileName == QLatin1String("photo.jpg"); });
    QSignalSpy changed(store.get(), &ProcessingHistoryStore::itemsChanged);

    // An unchanged name is a no-op.
    EXPECT_EQ(store->rename(item, QStringLiteral("photo")), photo);
    EXPECT_EQ(store->rename(item, QStringLiteral("photo.JPG")), photo);
    EXPECT_EQ(changed.count(), 0);

    // A try block instead of EXPECT_THROW, because the kind of the error is checked too: a name
    // already taken counts as unableToWrite.
    try {
        store->rename(item, QStringLiteral("other"));
        ADD_FAILURE() << "renaming onto an existing file must fail";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
    }
    EXPECT_THROW(store->rename(item, QStringLiteral("a/b")), ProcessingError);
    EXPECT_TRUE(QFile::exists(photo));
    // The two files differ in content ("data" and "other"), so an overwrite by the refused rename
    // would show here.
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(otherFile.readAll(), QByteArrayLiteral("other"));

    // `item` still names the right file, since none of the attempts above moved it. They emitted
    // no signal either, so the count of 1 below belongs to this rename alone.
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
    // A rename changes the file and its record. When the record cannot be saved, the file has to
    // return to its old name, or the history would point to a path that no longer exists.
    failNextSave("UPDATE");
    EXPECT_THROW(store->rename(store->items().first(), QStringLiteral("new")), PersistenceError);
    EXPECT_EQ(filesInOutputs(), QStringList{QStringLiteral("photo.jpg")});
    EXPECT_EQ(store->items().first().filePath, photo);
}

// Opening must fail with PersistenceError in three cases: a file that is no database, a store cut
// in half, and a valid database with someone else's tables.
TEST(HistoryStoreOpening, DamagedOrForeignFilesAreRefused)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
    }
    EXPECT_THROW(ProcessingHistoryStore{garbage}, PersistenceError);

    // A real store cut short in the middle of its pages.
    const QString truncated = dir.filePath(QStringLiteral("truncated.sqlite"));
    {
        ProcessingHistoryStore store(truncated);
        QStringList paths;
        // The files need not exist to be recorded. 400 long paths make the database larger than
        // the 8192 bytes asserted below, so that cutting it removes whole pages of data.
        for (int i = 0; i < 400; ++i)
            paths << QStringLiteral("/nowhere/file-%1-with-a-long-name-to-fill-pages.pdf").arg(i);
        store.record(paths, QStringLiteral("pdf-compress"));
    }
    {
        SqliteDatabase db(truncated);
        // Moves what is still in the write-ahead log into the main file and empties the log.
        // Otherwise the size taken next could miss records, and SQLite could restore the lost
        // pages from the log.
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const qint64 size = QFileInfo(truncated).size();
    ASSERT_GT(size, 8192);
    // The first half, with the database header, stays intact, so looking at the header's signature
    // alone would not reveal the damage.
    QFile::resize(truncated, size / 2);
    EXPECT_THROW(ProcessingHistoryStore{truncated}, PersistenceError);

    const QString foreign = dir.filePath(QStringLiteral("foreign.sqlite"));
    // SQLite opens this file without complaint, so the store has to notice for itself that the
    // tables are not its own.
    SqliteDatabase(foreign).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
    EXPECT_THROW(ProcessingHistoryStore{foreign}, PersistenceError);
}
