/*
 * Turns two file sizes into saved bytes, a percentage and a bar ratio.
 */
#include "features/documents/pdfcompression/PDFCompressionSavings.h"

#include <algorithm>
#include <cmath>

std::optional<PDFCompressionSavings> PDFCompressionSavings::of(qint64 originalSize, qint64 outputSize)
{
    if (outputSize >= originalSize)
        return std::nullopt;
    PDFCompressionSavings savings;
    savings.savedBytes = originalSize - outputSize;
    const double whole = double(std::max<qint64>(originalSize, 1));
    // From 1000 to 995 bytes is 0.5 percent and rounds to 1; from 1000 to 1 is 99.9, rounds to 100
    // and is held at 99.
    savings.percent = int(std::clamp(std::round(double(savings.savedBytes) / whole * 100), 0.0, 99.0));
    savings.ratio = double(outputSize) / whole;
    return savings;
}

double PDFCompressionSavings::fillWidth(double barWidth) const
{
    return std::max(20.0, ratio * barWidth);
}
