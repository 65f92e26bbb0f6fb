#pragma once

#include <QRectF>
#include <QSizeF>

// The boxes and rotation of one page. Rectangles are in PDF user space
// (x and y are the lower-left corner, y grows upwards), normalized so that
// width and height are never negative.
struct PdfPageGeometry
{
    QRectF mediaBox;
    // The crop box as the page states it (inherited or its own), else the media box.
    QRectF cropBox;
    // Clockwise quarter turns in degrees: 0, 90, 180 or 270.
    int rotation = 0;
    // The size of one user-space unit in points (/UserUnit): large pages
    // state their boxes in bigger units.
    double userUnit = 1;

    // The part of the page a viewer shows: the crop box clipped to the media
    // box; a media box without area counts as US Letter (612 x 792).
    QRectF displayBox() const;
    // The size of the displayed box once the rotation is applied, in points.
    QSizeF displaySize() const;

    bool operator==(const PdfPageGeometry &) const = default;
};
