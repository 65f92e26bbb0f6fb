#pragma once

#include <QList>
#include <QString>

// What the ZIP tool does with the chosen files: pack them, or unpack one archive.
enum class ArchiveViewMode {
    zip,
    unzip,
};

namespace ArchiveViewModes {

const QList<ArchiveViewMode> &allCases();
// "压缩" and "解压", shown as they are on the mode switch.
QString rawValue(ArchiveViewMode mode);

} // namespace ArchiveViewModes
