#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/imagewatermark/ImageWatermarkStyle.h"

// Draws a text watermark onto images and writes watermarked JPEGs into its export folder.
// A plain value; render and both exports may run on any thread.
class ImageWatermarkService final
{
public:
    struct RenderOptions
    {
        // The size the font and steps are taken from, scaled to the image's size: a preview
        // of a shrunk copy looks like the full-size output. Empty: the image's own size.
        QSize referenceSize;
        // Whether grid points whose text misses the canvas are passed over (no pixel differs).
        bool skipsHiddenPoints = true;
    };

    // The measures of one watermark on a W x H image, in its pixels.
    struct Layout
    {
        QString text;             // the content without white space at its ends
        double fontPixelSize = 0; // fractions kept: 530 px wide, tiled, gives 20.38
        QSizeF textSize;          // tw x th
        QPointF origin;           // the single text's top left; unused by the grid
        QSizeF step;              // the grid's steps; empty for the single text
        double density = 0;       // the grid's clamped density
    };
    // Whatever the image's size, the text is set at most this many pixels high, and smaller when
    // it would cover more than `maximumTextPixelCount` pixels or be wider than `maximumTextWidth`.
    static constexpr double maximumFontPixelSize = 512;
    static constexpr double maximumTextPixelCount = 4'194'304;
    static constexpr double maximumTextWidth = 16384;
    static Layout layout(const QSizeF &size, const ImageWatermarkStyle &style);

    explicit ImageWatermarkService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // `image` with the watermark drawn, same size, in the working format. Never fails.
    static QImage render(const QImage &image, const ImageWatermarkStyle &style);
    static QImage render(const QImage &image, const ImageWatermarkStyle &style, const RenderOptions &options);

    // The file at `path` upright, watermarked and written as "private-watermarked-<UUID>.jpg";
    // returns its path. Throws ProcessingError: unreadableFile(path), or unableToWrite.
    QString exportFile(const QString &path, const ImageWatermarkStyle &style) const;

    // Every file in order; the first failure ends the batch, its outputs so far are removed
    // and that error is thrown. Empty in, empty out.
    QStringList exportFiles(const QStringList &paths, const ImageWatermarkStyle &style) const;

private:
    FileExportService m_exporter;
};
