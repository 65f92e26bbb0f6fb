#pragma once

#include <optional>

#include <QList>
#include <QString>

// The three JPEG strengths of the image compression tool, in declaration order.
enum class CompressionLevel {
    light,
    standard,
    high,
};

namespace CompressionLevels {

const QList<CompressionLevel> &allCases();
// "light", "standard", "high".
QString rawValue(CompressionLevel level);
std::optional<CompressionLevel> fromRawValue(const QString &rawValue);
// JPEG quality (0...1): 0.85, 0.65, 0.42.
double jpegQuality(CompressionLevel level);
// Whether the level's JPEG is written in progressive scans, which is where they make the
// smaller file (ImageConversionService::scanFor): the light level only.
bool progressive(CompressionLevel level);

} // namespace CompressionLevels
