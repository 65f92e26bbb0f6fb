/*
 * Converts between stored and shown pixels by quarter turns, with one table of angles serving both
 * directions.
 */
#include "platform/image/ImageOrientation.h"

#include <QTransform>

namespace ImageOrientations {

namespace {

// Clockwise degrees on screen that turn the stored pixels into what is shown.
int shownTurn(ImageOrientation orientation)
{
    // Left is -90 rather than 270, so that negating the angle gives the inverse turn directly.
    switch (orientation) {
    case ImageOrientation::Down:
        return 180;
    case ImageOrientation::Left:
        return -90;
    case ImageOrientation::Right:
        return 90;
    case ImageOrientation::Up:
        break;
    }
    return 0;
}

QImage turned(const QImage &image, int degrees)
{
    if (degrees == 0 || image.isNull())
        return image;
    // With y pointing down, Qt's positive angles turn clockwise; a quarter turn swaps width and
    // height.
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace

QImage shown(const QImage &storedImage, ImageOrientation orientation)
{
    return turned(storedImage, shownTurn(orientation));
}

QImage stored(const QImage &shownImage, ImageOrientation orientation)
{
    // Left is shown at -90, so its pixels are stored turned by +90.
    return turned(shownImage, -shownTurn(orientation));
}

QImageIOHandler::Transformations transformation(ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::Down:
        return QImageIOHandler::TransformationRotate180;
    case ImageOrientation::Left:
        // 270 clockwise is the same turn as the -90 of shownTurn().
        return QImageIOHandler::TransformationRotate270;
    case ImageOrientation::Right:
        return QImageIOHandler::TransformationRotate90;
    case ImageOrientation::Up:
        break;
    }
    return QImageIOHandler::TransformationNone;
}

} // namespace ImageOrientations
