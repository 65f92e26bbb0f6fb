#include "features/documents/pdftoimages/PDFToImagesState.h"

#include "core/services/pdf/PDFToImagesService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/documents/pdftoimages/PDFToImagesRegistration.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// The page count an import reports for a PDF that needs a password.
constexpr int pdfToImagesLockedPDF = -1;

} // namespace

QString PDFToImagesState::toolID()
{
    return QString::fromLatin1(PDFToImagesRegistration::id);
}

PDFToImagesState::PDFToImagesState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

PDFToImagesState::~PDFToImagesState()
{
    // A render still going stops at its next page; its outcome has nowhere to go.
    leave();
}

void PDFToImagesState::leave()
{
    cancelRun();
}

void PDFToImagesState::importPDF(const QString &path)
{
    m_resultPath.reset();
    m_pageCount = 0;
    const quint64 generation = ++m_importGeneration;
    Q_EMIT changed();
    // Only the structure is read, off the GUI thread; a later import wins over an earlier one.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path]() -> int {
            try {
                return PdfDocument::open(path).pageCount();
            } catch (const PdfError &error) {
                return error.kind() == PdfError::Kind::passwordRequired ? pdfToImagesLockedPDF : 0;
            }
        },
        [this, generation, path](
            const ProcessingOutcome<int> &pages) { finishImport(generation, path, pages.valueOr(0)); });
}

void PDFToImagesState::finishImport(quint64 generation, const QString &path, int pageCount)
{
    if (generation != m_importGeneration)
        return;
    m_appliedImportGeneration = generation;
    if (pageCount > 0) {
        m_path = path;
        m_pageCount = pageCount;
    } else if (pageCount == pdfToImagesLockedPDF) {
        m_errors.raise(ProcessingError::passwordProtectedPDF());
    } else {
        m_errors.raise(ProcessingError(ProcessingError::Kind::invalidPDF));
    }
    Q_EMIT changed();
    Q_EMIT importFinished();
}

void PDFToImagesState::start()
{
    if (!m_path || m_isProcessing)
        return;
    const QString input = *m_path;
    const PDFToImagesOutputFormat format = m_format;
    const int dpi = PDFToImagesOutputDPIs::rawValue(m_dpi);
    const CancellationToken cancellation;
    m_cancellation = cancellation;
    m_progress = 0;
    m_isProcessing = true;
    Q_EMIT changed();

    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    options.progress = [this](const TaskProgress &pages) { showProgress(int(pages.completed), int(pages.total)); };
    BackgroundCall::start<ProcessingError>(
        this, cancellation,
        [input, format, dpi, cancellation](const BackgroundCall::ProgressReport &report) {
            Run run;
            run.path = PDFToImagesService().render(
                input, format, dpi,
                [&report](int done, int count) {
                    report({done, count});
                },
                cancellation, [&run](const ProcessingError &refusal) { run.refusals << refusal; });
            return run;
        },
        [this](const ProcessingOutcome<Run> &outcome) { finishRun(outcome); }, options);
}

void PDFToImagesState::cancelRun()
{
    if (m_cancellation)
        m_cancellation->cancel();
}

void PDFToImagesState::showProgress(int pagesDone, int pageCount)
{
    if (!m_isProcessing || pageCount <= 0)
        return;
    m_progress = double(pagesDone) / pageCount;
    Q_EMIT changed();
    Q_EMIT progressChanged(m_progress);
}

void PDFToImagesState::finishRun(const ProcessingOutcome<Run> &outcome)
{
    m_cancellation.reset();
    if (outcome.hasValue()) {
        const Run &run = outcome.value();
        // A result the history refuses stays in the output folder, unrecorded and not shown.
        const auto completion
            = RunCompletion::complete(m_history, {run.path}, toolID(), RefusedRecordPolicy::keepUnshownAndSay);
        if (completion.kept)
            m_resultPath = run.path;
        // The pages left out and a result the history missed are said together, beside the result.
        QList<ProcessingError> notes = run.refusals;
        if (completion.error)
            notes << *completion.error;
        if (!notes.isEmpty())
            m_errors.raise(ProcessingError::joined(notes));
    } else if (outcome.isError()) {
        m_errors.raise(outcome.error());
    }
    m_isProcessing = false;
    Q_EMIT changed();
    Q_EMIT runFinished();
}

void PDFToImagesState::clear()
{
    m_path.reset();
    m_resultPath.reset();
    m_pageCount = 0;
    Q_EMIT changed();
}

void PDFToImagesState::setFormat(PDFToImagesOutputFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    Q_EMIT changed();
}

void PDFToImagesState::setDPI(PDFToImagesOutputDPI dpi)
{
    if (dpi == m_dpi)
        return;
    m_dpi = dpi;
    Q_EMIT changed();
}

#include "moc_PDFToImagesState.cpp"
