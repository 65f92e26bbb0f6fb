#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// One item picked in the photo picker, as the picker hands it over: as a file received into a
// scratch folder (the file route) or as a stream of its bytes (the data route), with the MIME
// types it reports, in order. Both loaders run off the GUI thread and may throw.
struct LocalTransferMediaItem
{
    // The received copy (see LocalTransferMediaTransferable); nothing when no file is given.
    std::function<std::optional<QString>()> loadFile;
    // The item's bytes, opened for reading; null when it gives none.
    std::function<std::unique_ptr<QIODevice>()> loadData;
    QStringList contentTypes;

    // An image or video file of the photo library, received into `scratchFolder`.
    static LocalTransferMediaItem fromPickedFile(const QString &path, const QString &scratchFolder);
};

// A picked item received as a file: a copy (mode 0600) in the per-user scratch folder named
// "imported-media-" + a new UUID + "." + the handed-over file's extension (no dot without one).
struct LocalTransferMediaTransferable
{
    QString url;

    static inline const QString receivedPrefix = QStringLiteral("imported-media-");

    // Throws FileOperationError when the copy fails.
    static LocalTransferMediaTransferable receive(const QString &handedOver, const QString &scratchFolder);
};
