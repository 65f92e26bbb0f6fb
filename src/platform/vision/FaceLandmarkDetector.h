#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "platform/vision/VisionFaceObservation.h"

// Faces with 68-point landmarks: the per-thread frontal face detector runs on a copy at most
// `detectionSide` pixels long, then the shared shape predictor places the points on the full
// image. The points map to regions as leftEye 36-41, rightEye 42-47, leftEyebrow 17-21,
// rightEyebrow 22-26, faceContour 0-16, noseCrest 27-30, nose 31-35, outerLips 48-59,
// innerLips 60-67. The yaw comes from HeadPose. The confidence is 0.5 + 0.5 tanh(score) of the
// detector's score (0 at its own threshold), so a clear face has nearly 1; detections scoring
// below `minimumScore` are dropped as the detector's weakest false finds. Any thread may detect at once.
namespace FaceLandmarkDetector {

inline constexpr int revision = 1;
inline constexpr int constellation = 0;
inline constexpr int detectionSide = 2048;
inline constexpr double minimumScore = 0.25;

QString defaultModelPath();

struct Result
{
    // False when the detection could not run; `error` then says why.
    bool succeeded = false;
    QString error;
    std::vector<VisionFaceObservation> faces;
};

// `upsampled` detects on the copy enlarged twice as large, which finds smaller faces.
// A missing or unreadable model file fails the detection.
Result detect(const QImage &image, bool upsampled, const QString &modelPath = defaultModelPath());

} // namespace FaceLandmarkDetector
