#include "features/documents/imagestopdf/ImageToPDFRunner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

#include "core/services/DesktopImageImportService.h"
#include "core/services/FileExportService.h"
#include "core/services/PDFService.h"
#include "core/services/ProcessingHistoryStore.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/DesktopActivityRegistry.h"

ImageToPDFRunner::ImageToPDFRunner(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

ImageToPDFOutcome ImageToPDFRunner::build(
    const QStringList &paths, const ImagePDFLayout &layout, const CancellationToken &cancellation)
{
    ImageToPDFOutcome outcome;
    try {
        outcome.pdfPath = PDFService(FileExportService::live()).makePDF(paths, layout, cancellation);
    } catch (const CancellationError &) {
        outcome.cancelled = true;
    } catch (...) {
        outcome.error = ProcessingError::from(std::current_exception());
    }
    return outcome;
}

bool ImageToPDFRunner::start(const QStringList &paths, const ImagePDFLayout &layout,
    const QList<std::shared_ptr<DesktopImageImportSession>> &sessions)
{
    if (m_processing || paths.isEmpty())
        return false;
    m_processing = true;
    const CancellationToken cancellation;
    const QUuid activity = DesktopActivityRegistry::shared().add([cancellation] { cancellation.cancel(); });
    const QPointer<ImageToPDFRunner> runner(this);
    const QPointer<ProcessingHistoryStore> history(&m_history);

    // The application, not this object, carries the result back, so the run ends properly
    // even when the screen has gone.
    BackgroundCall::run(
        QCoreApplication::instance(),
        [paths, layout, cancellation, sessions] { return build(paths, layout, cancellation); },
        [runner, history, activity](ImageToPDFOutcome outcome) {
            if (!outcome.pdfPath && !outcome.error && !outcome.cancelled)
                outcome.error = ProcessingError(ProcessingError::Kind::unableToWrite);
            if (outcome.pdfPath) {
                try {
                    if (!history)
                        throw ProcessingError(ProcessingError::Kind::unableToWrite);
                    history->record({*outcome.pdfPath}, toolID(), QDateTime::currentDateTimeUtc());
                } catch (...) {
                    // The PDF stays in the folder, unrecorded.
                    outcome.pdfPath.reset();
                    outcome.error = ProcessingError(ProcessingError::Kind::unableToWrite);
                }
            }
            DesktopActivityRegistry::shared().remove(activity);
            if (runner)
                runner->finish(outcome);
        });
    return true;
}

void ImageToPDFRunner::finish(const ImageToPDFOutcome &outcome)
{
    m_processing = false;
    Q_EMIT finished(outcome);
}

#include "moc_ImageToPDFRunner.cpp"
