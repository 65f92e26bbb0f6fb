/*
 * Defines what each compression level is called and how strongly it acts. Names and texts come
 * from one switch per lookup, and the reverse lookup searches the list of levels.
 * PDFCompressionService::forLevel takes the two numbers from here, and together they set the pixel
 * size and JPEG quality of redrawn pages.
 */
#include "core/services/pdf/PDFCompressionLevel.h"

#include "core/localization/AppLocalization.h"

namespace PDFCompressionLevels {

const QList<PDFCompressionLevel> &allCases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<PDFCompressionLevel> cases {
        PDFCompressionLevel::light,
        PDFCompressionLevel::standard,
        PDFCompressionLevel::strong,
    };
    return cases;
}

QString rawValue(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return QStringLiteral("轻度");
    case PDFCompressionLevel::standard:
        return QStringLiteral("标准");
    case PDFCompressionLevel::strong:
        return QStringLiteral("强力");
    }
    // Reached only by a value outside the enumerators; the empty string then matches no level's
    // name.
    return {};
}

std::optional<PDFCompressionLevel> fromRawValue(const QString &value)
{
    for (PDFCompressionLevel level : allCases()) {
        // Stored names are compared exactly, so changing a text in rawValue makes values saved
        // under the old one unreadable.
        if (rawValue(level) == value)
            return level;
    }
    return std::nullopt;
}

QString titleKey(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return QStringLiteral("pdf-compression.level.light");
    case PDFCompressionLevel::standard:
        return QStringLiteral("pdf-compression.level.standard");
    case PDFCompressionLevel::strong:
        return QStringLiteral("pdf-compression.level.strong");
    }
    return {};
}

QString guidanceKey(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return QStringLiteral("pdf-compression.level.light-hint");
    case PDFCompressionLevel::standard:
        return QStringLiteral("pdf-compression.level.standard-hint");
    case PDFCompressionLevel::strong:
        return QStringLiteral("pdf-compression.level.strong-hint");
    }
    return {};
}

// Looks up the same keys titleKey returns, written out again here; the two switches must change
// together. The same holds for guidance and guidanceKey.
QString title(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return AppLocalization::string(QStringLiteral("pdf-compression.level.light"));
    case PDFCompressionLevel::standard:
        return AppLocalization::string(QStringLiteral("pdf-compression.level.standard"));
    case PDFCompressionLevel::strong:
        return AppLocalization::string(QStringLiteral("pdf-compression.level.strong"));
    }
    return {};
}

QString guidance(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return AppLocalization::string(QStringLiteral("pdf-compression.level.light-hint"));
    case PDFCompressionLevel::standard:
        return AppLocalization::string(QStringLiteral("pdf-compression.level.standard-hint"));
    case PDFCompressionLevel::strong:
        return AppLocalization::string(QStringLiteral("pdf-compression.level.strong-hint"));
    }
    return {};
}

// Applies to page sides, before the service multiplies by its device pixel ratio: an A4 width of
// 595 points at 0.55 gives 327.25 units. Very large pages are scaled down further by the service's
// side limit.
double renderScale(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return 0.95;
    case PDFCompressionLevel::standard:
        return 0.75;
    case PDFCompressionLevel::strong:
        return 0.55;
    }
    // The return type has no empty value, so an out-of-range level gets the standard figure; keep
    // it equal to that case.
    return 0.75;
}

// The service also uses this as a rounded percentage to judge whether stored JPEGs are worth
// redrawing. Standard gives 68, a quantizer scale of 200 - 2 × 68 = 64, so JPEGs with a scale of
// 128 or more, quality 39 and below, count as already coarse enough.
double jpegQuality(PDFCompressionLevel level)
{
    switch (level) {
    case PDFCompressionLevel::light:
        return 0.85;
    case PDFCompressionLevel::standard:
        return 0.68;
    case PDFCompressionLevel::strong:
        return 0.48;
    }
    // Matches the standard case, like the fallback of renderScale, so both numbers still describe
    // one level.
    return 0.68;
}

} // namespace PDFCompressionLevels
