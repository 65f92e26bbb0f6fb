#pragma once

// The frontal face detector shared by the face sources; for src/platform/vision sources only.

#include <dlib/image_processing/frontal_face_detector.h>

namespace DlibFaceDetector {

// This thread's detector: a detector keeps scratch state while it scans, so threads never share one.
dlib::frontal_face_detector &threadDetector();

} // namespace DlibFaceDetector
