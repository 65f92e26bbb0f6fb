#pragma once

#include <QColor>
#include <QString>

#include <array>

// The colour of a QR code's dark modules; light modules and the background are always white.
enum class QRCodePalette { black, blue, green, purple };

namespace QRCodePalettes {

inline constexpr std::array<QRCodePalette, 4> allCases
    = {QRCodePalette::black, QRCodePalette::blue, QRCodePalette::green, QRCodePalette::purple};

QString rawValue(QRCodePalette palette);
QColor colour(QRCodePalette palette);
// The segment label in the interface language.
QString label(QRCodePalette palette);

} // namespace QRCodePalettes
