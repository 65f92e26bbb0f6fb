#include "support/DrawnBarcodes.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace DrawnBarcodes {

namespace {

QImage drawn(ZXing::BarcodeFormat format, const QString &text, int width, int height)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(10);
    const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), width, height);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? 0xff000000u : 0xffffffffu);
    }
    return image;
}

} // namespace

QImage qrCode(const QString &text, int side)
{
    return drawn(ZXing::BarcodeFormat::QRCode, text, side, side);
}

QImage ean13(const QString &digits, int width, int height)
{
    return drawn(ZXing::BarcodeFormat::EAN13, digits, width, height);
}

} // namespace DrawnBarcodes
