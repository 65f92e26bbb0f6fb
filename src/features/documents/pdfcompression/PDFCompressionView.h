#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfcompression/PDFCompressionState.h"
#include "shared/components/ToolScreenError.h"

class MacFileImportInbox;
class MacFileImportInboxConsumer;
class MacResultQuickLookSheet;
class PDFCompressionOptionsCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The PDF compression screen: one PDF in, read where it lies; a level chosen directly or by
// preset; the compression run off the GUI thread with page progress and a cancel; the output
// recorded in the processing history and shown with its sizes before and after. What the screen
// knows and does lives in PDFCompressionState; the view draws it.
class PDFCompressionView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = PDFCompressionState::toolID;

    explicit PDFCompressionView(
        ProcessingHistoryStore &history, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    ~PDFCompressionView() override;

    PDFCompressionState &state() const { return *m_state; }
    // The file picker, the import-from-history sheet and the compressed file's preview.
    void showImporter();
    void showRecentImport();
    void showPreview();

    const std::optional<ProcessingError> &error() const { return m_error.error(); }

    PDFCompressionOptionsCard *optionsCard() const { return m_options; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    // Null while no result is shown.
    ProcessingResultCard *resultCard() const;
    ProcessingErrorView *errorView() const;
    QString pageProgressText() const;

Q_SIGNALS:
    void errorChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildFileCard(QWidget *parent);
    QWidget *buildLossyNotice(QWidget *parent);
    QWidget *buildProgressCard(QWidget *parent);
    void rebuildResultSection();
    void consumeHandoff();
    void revealResult();
    void refresh();

    ProcessingHistoryStore &m_history;
    PDFCompressionState *m_state = nullptr;
    MacFileImportInboxConsumer *m_inboxConsumer = nullptr;

    ToolScreenError m_error {this, QStringLiteral("pdf-compression-error"), m_state->errors()};

    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PrimaryToolActionButton *m_importButton = nullptr;
    QWidget *m_inputSection = nullptr;
    QLabel *m_fileName = nullptr;
    QLabel *m_fileSize = nullptr;
    QWidget *m_singleFileNotice = nullptr;
    QLabel *m_singleFileText = nullptr;
    PDFCompressionOptionsCard *m_options = nullptr;
    QWidget *m_progressCard = nullptr;
    QLabel *m_pageProgress = nullptr;
    QProgressBar *m_progressBar = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<QWidget> m_resultSection;
    QPointer<ProcessingResultCard> m_resultCard;
    QPointer<MacResultQuickLookSheet> m_preview;
};
