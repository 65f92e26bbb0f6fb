/*
 * Runs the resize export in the background and reports the outcome through signals. start() parses
 * the size texts, stamps the run with a fresh generation and hands over the work; apply() later
 * compares that stamp with the current one. A newer start() does not cancel an older run, which
 * still finishes but has its file removed.
 */
#include "features/enhancement/imageresize/ImageResizeRun.h"

#include <QFile>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageresize/CropGeometry.h"
#include "features/enhancement/imageresize/ImageResizeService.h"
#include "platform/threading/BackgroundCall.h"

namespace {
const QString kToolID = QStringLiteral("image-resize");
}

ImageResizeRun::ImageResizeRun(ProcessingHistoryStore &history, ExporterFactory exporter, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_exporter(std::move(exporter))
{ }

bool ImageResizeRun::start(
    const QString &inputPath, const QString &width, const QString &height, const QRectF &cropRect, int quarterTurns)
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

    // The worker captures copies and not this, so it reads no member while it runs.
    const ExporterFactory exporter = m_exporter;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [exporter, inputPath, w = *w, h = *h, cropRect, quarterTurns] {
            return ImageResizeService(exporter()).resize(inputPath, w, h, cropRect, quarterTurns);
        },
        [this, generation](const ProcessingOutcome<QString> &outcome) { apply(generation, outcome); });
    return true;
}

void ImageResizeRun::apply(const QUuid &generation, const ProcessingOutcome<QString> &outcome)
{
    const QString outputPath = outcome.valueOr(QString());
    // The processing flag and the signals now belong to the newer run, so a stale one changes
    // neither.
    if (generation != m_generation) {
        // A later run took over: this one leaves nothing behind.
        if (!outputPath.isEmpty())
            QFile::remove(outputPath);
        return;
    }
    if (!outcome.hasValue()) {
        setProcessing(false);
        // An outcome with neither value nor error is still reported as a failure.
        emit failed(outcome.isError() ? outcome.error() : ProcessingError::from(nullptr));
        return;
    }
    try {
        // A file that cannot be recorded counts as a failed run and is deleted.
        m_history.record({outputPath}, kToolID);
    } catch (...) {
        QFile::remove(outputPath);
        setProcessing(false);
        emit failed(ProcessingError(ProcessingError::Kind::unableToWrite));
        return;
    }
    // The flag drops first, so a slot on succeeded already sees isProcessing() return false.
    setProcessing(false);
    emit succeeded(outputPath);
}

void ImageResizeRun::setProcessing(bool processing)
{
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit processingChanged(processing);
}

#include "moc_ImageResizeRun.cpp"
