#pragma once

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

// The checkout's sources, for the tests that check them as text.
namespace SourceTree {

// Every .cpp and .h under src/ (ORVANTA_SOURCE_DIR), each as its path relative to src/ and its text.
inline QList<QPair<QString, QString>> files()
{
    QList<QPair<QString, QString>> files;
    const QString root = qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/src");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.append({path.mid(root.size() + 1), QString::fromUtf8(file.readAll())});
    }
    return files;
}

} // namespace SourceTree
