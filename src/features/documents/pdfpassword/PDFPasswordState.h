#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfpassword/PDFPasswordMode.h"
#include "features/documents/pdfpassword/PDFPasswordRegistration.h"
#include "shared/components/PDFResultSummary.h"

class ProcessingHistoryStore;

// What the PDF password screen knows and does, without widgets: the chosen file (read where it
// lies, checked off the GUI thread), the mode, one protect or unlock run at a time, its result
// recorded in the history, and the inline message. A password is handed to one run and kept
// nowhere. GUI thread only.
class PDFPasswordState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(PDFPasswordRegistration::id);

    explicit PDFPasswordState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~PDFPasswordState() override;

    // Takes `path` as the new input once it has been read: a locked PDF switches to unlock; a
    // file without a password keeps the mode, and while unlocking the message says it has none.
    // An unreadable file fails and keeps the input.
    void importPDF(const QString &path);
    // A mode change clears the result and the message.
    void setMode(PDFPasswordMode mode);
    // One run with these texts; does nothing without an input or while a run is on. Empty or
    // mismatched passwords only set the message.
    void process(const QString &password, const QString &confirmation);
    // The fields were edited: the result and the message go.
    void clearOutcome();

    PDFPasswordMode mode() const { return m_mode; }
    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<PDFResultSummary> &inputSummary() const { return m_inputSummary; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    // The inline message (a password refused or missing, a file with none to remove), in the
    // language of the moment it is read.
    std::optional<QString> validationMessage() const;
    bool isProcessing() const { return m_isProcessing; }
    // The screen's error: a file not read, a failed run or a file the history refused. A run
    // that ends in a password message clears it.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }

Q_SIGNALS:
    // The mode, the message or the run's progress changed.
    void changed();
    // A new input was taken; the fields start empty.
    void inputChanged();
    // A run produced a file (the fields empty) or the result went.
    void resultChanged();

private:
    struct Inspection;
    struct RunOutcome;

    // Off the GUI thread.
    static Inspection inspect(const QString &path);
    static RunOutcome run(PDFPasswordMode mode, const QString &path, const QString &password);

    void applyImport(const QString &path, const Inspection &inspection);
    void finishRun(const ProcessingOutcome<RunOutcome> &outcome);
    void setResultPath(const std::optional<QString> &path);
    // A keyed message, looked up when read; none hides it.
    void setValidationMessage(const std::optional<ProcessingError> &message);

    ProcessingHistoryStore &m_history;
    PDFPasswordMode m_mode = PDFPasswordMode::protect;
    std::optional<QString> m_inputPath;
    std::optional<PDFResultSummary> m_inputSummary;
    std::optional<QString> m_resultPath;
    std::optional<ProcessingError> m_validationMessage;
    bool m_isProcessing = false;
    ErrorChannel m_errors {this};
};
