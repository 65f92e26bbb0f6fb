#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"

class LineLimitedLabel;
class MacFileImportInbox;
class MacFileImportInboxConsumer;
class PDFToImagesOptionsCard;
class PDFToImagesState;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QLabel;
class ToolSurfaceCard;
class ToolWaitHost;

// The PDF-to-images screen: one PDF in (picked, from the history, handed over or from the
// import inbox), JPG or PNG at 150 or 300 dpi, rendered off the GUI thread with progress and a
// cancel button. The one result (an image, or a ZIP of all pages) is recorded in the history
// and shown in the result card. The PDF is read where it lies. What the screen knows and does
// lives in PDFToImagesState; the view draws it.
class PDFToImagesView final : public QWidget
{
    Q_OBJECT

public:
    static QString toolID();

    explicit PDFToImagesView(
        ProcessingHistoryStore &history, QWidget *parent = nullptr, MacFileImportInbox *inbox = nullptr);
    ~PDFToImagesView() override;

    PDFToImagesState &state() const { return *m_state; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    void clearError();
    ToolWaitHost *waitHost() const { return m_waitHost; }

    // The width the screen asks for where the window centres it.
    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void pickPDF();
    void openRecentImport();
    void refresh();

    ProcessingHistoryStore &m_history;
    PDFToImagesState *m_state = nullptr;
    ToolScreenError m_error;

    MacFileImportInboxConsumer *m_inbox = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    ToolSurfaceCard *m_fileCard = nullptr;
    LineLimitedLabel *m_fileName = nullptr;
    QLabel *m_pageCountLabel = nullptr;
    PDFToImagesOptionsCard *m_options = nullptr;
    PrimaryToolActionButton *m_startButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
};
