/*
 * Ties each watermark colour to one localization key, from which both the stored name and the
 * shown title are read, and to the opaque QColor drawn. Stored names are matched against the
 * Simplified Chinese table, so editing those texts makes names saved earlier unknown.
 */
#include "features/documents/pdfsignature/PDFWatermarkColor.h"

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFStampStoredName.h"

namespace PDFWatermarkColors {

namespace {

QString colorKey(PDFWatermarkColor color)
{
    switch (color) {
    case PDFWatermarkColor::red:
        return QStringLiteral("pdf-stamp.color.red");
    case PDFWatermarkColor::gray:
        return QStringLiteral("pdf-stamp.color.gray");
    case PDFWatermarkColor::blue:
        return QStringLiteral("pdf-stamp.color.blue");
    case PDFWatermarkColor::black:
        return QStringLiteral("pdf-stamp.color.black");
    }
    return {};
}

} // namespace

QString rawValue(PDFWatermarkColor color)
{
    return PDFStampStoredName::of(colorKey(color));
}

QString title(PDFWatermarkColor color)
{
    return AppLocalization::string(colorKey(color));
}

// Compares `raw` with the stored name of each case in turn. A name that matches none gives nullopt
// rather than a default colour.
std::optional<PDFWatermarkColor> fromRawValue(const QString &raw)
{
    return PDFStampStoredName::caseOf(allCases, raw, rawValue);
}

QColor color(PDFWatermarkColor color)
{
    switch (color) {
    case PDFWatermarkColor::red:
        return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
    case PDFWatermarkColor::gray:
        return QColor::fromRgbF(0.56f, 0.56f, 0.58f);
    case PDFWatermarkColor::blue:
        return QColor::fromRgbF(0.05f, 0.35f, 0.75f);
    case PDFWatermarkColor::black:
        return Qt::black;
    }
    return Qt::black;
}

} // namespace PDFWatermarkColors
