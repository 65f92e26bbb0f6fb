#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfpassword/PDFPasswordMode.h"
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
    static inline const QString toolID = QStringLiteral("pdf-password");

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
    const std::optional<QString> &validationMessage() const { return m_validationMessage; }
    bool isProcessing() const { return m_isProcessing; }

Q_SIGNALS:
    // The mode, the message or the run's progress changed.
    void changed();
    // A new input was taken; the fields start empty.
    void inputChanged();
    // A run produced a file (the fields empty) or the result went.
    void resultChanged();
    void failed(const ProcessingError &error);
    // A run ended in a password message; an earlier error no longer stands.
    void errorCleared();

private:
    struct Inspection;
    struct RunOutcome;

    // Off the GUI thread.
    static Inspection inspect(const QString &path);
    static RunOutcome run(PDFPasswordMode mode, const QString &path, const QString &password);

    void applyImport(const QString &path, const Inspection &inspection);
    void finishRun(const ProcessingOutcome<RunOutcome> &outcome);
    void setResultPath(const std::optional<QString> &path);
    void setValidationMessage(const std::optional<QString> &message);

    ProcessingHistoryStore &m_history;
    PDFPasswordMode m_mode = PDFPasswordMode::protect;
    std::optional<QString> m_inputPath;
    std::optional<PDFResultSummary> m_inputSummary;
    std::optional<QString> m_resultPath;
    std::optional<QString> m_validationMessage;
    bool m_isProcessing = false;
};
