#pragma once

#include <optional>

#include <QList>
#include <QString>

// How an image compression run sizes its outputs, in declaration order.
enum class CompressionMode {
    // Every image as a JPEG at the quality of the chosen CompressionLevel.
    preset,
    // Every image fitted to a target byte count.
    targetSize,
};

namespace CompressionModes {

const QList<CompressionMode> &allCases();
// The stored name, also the localization key of its title ("推荐画质档位", "指定目标大小").
QString rawValue(CompressionMode mode);
std::optional<CompressionMode> fromRawValue(const QString &rawValue);
// Localized in the application's language.
QString title(CompressionMode mode);

} // namespace CompressionModes
