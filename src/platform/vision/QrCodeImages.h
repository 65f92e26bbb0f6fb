#pragma once

#include <QImage>
#include <QString>

#include <optional>

// QR codes (ISO/IEC 18004) of a text, and their reading back, on ZXing-cpp.
namespace QrCodeImages {

// The QR code of `text` in UTF-8 at error-correction level M, black modules on white with a
// quiet zone of four modules, each module `scale` pixels wide. A null image for an empty text
// or a text too long for any symbol.
QImage generate(const QString &text, int scale = 5);

struct Reading
{
    QString text;
    // "L", "M", "Q" or "H".
    QString errorCorrectionLevel;
};

// The first QR code found in `image`, or nothing.
std::optional<Reading> read(const QImage &image);

} // namespace QrCodeImages
