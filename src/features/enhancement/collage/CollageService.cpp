#include "features/enhancement/collage/CollageService.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "core/services/ImageFileRenderer.h"
#include "core/services/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"

CollageService::CollageService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{
}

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

QImage CollageService::renderImage(const std::vector<QImage> &images, const Settings &settings)
{
    const QSizeF size = CollageTemplates::canvasSize(settings.collageTemplate);
    QImage canvas(int(size.width()), int(size.height()), QImage::Format_RGB32);
    canvas.fill(settings.background);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = int(images.size());
    for (int index = 0; index < count; ++index) {
        const QImage &picture = images[size_t(index)];
        if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
            continue;
        const QRectF box = cell(index, count, settings);
        const double radius = std::max(settings.cornerRadius, 0.0);
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF drawn(picture.width() * scale, picture.height() * scale);
        // Scaled on its own first: QPainter's smooth transform aliases on large reductions.
        const QImage scaled = picture.scaled(QSize(std::max(1, int(std::ceil(drawn.width()))),
                                                   std::max(1, int(std::ceil(drawn.height())))),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(QPointF(box.center().x() - scaled.width() / 2.0, box.center().y() - scaled.height() / 2.0),
                          scaled);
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
        QImage picture = ImageFileRenderer::normalizedImage(path);
        if (picture.isNull())
            throw ProcessingError::unreadableFile(path);
        images.push_back(std::move(picture));
    }
    const QByteArray bytes = ImageEncoder::jpeg(renderImage(images, settings), {.qualityPercent = 94});
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString path = QDir(m_exporter.directoryPath())
                             .filePath(QStringLiteral("collage-") + ScratchSpace::newUUIDString() + QStringLiteral(".jpg"));
    try {
        OutputFile::create(path, bytes);
    } catch (const FileOperationError &) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return path;
}
