#include "platform/vision/QrCodeImages.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>
#include <string>

namespace {

// ZXing's writer maps its 0-8 scale onto the four levels; 3 is level M.
constexpr int levelM = 3;
constexpr int levelH = 8;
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

QImage QrCodeImages::modules(const QString &text, CorrectionLevel level, int margin)
{
    if (text.isEmpty() || margin < 0)
        return {};
    // The writer's default character set is ISO 8859-1, which it writes without an ECI segment:
    // handing it the UTF-8 bytes one per character puts exactly those bytes in the code.
    const QByteArray utf8 = text.toUtf8();
    std::wstring bytes;
    bytes.reserve(std::size_t(utf8.size()));
    for (const char byte : utf8)
        bytes.push_back(wchar_t(static_cast<unsigned char>(byte)));
    ZXing::BitMatrix matrix;
    try {
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEccLevel(level == CorrectionLevel::h ? levelH : levelM)
                     .setMargin(margin)
                     .encode(bytes, 0, 0);
    } catch (const std::exception &) {
        return {};
    }
    if (matrix.width() <= 0 || matrix.height() <= 0)
        return {};
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

std::optional<QrCodeImages::Reading> QrCodeImages::read(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::Result result
        = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid())
        return std::nullopt;
    return Reading {QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel()), result.hasECI()};
}
