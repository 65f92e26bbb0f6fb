/*
 * Ties each mode to a fixed text that serves both as its stored name and as the key of its
 * localized title. Only title goes through the localization, so stored names do not change with
 * the language.
 */
#include "features/conversion/imagecompression/CompressionMode.h"

#include "core/localization/AppLocalization.h"

namespace CompressionModes {

const QList<CompressionMode> &allCases()
{
    static const QList<CompressionMode> cases {CompressionMode::preset, CompressionMode::targetSize};
    return cases;
}

QString rawValue(CompressionMode mode)
{
    switch (mode) {
    case CompressionMode::preset:
        // Editing this text would stop fromRawValue from recognising names stored earlier, and
        // title repeats the same literal as its key.
        return QStringLiteral("推荐画质档位");
    case CompressionMode::targetSize:
        return QStringLiteral("指定目标大小");
    }
    return {};
}

std::optional<CompressionMode> fromRawValue(const QString &value)
{
    // Unknown text gives nothing rather than a default mode, leaving the fallback to the caller.
    for (CompressionMode mode : allCases()) {
        if (rawValue(mode) == value)
            return mode;
    }
    return std::nullopt;
}

QString title(CompressionMode mode)
{
    switch (mode) {
    case CompressionMode::preset:
        return AppLocalization::string(QStringLiteral("推荐画质档位"));
    case CompressionMode::targetSize:
        return AppLocalization::string(QStringLiteral("指定目标大小"));
    }
    return {};
}

} // namespace CompressionModes
