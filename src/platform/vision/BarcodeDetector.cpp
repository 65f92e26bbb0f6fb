#include "platform/vision/BarcodeDetector.h"

#include <QRect>

#include <algorithm>
#include <cstring>

#include <ZXing/ReadBarcode.h>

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

} // namespace

std::vector<QRectF> detect(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<QRect> found;

    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setFormats(ZXing::BarcodeFormat::MatrixCodes);
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view(grey), hints)) {
        if (result.isValid())
            found.push_back(pixelBox(result.position()));
    }

    // Linear codes one at a time, each painted out before the next read: reading several linear
    // codes at once trips an assertion in the packaged reader.
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    for (int round = 0; round < 32; ++round) {
        const ZXing::Result result = ZXing::ReadBarcode(view(grey), hints);
        if (!result.isValid())
            break;
        QRect box = pixelBox(result.position());
        found.push_back(box);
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
        found.back() = box.intersected(grey.rect());
        for (int y = found.back().top(); y <= found.back().bottom(); ++y)
            std::memset(grey.scanLine(y) + found.back().left(), 255, size_t(found.back().width()));
    }

    std::vector<QRectF> boxes;
    const double width = grey.width();
    const double height = grey.height();
    for (const QRect &box : found) {
        const QRectF normalized(box.x() / width, box.y() / height, box.width() / width, box.height() / height);
        boxes.push_back(normalized.intersected(QRectF(0, 0, 1, 1)));
    }
    return boxes;
}

} // namespace BarcodeDetector
