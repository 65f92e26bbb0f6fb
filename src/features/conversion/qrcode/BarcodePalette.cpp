#include "features/conversion/qrcode/BarcodePalette.h"

namespace BarcodePalettes {

QColor colour(BarcodePalette palette)
{
    switch (palette) {
    case BarcodePalette::black:
        return QColor(0, 0, 0);
    case BarcodePalette::blue:
        return QColor::fromRgbF(0.05f, 0.36f, 0.85f);
    case BarcodePalette::darkGreen:
        return QColor::fromRgbF(0.03f, 0.46f, 0.30f);
    case BarcodePalette::darkRed:
        return QColor::fromRgbF(0.75f, 0.15f, 0.15f);
    }
    return QColor(0, 0, 0);
}

} // namespace BarcodePalettes
