/*
 * Builds an archive in two stages: the inputs are gathered under unique names in a staging folder,
 * then that folder's contents are written as one ZIP. Unpacking goes straight into a new folder,
 * which is removed again on failure. Archives, staging folders and unpacked folders all lie in the
 * exporter's folder under names with a fresh UUID, so calls do not get in each other's way. A
 * ZipError from the platform layer leaves as an ArchiveError, while trouble with staging leaves as
 * a ProcessingError.
 */
#include "core/services/archive/ArchiveService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/services/archive/ArchiveError.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/archive/ZipError.h"
#include "platform/archive/ZipReader.h"
#include "platform/archive/ZipWriter.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"

using ScratchSpace::FolderRemover;

namespace {

const QString stagingPrefix = QStringLiteral("archive-input-");
const QString extractedPrefix = QStringLiteral("extracted-");

// "photo.jpg" -> ("photo", "jpg"); "README", ".profile" and "name." have no extension.
std::pair<QString, QString> stemAndExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

// Returns `name`, or its first numbered variant whose lower-case form is free, and records the
// result as used. With "a.jpg" and "a (1).jpg" taken, "A.jpg" tries "A (1).jpg", finds that taken
// too and becomes "A (2).jpg".
QString uniqueName(const QString &name, QSet<QString> &usedLowerCase)
{
    const auto [stem, extension] = stemAndExtension(name);
    QString candidate = name;
    for (int counter = 1; usedLowerCase.contains(candidate.toLower()); ++counter) {
        candidate = stem + QStringLiteral(" (%1)").arg(counter);
        if (!extension.isEmpty())
            candidate += QLatin1Char('.') + extension;
    }
    usedLowerCase.insert(candidate.toLower());
    return candidate;
}

// Qt's flags have other values than the POSIX mode bits, hence the table. Owner read and write
// with group and other read give 0400 + 0200 + 0040 + 0004 = 0644.
unsigned modeOf(QFileDevice::Permissions permissions)
{
    static const std::pair<QFileDevice::Permission, unsigned> bits[] = {
        {QFileDevice::ReadOwner, 0400},
        {QFileDevice::WriteOwner, 0200},
        {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040},
        {QFileDevice::WriteGroup, 0020},
        {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004},
        {QFileDevice::WriteOther, 0002},
        {QFileDevice::ExeOther, 0001},
    };
    unsigned mode = 0;
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// A new file at `destination` with the contents and permission bits of `source`: the
// same file under a second name when the file system allows it, else a copy.
void copyFile(const QFileInfo &source, const QString &destination)
{
    try {
        FileOperations::linkOrCopyFile(source.filePath(), destination, modeOf(source.permissions()));
    } catch (const FileOperationError &error) {
        // The path in the error tells the two sides apart: the source's own path means it could
        // not be read, and anything else counts as a failure to write.
        if (error.path() == source.filePath())
            throw ProcessingError::unreadableFile(source.filePath());
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
}

// Copies a file or a folder with its contents. Inside folders, symbolic links,
// special files and the staging folder itself (when a parent of it is zipped)
// are left out.
void copyItem(const QFileInfo &source, const QString &destination, const QString &stagingPath)
{
    if (source.isDir()) {
        // Zipping a parent of the exporter's folder would otherwise copy the staging folder into
        // itself. zip() passes a cleaned path, as this comparison needs; an empty `stagingPath`
        // matches nothing.
        if (QDir::cleanPath(source.absoluteFilePath()) == stagingPath)
            return;
        if (!source.isReadable() || !source.isExecutable())
            throw ProcessingError::unreadableFile(source.filePath());
        // Makes one level and fails when the path exists, so `destination` must be new and its
        // parent present.
        if (!QDir().mkdir(destination))
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        const QFileInfoList children
            = QDir(source.filePath())
                  .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &child : children) {
            if (child.isSymLink() || !(child.isDir() || child.isFile()))
                continue;
            copyItem(child, QDir(destination).filePath(child.fileName()), stagingPath);
        }
    } else if (source.isFile()) {
        copyFile(source, destination);
    } else {
        // A missing path or a special file given directly ends here as an error, whereas the loop
        // above passes over special files inside folders.
        throw ProcessingError::unreadableFile(source.filePath());
    }
}

// Copies an item the user gave: a link given directly stands for what it points to.
void copyGiven(const QString &path, const QString &destination, const QString &stagingPath)
{
    // Cleaning drops a trailing slash, so "/a/link/" is still seen as the link itself. A link
    // whose target is gone has an empty canonical path and is reported under the path as given.
    const QFileInfo given(QDir::cleanPath(path));
    const QFileInfo source = given.isSymLink() ? QFileInfo(given.canonicalFilePath()) : given;
    if (source.filePath().isEmpty())
        throw ProcessingError::unreadableFile(path);
    copyItem(source, destination, stagingPath);
}

} // namespace

ArchiveService::ArchiveService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

void ArchiveService::copyItem(const QString &source, const QString &destination)
{
    copyGiven(source, destination, QString());
}

QString ArchiveService::sanitizeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\?%*|\"<>:");
    QString result = name;
    for (QChar &character : result) {
        if (forbidden.contains(character))
            character = QLatin1Char('-');
    }
    return result.trimmed();
}

QString ArchiveService::zip(const QStringList &paths, const QString &named) const
{
    if (paths.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);

    const QDir folder(m_exporter.directoryPath());
    const QString stagingPath = QDir::cleanPath(folder.filePath(stagingPrefix + ScratchSpace::newUUIDString()));
    if (!QDir().mkpath(stagingPath))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    // Lives until the function ends, because the writer below still reads the staged files.
    // Removing a hard-linked file takes away just this second name, not the user's file.
    const FolderRemover staging(stagingPath);

    QSet<QString> usedNames;
    for (const QString &path : paths) {
        // The name comes from the path as given, so a link "pics" to "/data/photos" is stored as
        // "pics". Without cleaning, a path ending in a slash would have an empty file name.
        const QString name = uniqueName(QFileInfo(QDir::cleanPath(path)).fileName(), usedNames);
        copyGiven(path, QDir(stagingPath).filePath(name), stagingPath);
    }

    QString archiveName = sanitizeFileName(named);
    if (archiveName.isEmpty())
        archiveName = QStringLiteral("archive");
    archiveName.replace(QLatin1Char('/'), QLatin1Char('-'));
    // A long name is shortened so that the file system can hold the archive's name.
    const QString suffix = QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".zip");
    // The limit counts bytes, not characters, so the suffix's UTF-8 size is taken off first. Only
    // the chosen name is cut; the UUID and ".zip" stay whole.
    archiveName = FileNameBytes::prefixWithin(archiveName, ZipWriter::maximumArchiveNameBytes - suffix.toUtf8().size());
    const QString archivePath = folder.filePath(archiveName + suffix);

    try {
        ZipWriter::zipFolderContents(stagingPath, archivePath);
    } catch (const ZipError &error) {
        throw ArchiveError(error);
    }
    return archivePath;
}

QString ArchiveService::extract(const QString &zipPath) const
{
    const QString archivePath = QFileInfo(zipPath).absoluteFilePath();
    const QString destination
        = QDir(m_exporter.directoryPath()).filePath(extractedPrefix + ScratchSpace::newUUIDString());
    // mkpath accepts a folder that exists, mkdir does not. `destination` is therefore new, and the
    // cleanup below cannot delete anything that was there before this call.
    if (!QDir().mkpath(m_exporter.directoryPath()) || !QDir().mkdir(destination))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    try {
        ZipReader(archivePath).extractTo(destination);
    } catch (const ZipError &error) {
        // The reader has removed what it wrote; the folder goes too.
        FileOperations::removeTreeQuietly(destination);
        throw ArchiveError(error);
    } catch (...) {
        FileOperations::removeTreeQuietly(destination);
        throw;
    }
    return destination;
}
