#include "features/documents/pdfsignature/PDFWatermarkPosition.h"

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFStampStoredName.h"

namespace PDFWatermarkPositions {

QString rawValue(PDFWatermarkPosition position)
{
    switch (position) {
    case PDFWatermarkPosition::center: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.position.center"));
    case PDFWatermarkPosition::topLeft: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.position.top-left"));
    case PDFWatermarkPosition::bottomRight: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.position.bottom-right"));
    case PDFWatermarkPosition::tile: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.position.tile"));
    }
    return {};
}

std::optional<PDFWatermarkPosition> fromRawValue(const QString &raw)
{
    return PDFStampStoredName::caseOf(allCases, raw, rawValue);
}

QString title(PDFWatermarkPosition position)
{
    switch (position) {
    case PDFWatermarkPosition::center: return AppLocalization::string(QStringLiteral("pdf-stamp.position.center"));
    case PDFWatermarkPosition::topLeft: return AppLocalization::string(QStringLiteral("pdf-stamp.position.top-left"));
    case PDFWatermarkPosition::bottomRight:
        return AppLocalization::string(QStringLiteral("pdf-stamp.position.bottom-right"));
    case PDFWatermarkPosition::tile: return rawValue(position);
    }
    return {};
}

} // namespace PDFWatermarkPositions
