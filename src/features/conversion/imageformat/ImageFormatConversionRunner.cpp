#include "features/conversion/imageformat/ImageFormatConversionRunner.h"

#include <memory>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/imageformat/ImageFormatConversionService.h"

ImageFormatConversionRunner::ImageFormatConversionRunner(QObject *parent)
    : ImageBatchRunnerFor(parent)
{ }

bool ImageFormatConversionRunner::start(
    const ImageFormatConversionParameters &parameters, ProcessingHistoryStore *store)
{
    if (isProcessing() || parameters.inputPaths.isEmpty())
        return false;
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
    launch(
        [application, parameters, recordOutput](ImageFormatConversionResult &made,
            const std::function<void(int, int)> &progress, const CancellationToken &cancellation) {
            const auto output = [application, recordOutput](const QString &path) {
                QMetaObject::invokeMethod(
                    application, [recordOutput, path] { recordOutput(path); }, Qt::QueuedConnection);
            };
            ImageFormatConversionService::run(parameters, made, output, progress, cancellation);
        },
        // After the last recording.
        [historyError](ImageFormatConversionResult &result) { result.historyError = *historyError; });
    return true;
}
