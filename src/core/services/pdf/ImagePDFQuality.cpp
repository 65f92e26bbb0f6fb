/*
 * Holds the tables behind the image quality choice: its stored name, text keys, size limit and
 * JPEG quality. The two numeric lookups return nothing for the choice that leaves images alone, so
 * callers must handle an absent value.
 */
#include "core/services/pdf/ImagePDFQuality.h"

namespace ImagePDFQualities {

const QList<ImagePDFQuality> &allCases()
{
    static const QList<ImagePDFQuality> cases {
        ImagePDFQuality::suitableForSharing,
        ImagePDFQuality::balanced,
        ImagePDFQuality::original,
    };
    return cases;
}

QString rawValue(ImagePDFQuality quality)
{
    switch (quality) {
    case ImagePDFQuality::suitableForSharing:
        return QStringLiteral("适合传输");
    case ImagePDFQuality::balanced:
        return QStringLiteral("高清平衡");
    case ImagePDFQuality::original:
        return QStringLiteral("原图无损");
    }
    return {};
}

namespace {

// Shared by titleKey and hintKey so the two keys of a choice end alike. The endings are not always
// the enumerator names: suitableForSharing gives "image-to-pdf.quality.sharing".
QString keyName(ImagePDFQuality quality)
{
    switch (quality) {
    case ImagePDFQuality::suitableForSharing:
        return QStringLiteral("sharing");
    case ImagePDFQuality::balanced:
        return QStringLiteral("balanced");
    case ImagePDFQuality::original:
        break;
    }
    return QStringLiteral("original");
}

} // namespace

QString titleKey(ImagePDFQuality quality)
{
    return QStringLiteral("image-to-pdf.quality.") + keyName(quality);
}

QString hintKey(ImagePDFQuality quality)
{
    return QStringLiteral("image-to-pdf.quality-hint.") + keyName(quality);
}

std::optional<ImagePDFQuality> fromRawValue(const QString &value)
{
    // Searches allCases(), so a choice missing from that list could be written by rawValue but not
    // read back.
    for (ImagePDFQuality quality : allCases()) {
        if (rawValue(quality) == value)
            return quality;
    }
    return std::nullopt;
}

std::optional<int> maximumPixelSide(ImagePDFQuality quality)
{
    switch (quality) {
    case ImagePDFQuality::suitableForSharing:
        return 1800;
    case ImagePDFQuality::balanced:
        return 2560;
    case ImagePDFQuality::original:
        break;
    }
    // No value means no limit; a 0 here would read as a size.
    return std::nullopt;
}

std::optional<double> jpegQuality(ImagePDFQuality quality)
{
    switch (quality) {
    case ImagePDFQuality::suitableForSharing:
        return 0.75;
    case ImagePDFQuality::balanced:
        return 0.85;
    case ImagePDFQuality::original:
        break;
    }
    // Absent for the same choice as maximumPixelSide, so an image is either limited and given a
    // quality, or neither.
    return std::nullopt;
}

} // namespace ImagePDFQualities
