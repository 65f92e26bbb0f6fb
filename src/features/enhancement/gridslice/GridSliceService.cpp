#include "features/enhancement/gridslice/GridSliceService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"

const QList<GridSliceService::Grid> &GridSliceService::supportedGrids()
{
    static const QList<Grid> grids {{2, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 4}};
    return grids;
}

bool GridSliceService::isSupported(int columns, int rows)
{
    return supportedGrids().contains(Grid {columns, rows});
}

QRect GridSliceService::centredSquare(int width, int height)
{
    const int side = std::min(width, height);
    return {(width - side) / 2, (height - side) / 2, side, side};
}

GridSliceService::GridSliceService(FileExportService exporter, WriteFault fault)
    : m_exporter(std::move(exporter))
    , m_fault(std::move(fault))
{ }

QStringList GridSliceService::slice(const QString &path, int columns, int rows, bool cropToSquare) const
{
    if (!isSupported(columns, rows))
        throw ProcessingError::unreadableFile(path);
    QImage picture = ImageFileRenderer::normalizedImage(path);
    if (cropToSquare) {
        // A crop that cannot be made leaves the whole picture.
        const QImage square = picture.copy(centredSquare(picture.width(), picture.height()));
        if (!square.isNull())
            picture = square;
    }
    const int tileWidth = picture.width() / columns;
    const int tileHeight = picture.height() / rows;
    if (tileWidth < 1 || tileHeight < 1)
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);

    const QDir folder(m_exporter.directoryPath());
    // Every tile is complete under its temporary name before any takes its final one.
    std::vector<std::unique_ptr<OutputFile>> outputs;
    QStringList paths;
    const ImageEncoder::JpegOptions options {jpegQuality, true, false};
    const int count = columns * rows;
    for (int index = 0; index < count; ++index) {
        const QRect cell((index % columns) * tileWidth, (index / columns) * tileHeight, tileWidth, tileHeight);
        const QImage tile = ImageEncoder::opaqueImage(picture.copy(cell), cell.size());
        if (tile.isNull() || (m_fault && m_fault(index + 1)))
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        const QByteArray bytes = ImageEncoder::jpeg(tile, options);
        if (bytes.isEmpty())
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        const QString name = QStringLiteral("grid-%1-%2.jpg")
                                 .arg(index + 1, 2, 10, QLatin1Char('0'))
                                 .arg(ScratchSpace::newUUIDString());
        auto output = std::make_unique<OutputFile>(folder.filePath(name));
        try {
            output->write(bytes);
        } catch (...) {
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        }
        paths.append(output->finalPath());
        outputs.push_back(std::move(output));
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        try {
            outputs[i]->commit();
        } catch (...) {
            for (std::size_t done = 0; done < i; ++done)
                QFile::remove(outputs[done]->finalPath());
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        }
    }
    return paths;
}
