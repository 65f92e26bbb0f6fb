#pragma once

#include <QColor>

#include <array>

// The colour of a barcode's bars and printed text; the card is always white.
enum class BarcodePalette { black, blue, darkGreen, darkRed };

namespace BarcodePalettes {

inline constexpr std::array<BarcodePalette, 4> allCases
    = {BarcodePalette::black, BarcodePalette::blue, BarcodePalette::darkGreen, BarcodePalette::darkRed};

QColor colour(BarcodePalette palette);

} // namespace BarcodePalettes
