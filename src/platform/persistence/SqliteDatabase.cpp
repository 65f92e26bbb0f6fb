#include "platform/persistence/SqliteDatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <chrono>
#include <thread>

#include "platform/threading/BackgroundCall.h"

namespace {

constexpr int busyTimeoutMs = 5000;

QString describe(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

bool isBusy(const QSqlError &error)
{
    // The driver reports SQLite's result code; its low byte is the primary code.
    constexpr int sqliteBusy = 5;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == sqliteBusy;
}

PersistenceError errorOf(const QSqlError &error)
{
    return PersistenceError(describe(error), isBusy(error));
}

// Runs `step` again while it fails as busy, up to the busy timeout.
template <typename Step> void retryingWhileBusy(Step step)
{
    // SQLite refuses some steps at once, without its busy handler (a journal mode switch
    // while another connection writes): try again for as long as the busy timeout allows.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    for (;;) {
        try {
            step();
            return;
        } catch (const PersistenceError &error) {
            if (!error.isBusy() || std::chrono::steady_clock::now() >= giveUp)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(const QString &path)
    : m_path(path)
    , m_connectionName(QStringLiteral("orvanta-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        if (!db.isValid())
            throw PersistenceError(QStringLiteral("The SQLite driver is not available."));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open()) {
            const QString message = describe(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw PersistenceError(message);
        }
    }
    try {
        // A damaged or foreign file fails here rather than at some later save.
        const QString check = scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (check != QLatin1String("ok"))
            throw PersistenceError(QStringLiteral("database disk image is malformed (%1)").arg(check));
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    } catch (...) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

void SqliteDatabase::loadDriverInBackground()
{
    BackgroundCall::detach([] {
        // Making a connection loads the plug-in; the connection itself is not needed.
        const QString name = QStringLiteral("orvanta-driver-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QSqlDatabase::removeDatabase(name);
    });
}

void SqliteDatabase::useWriteAheadLog()
{
    // Another connection switching the same new file at once can hold it briefly.
    retryingWhileBusy([this] { exec(QStringLiteral("PRAGMA journal_mode=WAL")); });
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

SqliteDatabase::~SqliteDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery SqliteDatabase::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.prepare(sql))
        throw errorOf(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw errorOf(query.lastError());
    return query;
}

QVariant SqliteDatabase::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void SqliteDatabase::transaction(const std::function<void()> &work)
{
    // A deferred transaction that reads and then writes is refused at once, without waiting,
    // when another connection wrote in between; taking the write lock first avoids that.
    immediateTransaction(work);
}

void SqliteDatabase::immediateTransaction(const std::function<void()> &work)
{
    retryingWhileBusy([this] { exec(QStringLiteral("BEGIN IMMEDIATE")); });
    try {
        work();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const PersistenceError &) { }
        throw;
    }
}
