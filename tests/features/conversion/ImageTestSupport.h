#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

// Inputs and checks for the image conversion tests: pictures drawn here and written with
// Qt's own writers and the metadata layer, independently of the code under test.
namespace ImageTestSupport {

// A photo-like picture: soft gradients and blobs, textures at several scales and fine
// sensor-like noise; the same seed gives the same picture.
QImage photoLike(const QSize &size, quint32 seed);

// One colour per quadrant (top left, top right, bottom left, bottom right), so every turn
// and mirror shows.
inline const std::array<QColor, 4> quadrantColours {
    QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 40, 220), QColor(230, 220, 40)};
QImage quadrants(const QSize &size);
// The colours an image shows at the centres of its quadrants, in the order above.
std::array<QColor, 4> quadrantsOf(const QImage &image);

// Writes `image` to `path` in `format` ("jpeg", "png") at `quality`; fails the test when it cannot.
QString save(const QImage &image, const QString &path, const char *format, int quality = 92);

// Adds EXIF to an existing JPEG or PNG: a camera make, the given orientation (1...8) and a
// GPS position. Fails the test when it cannot.
void addCameraExif(const QString &path, int orientation);

// The average colour of `area` of `image`.
QColor averageColour(const QImage &image, const QRect &area);
// Whether every channel differs by at most `tolerance`.
bool near(const QColor &a, const QColor &b, int tolerance);
QString describe(const QColor &colour);

// Every entry of `folder`, hidden ones included, sorted.
QStringList entriesIn(const QString &folder);

// Runs `qpdf` with `arguments`; its exit code, and what it printed in `output`.
int runQpdf(const QStringList &arguments, QString *output = nullptr);

} // namespace ImageTestSupport
