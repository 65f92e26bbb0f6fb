#pragma once

#include <QImage>
#include <QSize>

#include <optional>

#include "core/models/DocumentFilterMode.h"
#include "shared/scanner/DocumentQuad.h"

// Straightens the region inside a page outline, gives a page its filter and turns images a
// quarter turn. Holds no state; any thread may call it.
class DocumentPageTransformer final
{
public:
    // The region of `image` inside `quad`, straightened; with a positive maximum dimension its
    // longer side is at most that many pixels. Nothing when the image or the outline gives no
    // region.
    std::optional<QImage> transform(
        const QImage &image, const DocumentQuad &quad, std::optional<double> maximumDimension) const;

    // The image with the filter applied; `original` gives the very same image back, and a
    // step that cannot be done leaves the image as it was before that step.
    QImage applyFilter(DocumentFilterMode mode, const QImage &image) const;

    // The image turned a quarter turn clockwise at the same scale; the input on failure.
    QImage rotateClockwise(const QImage &image) const;

    // The blur radius of the shadow removal: 3.5 % of the shorter side, within 18...120.
    static double shadowRemovalRadius(const QSize &size);
};
