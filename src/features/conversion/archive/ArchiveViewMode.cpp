/*
 * Fixes the order of the modes, zip then unzip, whose positions the mode switch uses as button
 * ids.
 */
#include "features/conversion/archive/ArchiveViewMode.h"

namespace ArchiveViewModes {

const QList<ArchiveViewMode> &allCases()
{
    static const QList<ArchiveViewMode> cases {ArchiveViewMode::zip, ArchiveViewMode::unzip};
    return cases;
}

QString rawValue(ArchiveViewMode mode)
{
    return mode == ArchiveViewMode::zip ? QStringLiteral("压缩") : QStringLiteral("解压");
}

} // namespace ArchiveViewModes
