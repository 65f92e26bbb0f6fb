#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitFaceGeometry.h"
#include "features/enhancement/portraitretouch/PortraitMasks.h"
#include "platform/image/ImageRecipe.h"
#include "platform/image/RecipeColor.h"
#include "platform/vision/FaceLandmarkDetector.h"
#include "platform/vision/VisionFaceObservation.h"

// The portrait retouch engine's analysis: faces with landmarks, the person mask and the soft
// region masks of a portrait. Images are analysed in pixels with the origin at the lower left
// and y upwards. Every operation is static, keeps no state and may run on any thread.
class PortraitRetouchService final
{
public:
    PortraitRetouchService() = delete;

    using Diagnostics = std::function<void(const QString &line)>;
    // One landmark pass over an image; `cpuOnly` asks for the second, finer pass.
    using LandmarkPass = std::function<FaceLandmarkDetector::Result(const QImage &image, bool cpuOnly)>;

    static constexpr double workingPixelLimit = 24'500'000;
    static constexpr int canvasSide = 768;
    static constexpr int maximumFaces = 5;

    // --- Detection and working size

    // Faces that carry landmarks. With `validateAnatomy`, a second pass runs when the first
    // finds nothing or an implausible face, and only plausible faces are kept.
    static std::vector<VisionFaceObservation> detectFaceLandmarks(
        const QImage &image, bool validateAnatomy, const Diagnostics &diagnostics = {});
    static std::vector<VisionFaceObservation> detectFaceLandmarks(
        const QImage &image, bool validateAnatomy, const Diagnostics &diagnostics, const LandmarkPass &pass);
    // The default pass: the platform's detector, on a twice enlarged copy when `cpuOnly`.
    static FaceLandmarkDetector::Result landmarkPass(const QImage &image, bool cpuOnly);

    static bool landmarksArePlausible(const VisionFaceObservation &face);
    static QPointF centroid(const std::vector<QPointF> &points);
    // Whether two faces' boxes overlap by more than half of the smaller one.
    static bool isDuplicate(const QRectF &a, const QRectF &b);
    // The landmark pass runs on the CPU already; kept for callers that ask.
    static void forceCPU() {}

    // A one-channel mask of the people in the image at exactly `size`, or nothing.
    static std::optional<ImageRecipe> personMask(const QImage &image, QSizeF size);
    static std::optional<ImageRecipe> personSegmentationMask(const QImage &image, QSizeF size);

    struct Fitted
    {
        QImage image;
        bool didDownscale = false;
    };
    // The image reduced to at most about `workingPixelLimit` pixels.
    static Fitted fitted(const QImage &image);

    // --- Face geometry

    static PortraitFaceGeometry makeFaceGeometry(
        const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize);
    static QPointF eyeApertureCenter(const std::vector<QPointF> &points, QPointF fallback);
    // The face outline grown (or, negative, shrunk) by `expand`, on a canvas `scale` times the image.
    static std::optional<QPainterPath> anatomicalFacePath(const VisionFaceObservation &face,
        const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale, double expand);

    // --- Region paths on the analysis canvas

    static std::vector<QPointF> canvasPoints(
        const VisionFaceLandmarks::Region &region, const QRectF &box, QSizeF imageSize, double scale);
    // The points' outline scaled by `factor` about their centre, closed.
    static QPainterPath scaledPolygon(const std::vector<QPointF> &points, double factor);
    static std::vector<QPainterPath> nasolabialFoldPaths(const VisionFaceObservation &face,
        const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);
    static std::vector<QPainterPath> cheekBlushPaths(const VisionFaceObservation &face,
        const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);
    static std::vector<QPainterPath> highlightPaths(const VisionFaceObservation &face,
        const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);
    static std::vector<QPainterPath> shadowContourPaths(const VisionFaceObservation &face,
        const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);

    // --- Adaptive skin and teeth masks

    struct AdaptiveMaskOutput
    {
        QImage skin;
        QImage facialSkin;
        QImage teeth;
        RecipeColor meanSkinColor;
        double skinCoverage = 0;
    };
    // The image drawn as width x height grey bytes, rows from the top; all 0 for a null image.
    static std::vector<std::uint8_t> grayBytes(const QImage &image, int width, int height);
    // `rgba` holds 4 bytes a pixel, rows from the top; a null mask counts as black.
    static AdaptiveMaskOutput buildAdaptiveSkinAndTeethMasks(const std::vector<std::uint8_t> &rgba, int width,
        int height, const QImage &faceEnvelope, const QImage &coreFace, const QImage &neckEnvelope,
        const QImage &featureCutout, const QImage &innerMouth, bool strictSkin);

    // --- Analysis

    // Throws ProcessingError::invalidOperation ("error.no-face-detected") when no face with
    // landmarks remains. `faces` absent means detect them here.
    static PortraitMasks analyze(const QImage &image, const std::optional<std::vector<VisionFaceObservation>> &faces,
        const std::optional<ImageRecipe> &foreground, bool generateForeground, bool strictSkin);

    // The analysis canvas of an image: at most `canvasSide` on its longer side, never enlarged.
    static QSize analysisCanvasSize(QSize imageSize);

    // Blur radii in canvas pixels of the ten masks.
    struct FeatherRadii
    {
        double skin = 0;
        double facialSkin = 0;
        double midfaceFoldZone = 0;
        double underEye = 0;
        double eyesDetail = 0;
        double lips = 0;
        double teeth = 0;
        double cheeksBlush = 0;
        double highlightZone = 0;
        double shadowZone = 0;
    };
    static FeatherRadii featherRadii(double faceCanvasWidth, double canvasWidth, bool strictSkin);

    // A canvas mask blurred and scaled to `target`, covering (0, 0, target); black without a mask.
    static ImageRecipe feather(const QImage &mask, QSizeF canvas, double blurRadius, QSizeF target);
};
