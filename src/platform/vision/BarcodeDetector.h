#pragma once

#include <QImage>
#include <QRectF>

#include <vector>

// Barcodes of every symbology ZXing reads (QR, EAN, Code 128, Data Matrix, PDF417, ...) in an
// image. Callable from any thread.
namespace BarcodeDetector {

// The bounding box of each code, normalised to the image (0 to 1, origin at the top left), in
// the order the reader found them. Empty for a null image or an image without codes.
std::vector<QRectF> detect(const QImage &image);

} // namespace BarcodeDetector
