#pragma once

#include <QImage>
#include <QSize>

// Resampling of whole images on OpenCV.
namespace AreaScaling {

// The image at `size`, each target pixel the average of the source pixels it covers (for
// reductions; an enlargement interpolates). Keeps alpha; null for a null image or empty size.
QImage scaled(const QImage &image, QSize size);

} // namespace AreaScaling
