#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/models/ProcessedItem.h"

class SqliteDatabase;

// The processing history: result files recorded in an SQLite file, listed
// newest first, renamed and deleted together with their files. GUI thread only.
//
// Deletion is two-phase: files are moved aside (journalled in the database),
// the records deleted and committed, then the moved files removed. A failure
// puts the files back; a crash in between is repaired the next time the store opens.
class ProcessingHistoryStore final : public QObject
{
    Q_OBJECT

public:
    // "history.sqlite" in the application's data folder.
    static QString defaultDatabasePath();

    // Opens or creates the store and checks it. Throws PersistenceError when
    // the file cannot be opened, is damaged or holds an unknown schema.
    explicit ProcessingHistoryStore(const QString &databasePath, QObject *parent = nullptr);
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
    // Renames the file and its record, keeping the extension; returns the new path.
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
    void flushMeasuredSizes();
    void moveBack(const QList<QPair<QString, QString>> &moves, QStringList &leftovers);

    std::unique_ptr<SqliteDatabase> m_db;
    QHash<qint64, qint64> m_measuredSizes; // read from files, not yet saved
};
