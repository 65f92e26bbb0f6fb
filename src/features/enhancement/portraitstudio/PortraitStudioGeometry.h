#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

#include "features/enhancement/portraitstudio/PortraitFaceEdit.h"
#include "platform/vision/VisionFaceObservation.h"

// One local deformation of a face: an ellipse about `center` in the face's frame whose content moves
// by `translation` and grows, turns and lifts, fading to nothing at the rim. Pixels, y upwards.
struct PortraitStudioWarp
{
    QPointF center;
    QPointF axisX {1, 0};
    QPointF axisY {0, 1};
    double radiusX = 2;
    double radiusY = 2;
    QPointF translation;
    double scaleX = 0;
    double scaleY = 0;
    double rotation = 0;
    double arch = 0;
    std::vector<QPointF> pinnedPolygon;
    double pinFalloff = 0;
    std::optional<QPointF> roundCenter;
    double roundRadius = 0;
    double roundScale = 0;

    QPointF displacement(QPointF point) const;
    // 0 inside or on the pinned polygon, rising to 1 at `pinFalloff` pixels outside it.
    double pinAllowance(QPointF point) const;
};

// The landmark outlines, frame and reshaping confidence of one face, in pixels of the analysed
// image with the origin at the lower left. `left` is the half whose eye has the smaller x.
struct PortraitStudioGeometry
{
    QPointF center;
    double width = 0;
    double height = 0;
    QPointF axisX {1, 0};
    QPointF axisY {0, 1};
    std::vector<QPointF> leftEye;
    std::vector<QPointF> rightEye;
    QPointF leftPupil;
    QPointF rightPupil;
    std::vector<QPointF> leftBrow;
    std::vector<QPointF> rightBrow;
    std::vector<QPointF> nose;
    std::vector<QPointF> noseCrest;
    std::vector<QPointF> lips;
    std::vector<QPointF> innerLips;
    std::vector<QPointF> contour;
    double shapeConfidence = 0;
    double yaw = 0;
    std::optional<QString> notice;

    PortraitStudioGeometry() = default;
    PortraitStudioGeometry(const VisionFaceObservation &observation, QSizeF size);

    static QPointF mean(const std::vector<QPointF> &points);
    static double span(const std::vector<QPointF> &points, QPointF direction);

    // Empty when shapeConfidence is 0.03 or less.
    std::vector<PortraitStudioWarp> warps(const PortraitFaceEdit &edit) const;

    static QString smallFaceNotice();
    static QString sideViewNotice();
};
