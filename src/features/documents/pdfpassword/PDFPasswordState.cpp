#include "features/documents/pdfpassword/PDFPasswordState.h"

#include <QFile>
#include <QFileInfo>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/pdf/PDFPasswordService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/threading/BackgroundCall.h"

// What reading a chosen file found, worked out off the GUI thread.
struct PDFPasswordState::Inspection
{
    bool readable = false;
    bool locked = false;
    std::optional<PDFResultSummary> summary;
};

// How one run that did not fail ended: the new file, or the password message to show.
struct PDFPasswordState::RunOutcome
{
    QString outputPath;
    std::optional<PDFPasswordError> passwordError;
};

namespace {

// The inline message of a password problem, by its key.
ProcessingError passwordMessage(const PDFPasswordError &error)
{
    return ProcessingError::localized(error.localizationKey());
}

} // namespace

PDFPasswordState::Inspection PDFPasswordState::inspect(const QString &path)
{
    Inspection inspection;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return inspection;
    file.close();
    inspection.readable = true;
    inspection.summary = PDFResultSummary::read(path);
    if (inspection.summary)
        return inspection;
    // Not readable as it is: opened once more only to tell a password from damage.
    try {
        PdfDocument::open(path);
    } catch (const PdfError &error) {
        inspection.locked = error.kind() == PdfError::Kind::passwordRequired;
    }
    return inspection;
}

PDFPasswordState::RunOutcome PDFPasswordState::run(PDFPasswordMode mode, const QString &path, const QString &password)
{
    const PDFPasswordService service(FileExportService::live());
    try {
        return {mode == PDFPasswordMode::unlock ? service.unlock(path, password) : service.protect(path, password),
            std::nullopt};
    } catch (const PDFPasswordError &error) {
        // A password the file does not take is the screen's message, not a failed run.
        return {QString(), error};
    }
}

PDFPasswordState::PDFPasswordState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

PDFPasswordState::~PDFPasswordState() = default;

void PDFPasswordState::importPDF(const QString &path)
{
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return inspect(path); },
        [this, path](
            const ProcessingOutcome<Inspection> &outcome) { applyImport(path, outcome.valueOr(Inspection {})); });
}

void PDFPasswordState::applyImport(const QString &path, const Inspection &inspection)
{
    if (!inspection.readable) {
        m_errors.raise(ProcessingError::unreadableFile(path));
        return;
    }
    m_inputPath = path;
    m_inputSummary = inspection.summary;
    setResultPath(std::nullopt);
    setValidationMessage(std::nullopt);
    Q_EMIT inputChanged();
    if (inspection.locked) {
        setMode(PDFPasswordMode::unlock);
    } else if (m_mode == PDFPasswordMode::unlock) {
        // Removing stays chosen: the file is taken, and the message says there is nothing to remove.
        setValidationMessage(passwordMessage(PDFPasswordError(PDFPasswordError::Kind::notProtected)));
    }
    Q_EMIT changed();
}

void PDFPasswordState::setMode(PDFPasswordMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    clearOutcome();
    Q_EMIT changed();
}

void PDFPasswordState::clearOutcome()
{
    setResultPath(std::nullopt);
    setValidationMessage(std::nullopt);
}

void PDFPasswordState::process(const QString &password, const QString &confirmation)
{
    if (!m_inputPath || m_isProcessing)
        return;
    const QString trimmed = PDFPasswordService::trimmedPassword(password);
    if (trimmed.isEmpty()) {
        setValidationMessage(ProcessingError::localized(QStringLiteral("pdf-password.empty")));
        return;
    }
    if (m_mode == PDFPasswordMode::protect && PDFPasswordService::trimmedPassword(confirmation) != trimmed) {
        setValidationMessage(ProcessingError::localized(QStringLiteral("pdf-password.mismatch")));
        return;
    }

    m_isProcessing = true;
    Q_EMIT changed();
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [mode = m_mode, path = *m_inputPath, trimmed] { return run(mode, path, trimmed); },
        [this](const ProcessingOutcome<RunOutcome> &outcome) { finishRun(outcome); }, options);
}

void PDFPasswordState::finishRun(const ProcessingOutcome<RunOutcome> &outcome)
{
    const bool written = outcome.hasValue() && !outcome.value().passwordError;
    // A file the history refuses stays in the output folder, unrecorded, and the run is told as failed.
    RunCompletion::Result completion;
    if (written)
        completion = RunCompletion::complete(
            m_history, {outcome.value().outputPath}, toolID, RefusedRecordPolicy::keepUnshownAndSay);

    m_isProcessing = false;
    if (written) {
        setValidationMessage(std::nullopt);
        if (completion.kept)
            setResultPath(outcome.value().outputPath);
        if (completion.error)
            m_errors.raise(*completion.error);
    } else if (outcome.hasValue()) {
        setValidationMessage(passwordMessage(*outcome.value().passwordError));
        m_errors.clear();
    } else {
        setValidationMessage(std::nullopt);
        m_errors.raise(*processingFailure(outcome));
    }
    Q_EMIT changed();
}

void PDFPasswordState::setResultPath(const std::optional<QString> &path)
{
    if (!path && !m_resultPath)
        return;
    m_resultPath = path;
    Q_EMIT resultChanged();
}

std::optional<QString> PDFPasswordState::validationMessage() const
{
    if (!m_validationMessage)
        return std::nullopt;
    return m_validationMessage->errorDescription();
}

void PDFPasswordState::setValidationMessage(const std::optional<ProcessingError> &message)
{
    m_validationMessage = message;
    Q_EMIT changed();
}

#include "moc_PDFPasswordState.cpp"
