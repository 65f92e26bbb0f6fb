#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "core/services/health/GrayImage.h"

// Seven-segment displays drawn by the tests: digits as bars, optional faint ghost segments.
namespace SevenSegmentPhoto {

// Segment bits a = 1 ... g = 64 of a digit.
unsigned segmentsOf(int digit);

// One digit of height `height` with its top-left corner at `origin`; unlit segments in `ghost`
// when it is valid.
void drawDigit(QPainter &painter, QPointF origin, double height, unsigned segments, const QColor &ink,
    const QColor &ghost = QColor());

// `digits` right-aligned so that the last digit ends at `right`, top at `top`.
void drawNumber(QPainter &painter, const QString &digits, double right, double top, double height, const QColor &ink,
    const QColor &ghost = QColor());

// A straightened display panel of the given size showing three stacked numbers.
QImage stackedPanel(const QString &systolic, const QString &diastolic, const QString &pulse, int width = 300,
    int height = 500, bool ghosts = true);

// `image` softened (drawn at half size and back) with deterministic noise of ±`noise` levels.
QImage roughened(const QImage &image, int noise = 10, unsigned seed = 7);

// Luminance of an image, as stored.
GrayImage grayOf(const QImage &image);

} // namespace SevenSegmentPhoto
