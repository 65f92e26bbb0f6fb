#include "platform/vision/Barcodes.h"
#include "platform/vision/BarcodeDetector.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace Barcodes {

bool containsCode(const QImage &image)
{
    return !BarcodeDetector::detect(image).empty();
}

QImage draw(const QString &format, const QString &text, QSize size)
{
    try {
        const ZXing::BarcodeFormat parsed = ZXing::BarcodeFormatFromString(format.toStdString());
        if (parsed == ZXing::BarcodeFormat::None)
            return {};
        ZXing::MultiFormatWriter writer(parsed);
        writer.setMargin(10);
        const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), size.width(), size.height());
        QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < matrix.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < matrix.width(); ++x)
                line[x] = matrix.get(x, y) ? 0 : 255;
        }
        return image;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace Barcodes
