#pragma once

#include <QString>

#include <optional>

// Whether a library asset is a photo or a video; its raw value is also its JSON form.
enum class PhotoMediaKind { photo, video };

namespace PhotoMediaKinds {

QString rawValue(PhotoMediaKind kind);
std::optional<PhotoMediaKind> fromRawValue(const QString &rawValue);

} // namespace PhotoMediaKinds
