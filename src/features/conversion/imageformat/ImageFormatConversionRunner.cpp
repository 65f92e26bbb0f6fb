#include "features/conversion/imageformat/ImageFormatConversionRunner.h"

#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/DeferredRun.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/conversion/imageformat/ImageFormatConversionService.h"
#include "platform/threading/BackgroundCall.h"

ImageFormatConversionRunner::ImageFormatConversionRunner(QObject *parent)
    : QObject(parent)
{ }

bool ImageFormatConversionRunner::start(
    const ImageFormatConversionParameters &parameters, ProcessingHistoryStore *store)
{
    if (m_processing || parameters.inputPaths.isEmpty())
        return false;
    m_processing = true;
    const CancellationToken cancellation;
    m_cancellation = cancellation;

    const QPointer<ImageFormatConversionRunner> runner(this);
    const QPointer<ProcessingHistoryStore> history(store);
    const bool recording = store != nullptr;
    // The first history failure of the run; touched on the GUI thread only.
    const auto historyError = std::make_shared<std::optional<ProcessingError>>();

    // On the GUI thread, as each output is written; also when the runner is gone.
    const auto recordOutput = [runner, history, recording, historyError](const QString &output) {
        std::optional<ProcessingError> failure;
        if (history || recording)
            failure = ImageFormatConversionService::record(output, history.data());
        if (failure && !*historyError)
            *historyError = failure;
        if (runner && !failure)
            Q_EMIT runner->outputRecorded(output);
    };
    QObject *application = QCoreApplication::instance();
    DeferredRun::start<ImageFormatConversionResult>(
        cancellation,
        [runner](const TaskProgress &progress) {
            if (runner)
                Q_EMIT runner->progressChanged(int(progress.completed), int(progress.total));
        },
        [application, parameters, cancellation, recordOutput](
            ImageFormatConversionResult &made, const BackgroundCall::ProgressReport &report) {
            const auto output = [application, recordOutput](const QString &path) {
                QMetaObject::invokeMethod(
                    application, [recordOutput, path] { recordOutput(path); }, Qt::QueuedConnection);
            };
            ImageFormatConversionService::run(
                parameters, made, output,
                [&report](int done, int total) {
                    report({done, total});
                },
                cancellation);
        },
        // After the last recording.
        [historyError](ImageFormatConversionResult &result) { result.historyError = *historyError; },
        [runner](ImageFormatConversionResult result, const ProcessingOutcome<std::monostate> &outcome) {
            if (runner)
                runner->finish(std::move(result), outcome);
        });
    return true;
}

void ImageFormatConversionRunner::cancel()
{
    m_cancellation.cancel();
}

void ImageFormatConversionRunner::finish(
    ImageFormatConversionResult result, const ProcessingOutcome<std::monostate> &outcome)
{
    m_result = std::move(result);
    m_error = outcome.isError() ? std::optional(outcome.error()) : std::nullopt;
    m_cancelled = outcome.isCancelled();
    m_processing = false;
    Q_EMIT finished();
}

#include "moc_ImageFormatConversionRunner.cpp"
