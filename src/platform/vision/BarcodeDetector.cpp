#include "platform/vision/BarcodeDetector.h"

#include <QRect>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <opencv2/core.hpp>
#include <opencv2/wechat_qrcode.hpp>

namespace BarcodeDetector {

namespace {

QRect pixelBox(const ZXing::Position &corners)
{
    int left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const ZXing::PointI &corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    // A linear code's position may be a single scan line: the box spans at least one pixel.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

ZXing::ImageView view(const QImage &grey)
{
    return ZXing::ImageView(
        grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
}

struct Found
{
    QRect box;
    QString text;
    QString format;
};

Found found(const ZXing::Result &result)
{
    return {pixelBox(result.position()), QString::fromStdString(result.text()),
        QString::fromStdString(ZXing::ToString(result.format()))};
}

std::vector<Found> readAll(const QImage &image, Symbologies symbologies)
{
    if (image.isNull())
        return {};
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<Found> codes;

    ZXing::BarcodeFormats matrixFormats = ZXing::BarcodeFormat::MatrixCodes;
    ZXing::BarcodeFormats linearFormats = ZXing::BarcodeFormat::LinearCodes;
    if (symbologies == Symbologies::codeTool) {
        matrixFormats = ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix;
        linearFormats = ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8
            | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::UPCE;
    }

    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(true);
    hints.setFormats(matrixFormats);
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view(grey), hints)) {
        if (result.isValid())
            codes.push_back(found(result));
    }

    // Linear codes one at a time, each painted out before the next read: reading several linear
    // codes at once trips an assertion in the packaged reader.
    hints.setFormats(linearFormats);
    for (int round = 0; round < 32; ++round) {
        const ZXing::Result result = ZXing::ReadBarcode(view(grey), hints);
        if (!result.isValid())
            break;
        codes.push_back(found(result));
        QRect box = codes.back().box;
        // The reader reports the scanned rows only; the bars run the full height of their run.
        box.adjust(-4, 0, 4, 0);
        int top = box.top();
        int bottom = box.bottom();
        const auto darkRow = [&grey, &box](int y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = std::max(0, box.left()); x <= std::min(grey.width() - 1, box.right()); ++x) {
                if (row[x] < 128)
                    return true;
            }
            return false;
        };
        while (top > 0 && darkRow(top - 1))
            --top;
        while (bottom < grey.height() - 1 && darkRow(bottom + 1))
            ++bottom;
        box.setTop(top);
        box.setBottom(bottom);
        codes.back().box = box.intersected(grey.rect());
        const QRect &painted = codes.back().box;
        for (int y = painted.top(); y <= painted.bottom(); ++y)
            std::memset(grey.scanLine(y) + painted.left(), 255, size_t(painted.width()));
    }
    return codes;
}

QRectF normalized(const QRect &box, const QSize &size)
{
    const double width = size.width();
    const double height = size.height();
    return QRectF(box.x() / width, box.y() / height, box.width() / width, box.height() / height)
        .intersected(QRectF(0, 0, 1, 1));
}

} // namespace

std::vector<QRectF> detect(const QImage &image)
{
    std::vector<QRectF> boxes;
    for (const Found &code : readAll(image, Symbologies::all))
        boxes.push_back(normalized(code.box, image.size()));
    return boxes;
}

std::vector<Reading> read(const QImage &image, Symbologies symbologies)
{
    std::vector<Reading> readings;
    for (const Found &code : readAll(image, symbologies)) {
        if (!code.text.isEmpty())
            readings.push_back({code.text, code.format, normalized(code.box, image.size())});
    }
    return readings;
}

std::vector<QString> readQRCodesWithSecondDetector(const QImage &image)
{
    if (image.isNull())
        return {};
    // The reader's time grows steeply with the pixel count on busy images (minutes for a noisy
    // 12-megapixel photo): it reads a copy at most `secondDetectorPixels` on its longer side.
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (std::max(grey.width(), grey.height()) > secondDetectorPixels)
        grey = grey.scaled(secondDetectorPixels, secondDetectorPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const cv::Mat mat(
        grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()), size_t(grey.bytesPerLine()));
    std::vector<QString> texts;
    try {
        // Without model files the reader uses its own detector. (Debian's OpenCV is built
        // without quirc, so cv::QRCodeDetector finds codes but never decodes them.)
        cv::wechat_qrcode::WeChatQRCode reader;
        const std::vector<std::string> decoded = reader.detectAndDecode(mat);
        for (const std::string &text : decoded) {
            if (!text.empty())
                texts.push_back(QString::fromStdString(text));
        }
    } catch (const std::exception &) {
        return {};
    }
    return texts;
}

} // namespace BarcodeDetector
