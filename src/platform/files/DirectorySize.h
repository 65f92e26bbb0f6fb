#pragma once

#include <QString>

struct stat;

// How much a folder holds. Both walks leave hidden entries out and follow no link below the
// folder; both return 0 for a folder they cannot read.
namespace DirectorySize {

// Bytes on disk of what `info` describes: allocated blocks, else the length.
qint64 sizeOnDisk(const struct stat &info);
// The same from the count of 512-byte blocks allocated and the length.
qint64 sizeOnDisk(qint64 blocks, qint64 length);
// Bytes on disk of the files under `folder`; folders on other file systems are left out,
// folders themselves count nothing.
qint64 onDisk(const QString &folder);
// The lengths of the regular files under `folder` on its own file system; `folder` itself may
// not be a link.
qint64 ofFiles(const QString &folder);

} // namespace DirectorySize
