#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfpassword/PDFPasswordMode.h"
#include "shared/components/PDFResultSummary.h"
#include "shared/components/ToolScreenError.h"

class MacFileImportInboxConsumer;
class PDFPasswordFields;
class PDFPasswordFileCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The screen of the "pdf-password" tool: puts an open password on a PDF or removes the one
// the user knows. The chosen file is read where it lies and never changed; the new file goes
// to the export folder, is recorded in the history and shown in the result card. Passwords
// live only in the two fields and are handed to one run; they are never logged or stored.
class PDFPasswordView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QStringLiteral("pdf-password");

    explicit PDFPasswordView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~PDFPasswordView() override;

    // Takes `path` as the new input once it has been read: a locked PDF switches to unlock,
    // any other file to protect. An unreadable file shows an error and keeps the input.
    void importPDF(const QString &path);
    // One run with the current fields; does nothing without an input or while a run is on.
    void processAsync();

    void setMode(PDFPasswordMode mode);
    PDFPasswordMode mode() const { return m_mode; }

    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<QString> &validationMessage() const { return m_validationMessage; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    bool isProcessing() const { return m_isProcessing; }

    // A comfortable column for a form; hosts that centre a screen give it this width.
    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Inspection;
    struct RunOutcome;

    // Off the GUI thread.
    static Inspection inspect(const QString &path);
    static RunOutcome run(PDFPasswordMode mode, const QString &path, const QString &password);

    QWidget *buildModePicker(QWidget *parent);
    void applyImport(const QString &path, const Inspection &inspection);
    void finishRun(const RunOutcome &outcome);
    void showFileDialog();
    void showRecentImport();
    void clearOutcome();
    void setValidationMessage(const std::optional<QString> &message);
    void setResultPath(const std::optional<QString> &path);
    void setError(const ProcessingError &error);
    void clearError();
    void refreshActionButtons();

    ProcessingHistoryStore &m_history;
    PDFPasswordMode m_mode = PDFPasswordMode::protect;
    std::optional<QString> m_inputPath;
    std::optional<QString> m_resultPath;
    std::optional<QString> m_validationMessage;
    ToolScreenError m_error {this, QStringLiteral("pdf-password-error")};
    bool m_isProcessing = false;

    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_protectSegment = nullptr;
    QAbstractButton *m_unlockSegment = nullptr;
    QVBoxLayout *m_importLayout = nullptr;
    PrimaryToolActionButton *m_importButton = nullptr;
    QWidget *m_loadedSection = nullptr;
    QVBoxLayout *m_fileLayout = nullptr;
    PDFPasswordFileCard *m_fileCard = nullptr;
    PDFPasswordFields *m_fields = nullptr;
    QLabel *m_validationLabel = nullptr;
    QVBoxLayout *m_actionLayout = nullptr;
    PrimaryToolActionButton *m_actionButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    MacFileImportInboxConsumer *m_inbox = nullptr;
};
