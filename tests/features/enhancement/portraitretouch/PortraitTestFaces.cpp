/*
 * Builds a face observation from simple curves and point lists, loads the photo fixture and adds
 * up mask pixels, so that tests share the same inputs.
 */
#include "PortraitTestFaces.h"

#include <QDir>

#include <cmath>
#include <numbers>

namespace {

// Walks from the leftmost point over the top and back along the bottom, with y upwards. Dividing
// by count leaves out a repeated first point. The left eye starts at (0.23, 0.62) and its fourth
// point is (0.37, 0.62).
std::vector<QPointF> ellipsePoints(QPointF centre, double width, double height, int count)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double t = 2 * std::numbers::pi * i / count;
        points.emplace_back(centre.x() - width / 2 * std::cos(t), centre.y() + height / 2 * std::sin(t));
    }
    return points;
}

} // namespace

VisionFaceObservation PortraitTestFaces::frontal(const QRectF &box)
{
    VisionFaceObservation face;
    face.boundingBox = box;
    face.yaw = 0.0;
    VisionFaceLandmarks l;
    l.leftEye = ellipsePoints(QPointF(0.3, 0.62), 0.14, 0.05, 6);
    l.rightEye = ellipsePoints(QPointF(0.7, 0.62), 0.14, 0.05, 6);
    l.leftEyebrow = std::vector<QPointF> {{0.2, 0.72}, {0.25, 0.75}, {0.3, 0.76}, {0.35, 0.75}, {0.4, 0.73}};
    l.rightEyebrow = std::vector<QPointF> {{0.6, 0.73}, {0.65, 0.75}, {0.7, 0.76}, {0.75, 0.75}, {0.8, 0.72}};
    std::vector<QPointF> contour;
    for (int i = 0; i <= 16; ++i) {
        const double t = std::numbers::pi * i / 16;
        // Half an ellipse through the chin: i = 0 gives (0, 0.6), i = 8 gives (0.5, 0) and i = 16
        // gives (1, 0.6).
        contour.emplace_back(0.5 - 0.5 * std::cos(t), 0.6 - 0.6 * std::sin(t));
    }
    l.faceContour = contour;
    l.noseCrest = std::vector<QPointF> {{0.5, 0.6}, {0.5, 0.54}, {0.5, 0.48}, {0.5, 0.42}};
    l.nose = std::vector<QPointF> {{0.42, 0.4}, {0.46, 0.37}, {0.5, 0.36}, {0.54, 0.37}, {0.58, 0.4}};
    l.outerLips = ellipsePoints(QPointF(0.5, 0.22), 0.36, 0.1, 12);
    l.innerLips = ellipsePoints(QPointF(0.5, 0.22), 0.24, 0.04, 8);
    face.landmarks = l;
    return face;
}

QImage PortraitTestFaces::astronaut()
{
    // The path starts from an environment variable; if the file cannot be loaded, QImage is null.
    return QImage(
        QDir(qEnvironmentVariable("ORVANTA_SOURCE_DIR")).filePath(QStringLiteral("tests/data/portrait/astronaut.jpg")));
}

long PortraitTestFaces::maskSum(const QImage &mask)
{
    long sum = 0;
    for (int y = 0; y < mask.height(); ++y) {
        // Reads one byte a pixel, so the mask must be an 8-bit image.
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            sum += line[x];
    }
    return sum;
}
