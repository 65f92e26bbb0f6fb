#include "platform/files/ExportCopies.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <exception>

#include "platform/files/EntryFacts.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"

namespace ExportCopies {

namespace {

constexpr int maximumAttempts = 10'000;

// Copies the folder `source` (its folders and regular files; links are left out) into `target`
// under a hidden name, then names it `fileName`, or the next free number, never replacing.
QString copyFolderInto(const QString &source, const QDir &target, const QString &fileName)
{
    const QString staging = target.filePath(QStringLiteral(".") + fileName + QLatin1Char('.')
        + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part"));
    if (!QDir().mkdir(staging))
        throw FileOperationError(staging, EIO, QStringLiteral("cannot make the folder"));
    try {
        QDirIterator walk(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            const QFileInfo entry = walk.fileInfo();
            const QString copy = QDir(staging).filePath(QDir(source).relativeFilePath(entry.filePath()));
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                if (!QDir().mkpath(copy))
                    throw FileOperationError(copy, EIO, QStringLiteral("cannot make the folder"));
            } else if (entry.isFile()) {
                FileOperations::copyFile(entry.filePath(), copy, 0666);
            }
        }
        for (int attempt = 1; attempt <= maximumAttempts; ++attempt) {
            const QString destination = target.filePath(candidateName(fileName, attempt));
            try {
                FileOperations::moveNoReplace(staging, destination);
                return destination;
            } catch (const FileOperationError &error) {
                if (error.errorNumber() != EEXIST)
                    throw;
            }
        }
        throw FileOperationError(target.filePath(fileName), EEXIST, QStringLiteral("every name is taken"));
    } catch (...) {
        FileOperations::removeTreeQuietly(staging);
        throw;
    }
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
    try {
        if (!FileOperations::isDirectory(QFileInfo(folder).canonicalFilePath()))
            throw FileOperationError(folder, ENOTDIR, QStringLiteral("not a folder"));
        for (const QString &source : sources) {
            const QString fileName = QFileInfo(source).fileName();
            if (fileName.isEmpty())
                throw FileOperationError(source, EINVAL, QStringLiteral("no file name"));
            // Only a regular file or a folder: a FIFO or a device would never end.
            const std::optional<EntryFacts> facts = EntryFacts::at(source);
            if (facts && facts->isDirectory()) {
                written << copyFolderInto(source, target, fileName);
                continue;
            }
            if (!facts || !S_ISREG(facts->mode))
                throw FileOperationError(source, facts ? EINVAL : ENOENT, QStringLiteral("not a file or folder"));
            OutputFile copy(target.filePath(fileName));
            // The copy takes the usual permissions of a new document (0666 less the umask).
            FileOperations::copyFile(source, copy.temporaryPath(), 0666);
            written << copy.commitUnderFreeName(
                [&](int attempt) { return target.filePath(candidateName(fileName, attempt)); }, maximumAttempts);
        }
    } catch (const std::exception &error) {
        for (const QString &path : std::as_const(written))
            FileOperations::removeTreeQuietly(path);
        result.failure = QString::fromUtf8(error.what());
        return result;
    }
    result.succeeded = true;
    result.writtenPaths = written;
    return result;
}

} // namespace ExportCopies
