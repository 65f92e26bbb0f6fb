/*
 * Replaces the painted part of an image with a model's prediction. render() runs the steps:
 * contextRegion() picks a crop around the paint, fittedRect() and fittedImage() letterbox image
 * and mask into the model's size, and composite() blends the predicted patch back at the input's
 * resolution. Unusable images, masks and models end in a SmartEraseError, and cancellation is
 * checked between the steps.
 */
#include "features/enhancement/smarterase/CoreMLInpaintingAdapter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "features/enhancement/smarterase/SmartEraseError.h"
#include "platform/ml/InpaintingBlend.h"
#include "platform/ml/InpaintingModel.h"

namespace CoreMLInpaintingAdapter {

namespace {

// Grey values from here up count as painted, so the soft edge of a brush stroke is split at the
// middle.
constexpr int paintedThreshold = 128;
constexpr int smallestSide = 256;

// The smallest whole-pixel rectangle holding `rect`.
QRect roundedOut(const QRectF &rect)
{
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    const int right = int(std::ceil(rect.right()));
    const int bottom = int(std::ceil(rect.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// Finds the bounding box of the painted pixels and widens it to a square that gives the model
// surroundings to work from. A mask without painted pixels leaves `right` at -1 and throws
// emptyMask.
QRect contextRegion(const QImage &mask)
{
    if (mask.isNull() && !mask.size().isEmpty())
        throw SmartEraseError::invalidMask();
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    int left = width;
    int top = height;
    int right = -1;
    int bottom = -1;
    bool anyUnpainted = false;
    for (int y = 0; y < height; ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] >= paintedThreshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            } else {
                anyUnpainted = true;
            }
        }
    }
    if (right < 0)
        throw SmartEraseError::emptyMask();
    const int boxWidth = right - left + 1;
    const int boxHeight = bottom - top + 1;
    // Paint reaching all four edges leaves no room to widen, so the whole image is the region,
    // provided some pixel is unpainted; a fully painted mask has no surroundings to fill from.
    if (boxWidth == width && boxHeight == height) {
        if (!anyUnpainted)
            throw SmartEraseError::invalidMask();
        return QRect(0, 0, width, height);
    }
    // Twice the longer side, but at least 256: a 300 × 100 box gets 600, leaving 150 at its left
    // and right and 250 above and below.
    const double side = std::max(2.0 * std::max(boxWidth, boxHeight), double(smallestSide));
    const double centreX = left + boxWidth / 2.0;
    const double centreY = top + boxHeight / 2.0;
    const QRect square = roundedOut(QRectF(centreX - side / 2, centreY - side / 2, side, side));
    // Cutting at the image's edges can leave the region off centre and no longer square.
    return square.intersected(QRect(0, 0, width, height));
}

// Scales by the tighter side and centres the rest: 400 × 200 in 800 × 800 gives scale 2 and an 800
// × 400 rectangle at (0, 200). The region must not be empty, since its sides are divisors.
QRectF fittedRect(QSize regionSize, QSize modelSize)
{
    const double scale
        = std::min(double(modelSize.width()) / regionSize.width(), double(modelSize.height()) / regionSize.height());
    const double width = regionSize.width() * scale;
    const double height = regionSize.height() * scale;
    return QRectF((modelSize.width() - width) / 2, (modelSize.height() - height) / 2, width, height);
}

QImage fittedImage(const QImage &image, QSize size, const QRectF &rect)
{
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        throw SmartEraseError::invalidMask();
    // Fills the bars beside the fitted image; in the mask, black reads as unpainted.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.end();
    return canvas;
}

QImage composite(const QImage &input, const QImage &generated, const QImage &mask, const QRect &region)
{
    // The region is derived from the mask, so it fits the input only when both have the same size.
    if (input.isNull() || mask.isNull() || generated.isNull() || mask.size() != input.size()
        || !input.rect().contains(region))
        throw SmartEraseError::invalidMask();
    // Every painted pixel lies in the region, at least half the painted box away from its inner
    // edges, so the softened mask is zero outside it: only the region is blended.
    QImage placed(region.size(), QImage::Format_ARGB32_Premultiplied);
    if (placed.isNull())
        throw SmartEraseError::invalidMask();
    placed.fill(Qt::transparent);
    QPainter painter(&placed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the patch over the region, undoing the scaling done for the model.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(region.size())), generated);
    painter.end();
    const QImage blended = InpaintingBlend::blendWithSoftMask(input.copy(region), placed, mask.copy(region));
    if (blended.isNull())
        throw SmartEraseError::invalidMask();
    // Taking the blended image's format lets the copy below transfer pixels without another
    // conversion.
    QImage result = input.convertToFormat(blended.format());
    if (result.isNull())
        throw SmartEraseError::invalidMask();
    QPainter copier(&result);
    // Replaces the region's pixels outright; the default mode would mix in the old ones wherever
    // alpha is below full.
    copier.setCompositionMode(QPainter::CompositionMode_Source);
    copier.drawImage(region.topLeft(), blended);
    copier.end();
    return result;
}

QImage render(const QImage &input, const QImage &mask, const InpaintingModel &model, const CancellationToken &cancel)
{
    cancel.throwIfCancelled();
    if (input.isNull() || mask.isNull())
        throw SmartEraseError::invalidMask();
    const auto imageInput = model.imageInput(QStringLiteral("image"));
    if (!imageInput)
        throw SmartEraseError::modelUnavailable();
    const auto maskInput = model.imageInput(QStringLiteral("mask"));
    if (!maskInput)
        throw SmartEraseError::modelUnavailable();
    // The image input sets the size that both image and mask are fitted to.
    const QSize modelSize(imageInput->pixelsWide, imageInput->pixelsHigh);

    const QRect region = contextRegion(mask);
    const QImage inputCrop = input.copy(region);
    const QImage maskCrop = mask.copy(region);
    if (inputCrop.isNull() || maskCrop.isNull())
        throw SmartEraseError::invalidMask();

    // One rectangle serves both crops, so each mask pixel stays over its image pixel.
    const QRectF fitted = fittedRect(region.size(), modelSize);
    const QImage fittedInput = fittedImage(inputCrop, modelSize, fitted).convertToFormat(imageInput->imageFormat());
    const QImage fittedMask = fittedImage(maskCrop, modelSize, fitted).convertToFormat(maskInput->imageFormat());
    cancel.throwIfCancelled();

    const QImage output = model.predict(fittedInput, fittedMask, QStringLiteral("output"));
    if (output.isNull())
        throw SmartEraseError::modelUnavailable();
    // Cuts off the black bars. A 300 × 200 region in 512 × 512 spans rows 85.33 to 426.67, so rows
    // 85 up to 427 are taken. An output too small to reach the rectangle leaves nothing and is
    // refused.
    const QRect patchRect = roundedOut(fitted).intersected(output.rect());
    if (patchRect.isEmpty())
        throw SmartEraseError::modelUnavailable();
    const QImage patch = output.copy(patchRect);
    // The last point at which cancelling takes effect; the blend then runs to its end.
    cancel.throwIfCancelled();
    return composite(input, patch, mask, region);
}

} // namespace CoreMLInpaintingAdapter
