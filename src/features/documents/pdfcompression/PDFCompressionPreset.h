#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/services/pdf/PDFCompressionLevel.h"

// Named shortcuts to a compression level, in the order the screen shows them.
enum class PDFCompressionPreset {
    wechat,
    email,
    hd,
};

namespace PDFCompressionPresets {

const QList<PDFCompressionPreset> &allCases();
// The preset's identity ("微信分享 (<10MB)", ...); never shown.
QString rawValue(PDFCompressionPreset preset);
std::optional<PDFCompressionPreset> fromRawValue(const QString &rawValue);
QString titleKey(PDFCompressionPreset preset);
// Localized in the application's language.
QString title(PDFCompressionPreset preset);
// wechat: standard, email: strong, hd: light; one preset per level.
PDFCompressionLevel level(PDFCompressionPreset preset);

} // namespace PDFCompressionPresets
