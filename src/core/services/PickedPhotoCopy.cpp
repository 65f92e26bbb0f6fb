#include "core/services/PickedPhotoCopy.h"

#include <QDir>
#include <QFile>

#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"

namespace PickedPhotoCopy {

namespace {

constexpr qint64 largestPhoto = qint64(512) << 20;

} // namespace

std::optional<QString> copy(const QString &source, const QString &folder, const QString &stem)
{
    if (folder.isEmpty())
        return std::nullopt;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestPhoto)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    const QString target
        = QDir(folder).filePath(stem + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        OutputFile::create(target, bytes);
    } catch (const FileOperationError &) {
        return std::nullopt;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

} // namespace PickedPhotoCopy
