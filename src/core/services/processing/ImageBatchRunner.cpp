/*
 * Keeps one run's busy flag, token and outcome between begin and end.
 */
#include "core/services/processing/ImageBatchRunner.h"

ImageBatchRunner::ImageBatchRunner(QObject *parent)
    : QObject(parent)
{ }

void ImageBatchRunner::cancel()
{
    m_cancellation.cancel();
}

CancellationToken ImageBatchRunner::begin()
{
    m_processing = true;
    m_cancellation = CancellationToken();
    return m_cancellation;
}

void ImageBatchRunner::end(const ProcessingOutcome<std::monostate> &outcome)
{
    // Set before the signal, so a slot on finished reads the new outcome and may start another
    // run.
    m_error = outcome.isError() ? std::optional(outcome.error()) : std::nullopt;
    m_cancelled = outcome.isCancelled();
    m_processing = false;
    Q_EMIT finished();
}

#include "moc_ImageBatchRunner.cpp"
