/*
 * Maps each resolution to its dots per inch and back; the way back compares against the forward
 * mapping, so the two cannot disagree.
 */
#include "core/services/pdf/PDFToImagesOutputDPI.h"

namespace PDFToImagesOutputDPIs {

const QList<PDFToImagesOutputDPI> &allCases()
{
    static const QList<PDFToImagesOutputDPI> cases {
        PDFToImagesOutputDPI::standard,
        PDFToImagesOutputDPI::high,
    };
    return cases;
}

int rawValue(PDFToImagesOutputDPI dpi)
{
    switch (dpi) {
    case PDFToImagesOutputDPI::standard:
        return 150;
    case PDFToImagesOutputDPI::high:
        return 300;
    }
    return 150;
}

std::optional<PDFToImagesOutputDPI> fromRawValue(int value)
{
    for (PDFToImagesOutputDPI dpi : allCases()) {
        // Only an exact match counts: 200 gives nullopt, not the nearest resolution.
        if (rawValue(dpi) == value)
            return dpi;
    }
    return std::nullopt;
}

} // namespace PDFToImagesOutputDPIs
