#include "platform/files/ExportCopies.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <exception>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"

namespace ExportCopies {

namespace {

constexpr int maximumAttempts = 10'000;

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
    try {
        if (!FileOperations::isDirectory(QFileInfo(folder).canonicalFilePath()))
            throw FileOperationError(folder, ENOTDIR, QStringLiteral("not a folder"));
        for (const QString &source : sources) {
            const QString fileName = QFileInfo(source).fileName();
            if (fileName.isEmpty())
                throw FileOperationError(source, EINVAL, QStringLiteral("no file name"));
            OutputFile copy(target.filePath(fileName));
            // The copy takes the usual permissions of a new document (0666 less the umask).
            FileOperations::copyFile(source, copy.temporaryPath(), 0666);
            written << copy.commitUnderFreeName(
                [&](int attempt) { return target.filePath(candidateName(fileName, attempt)); }, maximumAttempts);
        }
    } catch (const std::exception &error) {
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
