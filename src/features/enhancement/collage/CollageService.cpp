#include "features/enhancement/collage/CollageService.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"

CollageService::CollageService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

std::pair<int, int> CollageService::grid(int count)
{
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = int(std::ceil(double(count) / columns));
    return {columns, rows};
}

QRectF CollageService::cell(int index, int count, const Settings &settings)
{
    const auto [columns, rows] = grid(count);
    const QSizeF canvas = CollageTemplates::canvasSize(settings.collageTemplate);
    const double spacing = settings.spacing;
    const double minimum = CollageTemplates::minimumMargin(settings.collageTemplate);
    const double margin = spacing <= minimum ? minimum : spacing;
    const double width = (canvas.width() - 2 * margin - (columns - 1) * spacing) / columns;
    const double height = (canvas.height() - 2 * margin - (rows - 1) * spacing) / rows;
    const int row = index / columns;
    const int column = index % columns;
    return {margin + column * (width + spacing), margin + row * (height + spacing), width, height};
}

QImage CollageService::coverFit(const QImage &picture, const QSizeF &cell)
{
    if (picture.isNull() || cell.isEmpty())
        return {};
    const QSize target(std::max(1, int(std::ceil(cell.width()))), std::max(1, int(std::ceil(cell.height()))));
    if (picture.size() == target)
        return picture;
    // The largest part of the picture with the cell's shape, about its middle.
    const double aspect = cell.width() / cell.height();
    QSizeF part(picture.width(), picture.width() / aspect);
    if (part.height() > picture.height())
        part = QSizeF(picture.height() * aspect, picture.height());
    const QSize cut(std::clamp(int(std::round(part.width())), 1, picture.width()),
        std::clamp(int(std::round(part.height())), 1, picture.height()));
    const QRect middle(QPoint((picture.width() - cut.width()) / 2, (picture.height() - cut.height()) / 2), cut);
    const QImage shown = middle == picture.rect() ? picture : picture.copy(middle);
    // Scaled on its own: QPainter's smooth transform aliases on large reductions.
    return shown.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage CollageService::renderImage(const std::vector<QImage> &images, const Settings &settings)
{
    const QSizeF size = CollageTemplates::canvasSize(settings.collageTemplate);
    QImage canvas(int(size.width()), int(size.height()), QImage::Format_RGB32);
    canvas.fill(settings.background);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = int(images.size());
    for (int index = 0; index < count; ++index) {
        const QRectF box = cell(index, count, settings);
        const QImage fitted = coverFit(images[size_t(index)], box.size());
        if (fitted.isNull())
            continue;
        const double radius = std::max(settings.cornerRadius, 0.0);
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(box.topLeft(), fitted);
        painter.restore();
    }
    painter.end();
    return canvas;
}

QString CollageService::render(const QStringList &paths, const Settings &settings) const
{
    if (paths.isEmpty() || paths.size() > 9)
        throw ProcessingError(ProcessingError::Kind::noInput);
    std::vector<QImage> images;
    for (const QString &path : paths) {
        const QImage picture = ImageFileRenderer::normalizedImage(path);
        if (picture.isNull())
            throw ProcessingError::unreadableFile(path);
        // Only the part that shows is kept, so no more than one whole picture is held at a time.
        images.push_back(coverFit(picture, cell(int(images.size()), int(paths.size()), settings).size()));
    }
    const QByteArray bytes = ImageEncoder::jpeg(renderImage(images, settings), {.qualityPercent = 94});
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString path
        = QDir(m_exporter.directoryPath())
              .filePath(QStringLiteral("collage-") + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        OutputFile::create(path, bytes);
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    return path;
}
