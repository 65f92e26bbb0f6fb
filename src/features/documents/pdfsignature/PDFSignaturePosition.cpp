/*
 * Maps each quick position to a localization key, from which the stored name and the shown title
 * are both derived, and separately to a relative placement. Changing a key therefore also changes
 * the name that stored data is compared with. fromRawValue goes the other way by handing allCases
 * and rawValue to the lookup.
 */
#include "features/documents/pdfsignature/PDFSignaturePosition.h"

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFStampStoredName.h"

namespace PDFSignaturePositions {

namespace {

QString signaturePositionKey(PDFSignaturePosition position)
{
    switch (position) {
    case PDFSignaturePosition::bottomRight:
        return QStringLiteral("pdf-stamp.signature.bottom-right");
    case PDFSignaturePosition::bottomLeft:
        return QStringLiteral("pdf-stamp.signature.bottom-left");
    case PDFSignaturePosition::bottomCenter:
        return QStringLiteral("pdf-stamp.signature.bottom-center");
    case PDFSignaturePosition::center:
        return QStringLiteral("pdf-stamp.signature.center");
    }
    return {};
}

} // namespace

QString rawValue(PDFSignaturePosition position)
{
    return PDFStampStoredName::of(signaturePositionKey(position));
}

QString title(PDFSignaturePosition position)
{
    return AppLocalization::string(signaturePositionKey(position));
}

std::optional<PDFSignaturePosition> fromRawValue(const QString &raw)
{
    return PDFStampStoredName::caseOf(allCases, raw, rawValue);
}

SignatureRelativePlacement placement(PDFSignaturePosition position)
{
    // The three bottom cases share 0.88 and 0.28 and differ in the first value alone: 0.2, 0.5 or
    // 0.8.
    switch (position) {
    case PDFSignaturePosition::bottomRight:
        return {0.8, 0.88, 0.28};
    case PDFSignaturePosition::bottomLeft:
        return {0.2, 0.88, 0.28};
    case PDFSignaturePosition::bottomCenter:
        return {0.5, 0.88, 0.28};
    case PDFSignaturePosition::center:
        return {0.5, 0.5, 0.32};
    }
    return {};
}

} // namespace PDFSignaturePositions
