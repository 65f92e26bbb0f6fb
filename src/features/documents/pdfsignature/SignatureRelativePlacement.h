#pragma once

// Where a signature's centre goes, as fractions of the page's width (from the left) and height
// (from the top), and its width as a fraction of the page width before the 220-point cap.
struct SignatureRelativePlacement
{
    double normalizedX = 0;
    double normalizedY = 0;
    double relativeWidth = 0;

    bool operator==(const SignatureRelativePlacement &) const = default;
};
