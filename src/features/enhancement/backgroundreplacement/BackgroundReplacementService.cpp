/*
 * Flattens a cut-out onto a background and saves the picture as a JPEG. compose decodes the
 * cut-out, has composite build the canvas, encodes it in memory and writes the file; composite
 * calls draw for the background before laying the cut-out on it. An unreadable cut-out stops the
 * run, whereas an unreadable background picture is replaced by white.
 */
#include "features/enhancement/backgroundreplacement/BackgroundReplacementService.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"

BackgroundReplacementService::BackgroundReplacementService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

void BackgroundReplacementService::draw(const BackgroundReplacement &background, const QRect &rect, QPainter &painter)
{
    switch (background.kind) {
    case BackgroundReplacement::Kind::solid:
        painter.fillRect(rect, background.color);
        return;
    case BackgroundReplacement::Kind::gradient: {
        // Corner to corner: the start colour at the top-left pixel, the end colour at the bottom-right one.
        QLinearGradient gradient(
            QPointF(rect.left() + 0.5, rect.top() + 0.5), QPointF(rect.right() + 0.5, rect.bottom() + 0.5));
        gradient.setColorAt(0, background.color);
        gradient.setColorAt(1, background.endColor);
        painter.fillRect(rect, gradient);
        return;
    }
    case BackgroundReplacement::Kind::image:
        break;
    }
    QImage picture;
    // A failed read ends as a null image, which the check below turns into a white fill, so the
    // export still goes through.
    try {
        picture = ImageFileRenderer::normalizedImage(background.imagePath);
    } catch (...) {
        picture = QImage();
    }
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        painter.fillRect(rect, Qt::white);
        return;
    }
    // Scaled to cover, centred; what lies outside the canvas is cut off.
    const qreal scale = std::max(qreal(rect.width()) / picture.width(), qreal(rect.height()) / picture.height());
    // For a 400 x 300 canvas and a 1000 x 500 picture the scale is max(0.4, 0.6) = 0.6, so 600 x
    // 300 is drawn and 200 of its width falls outside.
    const QSizeF drawn(picture.width() * scale, picture.height() * scale);
    const QRectF target(
        QPointF(rect.center().x() + 0.5 - drawn.width() / 2, rect.center().y() + 0.5 - drawn.height() / 2), drawn);
    // Keeps the clip and the smoothing hint from reaching what the caller paints next.
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

QImage BackgroundReplacementService::composite(const QImage &foreground, const BackgroundReplacement &background)
{
    // JPEG holds no alpha, so the canvas has none either. It is null for an empty size or when its
    // memory cannot be had; compose reports a null canvas as unableToWrite.
    QImage canvas(foreground.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    const QRect rect(QPoint(0, 0), foreground.size());
    draw(background, rect, painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(rect, foreground);
    painter.end();
    return canvas;
}

QString BackgroundReplacementService::compose(
    const QString &foregroundPath, const BackgroundReplacement &background) const
{
    QImage foreground;
    try {
        foreground = ImageFileRenderer::normalizedImage(foregroundPath);
    } catch (...) {
        throw ProcessingError::unreadableFile(foregroundPath);
    }
    if (foreground.isNull() || foreground.width() <= 0 || foreground.height() <= 0)
        throw ProcessingError::unreadableFile(foregroundPath);
    const QImage canvas = composite(foreground, background);
    // A null canvas skips the encoder and shares the empty-bytes error with a failed encoding.
    const QByteArray bytes = canvas.isNull() ? QByteArray() : ImageEncoder::jpeg(canvas, {jpegQuality, true, false});
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString output
        = QDir(m_exporter.directoryPath())
              .filePath(QStringLiteral("background-replaced-%1.jpg").arg(ScratchSpace::newUUIDString()));
    try {
        OutputFile::create(output, bytes);
    } catch (...) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    return output;
}
