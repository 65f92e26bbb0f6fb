#pragma once

// The settings of a rectangle detection.
struct VisionRectangleRequest
{
    // Shorter over longer side.
    float minimumAspectRatio = 0.5F;
    float maximumAspectRatio = 0.5F;
    // The shorter side as a fraction of the image's shorter side.
    float minimumSize = 0.2F;
    int maximumObservations = 1;
    // How far, in degrees, a corner may be from a right angle.
    float quadratureTolerance = 30;
    float minimumConfidence = 0;
};
