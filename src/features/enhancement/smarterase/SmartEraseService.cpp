/*
 * Decodes the photo, paints the strokes into a mask of the same pixel size, prepares the model and
 * hands it all as one job to the shared render worker. render only moves renderSynchronously to a
 * background task, so both entries run the same steps. Cheap checks come first: a mask without
 * strokes, then one with nothing painted, both before the model is prepared.
 */
#include "features/enhancement/smarterase/SmartEraseService.h"

#include <QColorSpace>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>

#include <algorithm>

#include "platform/threading/BackgroundCall.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "features/enhancement/smarterase/SmartEraseRenderWorker.h"
#include "platform/files/ScratchSpace.h"

namespace {

const QString outputStem = QStringLiteral("smart-erased");

// Gives back a future that is already finished and rethrows the error from result(), so a caller
// of render handles an empty mask like a failure that comes later.
QFuture<QString> failedFuture(const SmartEraseError &error)
{
    QPromise<QString> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return promise.future();
}

} // namespace

SmartEraseService::SmartEraseService(FileExportService exporter, std::optional<SmartEraseModelManager> modelManager)
    : m_exporter(std::move(exporter))
    , m_modelManager(modelManager ? std::move(*modelManager) : SmartEraseModelManager())
{ }

QFuture<QString> SmartEraseService::render(
    const QString &inputPath, const SmartEraseMask &mask, const CancellationToken &cancel) const
{
    if (mask.strokes.isEmpty())
        return failedFuture(SmartEraseError::emptyMask());
    // The task captures a copy of the service, not `this`, so the service may be destroyed while
    // the task runs.
    const SmartEraseService service = *this;
    return BackgroundCall::futureOf(
        [service, inputPath, mask, cancel] { return service.renderSynchronously(inputPath, mask, cancel); });
}

QString SmartEraseService::renderSynchronously(
    const QString &inputPath, const SmartEraseMask &mask, const CancellationToken &cancel) const
{
    // Repeated from render because callers also come here directly.
    if (mask.strokes.isEmpty())
        throw SmartEraseError::emptyMask();
    SmartEraseRenderWorker::Job job;
    // Smart erase and processing errors pass through unchanged, and anything else thrown while the
    // job is prepared becomes a ProcessingError. The worker call stays outside, so its exceptions
    // reach the caller as they are.
    try {
        job.image = ImageFileRenderer::normalizedImage(inputPath);
        // The PNG is written without a colour profile, so its pixels must be sRGB.
        const QColorSpace colorSpace = job.image.colorSpace();
        if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb))
            job.image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
        job.mask = maskImage(job.image.size(), mask);
        // Strokes can exist and still select nothing, for instance when an eraser stroke covers
        // them all.
        if (!hasSelection(job.mask))
            throw SmartEraseError::emptyMask();
        job.modelPath = m_modelManager.prepareModel();
        QString stem = outputStem;
        stem.replace(QLatin1Char('/'), QLatin1Char('-'));
        job.outputPath = QDir(m_exporter.directoryPath())
                             .filePath(QStringLiteral("%1-%2.png").arg(stem, ScratchSpace::newUUIDString()));
        job.cancel = cancel;
    } catch (const SmartEraseError &) {
        throw;
    } catch (const ProcessingError &) {
        throw;
    } catch (...) {
        throw ProcessingError::from(std::current_exception());
    }
    // The worker runs one erase at a time; this pool thread waits for its turn.
    QFuture<QString> erased = SmartEraseRenderWorker::shared().erase(std::move(job));
    // Blocks until the worker is done and rethrows its exception, if any.
    return erased.result();
}

// Strokes are drawn in list order, so a later one overwrites an earlier one where they cross.
// Without antialiasing each pixel is fully black or fully white.
QImage SmartEraseService::maskImage(QSize size, const SmartEraseMask &mask)
{
    QImage canvas(size, QImage::Format_RGB32);
    // A null canvas, from an empty size or a failed allocation, counts as no selection in
    // hasSelection.
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Points scale with their own side, widths with the longer one. On a 4000 x 3000 photo, point
    // (0.5, 0.5) lands at (2000, 1500) and width 0.06 becomes 240 pixels.
    const double longerSide = std::max(size.width(), size.height());
    for (const SmartEraseStroke &stroke : mask.strokes) {
        if (stroke.points.isEmpty())
            continue;
        const QColor colour = stroke.isEraser ? Qt::black : Qt::white;
        const double lineWidth = std::max(stroke.width * longerSide, 1.0);
        QPainterPath path;
        const auto place = [size](const SmartEraseStroke::Point &point) {
            return QPointF(point.x * size.width(), point.y * size.height());
        };
        path.moveTo(place(stroke.points.first()));
        for (qsizetype i = 1; i < stroke.points.size(); ++i)
            path.lineTo(place(stroke.points.at(i)));
        painter.setPen(QPen(colour, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        if (stroke.points.size() > 1)
            painter.drawPath(path);
        // The filled circle is all that a one-point stroke draws; on longer strokes it coincides
        // with the round cap at the start.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(place(stroke.points.first()), lineWidth / 2, lineWidth / 2);
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

bool SmartEraseService::hasSelection(const QImage &mask)
{
    if (mask.isNull())
        return false;
    const bool grey = mask.format() == QImage::Format_Grayscale8;
    const QImage pixels = grey ? mask : mask.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        if (grey) {
            const uchar *row = pixels.constScanLine(y);
            // Stops at the width, so the padding bytes at the end of a scan line are not read.
            if (std::any_of(row, row + pixels.width(), [](uchar value) { return value != 0; }))
                return true;
        } else {
            const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            // The top byte is masked off because opaque black is 0xFF000000 and would otherwise
            // count as painted.
            if (std::any_of(row, row + pixels.width(), [](QRgb value) { return (value & 0xFFFFFF) != 0; }))
                return true;
        }
    }
    return false;
}

QFuture<void> SmartEraseService::releaseCachedModel()
{
    return SmartEraseRenderWorker::shared().releaseCachedModel();
}
