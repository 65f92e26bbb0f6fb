#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Files named `names` in `dir`, each holding its own name; their paths in the same order.
inline QStringList writeBatchRenameFiles(const QTemporaryDir &dir, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
        paths.append(file.fileName());
    }
    return paths;
}

// The names of the files in `dir`, sorted.
inline QStringList batchRenameListing(const QTemporaryDir &dir)
{
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    return names;
}
