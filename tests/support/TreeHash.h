#pragma once

#include <QByteArray>
#include <QString>

namespace TreeHash {

// A SHA-256, in hexadecimal, of everything below `folder`: relative paths, kinds,
// permission bits and file contents, in path order. Links are not followed.
QByteArray of(const QString &folder);

} // namespace TreeHash
