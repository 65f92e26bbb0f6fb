/*
 * Settles which folder new files are written to and makes sure it exists. The public constructor
 * creates the folder or throws, and the permanent and scratch variants go through it. Only the
 * last fallbacks use the unchecked constructor, which lets them return an object where throwing is
 * not allowed.
 */
#include "core/services/files/FileExportService.h"

#include <QDir>
#include <QStandardPaths>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/ScratchSpace.h"

namespace {

const QString temporaryPrefix = QStringLiteral("OrvantaTests-");

} // namespace

FileExportService::FileExportService(const QString &directoryPath)
    : m_directoryPath(QDir::cleanPath(directoryPath))
{
    // mkpath also succeeds when the folder exists already. The path is cleaned beforehand, so
    // "/a/b/" and "/a/b" give equal objects.
    if (m_directoryPath.isEmpty() || !QDir().mkpath(m_directoryPath))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
}

FileExportService::FileExportService(const QString &directoryPath, Unchecked)
    : m_directoryPath(QDir::cleanPath(directoryPath))
{ }

// Only computes the path and creates nothing. It is empty when the platform names no data folder,
// which live() turns into an exception.
QString FileExportService::liveDirectoryPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Processed Files"));
}

FileExportService FileExportService::live()
{
    const QString path = liveDirectoryPath();
    if (path.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    return FileExportService(path);
}

FileExportService FileExportService::makeTemporary()
{
    const auto folder = ScratchSpace::makeFolder(temporaryPrefix);
    if (!folder)
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    return FileExportService(*folder);
}

FileExportService FileExportService::temporary()
{
    try {
        return makeTemporary();
    } catch (const ProcessingError &) { }
    // Never the shared temporary folder itself: a folder of our own elsewhere.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // With no cache location known, a folder below the home folder takes its place, so `parent` is
    // never empty.
    const QString parent = QDir(cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/orvanta") : cache)
                               .filePath(QStringLiteral("scratch"));
    // makeFolderIn has created this folder already, so the checked constructor, which may throw,
    // is not needed.
    if (const auto folder = ScratchSpace::makeFolderIn(parent, temporaryPrefix))
        return FileExportService(*folder, Unchecked {});
    // Nothing could be created: a path that does not exist, so writes fail
    // visibly instead of landing in a shared folder.
    return FileExportService(QDir(parent).filePath(temporaryPrefix + ScratchSpace::newUUIDString()), Unchecked {});
}
