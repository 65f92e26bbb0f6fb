/*
 * Gives each level its text name, its JPEG quality and its scan kind. Reading a name back walks
 * allCases and compares with rawValue, so both directions share one table, and the scan kind is
 * worked out from the quality.
 */
#include "features/conversion/imagecompression/CompressionLevel.h"

#include "core/services/image/ImageConversionService.h"

namespace CompressionLevels {

const QList<CompressionLevel> &allCases()
{
    // Built once on the first call, so the returned reference stays valid. A level left out of
    // this list could not be found by fromRawValue.
    static const QList<CompressionLevel> cases {
        CompressionLevel::light,
        CompressionLevel::standard,
        CompressionLevel::high,
    };
    return cases;
}

QString rawValue(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::light:
        return QStringLiteral("light");
    case CompressionLevel::standard:
        return QStringLiteral("standard");
    case CompressionLevel::high:
        return QStringLiteral("high");
    }
    return {};
}

std::optional<CompressionLevel> fromRawValue(const QString &value)
{
    for (CompressionLevel level : allCases()) {
        // The match is exact: "Light" or an empty text gives nothing.
        if (rawValue(level) == value)
            return level;
    }
    return std::nullopt;
}

double jpegQuality(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::light:
        return 0.85;
    case CompressionLevel::standard:
        return 0.65;
    case CompressionLevel::high:
        return 0.42;
    }
    // Reached only by a value outside the enum, which gets the standard quality.
    return 0.65;
}

bool progressive(CompressionLevel level)
{
    // Changing a number in jpegQuality can therefore change the scan kind too.
    return ImageConversionService::scanFor(jpegQuality(level)) == ImageConversionService::JpegScan::progressive;
}

} // namespace CompressionLevels
