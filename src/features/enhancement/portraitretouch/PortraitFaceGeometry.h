#pragma once

#include <QPointF>

#include <vector>

// The anatomical points and sizes of one analysed face, in pixels of the analysed image with
// the origin at the lower left and y upwards. Left and right follow the landmark regions' names.
struct PortraitFaceGeometry
{
    QPointF faceCenter;
    double faceWidth = 0;
    double faceHeight = 0;
    std::vector<QPointF> contourPoints;
    QPointF leftEyeCenter;
    QPointF rightEyeCenter;
    QPointF leftEyebrowCenter;
    QPointF rightEyebrowCenter;
    double eyeRadius = 0;
    QPointF leftEyeOuterCorner;
    QPointF rightEyeOuterCorner;
    QPointF leftEyeTop;
    QPointF leftEyeBottom;
    QPointF rightEyeTop;
    QPointF rightEyeBottom;
    QPointF noseCenter;
    QPointF leftNostrilWing;
    QPointF rightNostrilWing;
    QPointF noseTip;
    QPointF mouthCenter;
    QPointF leftMouthCorner;
    QPointF rightMouthCorner;
    QPointF chinTip;

    // Every field exactly equal (QPointF's own comparison is fuzzy); NaN is never equal.
    bool operator==(const PortraitFaceGeometry &other) const;
};
