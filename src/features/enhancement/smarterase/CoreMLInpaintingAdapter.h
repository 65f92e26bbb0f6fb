#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include "platform/threading/CancellationToken.h"

class InpaintingModel;

// Erases the painted part of a photo with an inpainting model: a region around the painted
// pixels is fitted into the model's input, predicted once, scaled back and blended into the
// untouched input where the mask is painted. Stateless; callable from any thread.
namespace CoreMLInpaintingAdapter {

// `input` upright; `mask` of the same size, black = keep, white = erase. Returns an image of
// the input's size. Throws SmartEraseError, CancellationError or InpaintingModelError.
QImage render(const QImage &input, const QImage &mask, const InpaintingModel &model,
    const CancellationToken &cancel = CancellationToken());

// The part of the image sent to the model. Throws SmartEraseError (empty or invalid mask).
QRect contextRegion(const QImage &mask);
// Where a region of `regionSize` lies in a model input of `modelSize`, aspect kept, centred.
QRectF fittedRect(QSize regionSize, QSize modelSize);
// `image` stretched into `rect` of a black canvas of `size`.
QImage fittedImage(const QImage &image, QSize size, const QRectF &rect);
// `generated` placed into `region` and blended into `input` through the softened mask.
QImage composite(const QImage &input, const QImage &generated, const QImage &mask, const QRect &region);

} // namespace CoreMLInpaintingAdapter
