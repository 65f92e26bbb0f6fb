#include "features/documents/imagestopdf/ImageToPDFRunner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/threading/BackgroundCall.h"

ImageToPDFRunner::ImageToPDFRunner(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

bool ImageToPDFRunner::start(const QStringList &paths, const ImagePDFLayout &layout,
    const QList<std::shared_ptr<DesktopImageImportSession>> &sessions)
{
    if (m_processing || paths.isEmpty())
        return false;
    m_processing = true;
    const CancellationToken cancellation;
    const QPointer<ImageToPDFRunner> runner(this);
    const QPointer<ProcessingHistoryStore> history(&m_history);

    // The application, not this object, carries the result back, so the run ends properly
    // even when the screen has gone.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        QCoreApplication::instance(), cancellation,
        [paths, layout, cancellation, sessions] {
            return PDFService(FileExportService::live()).makePDF(paths, layout, cancellation);
        },
        [runner, history](ProcessingOutcome<QString> outcome) {
            if (outcome.hasValue()) {
                try {
                    if (!history)
                        throw ProcessingError(ProcessingError::Kind::unableToWrite);
                    history->record({outcome.value()}, toolID(), QDateTime::currentDateTimeUtc());
                } catch (...) {
                    // The PDF stays in the folder, unrecorded.
                    outcome = ProcessingOutcome<QString>::failed(ProcessingError(ProcessingError::Kind::unableToWrite));
                }
            }
            if (runner)
                runner->finish(outcome);
        },
        options);
    return true;
}

void ImageToPDFRunner::finish(const ProcessingOutcome<QString> &outcome)
{
    m_processing = false;
    Q_EMIT finished(outcome);
}

#include "moc_ImageToPDFRunner.cpp"
