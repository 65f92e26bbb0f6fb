/*
 * Ties each watermark position to one localization key, which yields the title in the
 * application's language and the stored name in Simplified Chinese. Changing the Chinese text
 * therefore changes what is stored and what is recognized.
 */
#include "features/documents/pdfsignature/PDFWatermarkPosition.h"

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFStampStoredName.h"

namespace PDFWatermarkPositions {

namespace {

QString watermarkPositionKey(PDFWatermarkPosition position)
{
    switch (position) {
    case PDFWatermarkPosition::center:
        return QStringLiteral("pdf-stamp.position.center");
    case PDFWatermarkPosition::topLeft:
        return QStringLiteral("pdf-stamp.position.top-left");
    case PDFWatermarkPosition::bottomRight:
        return QStringLiteral("pdf-stamp.position.bottom-right");
    case PDFWatermarkPosition::tile:
        return QStringLiteral("pdf-stamp.position.tile");
    }
    return {};
}

} // namespace

QString rawValue(PDFWatermarkPosition position)
{
    return PDFStampStoredName::of(watermarkPositionKey(position));
}

// Goes through `allCases`, so a position absent from that array could be stored but not read back.
std::optional<PDFWatermarkPosition> fromRawValue(const QString &raw)
{
    return PDFStampStoredName::caseOf(allCases, raw, rawValue);
}

QString title(PDFWatermarkPosition position)
{
    return AppLocalization::string(watermarkPositionKey(position));
}

} // namespace PDFWatermarkPositions
