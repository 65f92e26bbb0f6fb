/*
 * Connects the batch runner's worker to the GUI thread. The worker runs the conversion service,
 * and its output handler posts each written path to the application object, where it is recorded
 * and then announced. Going through the application instead of the runner lets the recording
 * happen after the runner is gone.
 */
#include "features/conversion/imageformat/ImageFormatConversionRunner.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/imageformat/ImageFormatConversionService.h"
#include "platform/threading/BackgroundCall.h"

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
    // Tells a store that was never given from one destroyed during the run: the first skips
    // recording, the second still calls record(), with null.
    const bool recording = store != nullptr;

    // On the GUI thread, as each output is written; also when the runner is gone.
    const auto recordOutput = [runner, history, recording](const QString &output) {
        if (history || recording)
            ImageFormatConversionService::record(output, history.data());
        // Checked separately from the store, since the runner may have been deleted while the
        // posted call waited.
        if (runner)
            Q_EMIT runner->outputRecorded(output);
    };
    const QPointer<QCoreApplication> application(QCoreApplication::instance());
    launch(
        [application, parameters, recordOutput](ImageFormatConversionResult &made,
            const std::function<void(int, int)> &progress, const CancellationToken &cancellation) {
            const auto output = [application, recordOutput](const QString &path) {
                BackgroundCall::postWhileAlive(
                    application, [recordOutput, path](QCoreApplication &) { recordOutput(path); });
            };
            ImageFormatConversionService::run(parameters, made, output, progress, cancellation);
        },
        // Each output is recorded as it is written.
        [](ImageFormatConversionResult &) {});
    return true;
}
