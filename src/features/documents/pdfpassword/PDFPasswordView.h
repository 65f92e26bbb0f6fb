#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfpassword/PDFPasswordRegistration.h"
#include "shared/components/ToolScreenError.h"

class MacFileImportInboxConsumer;
class PDFPasswordFields;
class PDFPasswordFileCard;
class PDFPasswordState;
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
// What the screen knows and does lives in PDFPasswordState; the view draws it.
class PDFPasswordView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(PDFPasswordRegistration::id);

    explicit PDFPasswordView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~PDFPasswordView() override;

    PDFPasswordState &state() const { return *m_state; }
    // One run with the texts of the fields.
    void processAsync();

    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    // A comfortable column for a form; hosts that centre a screen give it this width.
    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildModePicker(QWidget *parent);
    void rebuildFileCard();
    void rebuildResultCard();
    void showFileDialog();
    void showRecentImport();
    void refresh();

    ProcessingHistoryStore &m_history;
    PDFPasswordState *m_state = nullptr;
    ToolScreenError m_error;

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
