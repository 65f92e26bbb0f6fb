/*
 * Keeps the list of files the tools produced in an SQLite database, and keeps that list and the
 * files on disk in step. A change that moves files goes through a journal: the plan is committed
 * first, then the files move, then the records change in one transaction. Opening a store checks
 * the schema and then repairs what an interrupted delete or rename left in the journals. Sizes
 * measured while reading wait in memory and are written along with the next change of the records.
 * Changes are announced by itemsChanged after their transaction has committed.
 */
#include "core/services/processing/ProcessingHistoryStore.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/system/ReviewRequestService.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "platform/files/FileNameGuard.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/persistence/SqliteDatabase.h"

namespace {

// Version 1 had no rename journal; it is added on open.
constexpr int schemaVersion = 2;
// The pattern in isOwnAsideOf repeats this prefix. If only one of them changed, recovery would
// take the store's own files for foreign ones, drop their journal rows and leave them under the
// aside name.
const QString asidePrefix = QStringLiteral(".history-delete-");

// Shared by the creation of a new database and the upgrade from version 1, so both end with the
// same columns.
const QString createRenameJournal = QStringLiteral("CREATE TABLE IF NOT EXISTS rename_journal ("
                                                   "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                   "old_path TEXT NOT NULL, "
                                                   "new_path TEXT NOT NULL)");

// Cleaning first makes different spellings compare equal: "/out/./a.png" and "/out/a.png" both
// give "/out". Symbolic links are not resolved.
QString folderOf(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).absolutePath();
}

// Whether `aside` is a name the store moves files to, beside `original`.
bool isOwnAsideOf(const QString &aside, const QString &original)
{
    static const QRegularExpression ownName(
        QStringLiteral("^\\.history-delete-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // All conditions must hold before recovery may remove or move anything: both paths absolute,
    // the name in the store's own form, the same folder, and two different paths.
    return QDir::isAbsolutePath(aside) && QDir::isAbsolutePath(original)
        && ownName.match(QFileInfo(aside).fileName()).hasMatch() && folderOf(aside) == folderOf(original)
        && QDir::cleanPath(aside) != QDir::cleanPath(original);
}

// Reads by position, so a query passed here must select id, file_name, file_path, tool_id,
// created_at and stored_file_size in this order. The time is stored as milliseconds since the
// epoch and read back as UTC.
ProcessedItem itemFrom(const QSqlQuery &query)
{
    ProcessedItem item;
    item.id = query.value(0).toLongLong();
    item.fileName = query.value(1).toString();
    item.filePath = query.value(2).toString();
    item.toolID = query.value(3).toString();
    item.createdAt = QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong(), Qt::UTC);
    item.storedFileSize = query.value(5).toLongLong();
    return item;
}

// Returns the column names in table order. SQLite gives no rows for a table that does not exist,
// so a missing table yields an empty list and fails the comparison with the expected columns.
QStringList columnsOf(SqliteDatabase &db, const QString &table)
{
    // Table names here are our own constants, never outside input.
    QSqlQuery query = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

// Builds the error for files that could not be put back or removed. Only file names are added, not
// folders; for a delete these are the aside names, since that is where the files still are.
ProcessingError rollbackFailed(const QStringList &leftoverPaths)
{
    QString text = AppLocalization::string(QStringLiteral("history.rollback.failed"));
    if (!leftoverPaths.isEmpty()) {
        QStringList names;
        for (const QString &path : leftoverPaths)
            names << QFileInfo(path).fileName();
        text += QLatin1Char(' ') + names.join(QStringLiteral(", "));
    }
    return ProcessingError::invalidOperation(text);
}

} // namespace

QString ProcessingHistoryStore::defaultDatabasePath()
{
    // Qt derives this folder from the organization and application names, so they have to be set
    // before this is called.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("history.sqlite"));
}

ProcessingHistoryStore::ProcessingHistoryStore(const QString &databasePath, QObject *parent)
    : ProcessingHistoryStore(databasePath, Hooks {}, parent)
{ }

ProcessingHistoryStore::ProcessingHistoryStore(const QString &databasePath, const Hooks &hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(hooks)
{
    // SQLite creates a missing database file but not its folder.
    const QString folder = QFileInfo(databasePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw PersistenceError(QStringLiteral("cannot create the folder %1").arg(folder));
    m_db = std::make_unique<SqliteDatabase>(databasePath);
    // The order matters: the recoveries read both journals, and a version 1 database gets its
    // rename journal only in the schema step. An exception from any step leaves the constructor,
    // so no store exists on a refused database.
    createOrCheckSchema();
    recoverInterruptedDeletes();
    recoverInterruptedRenames();
}

// Destroying the owned database needs the complete SqliteDatabase type, which is known here.
ProcessingHistoryStore::~ProcessingHistoryStore() = default;

// Handles three cases: an empty file gets all tables, version 1 gets the rename journal, and the
// current version is only checked. Any other version, or a table with other columns, throws.
void ProcessingHistoryStore::createOrCheckSchema()
{
    // Everything is checked by reading before anything is written, so a file
    // that is refused is left exactly as it was.
    const auto readVersion = [this] { return m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(); };
    const auto checkEmpty = [this] {
        if (m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() != 0)
            throw PersistenceError(QStringLiteral("the file holds another database"));
    };
    int version = readVersion();
    // Version 0 is also what SQLite reports for a database that never set one, so it counts as new
    // only when it holds no tables or other objects.
    if (version == 0)
        checkEmpty();
    if (m_hooks.afterSchemaVersionRead)
        m_hooks.afterSchemaVersionRead();
    if (version == 0) {
        // SQLite cannot switch to write-ahead logging inside a transaction, so this comes first.
        m_db->useWriteAheadLog();
        // Another process may be creating the same file: the write lock is taken first and
        // the version read again under it, so only one of them creates the tables.
        m_db->immediateTransaction([&] {
            // This sets the outer variable, which is tested again after the transaction. Still 0
            // means this call created the tables and is finished; 2 means another process was
            // first, and its tables go through the checks below.
            version = readVersion();
            if (version != 0)
                return;
            checkEmpty();
            m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS processed_items ("
                                      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "file_name TEXT NOT NULL, "
                                      "file_path TEXT NOT NULL, "
                                      "tool_id TEXT NOT NULL, "
                                      "created_at INTEGER NOT NULL, "
                                      "stored_file_size INTEGER NOT NULL DEFAULT 0)"));
            m_db->exec(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS processed_items_created_at ON processed_items (created_at)"));
            m_db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS delete_journal ("
                                      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "original_path TEXT NOT NULL, "
                                      "aside_path TEXT NOT NULL, "
                                      "committed INTEGER NOT NULL DEFAULT 0)"));
            m_db->exec(createRenameJournal);
            // The version commits together with the tables. A failure before the commit leaves
            // version 0 and no tables, so the next open can start again.
            m_db->exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        });
        if (version == 0)
            return;
    }
    if (version != 1 && version != schemaVersion)
        throw PersistenceError(QStringLiteral("unsupported history version %1").arg(version));
    const QStringList expectedItems {QStringLiteral("id"), QStringLiteral("file_name"), QStringLiteral("file_path"),
        QStringLiteral("tool_id"), QStringLiteral("created_at"), QStringLiteral("stored_file_size")};
    const QStringList expectedDeletes {QStringLiteral("id"), QStringLiteral("original_path"),
        QStringLiteral("aside_path"), QStringLiteral("committed")};
    const QStringList expectedRenames {QStringLiteral("id"), QStringLiteral("old_path"), QStringLiteral("new_path")};
    // Names and their order must both match. A version 1 database is not asked for the rename
    // journal, which it gets below.
    const bool sound = columnsOf(*m_db, QStringLiteral("processed_items")) == expectedItems
        && columnsOf(*m_db, QStringLiteral("delete_journal")) == expectedDeletes
        && (version == 1 || columnsOf(*m_db, QStringLiteral("rename_journal")) == expectedRenames);
    if (!sound)
        throw PersistenceError(QStringLiteral("the history tables are not as expected"));
    m_db->useWriteAheadLog();
    if (version == 1) {
        m_db->immediateTransaction([&] {
            // Another process may have upgraded the file since the first read; under the write
            // lock the version is certain.
            if (readVersion() != 1)
                return;
            m_db->exec(createRenameJournal);
            m_db->exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        });
    }
}

// Settles each journal row by its committed mark: set, the file set aside is removed for good; not
// set, it goes back to its original name. If the original name is taken again, nothing is moved
// and the row stays for a later open.
void ProcessingHistoryStore::recoverInterruptedDeletes()
{
    struct Entry
    {
        qint64 id;
        QString original;
        QString aside;
        bool committed;
    };
    QList<Entry> entries;
    {
        // All rows are read in a block of their own, so the query has ended before the loop below
        // deletes from the same table.
        QSqlQuery query = m_db->exec(
            QStringLiteral("SELECT id, original_path, aside_path, committed FROM delete_journal ORDER BY id DESC"));
        while (query.next())
            entries.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toBool()});
    }
    for (const Entry &entry : entries) {
        // A row that does not name one of our own move-aside names beside its
        // original (a damaged or crafted file) is dropped, touching nothing.
        bool done = !isOwnAsideOf(entry.aside, entry.original) || !FileOperations::exists(entry.aside);
        try {
            if (!done && entry.committed) {
                // The records were deleted: finish removing the file (or a package folder).
                FileOperations::removeTree(entry.aside);
                done = true;
            } else if (!done && !FileOperations::exists(entry.original)) {
                // The delete never committed: the record still lists the file.
                FileOperations::moveNoReplace(entry.aside, entry.original);
                done = true;
            }
        } catch (const std::exception &) {
            // A failed removal or move keeps the row, so the next open tries again, and one
            // stubborn file does not stop the store from opening.
            done = false;
        }
        if (done)
            m_db->exec(QStringLiteral("DELETE FROM delete_journal WHERE id = ?"), {entry.id});
    }
}

// Decides each journalled rename by looking at the disk and changes only the database. Every row
// is dropped afterwards, whether its rename was completed or undone.
void ProcessingHistoryStore::recoverInterruptedRenames()
{
    struct Entry
    {
        qint64 id;
        QString oldPath;
        QString newPath;
    };
    QList<Entry> entries;
    {
        QSqlQuery query
            = m_db->exec(QStringLiteral("SELECT id, old_path, new_path FROM rename_journal ORDER BY id DESC"));
        while (query.next())
            entries.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()});
    }
    for (const Entry &entry : entries) {
        // The records still name the old path (the update and the row's removal
        // commit together). Whichever name exists now decides: the file moved,
        // so the rename is completed; otherwise it is undone. No file is moved.
        const QList<qint64> ids = idsNaming(entry.oldPath);
        // Take a rename from /out/a.png to /out/b.png. If only b.png exists and no record names
        // it, the file had moved and the records follow. If a.png still exists, or neither does,
        // the records stay as they are. The folder and path tests keep a damaged row from pointing
        // records elsewhere.
        const bool moved = !ids.isEmpty() && QDir::isAbsolutePath(entry.newPath)
            && folderOf(entry.newPath) == folderOf(entry.oldPath)
            && QDir::cleanPath(entry.newPath) != QDir::cleanPath(entry.oldPath)
            && !FileOperations::exists(entry.oldPath) && FileOperations::exists(entry.newPath)
            && idsNaming(entry.newPath).isEmpty();
        m_db->transaction([&] {
            if (moved) {
                for (qint64 id : ids)
                    m_db->exec(QStringLiteral("UPDATE processed_items SET file_name = ?, file_path = ? WHERE id = ?"),
                        {QFileInfo(entry.newPath).fileName(), QDir::cleanPath(entry.newPath), id});
            }
            m_db->exec(QStringLiteral("DELETE FROM rename_journal WHERE id = ?"), {entry.id});
        });
    }
}

// Compares cleaned paths in code because record stores paths as they were given, so an SQL
// comparison would miss another spelling of the same path. This reads the whole table on each
// call.
QList<qint64> ProcessingHistoryStore::idsNaming(const QString &path)
{
    const QString wanted = QDir::cleanPath(path);
    QList<qint64> ids;
    QSqlQuery query = m_db->exec(QStringLiteral("SELECT id, file_path FROM processed_items"));
    while (query.next()) {
        if (QDir::cleanPath(query.value(1).toString()) == wanted)
            ids.append(query.value(0).toLongLong());
    }
    return ids;
}

// Writes the sizes that fileSize measured. Callers run it inside their own transaction and clear
// the map only after the commit, so a rollback loses no measurement. The test for 0 keeps a size
// that is already stored.
void ProcessingHistoryStore::flushMeasuredSizes()
{
    for (auto it = m_measuredSizes.cbegin(); it != m_measuredSizes.cend(); ++it)
        m_db->exec(
            QStringLiteral("UPDATE processed_items SET stored_file_size = ? WHERE id = ? AND stored_file_size = 0"),
            {it.value(), it.key()});
}

// Adds one record per path, all in one transaction, so a failure records none of them. The
// returned items carry their new ids. An empty list does nothing and emits no signal.
QList<ProcessedItem> ProcessingHistoryStore::record(
    const QStringList &resultPaths, const QString &toolID, const QDateTime &createdAt, bool countUsage)
{
    if (resultPaths.isEmpty())
        return {};
    QList<ProcessedItem> recorded;
    m_db->transaction([&] {
        flushMeasuredSizes();
        for (const QString &path : resultPaths) {
            ProcessedItem item;
            item.fileName = QFileInfo(path).fileName();
            item.filePath = path;
            item.toolID = toolID;
            item.createdAt = createdAt.toUTC();
            // A size that cannot be read is stored as 0, which stands for not measured and lets
            // fileSize try again later.
            item.storedFileSize = FileOperations::fileSize(path).value_or(0);
            QSqlQuery query = m_db->exec(
                QStringLiteral(
                    "INSERT INTO processed_items (file_name, file_path, tool_id, created_at, stored_file_size) "
                    "VALUES (?, ?, ?, ?, ?)"),
                {item.fileName, item.filePath, item.toolID, item.createdAt.toMSecsSinceEpoch(), item.storedFileSize});
            item.id = query.lastInsertId().toLongLong();
            recorded.append(item);
        }
    });
    m_measuredSizes.clear();
    Q_EMIT itemsChanged();
    // Only reached after the save; a failed one throws.
    if (countUsage) {
        UsageAnalyticsService::shared().record(UsageAnalyticsKind::toolSuccess, toolID);
        ReviewRequestService::recordSuccessfulProcessing();
    }
    return recorded;
}

// Newest first; records of the same moment, such as those of one batch, come with the highest id
// first. Nothing is measured here: a missing size is filled only from what fileSize already found.
QList<ProcessedItem> ProcessingHistoryStore::items()
{
    QSqlQuery query = m_db->exec(
        QStringLiteral("SELECT id, file_name, file_path, tool_id, created_at, stored_file_size FROM processed_items "
                       "ORDER BY created_at DESC, id DESC"));
    QList<ProcessedItem> list;
    while (query.next()) {
        ProcessedItem item = itemFrom(query);
        if (item.storedFileSize <= 0)
            item.storedFileSize = m_measuredSizes.value(item.id, 0);
        list.append(item);
    }
    return list;
}

// Looks in the record, then in the measured sizes, and only then at the disk. A file that is not
// available gives 0 and is not remembered, so it is measured once it is back.
qint64 ProcessingHistoryStore::fileSize(const ProcessedItem &item)
{
    if (item.storedFileSize > 0)
        return item.storedFileSize;
    if (const auto known = m_measuredSizes.constFind(item.id); known != m_measuredSizes.constEnd())
        return *known;
    if (!item.isFileAvailable())
        return 0;
    const qint64 size = FileOperations::fileSize(item.filePath).value_or(0);
    // Only ids above 0 are kept, as the map is later written to the rows with those ids.
    if (item.id > 0)
        m_measuredSizes.insert(item.id, size);
    return size;
}

// Undoes moves, last one first; each pair is the original path and the aside path. A failed move
// is noted in the leftovers and the rest still go back.
void ProcessingHistoryStore::moveBack(const QList<QPair<QString, QString>> &moves, QStringList &leftovers)
{
    for (auto it = moves.crbegin(); it != moves.crend(); ++it) {
        try {
            FileOperations::moveNoReplace(it->second, it->first);
        } catch (const std::exception &) {
            leftovers << it->second;
        }
    }
}

// Deletes records with their files in four steps: journal the moves, set the files aside, delete
// the records and mark the journal committed, then remove the files. Until that commit everything
// can be undone; after it the records are gone, even if removing a file fails.
void ProcessingHistoryStore::deleteItems(const QList<ProcessedItem> &requested)
{
    QSet<qint64> deleting;
    for (const ProcessedItem &item : requested)
        deleting.insert(item.id);

    // The stored paths decide. One move per distinct path: records that share a
    // file go together, and a file that a record staying behind still names is
    // never moved.
    QList<qint64> distinct;
    QStringList paths;
    QSet<QString> kept;
    {
        QSqlQuery query = m_db->exec(QStringLiteral("SELECT id, file_path FROM processed_items"));
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            const QString path = QDir::cleanPath(query.value(1).toString());
            if (!deleting.contains(id)) {
                // With records 1 and 2 both naming /out/a.png, deleting only 1 puts the path in
                // this set and the file stays. Deleting both leaves the set without it, and the
                // file is moved once.
                kept.insert(path);
                continue;
            }
            distinct.append(id);
            if (!paths.contains(path))
                paths.append(path);
        }
    }
    // None of the requested ids is in the table any more, so there is nothing to change or
    // announce.
    if (distinct.isEmpty())
        return;

    // Journal every planned move before touching a file, so a crash can be repaired.
    struct Move
    {
        qint64 journalID;
        QString original;
        QString aside;
    };
    QList<Move> planned;
    m_db->transaction([&] {
        for (const QString &path : std::as_const(paths)) {
            // A file that is already gone needs no move; its record is still deleted below.
            if (kept.contains(path) || !FileOperations::exists(path))
                continue;
            // The aside name lies in the same folder as the file, which recovery demands before it
            // touches anything.
            const QString aside = QFileInfo(path).dir().filePath(asidePrefix + ScratchSpace::newUUIDString());
            QSqlQuery query = m_db->exec(
                QStringLiteral("INSERT INTO delete_journal (original_path, aside_path) VALUES (?, ?)"), {path, aside});
            planned.append({query.lastInsertId().toLongLong(), path, aside});
        }
    });
    auto dropJournal = [&] {
        try {
            m_db->transaction([&] {
                for (const Move &move : planned)
                    m_db->exec(QStringLiteral("DELETE FROM delete_journal WHERE id = ?"), {move.journalID});
            });
        } catch (const std::exception &) {
            // Left for the next open, which finds the files back in place.
        }
    };

    QList<QPair<QString, QString>> moved;
    // Always leaves by an exception: the original error when every file is back, otherwise one
    // naming the files left aside. In that second case the journal rows stay, so the next open can
    // move those files back.
    auto rollback = [&](std::exception_ptr error) {
        QStringList leftovers;
        moveBack(moved, leftovers);
        if (leftovers.isEmpty())
            dropJournal();
        if (!leftovers.isEmpty())
            throw rollbackFailed(leftovers);
        std::rethrow_exception(error);
    };

    for (const Move &move : planned) {
        try {
            FileOperations::moveNoReplace(move.original, move.aside);
        } catch (...) {
            rollback(std::current_exception());
        }
        // Reached only after a successful move, as rollback does not return. The list therefore
        // holds just the files that have to go back.
        moved.append({move.original, move.aside});
    }

    try {
        m_db->transaction([&] {
            flushMeasuredSizes();
            for (qint64 id : std::as_const(distinct))
                m_db->exec(QStringLiteral("DELETE FROM processed_items WHERE id = ?"), {id});
            // Shares the transaction with the deletion of the records. Recovery relies on this: a
            // row marked committed means that no deleted record still needs the file.
            for (const Move &move : planned)
                m_db->exec(QStringLiteral("UPDATE delete_journal SET committed = 1 WHERE id = ?"), {move.journalID});
        });
    } catch (...) {
        rollback(std::current_exception());
    }
    m_measuredSizes.clear();
    Q_EMIT itemsChanged();

    QStringList leftovers;
    for (const Move &move : planned) {
        try {
            // A recorded output may be a folder (an icon package) with files in it.
            FileOperations::removeTree(move.aside);
            // The row goes only after the file. In the other order, a crash in between would leave
            // an aside file that no journal row names.
            m_db->exec(QStringLiteral("DELETE FROM delete_journal WHERE id = ?"), {move.journalID});
        } catch (const FileOperationError &) {
            leftovers << move.aside;
        } catch (const PersistenceError &) {
            // The file is gone; the next open drops the journal entry.
        }
    }
    // The deletion itself stands and has been announced. The rows of these files remain marked
    // committed, so the next open tries to remove them again.
    if (!leftovers.isEmpty())
        throw rollbackFailed(leftovers);
}

// Drops records whose file is not available and touches no file. Returns the number of dropped
// records; with 0 there is no write and no signal.
int ProcessingHistoryStore::removeUnavailableItems()
{
    QList<qint64> missing;
    for (const ProcessedItem &item : items()) {
        if (!item.isFileAvailable())
            missing.append(item.id);
    }
    if (missing.isEmpty())
        return 0;
    m_db->transaction([&] {
        flushMeasuredSizes();
        for (qint64 id : missing)
            m_db->exec(QStringLiteral("DELETE FROM processed_items WHERE id = ?"), {id});
    });
    m_measuredSizes.clear();
    Q_EMIT itemsChanged();
    return int(missing.size());
}

// Checks a typed name and keeps the file's extension in its present spelling. For "photo.PNG",
// "trip" and "trip.png" both give "trip.PNG", while "trip.jpg" gives "trip.jpg.PNG".
std::optional<QString> ProcessingHistoryStore::finalName(const QString &currentPath, const QString &newName)
{
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")
        || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')))
        return std::nullopt;
    if (FileNameGuard::hasHiddenCharacter(trimmed))
        return std::nullopt;
    const QString extension = QFileInfo(currentPath).suffix();
    if (extension.isEmpty())
        return trimmed;
    QString stem = trimmed;
    const QString ending = QLatin1Char('.') + extension.toLower();
    if (trimmed.toLower().endsWith(ending))
        stem = trimmed.left(trimmed.size() - ending.size());
    // Typing only the extension, such as ".png" for a PNG file, leaves no name.
    if (stem.isEmpty())
        return std::nullopt;
    return stem + QLatin1Char('.') + extension;
}

// Renames the file and all records naming it, and returns the new path. The journal row is written
// first and removed in the transaction that updates the records, so a row found at the next open
// means the records still hold the old path.
QString ProcessingHistoryStore::rename(const ProcessedItem &item, const QString &newName)
{
    const auto name = finalName(item.filePath, newName);
    if (!name)
        throw ProcessingError(ProcessingError::Kind::noInput);
    const QString current = QDir::cleanPath(item.filePath);
    const QString destination = QFileInfo(current).dir().filePath(*name);
    // The name did not change, so the path is returned without a journal row or a signal.
    if (QDir::cleanPath(destination) == current)
        return item.filePath;
    // Another record naming the destination would later take this file with it.
    if (FileOperations::exists(destination) || !idsNaming(destination).isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);

    // Every record naming the file follows it.
    QList<qint64> ids = idsNaming(current);
    // The stored path of this record may differ from the one in the item passed in; it is updated
    // all the same.
    if (!ids.contains(item.id))
        ids.append(item.id);

    // The intent is journalled before the move, so a crash at any point is
    // completed or undone at the next open.
    qint64 journalID = 0;
    m_db->transaction([&] {
        journalID = m_db->exec(QStringLiteral("INSERT INTO rename_journal (old_path, new_path) VALUES (?, ?)"),
                            {current, destination})
                        .lastInsertId()
                        .toLongLong();
    });
    auto dropJournal = [&] {
        try {
            m_db->exec(QStringLiteral("DELETE FROM rename_journal WHERE id = ?"), {journalID});
        } catch (const std::exception &) {
            // The next open finds the file under its old name and drops the row.
        }
    };
    if (m_hooks.afterRenameJournalled)
        m_hooks.afterRenameJournalled();

    // A record whose file is not available is renamed in the database only.
    const bool moving = item.isFileAvailable();
    if (moving) {
        try {
            FileOperations::moveNoReplace(current, destination);
        } catch (...) {
            // The file kept its old name, so the plan is withdrawn before the error goes on to the
            // caller.
            dropJournal();
            throw;
        }
    }
    if (m_hooks.afterRenameMoved)
        m_hooks.afterRenameMoved();
    try {
        m_db->transaction([&] {
            flushMeasuredSizes();
            for (qint64 id : std::as_const(ids))
                m_db->exec(QStringLiteral("UPDATE processed_items SET file_name = ?, file_path = ? WHERE id = ?"),
                    {*name, destination, id});
            m_db->exec(QStringLiteral("DELETE FROM rename_journal WHERE id = ?"), {journalID});
        });
    } catch (...) {
        // The records rolled back to the old path, so the file has to return there too before the
        // journal row is dropped.
        if (moving && FileOperations::exists(destination)) {
            try {
                FileOperations::moveNoReplace(destination, current);
            } catch (const std::exception &) {
                // The journal row stays: the next open completes the rename.
                throw rollbackFailed({});
            }
        }
        dropJournal();
        throw;
    }
    // The measured sizes are in the table now that the transaction has committed.
    m_measuredSizes.clear();
    Q_EMIT itemsChanged();
    return destination;
}

#include "moc_ProcessingHistoryStore.cpp"
