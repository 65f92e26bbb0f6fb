#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>

#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/collage/CollageTemplate.h"

// Lays one to nine pictures out in a grid of rounded cells on a fixed canvas, each filling its
// cell with the middle of the picture. Callable from any thread.
class CollageService final
{
public:
    struct Settings
    {
        CollageTemplate collageTemplate = CollageTemplate::square;
        double spacing = 12;      // between cells, and around them
        double cornerRadius = 14; // a negative radius draws square corners
        QColor background = Qt::white;
    };

    explicit CollageService(FileExportService exporter);

    // Reads the pictures upright, draws them and writes "collage-<UUID>.jpg" (quality 94) into the
    // export folder. Throws ProcessingError: noInput (none or more than 9 paths, before any read),
    // unreadableFile (the first file that is no picture) or unableToWrite.
    QString render(const QStringList &paths, const Settings &settings) const;

    // The collage of `images` (at least one) as a picture of exactly the canvas size.
    static QImage renderImage(const std::vector<QImage> &images, const Settings &settings);
    // The middle of `picture` cut to the shape of `cell`, then scaled to cover it (the cell's size
    // rounded up): only the part that shows is scaled, however long and thin the picture.
    static QImage coverFit(const QImage &picture, const QSizeF &cell);
    // Columns and rows for `count` pictures.
    static std::pair<int, int> grid(int count);
    // The cell of picture `index` of `count`.
    static QRectF cell(int index, int count, const Settings &settings);

private:
    FileExportService m_exporter;
};
