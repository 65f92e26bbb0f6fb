#pragma once

#include <QPointF>

#include <optional>

#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/ScanMode.h"

// Default page outlines per scan mode, and a book page's outline with its inner edge moved to a
// marked spine. Pure functions on normalized outlines.
namespace BookPageCropGuide {

// The bottom spine point lies at least this far below the top point.
inline constexpr double minimumSpineDrop = 0.12;
// Both spine points lie more than this inside the outline's outer edge.
inline constexpr double innerEdgeMargin = 0.03;
// The adjusted outline encloses at least this fraction of the image.
inline constexpr double minimumPageArea = 0.035;

DocumentQuad suggestedQuad(ScanMode mode);

// `quad` of a left or right book page with its inner edge replaced by the spine from `top` to
// `bottom`; nothing when the spine cannot be applied.
std::optional<DocumentQuad> adjustedQuad(const DocumentQuad &quad, ScanMode mode, QPointF top, QPointF bottom);

// Whether both coordinates are finite and within 0...1.
bool isInsideImage(QPointF point);

} // namespace BookPageCropGuide
