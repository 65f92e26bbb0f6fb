#include "features/conversion/localtransfer/LocalTransferMediaItem.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"

LocalTransferMediaItem LocalTransferMediaItem::fromPickedFile(const QString &path, const QString &scratchFolder)
{
    LocalTransferMediaItem item;
    item.loadFile = [path, scratchFolder]() -> std::optional<QString> {
        return LocalTransferMediaTransferable::receive(path, scratchFolder).url;
    };
    item.loadData = [path]() -> std::unique_ptr<QIODevice> {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        return file;
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
        item.contentTypes = {type.name()};
    return item;
}

LocalTransferMediaTransferable LocalTransferMediaTransferable::receive(
    const QString &handedOver, const QString &scratchFolder)
{
    const QString extension = QFileInfo(handedOver).suffix();
    QString name = receivedPrefix + ScratchSpace::newUUIDString();
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    const QString copy = scratchFolder + QLatin1Char('/') + name;
    FileOperations::copyFile(handedOver, copy, 0600);
    return {copy};
}
