#pragma once

#include <QColor>
#include <QPixmap>

// A 12-point dot of `color`, the swatch of the signature inks and the watermark colours.
QPixmap colorDot(const QColor &color, qreal ratio);
