#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include <QSqlQuery>

// A failure of the on-disk database: its text is the driver's message.
class PersistenceError final : public std::exception
{
public:
    explicit PersistenceError(QString message, bool busy = false)
        : m_message(std::move(message))
        , m_utf8(m_message.toStdString())
        , m_busy(busy)
    { }
    const QString &message() const { return m_message; }
    // Another connection held the lock longer than the busy timeout (SQLITE_BUSY).
    bool isBusy() const { return m_busy; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
    bool m_busy = false;
};

// One connection to an SQLite file through Qt Sql, used from the thread that
// opened it. Every statement takes its values as bound parameters.
class SqliteDatabase final
{
public:
    // Opens (creating when missing) the file and checks it is a sound database,
    // writing nothing to it. Throws PersistenceError when it cannot be opened
    // or is damaged.
    explicit SqliteDatabase(const QString &path);
    ~SqliteDatabase();

    // Loads the SQLite driver plug-in on a pool thread, so the first connection opened
    // later does not wait for the dynamic loader.
    static void loadDriverInBackground();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    const QString &path() const { return m_path; }

    // Switches the file to write-ahead logging (this changes its header), with
    // commits that survive a crash of the process.
    void useWriteAheadLog();

    // Runs one statement; throws PersistenceError on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // The first column of the first row, or an invalid variant.
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // Runs `work` in a transaction: committed when it returns, rolled back when
    // it throws (the exception is passed on). Throws when the commit fails. Begun with
    // BEGIN IMMEDIATE, as immediateTransaction.
    void transaction(const std::function<void()> &work);
    // The same: the write lock is taken before `work` reads anything, so two connections
    // never both act on what they read. A begin refused as busy is tried again.
    void immediateTransaction(const std::function<void()> &work);

private:
    QString m_path;
    QString m_connectionName;
};
