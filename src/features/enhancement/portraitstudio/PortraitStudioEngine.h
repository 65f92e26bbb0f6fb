#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/portraitretouch/PortraitMasks.h"
#include "features/enhancement/portraitstudio/PortraitEditDocument.h"
#include "features/enhancement/portraitstudio/PortraitFaceEdit.h"
#include "features/enhancement/portraitstudio/PortraitStudioGeometry.h"
#include "features/enhancement/portraitstudio/PortraitStyle.h"
#include "platform/image/ImageRecipe.h"
#include "platform/threading/CancellationToken.h"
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
    // Where any retouch mask of the face is above zero, in reference pixels (y upwards); the
    // retouch is drawn only there. Absent: anywhere.
    std::optional<QRectF> retouchSupport;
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

PortraitStudioAnalysis assembleAnalysis(const QImage &reference, const std::vector<VisionFaceObservation> &observations,
    const std::optional<ImageRecipe> &foreground);

PortraitStudioMetrics measure(const ImageRecipe &image, const PortraitMasks &masks);
// The box around every pixel where one of the retouch masks is above zero, read on a grid of at
// most 256 cells a side and grown by two cells; empty when every mask is zero.
QRectF retouchSupport(const PortraitMasks &masks, QSizeF referenceSize);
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

// --- Rendering. Reference pixels have their origin at the lower left; every grid below keeps
// its row 0 at the bottom.

// Faces that ask for warps, in face order.
struct Contribution
{
    PortraitStudioFace face;
    std::vector<PortraitStudioWarp> warps;
};

// The summed shifts of all warps on a grid of at most 1024 cells a side (at least 2).
struct DisplacementField
{
    int width = 0;
    int height = 0;
    // Four floats a cell, row 0 at the bottom: the shift (x, y) in reference pixels to subtract
    // from an output position, 1 where the uncapped shift moves anything, and 1.
    std::vector<float> cells;

    const float *cell(int x, int y) const
    {
        return cells.data() + 4 * (std::size_t(y) * std::size_t(width) + std::size_t(x));
    }
    // The grid as an image over the reference, interpolated between cells.
    ImageRecipe image(QSizeF reference) const;
};

// The edited image of `base`, a picture of the analysed photo at any size of the same
// proportions (within 1.5 %). Lazy: nothing is drawn until it is rasterized. Throws
// ProcessingError.
ImageRecipe render(
    const ImageRecipe &base, const PortraitStudioAnalysis &analysis, const PortraitEditDocument &document);

// An 8-bit sRGB picture of the image's integral extent, transparent where the image has
// nothing; in tiles of `tileDimension` (1024 above 4,000,000 pixels when none is given).
// Throws CancellationError when `token` is cancelled before it starts or between tiles, and
// ProcessingError. `tileDrawn`, when given, hears each tile (y upwards) before it is drawn.
QImage rasterize(const ImageRecipe &image, std::optional<int> tileDimension = std::nullopt,
    const CancellationToken &token = {}, const std::function<void(const QRect &)> &tileDrawn = {});

// White where edits may apply, black where the strokes protect the photo, soft-edged; over
// (0, 0, reference).
ImageRecipe protectionAllowance(const QList<PortraitProtectionStroke> &strokes, QSizeF reference);
// White where `face` owns the photo, black where another face does.
ImageRecipe ownershipMask(const PortraitStudioFace &face, const PortraitStudioAnalysis &analysis);
// The warps of all contributions, weighted by ownership, the allowance and (when the background
// is protected) the subject, capped per cell and guarded against folding.
DisplacementField displacementField(const std::vector<Contribution> &contributions,
    const PortraitStudioAnalysis &analysis, const PortraitEditDocument &document, const ImageRecipe &allowed);
// The image's first channel over (0, 0, width, height), row 0 at the bottom.
std::vector<float> cells(const ImageRecipe &image, int width, int height);

// Whether the reshaping warp can run; always, unless a test switched it off.
bool warpKernelPresent();
void setWarpKernelDisabled(bool disabled);

// The photo at `path` at full size (up to 24.5 megapixels), edited and written as a new
// "portrait-<UUID>.jpg" in the exporter's folder, whose path is returned. The input is only
// read. Throws CancellationError or ProcessingError; nothing is left behind on failure.
QString exportPortrait(const QString &path, const PortraitStudioAnalysis &analysis,
    const PortraitEditDocument &document, const FileExportService &exporter, const CancellationToken &token = {});

// The longer side a photo of `size` is decoded at for the export.
int exportLongestSide(QSize size);

} // namespace PortraitStudioEngine
