#pragma once

#include <QImage>
#include <QRectF>

// A drawn frontal face (hair, shaded skin, brows, eyes, nose and mouth) on a plain light
// background, which a frontal face detector finds; and a drawn landscape without one.
namespace SyntheticFace {

// A square image of `side` pixels whose face is `faceShare` of the side wide.
QImage portrait(int side, double faceShare = 0.4);
// The face as a frontal detector frames it, normalised: a square as wide as the face that
// ends at the chin.
QRectF faceBox(double faceShare = 0.4);

// Sky, sun, hills and a lake.
QImage landscape(int width, int height);

} // namespace SyntheticFace
