/*
 * Stateless drawing helpers for a crop canvas: one turns pictures by quarter turns, the others
 * build the paths for the shaded mask and the thirds grid.
 */
#include "features/enhancement/imageresize/ImageCropHelpers.h"

#include <QTransform>

namespace ImageCropHelpers {

int normalizedQuarterTurns(int quarterTurns)
{
    // The low two bits are the remainder modulo 4 for negative counts too: -1 & 3 is 3, while -1 %
    // 4 would be -1.
    return quarterTurns & 3;
}

QImage makeRotatedImage(const QImage &image, int quarterTurns)
{
    const int turns = normalizedQuarterTurns(quarterTurns);
    if (turns == 0 || image.isNull())
        return image;
    QImage turned = image.transformed(QTransform().rotate(90.0 * turns), Qt::FastTransformation);
    if (turned.isNull())
        return {};
    turned.setDotsPerMeterX(image.dotsPerMeterX());
    turned.setDotsPerMeterY(image.dotsPerMeterY());
    turned.setDevicePixelRatio(image.devicePixelRatio());
    return turned;
}

QPainterPath cropMaskPath(const QRectF &frame, const QRectF &cropRect)
{
    QPainterPath path;
    // A point inside both rectangles is enclosed twice, so the even-odd rule leaves the crop area
    // unfilled.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(frame);
    path.addRect(cropRect);
    return path;
}

QPainterPath cropGridPath(const QRectF &cropRect)
{
    QPainterPath path;
    // The negated comparisons also catch NaN sides, which a plain <= 20 would let through.
    if (!(cropRect.width() > 20) || !(cropRect.height() > 20))
        return path;
    const double third = cropRect.width() / 3;
    const double rowThird = cropRect.height() / 3;
    for (double x : {cropRect.left() + third, cropRect.left() + 2 * third}) {
        path.moveTo(x, cropRect.top());
        path.lineTo(x, cropRect.bottom());
    }
    for (double y : {cropRect.top() + rowThird, cropRect.top() + 2 * rowThird}) {
        path.moveTo(cropRect.left(), y);
        path.lineTo(cropRect.right(), y);
    }
    return path;
}

} // namespace ImageCropHelpers
