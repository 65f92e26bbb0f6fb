/*
 * Compares two face geometries exactly, field by field, so the smallest numeric change in a point
 * or size makes them unequal.
 */
#include "features/enhancement/portraitretouch/PortraitFaceGeometry.h"

#include <algorithm>

namespace {

// Plain double comparison: x values of 0.1 + 0.2 and 0.3 differ here, while QPointF's own == takes
// them as equal.
bool same(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

} // namespace

bool PortraitFaceGeometry::operator==(const PortraitFaceGeometry &other) const
{
    // Pointers to the matching points of both sides; a point field added to the struct has to be
    // added here too, or a change in it goes unnoticed.
    const std::vector<std::pair<const QPointF *, const QPointF *>> points {{&faceCenter, &other.faceCenter},
        {&leftEyeCenter, &other.leftEyeCenter}, {&rightEyeCenter, &other.rightEyeCenter},
        {&leftEyebrowCenter, &other.leftEyebrowCenter}, {&rightEyebrowCenter, &other.rightEyebrowCenter},
        {&leftEyeOuterCorner, &other.leftEyeOuterCorner}, {&rightEyeOuterCorner, &other.rightEyeOuterCorner},
        {&leftEyeTop, &other.leftEyeTop}, {&leftEyeBottom, &other.leftEyeBottom}, {&rightEyeTop, &other.rightEyeTop},
        {&rightEyeBottom, &other.rightEyeBottom}, {&noseCenter, &other.noseCenter},
        {&leftNostrilWing, &other.leftNostrilWing}, {&rightNostrilWing, &other.rightNostrilWing},
        {&noseTip, &other.noseTip}, {&mouthCenter, &other.mouthCenter}, {&leftMouthCorner, &other.leftMouthCorner},
        {&rightMouthCorner, &other.rightMouthCorner}, {&chinTip, &other.chinTip}};
    // The contour sizes are compared before std::equal, which gets no end for the second range and
    // would read past a shorter one.
    return faceWidth == other.faceWidth && faceHeight == other.faceHeight && eyeRadius == other.eyeRadius
        && contourPoints.size() == other.contourPoints.size()
        && std::equal(contourPoints.begin(), contourPoints.end(), other.contourPoints.begin(), same)
        && std::all_of(points.begin(), points.end(), [](const auto &pair) { return same(*pair.first, *pair.second); });
}
