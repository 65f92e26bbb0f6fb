#pragma once

#include <QImage>
#include <QString>

// Codes drawn by ZXing's writer, black on white, for detection tests and benchmarks.
namespace DrawnBarcodes {

// A QR code of `text`, `side` pixels square.
QImage qrCode(const QString &text, int side);
// An EAN-13 code of the twelve or thirteen digits, `width` × `height` pixels.
QImage ean13(const QString &digits, int width, int height);

} // namespace DrawnBarcodes
