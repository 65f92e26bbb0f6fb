#pragma once

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include <optional>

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

// `text` with its line comments left out.
inline QString codeWithoutLineComments(const QString &text)
{
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    return QString(text).remove(comment);
}

// The code of the file at `relativePath` under src/, its line comments left out; none when it
// cannot be read.
inline std::optional<QString> code(const QString &relativePath)
{
    QFile file(qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/src/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return codeWithoutLineComments(QString::fromUtf8(file.readAll()));
}

} // namespace SourceTree
