#include "features/enhancement/livephoto/LivePhotoTransferImport.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"

namespace LivePhotoTransferImport {

namespace {

QString scratchRoot()
{
    const std::optional<QString> root = ScratchSpace::userRoot();
    if (!root)
        throw FileOperationError(QDir::tempPath(), EACCES, QStringLiteral("no private scratch folder"));
    return *root;
}

// The last component of a received path; refuses what names no file of its own.
QString receivedName(const QString &received)
{
    const QString name = received.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw FileOperationError(received, EINVAL, QStringLiteral("no file name"));
    return name;
}

} // namespace

QString importBundle(const QString &received)
{
    const QString name = receivedName(received);
    const std::optional<QString> folder = ScratchSpace::makeFolderIn(scratchRoot(), QStringLiteral("livephoto-"));
    if (!folder)
        throw FileOperationError(received, EACCES, QStringLiteral("cannot make the folder"));
    const QString destination = QDir(*folder).filePath(name);
    const QFileInfo source(received);
    if (source.isDir() && !source.isSymLink()) {
        if (!QDir().mkdir(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            throw FileOperationError(destination, EACCES, QStringLiteral("cannot make the folder"));
        for (const QFileInfo &entry : QDir(received).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden))
            FileOperations::copyFile(entry.filePath(), QDir(destination).filePath(entry.fileName()));
    } else {
        FileOperations::copyFile(received, destination);
    }
    return destination;
}

QString importMovie(const QString &received)
{
    receivedName(received);
    const QString suffix = QFileInfo(received).suffix();
    const QString destination = QDir(scratchRoot())
                                    .filePath(QStringLiteral("live-video-") + ScratchSpace::newUUIDString()
                                        + QLatin1Char('.') + (suffix.isEmpty() ? QStringLiteral("mov") : suffix));
    FileOperations::copyFile(received, destination);
    return destination;
}

} // namespace LivePhotoTransferImport
