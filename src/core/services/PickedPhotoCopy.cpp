/*
 * Checks a picked photo's size, then stages its copy and reduces any staging failure to an empty
 * result.
 */
#include "core/services/PickedPhotoCopy.h"

#include <QFileInfo>

#include "platform/files/ScratchSpace.h"

namespace PickedPhotoCopy {

namespace {

constexpr qint64 largestPhoto = qint64(512) << 20;

} // namespace

std::optional<QString> copy(const QString &source, const QString &folder, const QString &stem)
{
    // Checked before copying, so an oversized file costs no disk space; exactly 512 MB still
    // passes.
    if (QFileInfo(source).size() > largestPhoto)
        return std::nullopt;
    const ScratchSpace::StagedCopy staged = ScratchSpace::stageCopy(source, folder, stem);
    if (staged.failure != ScratchSpace::StagedCopy::Failure::none)
        return std::nullopt;
    return staged.path;
}

} // namespace PickedPhotoCopy
