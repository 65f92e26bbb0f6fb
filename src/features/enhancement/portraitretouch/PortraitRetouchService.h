#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/enhancement/portraitretouch/PortraitFaceGeometry.h"
#include "features/enhancement/portraitretouch/PortraitMasks.h"
#include "features/enhancement/portraitretouch/PortraitRetouchSettings.h"
#include "platform/image/ImageRecipe.h"
#include "platform/image/RecipeColor.h"
#include "platform/vision/FaceLandmarkDetector.h"
#include "platform/vision/VisionFaceObservation.h"

// One push of the feature reshaping: content at `start` moves by `delta`, fading to nothing at
// `radius` pixels.
struct PortraitLiquifyVector
{
    QPointF start;
    QPointF delta;
    double radius = 1;

    bool operator==(const PortraitLiquifyVector &other) const
    {
        return start.x() == other.start.x() && start.y() == other.start.y() && delta.x() == other.delta.x()
            && delta.y() == other.delta.y() && radius == other.radius;
    }
};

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
    static void forceCPU() { }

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
    static std::vector<QPainterPath> nasolabialFoldPaths(
        const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);
    static std::vector<QPainterPath> cheekBlushPaths(
        const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);
    static std::vector<QPainterPath> highlightPaths(
        const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);
    static std::vector<QPainterPath> shadowContourPaths(
        const VisionFaceObservation &face, const VisionFaceLandmarks &landmarks, QSizeF imageSize, double scale);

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

    // --- Rendering (lazy recipes; nothing is drawn until the caller renders the result)

    // The whole retouch of one face: every stage whose strength is on, in order, cropped to the
    // masks' extent. `strictSkin` picks the natural skin path; `referenceScale` is pixels of
    // `base` per pixel of the analysed image.
    static ImageRecipe render(const ImageRecipe &base, const PortraitMasks &masks,
        const PortraitRetouchSettings &settings, bool strictSkin, double referenceScale);

    // Mask operations, each cropped to `extent`.
    static ImageRecipe rampMask(
        const ImageRecipe &image, const std::array<float, 3> &vector, float bias, const QRectF &extent);
    static ImageRecipe multiplyMask(const ImageRecipe &mask, const ImageRecipe &with, const QRectF &extent);
    static ImageRecipe scaled(const ImageRecipe &mask, float factor, const QRectF &extent);
    static ImageRecipe blend(
        const ImageRecipe &foreground, const ImageRecipe &background, const ImageRecipe &mask, const QRectF &extent);
    static ImageRecipe dissolve(const ImageRecipe &from, const ImageRecipe &to, float amount, const QRectF &extent);

    // Smoothing, dark circles, rosy tone and shine of the natural skin path.
    static ImageRecipe renderNaturalSkin(const ImageRecipe &image, const PortraitMasks &masks,
        const PortraitRetouchSettings &settings, const QRectF &extent, double referenceScale);

    struct SmoothedSkinPack
    {
        ImageRecipe smoothedBase;
        ImageRecipe wideBlur;
        ImageRecipe detailMask;
    };
    // Nothing when one of its blurs cannot be made.
    static std::optional<SmoothedSkinPack> makeSkinPaddedSmoothedBase(const ImageRecipe &image,
        const PortraitMasks &masks, float smoothStrength, const QRectF &extent, double referenceScale);

    // The n³ colour table (RGBA floats, red fastest) for atmosphere a, whiten b and rosy c.
    static std::shared_ptr<const std::vector<float>> makeBeautyColorCubeData(int dimension, float a, float b, float c);
    static ImageRecipe applyGlobalAtmosphereAndSkinLUT(
        const ImageRecipe &image, float atmosphere, float whiten, float rosy, const QRectF &extent);
    static ImageRecipe makeSpecularShineMask(
        const ImageRecipe &image, const ImageRecipe &facialSkin, const QRectF &extent);

    static ImageRecipe applyVectorLiquifyReshape(const ImageRecipe &image,
        const std::vector<PortraitFaceGeometry> &faces, const PortraitRetouchSettings &settings, const QRectF &extent);

    // --- Stage parameters (pure; the stages above take their numbers from these)

    struct Stage
    {
        // The three inner points of a five-point tone curve from (0, 0) to (1, 1).
        std::array<QPointF, 3> curve {QPointF(0.25, 0.25), QPointF(0.5, 0.5), QPointF(0.75, 0.75)};
        std::array<float, 3> gains {1, 1, 1};
        std::array<float, 3> bias {0, 0, 0};
        double opacity = 1;
        // Dissolve amount, sharpness, radius and saturation where the stage has them.
        double mix = 0;
        double sharpness = 0;
        double radius = 0;
        double saturation = 1;
        double contrast = 1;
    };
    static Stage fullSmoothingStage(float v);
    static Stage fullDarkCircleStage(float v);
    static Stage naturalDarkCircleStage(float v);
    static Stage naturalRosyStage(float v);
    static Stage whitenStage(float v, bool strictSkin);
    static Stage fullRosyWarmStage(float v);
    static Stage fullRosyBlushStage(float v);
    static Stage fullShineStage(float v);
    static Stage contourHighlightStage(float v, bool strictSkin);
    static Stage contourShadowStage(float v, bool strictSkin);
    static Stage eyeStage(float v, bool strictSkin, double faceWidth, double referenceScale);
    static Stage teethStage(float v);
    static Stage lipStage(float v, PortraitLipShade shade);
    static Stage backgroundBlurStage(float v, const QRectF &extent);

    // Smoothing radius of the natural path, and the surround, wide, medium and fine blurs of the
    // padded base with its dissolve amount.
    static double naturalSmoothingRadius(double faceWidth, double referenceScale);
    struct PaddedRadii
    {
        double surround = 0;
        double wide = 0;
        double medium = 0;
        double fine = 0;
        double dissolve = 0;
    };
    static PaddedRadii paddedRadii(double faceWidth, double referenceScale, float smoothStrength);
    struct ShineRamp
    {
        double span = 0;
        double threshold = 0;
    };
    static ShineRamp shineRamp(const RecipeColor &meanSkinColor);

    // The skin weight F of one colour in the table, and its entry.
    static float beautyCubeSkinWeight(float r, float g, float b);
    static std::array<float, 3> beautyCubeEntry(float r, float g, float b, float a, float bw, float c);

    static std::vector<PortraitLiquifyVector> liquifyVectors(
        const std::vector<PortraitFaceGeometry> &faces, const PortraitRetouchSettings &settings);
    struct PushPass
    {
        std::array<PortraitLiquifyVector, 4> pushes;
        std::array<double, 4> invR2 {};
        double margin = 1;
    };
    static std::vector<PushPass> pushPasses(const std::vector<PortraitLiquifyVector> &vectors);
    struct EyeZoom
    {
        QPointF leftCenter;
        QPointF rightCenter;
        double radius = 14;
        std::array<double, 4> scales {};
    };
    // One zoom per face that is not skipped; none unless eyeEnlarge or symmetry is on.
    static std::vector<EyeZoom> eyeZooms(
        const std::vector<PortraitFaceGeometry> &faces, const PortraitRetouchSettings &settings);

    // The kernels, made once per process; a switch makes one absent (tests use it).
    enum class Kernel { studioSkin, liquifyPushQuad, dualEyeZoom };
    static bool kernelPresent(Kernel kernel);
    static void setKernelDisabled(Kernel kernel, bool disabled);
    // Where the push and zoom warps sample for destination point p.
    static QPointF pushSource(const PushPass &pass, QPointF p);
    static QPointF zoomSource(const EyeZoom &zoom, QPointF p);
};
