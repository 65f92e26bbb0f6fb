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
    // Whether the message carries an ECI segment.
    bool hasECI = false;
};

// Error-correction levels the code tool uses.
enum class CorrectionLevel { m, h };

// The modules of the QR code of `text`, one pixel each (0 dark, 255 light) in an 8-bit grey
// image, with a quiet zone of `margin` modules. The message is the text's UTF-8 bytes without an
// ECI segment, as most generators write it. A null image for an empty text or a text too long
// for any symbol.
QImage modules(const QString &text, CorrectionLevel level, int margin);

// The first QR code found in `image`, or nothing.
std::optional<Reading> read(const QImage &image);

} // namespace QrCodeImages
