/*
 * Answers each question about a preset with its own switch, so a preset is only an enum value and
 * carries no data. The way back from a raw string runs the forward mapping over the full list and
 * compares, which keeps the raw strings in one place. A new preset needs a case in each switch and
 * an entry in the list.
 */
#include "features/documents/pdfcompression/PDFCompressionPreset.h"

#include "core/localization/AppLocalization.h"

namespace PDFCompressionPresets {

const QList<PDFCompressionPreset> &allCases()
{
    static const QList<PDFCompressionPreset> cases {
        PDFCompressionPreset::wechat, PDFCompressionPreset::email, PDFCompressionPreset::hd};
    return cases;
}

QString rawValue(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::wechat:
        return QStringLiteral("微信分享 (<10MB)");
    case PDFCompressionPreset::email:
        return QStringLiteral("邮件附件 (<5MB)");
    case PDFCompressionPreset::hd:
        return QStringLiteral("高清留存 (画质优先)");
    }
    return {};
}

// Compares whole strings, so "微信分享" without its size part matches nothing and gives nullopt. A
// preset left out of allCases() would not be found here even if rawValue() knew it.
std::optional<PDFCompressionPreset> fromRawValue(const QString &value)
{
    for (PDFCompressionPreset preset : allCases()) {
        if (rawValue(preset) == value)
            return preset;
    }
    return std::nullopt;
}

QString titleKey(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::wechat:
        return QStringLiteral("pdf.preset.share");
    case PDFCompressionPreset::email:
        return QStringLiteral("pdf.preset.email");
    case PDFCompressionPreset::hd:
        return QStringLiteral("pdf.preset.archive");
    }
    return {};
}

// Looks up the same keys that titleKey() returns; the two switches have to be changed together.
QString title(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::wechat:
        return AppLocalization::string(QStringLiteral("pdf.preset.share"));
    case PDFCompressionPreset::email:
        return AppLocalization::string(QStringLiteral("pdf.preset.email"));
    case PDFCompressionPreset::hd:
        return AppLocalization::string(QStringLiteral("pdf.preset.archive"));
    }
    return {};
}

PDFCompressionLevel level(PDFCompressionPreset preset)
{
    switch (preset) {
    case PDFCompressionPreset::wechat:
        return PDFCompressionLevel::standard;
    case PDFCompressionPreset::email:
        return PDFCompressionLevel::strong;
    case PDFCompressionPreset::hd:
        return PDFCompressionLevel::light;
    }
    return PDFCompressionLevel::standard;
}

} // namespace PDFCompressionPresets
