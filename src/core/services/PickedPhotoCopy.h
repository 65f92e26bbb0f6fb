#pragma once

#include <QString>

#include <optional>

// The copy a photo screen keeps of a picked library photo: the file's bytes unchanged (up to
// 512 MB), written exclusively with mode 0600 as "<stem>-<UUID>.jpg" in `folder`, the screen's
// private folder. Nothing when the photo cannot be read or the copy cannot be written.
namespace PickedPhotoCopy {

std::optional<QString> copy(const QString &source, const QString &folder, const QString &stem);

} // namespace PickedPhotoCopy
