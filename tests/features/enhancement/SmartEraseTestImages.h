#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Images the smart erase tests make for themselves.
namespace SmartEraseTestImages {

// A smooth diagonal gradient, no two neighbours far apart.
QImage gradient(int width, int height);
// A grey mask of `width` x `height`, 255 where `painted` says so.
QImage mask(int width, int height, const std::function<bool(int x, int y)> &painted);
// Writes `image` as a JPEG whose EXIF names `orientation` (1...8).
bool writeJpegWithOrientation(const QImage &image, const QString &path, int orientation);
// Writes a small model folder with the given manifest; returns its path.
QString writeModelFolder(const QString &parent, const QByteArray &manifest);
// The shipped manifest's text.
QByteArray shippedManifest();

} // namespace SmartEraseTestImages
