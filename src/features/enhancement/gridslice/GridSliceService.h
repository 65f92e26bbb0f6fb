#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/services/files/FileExportService.h"

// Cuts one picture into an equal grid of tiles in posting order (row by row from the top left)
// and writes each as a JPEG "grid-NN-<UUID>.jpg" in the exporter's folder. Synchronous; callable
// from any thread. Tiles keep the picture's pixels (nothing is resampled) and carry no metadata.
// A run publishes all its tiles or none: they are written under temporary names and renamed
// only once every one is complete.
class GridSliceService final
{
public:
    struct Grid
    {
        int columns = 0;
        int rows = 0;
        bool operator==(const Grid &) const = default;
    };

    static constexpr int jpegQuality = 94;

    // The six grids the screen offers, in its order.
    static const QList<Grid> &supportedGrids();
    static bool isSupported(int columns, int rows);

    // The largest centred square of a picture of `width` × `height`, offsets rounded down.
    static QRect centredSquare(int width, int height);

    // A point tests choose to fail at: called before tile `number` (from 1) is encoded; true
    // makes that write fail.
    using WriteFault = std::function<bool(int number)>;

    explicit GridSliceService(FileExportService exporter, WriteFault fault = {});

    // The tiles' paths in tile order. Throws ProcessingError: unreadableFile(path) for a grid
    // not offered (before anything is read) or a picture that cannot be decoded;
    // invalidImageDimensions when a tile would be under one pixel; unableToWrite when a tile
    // cannot be cut, encoded or written (no file of the run is left then).
    QStringList slice(const QString &path, int columns, int rows, bool cropToSquare) const;

private:
    FileExportService m_exporter;
    WriteFault m_fault;
};
