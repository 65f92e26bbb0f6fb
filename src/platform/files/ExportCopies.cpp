#include "platform/files/ExportCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <exception>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"

namespace ExportCopies {

namespace {

constexpr int maximumAttempts = 10'000;

// Hidden and marked as partial, so a file manager never offers it as a finished file.
QString temporaryPathFor(const QDir &folder, const QString &fileName)
{
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return folder.filePath(QLatin1Char('.') + fileName + QLatin1Char('.') + tag + QStringLiteral(".part"));
}

// Renames the finished copy to the first free name; returns where it went.
QString placeUnderFreeName(const QString &temporary, const QDir &folder, const QString &fileName)
{
    for (int attempt = 1; attempt <= maximumAttempts; ++attempt) {
        const QString target = folder.filePath(candidateName(fileName, attempt));
        try {
            FileOperations::moveNoReplace(temporary, target);
            return target;
        } catch (const FileOperationError &error) {
            if (error.errorNumber() != EEXIST)
                throw;
        }
    }
    throw FileOperationError(folder.filePath(fileName), EEXIST, QStringLiteral("no free name"));
}

void removeQuietly(const QString &path)
{
    try {
        if (FileOperations::exists(path))
            FileOperations::remove(path);
    } catch (const FileOperationError &) { }
}

} // namespace

QString candidateName(const QString &fileName, int attempt)
{
    if (attempt <= 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    if (dot <= 0)
        return fileName + QLatin1Char(' ') + QString::number(attempt);
    return fileName.left(dot) + QLatin1Char(' ') + QString::number(attempt) + fileName.mid(dot);
}

Result copyInto(const QStringList &sources, const QString &folder)
{
    Result result;
    const QDir target(folder);
    QStringList written;
    QString temporary;
    try {
        if (!FileOperations::isDirectory(QFileInfo(folder).canonicalFilePath()))
            throw FileOperationError(folder, ENOTDIR, QStringLiteral("not a folder"));
        for (const QString &source : sources) {
            const QString fileName = QFileInfo(source).fileName();
            if (fileName.isEmpty())
                throw FileOperationError(source, EINVAL, QStringLiteral("no file name"));
            temporary = temporaryPathFor(target, fileName);
            // The copy takes the usual permissions of a new document (0666 less the umask).
            FileOperations::copyFile(source, temporary, 0666);
            written << placeUnderFreeName(temporary, target, fileName);
            temporary.clear();
        }
    } catch (const std::exception &error) {
        if (!temporary.isEmpty())
            removeQuietly(temporary);
        for (const QString &path : std::as_const(written))
            removeQuietly(path);
        result.failure = QString::fromUtf8(error.what());
        return result;
    }
    result.succeeded = true;
    result.writtenPaths = written;
    return result;
}

} // namespace ExportCopies
