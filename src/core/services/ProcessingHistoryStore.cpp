/*
 * Keeps a table of result files in SQLite beside a journal of pending deletions, and changes files
 * on disk in step with both. Opening checks the schema first and then settles journal entries left
 * by an earlier run, since that step reads the checked tables. Sizes measured on demand stay in
 * memory and are written inside the next transaction that changes records. The memory copy is
 * emptied only after that transaction returns, so a failed save keeps it. Listeners are signalled
 * once the save is done.
 */
#include "core/services/ProcessingHistoryStore.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>

#include "core/localization/AppLocalization.h"
#include "core/services/ProcessingError.h"
#include "core/services/ReviewRequestService.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/persistence/SqliteDatabase.h"

namespace {

constexpr int schemaVersion = 1;
const QString asidePrefix = QStringLiteral(".history-delete-");

// Reads columns by position, so the SELECT in items() must keep this order: id, name, path, tool,
// date, size. Dates are stored as UTC milliseconds since 1970.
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

QStringList columnsOf(SqliteDatabase &db, const QString &table)
{
    // Table names here are our own constants, never outside input.
    QSqlQuery query = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    // Column 1 of table_info is the column name. A table that does not exist gives no rows, so the
    // list comes back empty and the schema comparison fails.
    QStringList columns;
    while (query.next())
        columns << query.value(1).toString();
    return columns;
}

ProcessingError rollbackFailed(const QStringList &leftoverPaths)
{
    // Folders are left out of the message: /out/.history-delete-X appears as .history-delete-X.
    // With no paths the localized sentence stands alone.
    QString text = AppLocalization::string(QStringLiteral("history.rollback.failed"));
    if (!leftoverPaths.isEmpty()) {
        QStringList names;
        for (const QString &path : leftoverPaths)
            names << QFileInfo(path).fileName();
        text += QLatin1Char(' ') + names.join(QStringLiteral(", "));
    }
    return ProcessingError::invalidOperation(text);
}

bool isControlCharacter(char32_t c)
{
    // Besides control characters such as a line feed, this catches invisible format characters
    // such as U+202E, which reverses how the text after it is displayed.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString ProcessingHistoryStore::defaultDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("history.sqlite"));
}

ProcessingHistoryStore::ProcessingHistoryStore(const QString &databasePath, QObject *parent)
    : QObject(parent)
{
    const QString folder = QFileInfo(databasePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw PersistenceError(QStringLiteral("cannot create the folder %1").arg(folder));
    m_db = std::make_unique<SqliteDatabase>(databasePath);
    createOrCheckSchema();
    recoverInterruptedDeletes();
}

// Defined here because the header only forward-declares SqliteDatabase, and unique_ptr needs the
// complete type to delete it.
ProcessingHistoryStore::~ProcessingHistoryStore() = default;

void ProcessingHistoryStore::createOrCheckSchema()
{
    // SQLite reports 0 for a file whose user_version was never set, so 0 means either a new
    // database or a foreign one; the number of schema entries tells them apart.
    const int version = m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (version == 0) {
        const int tables = m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
        if (tables != 0)
            throw PersistenceError(QStringLiteral("the file holds another database"));
        // Tables, index and version number are saved in one transaction, so an interrupted
        // creation cannot leave a file that carries the version but lacks a table.
        m_db->transaction([this] {
            // AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, so an old
            // ProcessedItem or a measured size cannot match a later record.
            m_db->exec(QStringLiteral("CREATE TABLE processed_items ("
                                      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "file_name TEXT NOT NULL, "
                                      "file_path TEXT NOT NULL, "
                                      "tool_id TEXT NOT NULL, "
                                      "created_at INTEGER NOT NULL, "
                                      "stored_file_size INTEGER NOT NULL DEFAULT 0)"));
            m_db->exec(QStringLiteral("CREATE INDEX processed_items_created_at ON processed_items (created_at)"));
            m_db->exec(QStringLiteral("CREATE TABLE delete_journal ("
                                      "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "original_path TEXT NOT NULL, "
                                      "aside_path TEXT NOT NULL, "
                                      "committed INTEGER NOT NULL DEFAULT 0)"));
            m_db->exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
        });
        return;
    }
    if (version != schemaVersion)
        throw PersistenceError(QStringLiteral("unsupported history version %1").arg(version));
    const QStringList items = columnsOf(*m_db, QStringLiteral("processed_items"));
    const QStringList journal = columnsOf(*m_db, QStringLiteral("delete_journal"));
    const QStringList expectedItems{QStringLiteral("id"),        QStringLiteral("file_name"),
                                    QStringLiteral("file_path"), QStringLiteral("tool_id"),
                                    QStringLiteral("created_at"), QStringLiteral("stored_file_size")};
    const QStringList expectedJournal{QStringLiteral("id"), QStringLiteral("original_path"),
                                      QStringLiteral("aside_path"), QStringLiteral("committed")};
    // Names and order must both match, so a missing, extra or moved column refuses the file.
    // Column types are not compared.
    if (items != expectedItems || journal != expectedJournal)
        throw PersistenceError(QStringLiteral("the history tables are not as expected"));
}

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
        // The rows are copied out and the query is closed before the loop below deletes from the
        // same table.
        QSqlQuery query = m_db->exec(
            QStringLiteral("SELECT id, original_path, aside_path, committed FROM delete_journal ORDER BY id DESC"));
        while (query.next())
            entries.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toBool()});
    }
    for (const Entry &entry : entries) {
        // No aside file means nothing is left to do: the move never happened, was undone, or the
        // file was already removed. Only the journal row remains to be dropped.
        bool done = !FileOperations::exists(entry.aside);
        try {
            // With the aside file present, committed = 1 removes it, and committed = 0 with the
            // original path free moves it back. If the original path is occupied, neither file is
            // touched and the entry stays.
            if (!done && entry.committed) {
                // The records were deleted: finish removing the file.
                FileOperations::remove(entry.aside);
                done = true;
            } else if (!done && !FileOperations::exists(entry.original)) {
                // The delete never committed: the record still lists the file.
                FileOperations::moveNoReplace(entry.aside, entry.original);
                done = true;
            }
        } catch (const std::exception &) {
            // One stubborn file must not keep the store from opening; its entry is kept and tried
            // again at the next open.
            done = false;
        }
        if (done)
            m_db->exec(QStringLiteral("DELETE FROM delete_journal WHERE id = ?"), {entry.id});
    }
}

// Call this inside the caller's transaction and clear m_measuredSizes only after that returns. The
// stored_file_size = 0 condition protects a size already saved, and an id whose row is gone
// updates nothing.
void ProcessingHistoryStore::flushMeasuredSizes()
{
    for (auto it = m_measuredSizes.cbegin(); it != m_measuredSizes.cend(); ++it)
        m_db->exec(QStringLiteral("UPDATE processed_items SET stored_file_size = ? WHERE id = ? AND stored_file_size = 0"),
                   {it.value(), it.key()});
}

QList<ProcessedItem> ProcessingHistoryStore::record(const QStringList &resultPaths, const QString &toolID,
                                                    const QDateTime &createdAt, bool countUsage)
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
            // 0 stands for an unknown size; items() and fileSize() then fall back to a measured
            // one.
            item.storedFileSize = FileOperations::fileSize(path).value_or(0);
            QSqlQuery query = m_db->exec(
                QStringLiteral("INSERT INTO processed_items (file_name, file_path, tool_id, created_at, stored_file_size) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {item.fileName, item.filePath, item.toolID, item.createdAt.toMSecsSinceEpoch(), item.storedFileSize});
            item.id = query.lastInsertId().toLongLong();
            recorded.append(item);
        }
    });
    m_measuredSizes.clear();
    Q_EMIT itemsChanged();
    if (countUsage)
        ReviewRequestService::recordSuccessfulProcessing();
    return recorded;
}

QList<ProcessedItem> ProcessingHistoryStore::items()
{
    // Records saved by one record() call share a date, so the id decides among them: the last path
    // of a batch is listed first.
    QSqlQuery query = m_db->exec(QStringLiteral(
        "SELECT id, file_name, file_path, tool_id, created_at, stored_file_size FROM processed_items "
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

qint64 ProcessingHistoryStore::fileSize(const ProcessedItem &item)
{
    if (item.storedFileSize > 0)
        return item.storedFileSize;
    if (const auto known = m_measuredSizes.constFind(item.id); known != m_measuredSizes.constEnd())
        return *known;
    // This 0 is not remembered, so a file that becomes available again is measured then.
    if (!item.isFileAvailable())
        return 0;
    const qint64 size = FileOperations::fileSize(item.filePath).value_or(0);
    // Only an item with a database id can be remembered, because the id is both the key here and
    // the row updated by the flush.
    if (item.id > 0)
        m_measuredSizes.insert(item.id, size);
    return size;
}

void ProcessingHistoryStore::moveBack(const QList<QPair<QString, QString>> &moves, QStringList &leftovers)
{
    // Undoes the moves in reverse, last one first. Each pair is original path, then aside path. A
    // failure is noted and the loop goes on, so as many files as possible return.
    for (auto it = moves.crbegin(); it != moves.crend(); ++it) {
        try {
            FileOperations::moveNoReplace(it->second, it->first);
        } catch (const std::exception &) {
            leftovers << it->second;
        }
    }
}

void ProcessingHistoryStore::deleteItems(const QList<ProcessedItem> &requested)
{
    // The same record may be requested twice; a second move of its file would fail and roll back
    // the whole deletion.
    QList<ProcessedItem> distinct;
    QSet<qint64> seen;
    for (const ProcessedItem &item : requested) {
        if (!seen.contains(item.id)) {
            seen.insert(item.id);
            distinct.append(item);
        }
    }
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
        for (const ProcessedItem &item : distinct) {
            // A record whose file is already gone needs no move, but it stays in the distinct list
            // and its row is still deleted.
            if (!FileOperations::exists(item.filePath))
                continue;
            // The aside name lies in the file's own folder, so the move needs no copy to another
            // place: /out/a.pdf becomes /out/.history-delete-<UUID>.
            const QString aside =
                QFileInfo(item.filePath).dir().filePath(asidePrefix + ScratchSpace::newUUIDString());
            QSqlQuery query = m_db->exec(
                QStringLiteral("INSERT INTO delete_journal (original_path, aside_path) VALUES (?, ?)"),
                {item.filePath, aside});
            planned.append({query.lastInsertId().toLongLong(), item.filePath, aside});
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
    // Does not return: it throws the original error, or a rollback error naming the aside files
    // that could not go back. In the second case the journal is kept, so the next open can try to
    // restore them.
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
        // Reached only after a successful move. If the third of three moves fails, this list holds
        // two pairs, and the rollback returns the second file and then the first.
        moved.append({move.original, move.aside});
    }

    try {
        m_db->transaction([&] {
            flushMeasuredSizes();
            for (const ProcessedItem &item : distinct)
                m_db->exec(QStringLiteral("DELETE FROM processed_items WHERE id = ?"), {item.id});
            // Marked in the same transaction that deletes the records, so after a crash the flag
            // tells recovery whether to finish the removal or put the file back.
            for (const Move &move : planned)
                m_db->exec(QStringLiteral("UPDATE delete_journal SET committed = 1 WHERE id = ?"), {move.journalID});
        });
    } catch (...) {
        rollback(std::current_exception());
    }
    m_measuredSizes.clear();
    // The records are gone from here on, even if removing an aside file fails below, so listeners
    // are told now.
    Q_EMIT itemsChanged();

    QStringList leftovers;
    for (const Move &move : planned) {
        try {
            // The file goes before its journal row. In the opposite order, a crash between the two
            // would leave an aside file that no entry points to.
            FileOperations::remove(move.aside);
            m_db->exec(QStringLiteral("DELETE FROM delete_journal WHERE id = ?"), {move.journalID});
        } catch (const FileOperationError &) {
            leftovers << move.aside;
        } catch (const PersistenceError &) {
            // The file is gone; the next open drops the journal entry.
        }
    }
    if (!leftovers.isEmpty())
        throw rollbackFailed(leftovers);
}

int ProcessingHistoryStore::removeUnavailableItems()
{
    QList<qint64> missing;
    for (const ProcessedItem &item : items()) {
        if (!item.isFileAvailable())
            missing.append(item.id);
    }
    // With nothing missing there is no save and no signal.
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

// The current extension is kept in its own spelling. For scan.PDF, both "Report" and "Report.pdf"
// give "Report.PDF", while "Report.txt" gives "Report.txt.PDF". A name of just ".pdf" leaves an
// empty stem and is refused.
std::optional<QString> ProcessingHistoryStore::finalName(const QString &currentPath, const QString &newName)
{
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")
        || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Whole code points are tested, because characters beyond U+FFFF take two QChars and neither
    // half has the category of the character.
    const QList<uint> codePoints = trimmed.toUcs4();
    if (std::any_of(codePoints.cbegin(), codePoints.cend(), [](uint c) { return isControlCharacter(c); }))
        return std::nullopt;
    const QString extension = QFileInfo(currentPath).suffix();
    if (extension.isEmpty())
        return trimmed;
    QString stem = trimmed;
    const QString ending = QLatin1Char('.') + extension.toLower();
    if (trimmed.toLower().endsWith(ending))
        stem = trimmed.left(trimmed.size() - ending.size());
    if (stem.isEmpty())
        return std::nullopt;
    return stem + QLatin1Char('.') + extension;
}

QString ProcessingHistoryStore::rename(const ProcessedItem &item, const QString &newName)
{
    const auto name = finalName(item.filePath, newName);
    if (!name)
        throw ProcessingError(ProcessingError::Kind::noInput);
    const QString current = QDir::cleanPath(item.filePath);
    const QString destination = QFileInfo(current).dir().filePath(*name);
    // An unchanged name is a success without a move, a save or a signal.
    if (QDir::cleanPath(destination) == current)
        return item.filePath;
    if (FileOperations::exists(destination))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);

    // When the file is missing, only the record is renamed.
    const bool moving = item.isFileAvailable();
    if (moving)
        FileOperations::moveNoReplace(current, destination);
    try {
        m_db->transaction([&] {
            flushMeasuredSizes();
            m_db->exec(QStringLiteral("UPDATE processed_items SET file_name = ?, file_path = ? WHERE id = ?"),
                       {*name, destination, item.id});
        });
    } catch (...) {
        // Moves the file back only if this call moved it, so the record and the disk agree again
        // before the save error is passed on. If that fails too, the rollback error replaces it.
        if (moving && FileOperations::exists(destination)) {
            try {
                FileOperations::moveNoReplace(destination, current);
            } catch (const std::exception &) {
                throw rollbackFailed({});
            }
        }
        throw;
    }
    m_measuredSizes.clear();
    Q_EMIT itemsChanged();
    return destination;
}
