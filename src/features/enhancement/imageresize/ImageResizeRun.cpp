#include "features/enhancement/imageresize/ImageResizeRun.h"

#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include "core/services/ProcessingHistoryStore.h"
#include "features/enhancement/imageresize/CropGeometry.h"
#include "features/enhancement/imageresize/ImageResizeService.h"

namespace {
const QString kToolID = QStringLiteral("image-resize");
}

ImageResizeRun::ImageResizeRun(ProcessingHistoryStore &history, ExporterFactory exporter, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_exporter(std::move(exporter))
{
}

bool ImageResizeRun::start(const QString &inputPath, const QString &width, const QString &height,
                           const QRectF &cropRect, int quarterTurns)
{
    if (inputPath.isEmpty())
        return false;
    const std::optional<qint64> w = CropGeometry::parseWholeNumber(width);
    const std::optional<qint64> h = CropGeometry::parseWholeNumber(height);
    if (!w || !h)
        return false;

    const QUuid generation = QUuid::createUuid();
    m_generation = generation;
    setProcessing(true);

    auto *watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher, generation] {
        apply(generation, watcher->result());
        watcher->deleteLater();
    });
    const ExporterFactory exporter = m_exporter;
    watcher->setFuture(QtConcurrent::run([exporter, inputPath, w = *w, h = *h, cropRect, quarterTurns] {
        Outcome outcome;
        try {
            outcome.outputPath = ImageResizeService(exporter()).resize(inputPath, w, h, cropRect, quarterTurns);
        } catch (...) {
            outcome.error = ProcessingError::from(std::current_exception());
        }
        return outcome;
    }));
    return true;
}

void ImageResizeRun::apply(const QUuid &generation, const Outcome &outcome)
{
    if (generation != m_generation) {
        // A later run took over: this one leaves nothing behind.
        if (!outcome.outputPath.isEmpty())
            QFile::remove(outcome.outputPath);
        return;
    }
    if (outcome.error) {
        setProcessing(false);
        emit failed(*outcome.error);
        return;
    }
    try {
        m_history.record({outcome.outputPath}, kToolID);
    } catch (...) {
        QFile::remove(outcome.outputPath);
        setProcessing(false);
        emit failed(ProcessingError(ProcessingError::Kind::unableToWrite));
        return;
    }
    setProcessing(false);
    emit succeeded(outcome.outputPath);
}

void ImageResizeRun::setProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit processingChanged(processing);
}

#include "moc_ImageResizeRun.cpp"
