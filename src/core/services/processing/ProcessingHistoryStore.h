#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/models/ProcessedItem.h"

class SqliteDatabase;

// The processing history: result files recorded in an SQLite file, listed
// newest first, renamed and deleted together with their files. GUI thread only.
//
// Deletion is two-phase: files are moved aside (journalled in the database),
// the records deleted and committed, then the moved files removed. A failure
// puts the files back; a crash in between is repaired the next time the store
// opens. A rename is journalled the same way, so record and file stay together.
// Records that name one file are deleted or renamed together, and a file that
// a remaining record names is never removed.
class ProcessingHistoryStore final : public QObject
{
    Q_OBJECT

public:
    // "history.sqlite" in the application's data folder.
    static QString defaultDatabasePath();

    // A seam for races that real processes lose only by chance.
    struct Hooks
    {
        // After the schema version was first read (and an unversioned file found empty),
        // before anything is written.
        std::function<void()> afterSchemaVersionRead;
        // During a rename: once its journal row is saved, and once the file has moved
        // (before the records follow it).
        std::function<void()> afterRenameJournalled;
        std::function<void()> afterRenameMoved;
    };

    // Opens or creates the store and checks it. Throws PersistenceError when
    // the file cannot be opened, is damaged or holds an unknown schema. Several
    // processes may create the same new file at once.
    explicit ProcessingHistoryStore(const QString &databasePath, QObject *parent = nullptr);
    ProcessingHistoryStore(const QString &databasePath, const Hooks &hooks, QObject *parent = nullptr);
    ~ProcessingHistoryStore() override;

    // One record per path, all with the same tool and date, saved at once.
    QList<ProcessedItem> record(const QStringList &resultPaths, const QString &toolID,
        const QDateTime &createdAt = QDateTime::currentDateTimeUtc(), bool countUsage = true);
    // Every record, newest first.
    QList<ProcessedItem> items();
    // Removes the records and their files, all or nothing.
    void deleteItems(const QList<ProcessedItem> &items);
    // Removes the records whose file is gone; returns how many.
    int removeUnavailableItems();
    // Renames the file and its record (and any other record naming the same
    // file), keeping the extension; returns the new path. Refused when
    // something exists at the new path or another record names it.
    QString rename(const ProcessedItem &item, const QString &newName);

    // The file's size: the stored one, else read from the file once and kept
    // (written to the store with its next save).
    qint64 fileSize(const ProcessedItem &item);

    // The final name a new name gives for `currentPath`, or nothing when refused.
    static std::optional<QString> finalName(const QString &currentPath, const QString &newName);

Q_SIGNALS:
    // After every saved change.
    void itemsChanged();

private:
    void createOrCheckSchema();
    void recoverInterruptedDeletes();
    void recoverInterruptedRenames();
    // The records whose path is `path` (compared cleaned).
    QList<qint64> idsNaming(const QString &path);
    void flushMeasuredSizes();
    void moveBack(const QList<QPair<QString, QString>> &moves, QStringList &leftovers);

    Hooks m_hooks;
    std::unique_ptr<SqliteDatabase> m_db;
    QHash<qint64, qint64> m_measuredSizes; // read from files, not yet saved
};
