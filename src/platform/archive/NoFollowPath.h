#pragma once

#include <QByteArray>
#include <QList>

#include "platform/archive/UniqueFd.h"

// Relative paths walked one component at a time from an open folder, never
// following a symbolic link, so nothing below the folder can lead out of it.
namespace NoFollowPath {

// The parts of a '/'-separated relative path, without empty and "." parts.
QList<QByteArray> components(const QByteArray &relativePath);

// The folder reached through the first `count` components below `root`
// (a new descriptor for `root` itself when `count` is 0). Invalid with errno
// set when a part is missing, is not a folder or is a symbolic link (ELOOP).
UniqueFd openFolder(int root, const QList<QByteArray> &components, qsizetype count);

} // namespace NoFollowPath
