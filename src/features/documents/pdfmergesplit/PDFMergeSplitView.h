#pragma once

#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "shared/components/ToolScreenError.h"
#include "shared/pdf/PDFPagePreviewHost.h"

class MacFileImportInbox;
class PDFMergeSplitFileList;
class PDFPageScreenImport;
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

    PDFMergeSplitModel &model() { return *m_model; }
    // The open page preview, or nothing.
    PDFSplitPagePreviewModal *preview() const { return m_preview.modal(); }
    ToolWaitHost *waitHost() const { return m_waitHost; }

    QSize sizeHint() const override { return {820, 900}; }

private:
    void buildResultSection(QVBoxLayout *column, QWidget *content);
    void refresh();
    void refreshPreview();

    PDFMergeSplitModel *m_model;
    ToolWaitHost *m_waitHost = nullptr;
    QScrollArea *m_scroll = nullptr;
    QButtonGroup *m_modes = nullptr;
    PDFPageScreenImport *m_import = nullptr;
    PDFMergeSplitFileList *m_fileList = nullptr;
    PDFSplitSelectionCard *m_pages = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QWidget *m_resultSection = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    QLabel *m_rangeLines = nullptr;
    QPushButton *m_zipButton = nullptr;
    ProcessingResultCard *m_zipCard = nullptr;
    ToolScreenError m_error;
    PDFPagePreviewHost m_preview;
};
