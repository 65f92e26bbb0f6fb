#include "features/documents/imagestopdf/ImageToPDFState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/threading/BackgroundCall.h"

ImageToPDFState::ImageToPDFState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

void ImageToPDFState::importSession(const std::shared_ptr<DesktopImageImportSession> &session, bool append)
{
    if (append)
        m_pages.append(session);
    else
        m_pages.replace(session);
    listChanged();
}

void ImageToPDFState::replacePages(const QStringList &paths)
{
    m_pages.replace(paths);
    listChanged();
}

void ImageToPDFState::sortByName()
{
    m_pages.sortByName();
    listChanged();
}

void ImageToPDFState::reverse()
{
    m_pages.reverse();
    listChanged();
}

void ImageToPDFState::moveUp(int index)
{
    m_pages.moveUp(index);
    listChanged();
}

void ImageToPDFState::moveDown(int index)
{
    m_pages.moveDown(index);
    listChanged();
}

void ImageToPDFState::remove(int index)
{
    m_pages.remove(index);
    listChanged();
}

void ImageToPDFState::clear()
{
    m_pages.clear();
    listChanged();
}

void ImageToPDFState::listChanged()
{
    m_resultPath.reset();
    Q_EMIT pagesChanged();
}

void ImageToPDFState::setLayout(const ImagePDFLayout &layout)
{
    m_layout = layout;
    m_resultPath.reset();
    Q_EMIT changed();
}

void ImageToPDFState::generatePDF()
{
    if (m_processing || m_pages.isEmpty())
        return;
    m_processing = true;
    // The run reads the list and the layout once; the sessions keep the staged files until it ends.
    const QStringList paths = m_pages.paths();
    const QList<std::shared_ptr<DesktopImageImportSession>> sessions = m_pages.sessions();
    const CancellationToken cancellation;
    const QPointer<ImageToPDFState> state(this);
    const QPointer<ProcessingHistoryStore> history(&m_history);

    // The application, not this object, carries the result back, so the run ends properly
    // even when the screen has gone.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    BackgroundCall::start<ProcessingError>(
        QCoreApplication::instance(), cancellation,
        [paths, layout = m_layout, cancellation, sessions] {
            return PDFService(FileExportService::live()).makePDF(paths, layout, cancellation);
        },
        [state, history](const ProcessingOutcome<QString> &outcome) {
            // A PDF the history refuses stays in the output folder, unrecorded and not shown.
            RunCompletion::Result completion;
            if (outcome.hasValue())
                completion = RunCompletion::complete(
                    history.data(), {outcome.value()}, toolID(), RefusedRecordPolicy::keepUnshownAndSay);
            if (state)
                state->finish(outcome, completion);
        },
        options);
    Q_EMIT changed();
}

void ImageToPDFState::finish(const ProcessingOutcome<QString> &outcome, const RunCompletion::Result &completion)
{
    m_processing = false;
    const bool shown = outcome.hasValue() && completion.kept;
    if (shown)
        m_resultPath = outcome.value();
    else if (outcome.isError())
        m_errors.raise(outcome.error());
    if (completion.error)
        m_errors.raise(*completion.error);
    Q_EMIT changed();
    if (shown)
        Q_EMIT resultReady();
}

#include "moc_ImageToPDFState.cpp"
