#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "core/services/pdf/ImagePDFQuality.h"

// How images become PDF pages: the paper, the blank border and the preparation.
struct ImagePDFLayout
{
    // The page size, in declaration order.
    enum class Paper {
        // Each page takes its image's own size, one point per pixel.
        original,
        a4,
        a5,
    };

    Paper paper = Paper::original;
    // Blank border on every side of a fixed-size page, in points; ignored for `original`.
    double margin = 0;
    ImagePDFQuality quality = ImagePDFQuality::suitableForSharing;

    bool operator==(const ImagePDFLayout &) const = default;

    static const QList<Paper> &allPapers();
    // "原图尺寸", "A4", "A5".
    static QString rawValue(Paper paper);
    static std::optional<Paper> paperFromRawValue(const QString &rawValue);
    static QString titleKey(Paper paper);
    // The localized title in the application's language.
    static QString title(Paper paper);
    // The portrait page size in points; nothing for `original`.
    static std::optional<QSizeF> pageSize(Paper paper);

    // The margin actually used on a page of `pageSize`: never negative, and
    // leaving at least a 2-point-wide content area.
    static double clampedMargin(double margin, const QSizeF &pageSize);
    // Where an image of `imageSize` is drawn on a page of `pageSize` with the
    // (clamped) `margin`: scaled to touch the content area on two sides, up or
    // down, and centred on it. Top-left origin, in points.
    static QRectF placement(const QSizeF &pageSize, double margin, const QSizeF &imageSize);
};
