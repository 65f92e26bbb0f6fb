#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Adds to the history file at `databasePath` triggers that refuse each of `events` on its
// records ("INSERT", "UPDATE", "DELETE"), as a full or failing disk would.
inline void refuseHistoryEvents(const QString &databasePath, const QStringList &events)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuse"));
        db.setDatabaseName(databasePath);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &event : events)
            ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON processed_items "
                                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                       .arg(event)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("refuse"));
}

// Makes the history file refuse every later insert.
inline void refuseHistoryWrites(const QString &databasePath)
{
    refuseHistoryEvents(databasePath, {QStringLiteral("INSERT")});
}

// Makes the history file refuse every later rename and removal of a record.
inline void refuseHistoryChanges(const QString &databasePath)
{
    refuseHistoryEvents(databasePath, {QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
}
