/*
 * Gives each image format its label and file extension, and finds a format by its label through
 * the list of cases.
 */
#include "core/services/pdf/PDFToImagesOutputFormat.h"

namespace PDFToImagesOutputFormats {

const QList<PDFToImagesOutputFormat> &allCases()
{
    // A format left out here could not be found by fromRawValue, even with a label of its own.
    static const QList<PDFToImagesOutputFormat> cases {
        PDFToImagesOutputFormat::jpg,
        PDFToImagesOutputFormat::png,
    };
    return cases;
}

QString rawValue(PDFToImagesOutputFormat format)
{
    switch (format) {
    case PDFToImagesOutputFormat::jpg:
        return QStringLiteral("JPG");
    case PDFToImagesOutputFormat::png:
        return QStringLiteral("PNG");
    }
    return {};
}

std::optional<PDFToImagesOutputFormat> fromRawValue(const QString &value)
{
    for (PDFToImagesOutputFormat format : allCases()) {
        // The comparison is case-sensitive: "PNG" finds png, but the extension "png" gives
        // nullopt.
        if (rawValue(format) == value)
            return format;
    }
    return std::nullopt;
}

QString fileExtension(PDFToImagesOutputFormat format)
{
    switch (format) {
    case PDFToImagesOutputFormat::jpg:
        return QStringLiteral("jpg");
    case PDFToImagesOutputFormat::png:
        return QStringLiteral("png");
    }
    return {};
}

} // namespace PDFToImagesOutputFormats
