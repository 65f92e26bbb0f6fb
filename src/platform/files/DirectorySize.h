#pragma once

#include <QString>

struct stat;

// How much a folder holds. Both walk with FolderWalk's rules (hidden entries left out, no link
// below the folder followed, no folder being walked entered again) and stay on the folder's own
// mount: neither a folder of another device nor a bind mount below it counts. Both return 0 for
// a folder they cannot read.
namespace DirectorySize {

// Bytes on disk of what `info` describes: allocated blocks, else the length.
qint64 sizeOnDisk(const struct stat &info);
// The same from the count of 512-byte blocks allocated and the length.
qint64 sizeOnDisk(qint64 blocks, qint64 length);
// Bytes on disk of the entries under `folder` that are not folders; folders themselves count
// nothing.
qint64 onDisk(const QString &folder);
// The lengths of the regular files under `folder`; `folder` itself may not be a link.
qint64 ofFiles(const QString &folder);

} // namespace DirectorySize
