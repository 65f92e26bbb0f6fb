/*
 * Holds the input, level, run and result of the compression screen and announces changes by
 * signals. A run copies what it needs into a background call, which reports pages and finally an
 * outcome back to this object; a successful outcome passes through the processing history before
 * it becomes the result. A new input or a new level drops the result, since it no longer matches
 * what is selected. Cancelling only sets the run's token, and the running state ends when the
 * outcome arrives.
 */
#include "features/documents/pdfcompression/PDFCompressionState.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/services/files/MacSecurityScopedAccess.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfcompression/PDFCompressionJob.h"
#include "platform/threading/BackgroundCall.h"

PDFCompressionState::PDFCompressionState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

PDFCompressionState::~PDFCompressionState()
{
    leave();
}

void PDFCompressionState::leave()
{
    m_cancellation.cancel();
}

// `paths` must not be empty, because its first entry is read without a check.
void PDFCompressionState::importFirstPDF(const QStringList &paths)
{
    importPDF(paths.constFirst());
    // importPDF() reports no success, so the input path is compared to see whether the first file
    // was taken. The name is set after the import because importPDF() clears it, and the second
    // signal is needed because the first went out without it.
    if (paths.size() > 1 && m_inputPath == QFileInfo(paths.constFirst()).absoluteFilePath()) {
        m_takenOfSeveral = QFileInfo(paths.constFirst()).fileName();
        Q_EMIT changed();
    }
}

void PDFCompressionState::importPDF(const QString &path)
{
    // The file is read where it lies; the user's file is never written to.
    const QFileInfo info(path);
    // Held in a local until the file passes the checks; a refused file thus leaves the earlier
    // input and its access as they were.
    auto access = std::make_shared<MacSecurityScopedAccess>(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        m_errors.raise(ProcessingError::unreadableFile(path));
        return;
    }
    m_inputAccess = std::move(access);
    m_takenOfSeveral.reset();
    m_inputPath = info.absoluteFilePath();
    m_inputSize = info.size();
    setResult(std::nullopt);
    m_errors.clear();
    Q_EMIT changed();
}

void PDFCompressionState::setCompressionLevel(PDFCompressionLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    setResult(std::nullopt);
    Q_EMIT changed();
}

void PDFCompressionState::startCompression()
{
    if (!m_inputPath || m_isProcessing)
        return;
    m_isProcessing = true;
    m_currentPage = 0;
    m_totalPages = 0;
    // Each run gets a fresh token; a token cancelled by an earlier run would otherwise stop this
    // one too.
    m_cancellation = CancellationToken();
    const CancellationToken cancellation = m_cancellation;
    Q_EMIT changed();
    Q_EMIT processingChanged(true);

    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::cancels;
    // Each page's progress goes to the GUI thread without waiting for it.
    options.progress = [this](const TaskProgress &pages) { setProgress(int(pages.completed), int(pages.total)); };
    BackgroundCall::start<ProcessingError>(
        this, cancellation,
        [path = *m_inputPath, level = m_level, access = m_inputAccess, cancellation](
            const BackgroundCall::ProgressReport &report) {
            return PDFCompressionJob::run(
                path, level,
                [&report](int pagesDone, int pageCount) {
                    report({pagesDone, pageCount});
                },
                cancellation);
        },
        [this](const ProcessingOutcome<PDFCompressionRun> &outcome) { finishCompression(outcome); }, options);
}

void PDFCompressionState::cancelCompression()
{
    m_cancellation.cancel();
}

void PDFCompressionState::setProgress(int pagesDone, int pageCount)
{
    // Ignores a page report that arrives after the run has finished.
    if (!m_isProcessing)
        return;
    m_currentPage = pagesDone;
    m_totalPages = pageCount;
    Q_EMIT changed();
    Q_EMIT progressChanged(pagesDone, pageCount);
}

// An outcome that is neither a value nor an error raises nothing and leaves the earlier result
// standing. In each case the running flag falls last, because setProgress() ignores calls once it
// is false.
void PDFCompressionState::finishCompression(const ProcessingOutcome<PDFCompressionRun> &outcome)
{
    if (outcome.hasValue()) {
        const PDFCompressionRun &run = outcome.value();
        // Progress posted last may not have arrived yet; the run carries the final count.
        if (run.pageCount > 0 && run.pagesDone > m_currentPage)
            setProgress(run.pagesDone, run.pageCount);
        // A copy the history refuses stays in the output folder, unrecorded; the result shown stays.
        const auto completion = RunCompletion::complete(
            m_history, {run.result.outputPath}, QString::fromLatin1(toolID), RefusedRecordPolicy::keepUnshownAndSay);
        if (completion.kept) {
            // The result is set before resultReady goes out, so that the section to be scrolled to
            // has been built by then.
            setResult(run.result);
            Q_EMIT resultReady();
        }
        if (completion.error)
            m_errors.raise(*completion.error);
    } else if (outcome.isError()) {
        m_errors.raise(outcome.error());
    }
    m_isProcessing = false;
    Q_EMIT changed();
    Q_EMIT processingChanged(false);
}

// Clearing when there is nothing to clear stays silent; a new result is announced even if it
// equals the old one.
void PDFCompressionState::setResult(const std::optional<PDFCompressionResult> &result)
{
    if (!result && !m_result)
        return;
    m_result = result;
    Q_EMIT resultChanged();
}

#include "moc_PDFCompressionState.cpp"
