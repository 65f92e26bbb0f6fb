#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitMasks.h"
#include "features/enhancement/portraitstudio/PortraitFaceEdit.h"
#include "features/enhancement/portraitstudio/PortraitStudioGeometry.h"
#include "features/enhancement/portraitstudio/PortraitStyle.h"
#include "platform/image/ImageRecipe.h"
#include "platform/vision/VisionFaceObservation.h"

// Skin measurements of one face, on 8-bit sRGB-encoded samples.
struct PortraitStudioMetrics
{
    float luminance = 0.5f;
    float texture = 0.05f;
    float highlightFraction = 0;
    float underEyeDifference = 0;
    float saturation = 0.2f;

    bool operator==(const PortraitStudioMetrics &) const = default;
};

struct PortraitStudioFace
{
    // The face's place in the analysis, and the index of its edit in the document.
    int id = 0;
    // 0 to 1 with the origin at the top left.
    QRectF normalizedBounds;
    PortraitMasks masks;
    PortraitStudioGeometry geometry;
    PortraitStudioMetrics metrics;
    std::set<PortraitControl> unavailableControls;
};

// One analysed photo. Masks, geometry and the foreground are in reference pixels, y upwards.
struct PortraitStudioAnalysis
{
    QImage referenceImage;
    QSizeF referenceSize;
    // Largest first, one to five.
    std::vector<PortraitStudioFace> faces;
    std::optional<ImageRecipe> foreground;
};

// The portrait studio's analysis and recommendations. Static, stateless, safe on any thread.
namespace PortraitStudioEngine {

inline constexpr int referenceEdge = 2048;
inline constexpr int maximumFaces = 5;

// The faces of a reference image; the default asks the retouch engine with anatomy checks on.
using LandmarkSource = std::function<std::vector<VisionFaceObservation>(const QImage &reference)>;

// Throws ProcessingError::invalidOperation when no face carries landmarks.
PortraitStudioAnalysis analyze(const QImage &image, const LandmarkSource &landmarks = {});

// An RGBA8888 premultiplied sRGB copy whose longer side is at most `longestEdge`, never enlarged,
// sides rounded half away from zero and at least 1. Throws unableToWrite for a null image.
QImage resized(const QImage &image, int longestEdge);

// Faces with landmarks, largest normalised box first (stable), at most five.
std::vector<VisionFaceObservation> keptFaces(const std::vector<VisionFaceObservation> &observations);

PortraitStudioAnalysis assembleAnalysis(
    const QImage &reference, const std::vector<VisionFaceObservation> &observations, const std::optional<ImageRecipe> &foreground);

PortraitStudioMetrics measure(const ImageRecipe &image, const PortraitMasks &masks);
// The teeth area in pixels of a 128 x 128 thumbnail of the reference.
double teethCoverage(const PortraitMasks &masks, QSizeF referenceSize);
std::set<PortraitControl> unavailableControls(
    const PortraitStudioGeometry &geometry, double skinCoverage, double teethCoverage);
// The detector's box with a top-left origin.
QRectF normalizedBounds(const QRectF &boundingBox);

std::vector<PortraitFaceEdit> recommendedEdits(const PortraitStudioAnalysis &analysis, PortraitStyle style);
PortraitFaceEdit recommendedEdit(const PortraitStudioFace &face, PortraitStyle style);
// The style changes nothing here; it is taken so callers treat both recommendations alike.
PortraitFaceEdit recommendedGlobal(const PortraitStudioAnalysis &analysis, PortraitStyle style);

} // namespace PortraitStudioEngine
