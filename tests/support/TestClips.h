#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Small movies made by the tests through the media module: a red top-left quarter on blue
// with a moving white bar, and a 440 Hz tone.
namespace TestClips {

struct Options
{
    int width = 160;
    int height = 120;
    int frames = 15; // at 15 frames a second
    int clockwiseRotation = 0;
    bool tone = true;
    QString location = {};
};

// Writes `name` in `folder`; returns its path (empty on failure).
QString clip(const QString &folder, const QString &name, const Options &options = {});
// A clip whose middle is overwritten with noise.
QString damaged(const QString &folder, const QString &name);
// A clip with its index in front, cut off half-way between two packets: it opens with its
// whole length, but the pictures and sound of the second half are missing.
QString truncated(const QString &folder, const QString &name);
// An HLS playlist, named as the caller says, that points at another file.
QString playlist(const QString &folder, const QString &name, const QString &target);

// The colour at the centre of a quarter of the picture (0 top left, 1 top right, 2 bottom left).
QColor quarterColour(const QImage &picture, int quarter);
bool isReddish(const QColor &colour);

} // namespace TestClips
