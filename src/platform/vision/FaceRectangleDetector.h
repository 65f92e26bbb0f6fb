#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <optional>
#include <vector>

// Frontal faces in an image. Each face is a box normalised to the image's width and height
// (0 to 1, origin at the top left). The detector's window is about 80 pixels, so an image whose
// shorter side is below `minimumShortSide` is enlarged to it first, as far as the longer side stays
// within `maximumEnlargedLongSide` (a strip of a picture is never blown up to hundreds of millions
// of pixels); the boxes stay normalised to the image as given. Each thread keeps its own detector, so any number of
// threads may detect at once.
namespace FaceRectangleDetector {

inline constexpr int minimumShortSide = 256;
inline constexpr int maximumEnlargedLongSide = 4096;

// The size `size` is enlarged to before detection; the size itself when it needs no enlarging.
QSize detectionSize(QSize size);

// Nothing when the detection cannot run (a null image, or the detector fails); an empty list
// when it runs and finds no face.
std::optional<std::vector<QRectF>> detect(const QImage &image);

// A box of pixels, left, top, right and bottom inclusive, in an image of `imageSize`, as a
// share of the image, cut to the image.
QRectF normalizedBox(long left, long top, long right, long bottom, QSize imageSize);

} // namespace FaceRectangleDetector
