/*
 * Ties each output format to a name and a file extension through switches, and parses a name by
 * comparing it with those of the listed formats.
 */
#include "core/services/image/ImageOutputFormat.h"

namespace ImageOutputFormats {

const QList<ImageOutputFormat> &allCases()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QList<ImageOutputFormat> cases {
        ImageOutputFormat::jpeg,
        ImageOutputFormat::png,
        ImageOutputFormat::heic,
        ImageOutputFormat::pdf,
    };
    return cases;
}

QString rawValue(ImageOutputFormat format)
{
    switch (format) {
    case ImageOutputFormat::jpeg:
        return QStringLiteral("jpeg");
    case ImageOutputFormat::png:
        return QStringLiteral("png");
    case ImageOutputFormat::heic:
        return QStringLiteral("heic");
    case ImageOutputFormat::pdf:
        return QStringLiteral("pdf");
    }
    return {};
}

std::optional<ImageOutputFormat> fromRawValue(const QString &value)
{
    // The comparison is exact and case-sensitive: "heic" gives heic, while "HEIC" or "jpg" gives
    // nullopt.
    for (ImageOutputFormat format : allCases()) {
        if (rawValue(format) == value)
            return format;
    }
    return std::nullopt;
}

QString fileExtension(ImageOutputFormat format)
{
    switch (format) {
    case ImageOutputFormat::jpeg:
        // Differs from the raw value "jpeg", so this extension cannot be parsed back by
        // fromRawValue.
        return QStringLiteral("jpg");
    case ImageOutputFormat::png:
        return QStringLiteral("png");
    case ImageOutputFormat::heic:
        return QStringLiteral("heic");
    case ImageOutputFormat::pdf:
        return QStringLiteral("pdf");
    }
    return {};
}

} // namespace ImageOutputFormats
