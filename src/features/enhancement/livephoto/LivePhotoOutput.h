#pragma once

#include <QString>

#include <array>
#include <optional>

#include "features/enhancement/livephoto/LivePhotoExportPreview.h"

// The output kind of the Live Photo screen, for the whole batch.
enum class LivePhotoOutput { video, gif, frame };

namespace LivePhotoOutputs {

const std::array<LivePhotoOutput, 3> &allCases();
// The Simplified Chinese name, whatever the language shown; the output's identity.
QString rawValue(LivePhotoOutput output);
std::optional<LivePhotoOutput> fromRawValue(const QString &value);
// The text of "live-photo.output." + the raw value, in the application's language.
QString title(LivePhotoOutput output);
LivePhotoExportFormat exportFormat(LivePhotoOutput output);

} // namespace LivePhotoOutputs
