#include "platform/vision/QrCodeImages.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace {

// ZXing's writer maps its 0-8 scale onto the four levels; 3 is level M.
constexpr int levelM = 3;
constexpr int quietZoneModules = 4;

} // namespace

QImage QrCodeImages::generate(const QString &text, int scale)
{
    if (text.isEmpty() || scale < 1)
        return {};
    ZXing::BitMatrix matrix;
    try {
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEncoding(ZXing::CharacterSet::UTF8)
                     .setEccLevel(levelM)
                     .setMargin(quietZoneModules)
                     .encode(text.toStdString(), 0, 0);
    } catch (const std::exception &) {
        return {};
    }
    const int width = matrix.width();
    const int height = matrix.height();
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width * scale, height * scale, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = matrix.get(x / scale, y / scale) ? 0 : 255;
    }
    return image;
}

std::optional<QrCodeImages::Reading> QrCodeImages::read(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return std::nullopt;
    return Reading {QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel())};
}
