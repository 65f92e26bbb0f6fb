#pragma once

#include <QPointF>
#include <QSizeF>

struct VisionRectangleObservation;

// A page outline: four corners in fractions of the image (origin top left, y down), listed
// clockwise on screen. A plain value; every operation is pure.
struct DocumentQuad
{
    QPointF topLeft;
    QPointF topRight;
    QPointF bottomRight;
    QPointF bottomLeft;

    static DocumentQuad fullImage();
    // A centred rectangle inset by the margin, limited to 0.01...0.4.
    static DocumentQuad defaultInset(double margin);
    // Vision's corners have their origin at the bottom left.
    static DocumentQuad fromVision(const VisionRectangleObservation &observation);

    // Every coordinate in 0...1; one that is not a number becomes 0.
    DocumentQuad clamped() const;
    bool isConvex() const;
    double areaRatio() const;
    // Top edge over left edge in normalized units; 0 without a left edge.
    double aspectRatio() const;
    // Mean width over mean height in pixels of `size`; 0 without a height.
    double aspectRatio(const QSizeF &size) const;
    // The same outline after the image turns a quarter turn clockwise.
    DocumentQuad rotatedClockwise() const;

    // Used inside the detector.
    QPointF center() const;
    // The same corners relabelled so topLeft is the one nearest the image's top left in pixels.
    DocumentQuad orderedForImage(const QSizeF &size) const;
    // Whether every corner of `other` lies inside or at most `tolerance` outside each edge.
    bool contains(const DocumentQuad &other, double tolerance) const;

    // Exact comparison of all eight coordinates (QPointF's own is fuzzy).
    friend bool operator==(const DocumentQuad &a, const DocumentQuad &b);
};
