#pragma once

#include <QtGlobal>

#include <optional>

// What the savings card shows for a run whose output is smaller than its input.
struct PDFCompressionSavings
{
    // Bytes saved: original minus output.
    qint64 savedBytes = 0;
    // Saved share of the original in whole percent, halves away from zero, within 0...99.
    int percent = 0;
    // Output size over original size, for the bar's fill.
    double ratio = 1;

    // Nothing when the output is not smaller than the original.
    static std::optional<PDFCompressionSavings> of(qint64 originalSize, qint64 outputSize);

    // The fill of a bar `barWidth` wide: ratio times the width, never under 20.
    double fillWidth(double barWidth) const;

    bool operator==(const PDFCompressionSavings &) const = default;
};
