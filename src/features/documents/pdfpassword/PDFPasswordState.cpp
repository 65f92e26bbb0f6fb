#include "features/documents/pdfpassword/PDFPasswordState.h"

#include <QFile>
#include <QFileInfo>

#include "core/localization/AppLocalization.h"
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

// How one run ended: the new file, or what went wrong.
struct PDFPasswordState::RunOutcome
{
    std::optional<QString> outputPath;
    std::optional<PDFPasswordError> passwordError;
    std::optional<ProcessingError> error;
};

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
    RunOutcome outcome;
    try {
        const PDFPasswordService service(FileExportService::live());
        outcome.outputPath
            = mode == PDFPasswordMode::unlock ? service.unlock(path, password) : service.protect(path, password);
    } catch (const PDFPasswordError &error) {
        outcome.passwordError = error;
    } catch (...) {
        outcome.error = ProcessingError::from(std::current_exception());
    }
    return outcome;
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
        Q_EMIT failed(ProcessingError::unreadableFile(path));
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
        setValidationMessage(PDFPasswordError(PDFPasswordError::Kind::notProtected).errorDescription());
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
        setValidationMessage(AppLocalization::string(QStringLiteral("pdf-password.empty")));
        return;
    }
    if (m_mode == PDFPasswordMode::protect && PDFPasswordService::trimmedPassword(confirmation) != trimmed) {
        setValidationMessage(AppLocalization::string(QStringLiteral("pdf-password.mismatch")));
        return;
    }

    m_isProcessing = true;
    Q_EMIT changed();
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    // `run` reports its own failures; one it could not catch leaves an empty run.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [mode = m_mode, path = *m_inputPath, trimmed] { return run(mode, path, trimmed); },
        [this](const ProcessingOutcome<RunOutcome> &outcome) { finishRun(outcome.valueOr({})); }, options);
}

void PDFPasswordState::finishRun(const RunOutcome &outcome)
{
    RunOutcome result = outcome;
    std::optional<ProcessingError> recordError;
    if (result.outputPath) {
        recordError
            = RunCompletion::complete(m_history, {*result.outputPath}, toolID, RefusedRecordPolicy::keepAndSay).error;
    } else if (!result.passwordError && !result.error) {
        result.error = ProcessingError(ProcessingError::Kind::unableToWrite);
    }

    m_isProcessing = false;
    if (result.outputPath) {
        setValidationMessage(std::nullopt);
        setResultPath(result.outputPath);
        if (recordError)
            Q_EMIT failed(*recordError);
    } else if (result.passwordError) {
        setValidationMessage(result.passwordError->errorDescription());
        Q_EMIT errorCleared();
    } else {
        setValidationMessage(std::nullopt);
        Q_EMIT failed(*result.error);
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

void PDFPasswordState::setValidationMessage(const std::optional<QString> &message)
{
    m_validationMessage = message;
    Q_EMIT changed();
}

#include "moc_PDFPasswordState.cpp"
