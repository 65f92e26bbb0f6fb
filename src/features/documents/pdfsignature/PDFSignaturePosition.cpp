#include "features/documents/pdfsignature/PDFSignaturePosition.h"

#include "features/documents/pdfsignature/PDFStampStoredName.h"

namespace PDFSignaturePositions {

QString rawValue(PDFSignaturePosition position)
{
    switch (position) {
    case PDFSignaturePosition::bottomRight: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.signature.bottom-right"));
    case PDFSignaturePosition::bottomLeft: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.signature.bottom-left"));
    case PDFSignaturePosition::bottomCenter: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.signature.bottom-center"));
    case PDFSignaturePosition::center: return PDFStampStoredName::of(QStringLiteral("pdf-stamp.signature.center"));
    }
    return {};
}

std::optional<PDFSignaturePosition> fromRawValue(const QString &raw)
{
    return PDFStampStoredName::caseOf(allCases, raw, rawValue);
}

SignatureRelativePlacement placement(PDFSignaturePosition position)
{
    switch (position) {
    case PDFSignaturePosition::bottomRight: return {0.8, 0.88, 0.28};
    case PDFSignaturePosition::bottomLeft: return {0.2, 0.88, 0.28};
    case PDFSignaturePosition::bottomCenter: return {0.5, 0.88, 0.28};
    case PDFSignaturePosition::center: return {0.5, 0.5, 0.32};
    }
    return {};
}

} // namespace PDFSignaturePositions
