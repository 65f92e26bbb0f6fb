#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "shared/scanner/DocumentQuad.h"
#include "platform/vision/VisionRectangleObservation.h"

// Finds the fold of an open book in a photo and the two facing pages beside it, without a
// spread outline chosen beforehand. Stateless: every operation is a pure function.
namespace IndependentBookGutter {

using Polygon = std::vector<QPointF>;

// A small grey copy of an image: at most 640 pixels on the long side, at least 4 per side,
// 0 black ... 1 white, rows top down.
struct Gray
{
    int width = 0;
    int height = 0;
    std::vector<float> pixels;

    static std::optional<Gray> make(const QImage &image);
    // A 5 × 5 box-blurred 8-bit copy for tracing outlines.
    QImage contourImage() const;

    float at(int column, int row) const { return pixels[size_t(row) * size_t(width) + size_t(column)]; }
};

// A proposed fold line in raster units: its column at the middle row and its slope in
// columns per row.
struct Fold
{
    float center = 0;
    float slope = 0;
    float score = 0;
    float coverage = 0;
};

struct Pair
{
    DocumentQuad left;
    DocumentQuad right;
    float score = 0;
    QString source;
    Fold fold;
    bool isSparsePaper = false;
    double notchDepth = 0;
    bool hasNotchedEndpoints = false;
};

struct Result
{
    std::optional<Pair> best;
    std::map<QString, QString> diagnostics;
};

inline const QString segmentationMaskSource = QStringLiteral("segmentation-mask");
inline const QString imageContourSource = QStringLiteral("image-contour");
inline const QString rectangleSource = QStringLiteral("rectangle");

// Page-sized closed outlines of the light regions of an image, as normalized polygons (y down).
std::vector<Polygon> contours(const QImage &image);
double polygonArea(const Polygon &polygon);
// The area of the part of the polygon inside the quad, taken as a convex window.
double intersectionArea(const Polygon &polygon, const DocumentQuad &quad);
double segmentDistance(const QPointF &point, const QPointF &a, const QPointF &b);
// Where the outline crosses the line through `top` and `bottom` shifted right by `offset`,
// topmost first.
std::vector<QPointF> foldCrossings(const Polygon &polygon, const QPointF &top, const QPointF &bottom, double offset);
Polygon cornerRing(const DocumentQuad &quad);

// Strength of thin vertical structures and vertical steps at each raster pixel.
std::vector<float> transverseResponse(const Gray &gray);
// At most 16 distinct fold lines, best first.
std::vector<Fold> foldProposals(const std::vector<float> &response, int width, int height);

std::optional<Pair> constructPair(const Fold &fold, const Polygon &polygon, const QString &source, int width,
    int height, const std::vector<float> &response, const Gray &gray);
bool sparsePaperEvidence(const DocumentQuad &left, const DocumentQuad &right, const Fold &fold, const Gray &gray);
bool hasLocalNotches(const Polygon &polygon, const QPointF &top, const QPointF &bottom, int height);
struct NotchEvidence
{
    bool top = false;
    bool bottom = false;
};
NotchEvidence localNotchEvidence(const Polygon &polygon, const QPointF &top, const QPointF &bottom, int height);

// How many of the rows (normalized y) along a line show one kind of line feature: a dark
// valley, a bright ridge, or a step up or down; `centreColumn` gives the line's column for a
// raster row. `strength` sums each row's valley depth or ridge height.
struct LineFeatureCount
{
    int count = 0;
    float strength = 0;
};
LineFeatureCount lineFeatureRows(
    const Gray &gray, const std::vector<double> &rows, const std::function<long(long)> &centreColumn);

// The default acceptance: sparse paper, or a clear notch at both ends of the fold.
bool isAcceptableByDefault(const Pair &pair);

Result detect(const QImage &image, const std::vector<VisionRectangleObservation> &documentObservations,
    const std::vector<DocumentQuad> &rectangleQuads, const std::function<bool(const Pair &)> &acceptsCandidate = {});
bool matchesSpread(const DocumentQuad &reference, const DocumentQuad &left, const DocumentQuad &right);
bool matchesMissingLeaf(
    const DocumentQuad &reference, const DocumentQuad &left, const DocumentQuad &right, const QString &source);
bool acceptsMissingLeaf(const DocumentQuad &reference, const Pair &pair);

struct FoldEnds
{
    QPointF top;
    QPointF bottom;
};
// Pulls the ends of a fold found by other means back onto the paper when they reach into the
// background; nothing when no correction is needed or possible.
std::optional<FoldEnds> refineExistingFold(
    const QImage &image, const DocumentQuad &reference, const QPointF &top, const QPointF &bottom);

} // namespace IndependentBookGutter
