#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "shared/components/ToolScreenError.h"
#include "shared/pdf/PDFSplitPagePreviewModal.h"

class DocumentImportActionButton;
class MacFileImportInbox;
class MacFileImportInboxConsumer;
class PDFMergeSplitFileList;
class PDFSplitSelectionCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The merge-and-split screen: merge joins the listed PDFs in order; split cuts one PDF by the
// ranges typed or picked on its pages; the parts can be packed into one ZIP. The state and the
// runs live in `PDFMergeSplitModel`; the screen shows it and forwards the user's actions.
class PDFMergeSplitView final : public QWidget
{
    Q_OBJECT

public:
    static QString toolID() { return PDFMergeSplitModel::toolID(); }

    // Outputs go into `outputFolder` ("Processed Files" when empty).
    explicit PDFMergeSplitView(ProcessingHistoryStore &history, QWidget *parent = nullptr,
        MacFileImportInbox *inbox = nullptr, const QString &outputFolder = {}, PDFMergeSplitModel::Hooks hooks = {});
    ~PDFMergeSplitView() override;

    PDFMergeSplitModel &model() { return *m_model; }
    // The open page preview, or nothing.
    PDFSplitPagePreviewModal *preview() const { return m_preview; }
    ToolWaitHost *waitHost() const { return m_waitHost; }

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void pickFiles();
    void openRecentImport();
    void buildResultSection(QVBoxLayout *column, QWidget *content);
    void refresh();
    void refreshPreview();

    ProcessingHistoryStore &m_history;
    PDFMergeSplitModel *m_model;
    MacFileImportInboxConsumer *m_inbox = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QButtonGroup *m_modes = nullptr;
    DocumentImportActionButton *m_importButton = nullptr;
    PDFMergeSplitFileList *m_fileList = nullptr;
    PDFSplitSelectionCard *m_pages = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QWidget *m_resultSection = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    QLabel *m_rangeLines = nullptr;
    QPushButton *m_zipButton = nullptr;
    ProcessingResultCard *m_zipCard = nullptr;
    ToolScreenError m_error;
    QPointer<PDFSplitPagePreviewModal> m_preview;
};
