#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

// Barcodes of every symbology ZXing reads (QR, EAN, Code 128, Data Matrix, PDF417, ...) in an
// image. Callable from any thread.
namespace BarcodeDetector {

// The bounding box of each code, normalised to the image (0 to 1, origin at the top left), in
// the order the reader found them. Empty for a null image or an image without codes.
std::vector<QRectF> detect(const QImage &image);

// Which symbologies a read looks for.
enum class Symbologies {
    // Every one the reader knows.
    all,
    // QR, Code 128, EAN-13, EAN-8, Code 39, UPC-E and Data Matrix; a UPC-A code reads as its
    // 13-digit EAN-13.
    codeTool,
};

struct Reading
{
    QString text;
    // As the reader names it: "QRCode", "Code128", "EAN-13", ...
    QString format;
    // Normalised as in `detect`.
    QRectF box;
};

// Every code of `symbologies` found, matrix codes first, then linear codes one at a time in the
// order the reader found them (searched hard, rotated and downscaled). Codes whose box the reader
// found without a text are left out.
std::vector<Reading> read(const QImage &image, Symbologies symbologies);

// The longest side the second reader looks at; larger images are scaled down for it.
inline constexpr int secondDetectorPixels = 1280;

// The texts of the QR codes that OpenCV's WeChat QR reader finds in `image`, empty texts left out: a
// second opinion for images in which `read` finds nothing.
std::vector<QString> readQRCodesWithSecondDetector(const QImage &image);

} // namespace BarcodeDetector
