#pragma once

#include <QImage>

// One frame of the live camera: the picture to show, the image to analyse (the luma plane when
// the camera delivers one, else the picture itself) and when it arrived, in seconds of a
// monotonic clock.
struct CameraFrame
{
    QImage picture;
    QImage analysis;
    double time = 0;
};
