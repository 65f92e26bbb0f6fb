#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/annotation/AnnotationLayer.h"

class QPainter;

// Draws annotation layers: one routine per layer, shared by the canvas and the export, and the
// export itself ("annotated-<UUID>.jpg" in the exporter's folder, upright, on white, no
// metadata). Stateless; callable from any thread (each call on its own painter).
class ImageAnnotationService final
{
public:
    static constexpr int jpegQuality = 94;

    explicit ImageAnnotationService(FileExportService exporter);

    // The picture at `path` upright with `layers` drawn over it, written as a new JPEG; its path.
    // Throws ProcessingError: unreadableFile(path) when it cannot be decoded, unableToWrite when
    // encoding fails; a failed write throws the system's FileOperationError (nothing is left then).
    QString render(const QString &path, const QList<AnnotationLayer> &layers) const;

    // `source` with `layers` drawn over it in order, at its own size.
    static QImage renderImage(const QImage &source, const QList<AnnotationLayer> &layers);
    // The same at `source`'s resolution, the layers laid out for a picture of `size` (the canvas
    // composes its display copy so).
    static QImage renderImage(const QImage &source, const QList<AnnotationLayer> &layers, const QSizeF &size);

    // Draws `layer` with `painter` in image space: (0, 0, size) is the picture, one unit a pixel
    // of a picture of `size`. `source` is what magnifiers and mosaics show, drawn over that same
    // area whatever its own resolution; painter state is kept.
    static void draw(const AnnotationLayer &layer, const QImage &source, QPainter &painter, const QSizeF &size);

    // The side of a mosaic's cells in a picture of `size`: 1/45 of its shorter side, at least 16.
    static double mosaicBlockSize(const QSizeF &size);
    // The magnification a magnifier is drawn at: its zoom held to 1.2 ... 5.
    static double magnifierZoom(double zoomScale);
    // Whether a magnifier shows what the layers below it drew (so it never undoes a mosaic).
    static bool samplesLayersBelow(const AnnotationLayer &layer);

private:
    FileExportService m_exporter;
};
