#pragma once

#include <QWidget>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/components/ToolScreenError.h"
#include "shared/pdf/PDFPagePreviewHost.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"

class LineLimitedLabel;
class MacFileImportInbox;
class PDFOrganizerPageListModel;
class PDFOrganizerPageView;
class PDFPageScreenImport;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QButtonGroup;
class QLabel;
class QPushButton;
class ToolSurfaceCard;
class ToolWaitHost;

// The page organizer screen: one PDF as pages in a grid or a list, selected by taps and quick
// choices, rotated, duplicated, deleted with one undo and moved, then exported as a new PDF.
// The state and operations live in `PDFPageOrganizerModel`; the screen shows them.
class PDFPageOrganizerView final : public QWidget
{
    Q_OBJECT

public:
    static QString toolID() { return PDFPageOrganizerModel::toolID(); }

    // Outputs go into `outputFolder` ("Processed Files" when empty).
    explicit PDFPageOrganizerView(ProcessingHistoryStore &history, QWidget *parent = nullptr,
        MacFileImportInbox *inbox = nullptr, const QString &outputFolder = {}, PDFPageOrganizerModel::Hooks hooks = {});

    PDFPageOrganizerModel &model() { return *m_model; }
    PDFOrganizerPageView *gridView() const { return m_grid; }
    PDFOrganizerPageView *listView() const { return m_list; }
    PDFOrganizerPageListModel *pages() const { return m_pages; }
    PDFSplitPagePreviewModal *preview() const { return m_preview.modal(); }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

    QSize sizeHint() const override { return {900, 900}; }

private:
    QWidget *buildPagesCard(QWidget *content);
    void refresh();
    void refreshPreview();

    PDFPageOrganizerModel *m_model;
    PDFOrganizerPageListModel *m_pages = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PDFPageScreenImport *m_import = nullptr;
    ToolSurfaceCard *m_fileCard = nullptr;
    LineLimitedLabel *m_fileName = nullptr;
    QWidget *m_pagesCard = nullptr;
    QButtonGroup *m_modes = nullptr;
    QPushButton *m_editButton = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_selectedCount = nullptr;
    QPushButton *m_clearSelection = nullptr;
    QPushButton *m_rotateAll = nullptr;
    QPushButton *m_rotateSelected = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_keepHint = nullptr;
    QPushButton *m_undo = nullptr;
    PDFOrganizerPageView *m_grid = nullptr;
    PDFOrganizerPageView *m_list = nullptr;
    PrimaryToolActionButton *m_exportButton = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    bool m_editing = false;
    ToolScreenError m_error;
    PDFPagePreviewHost m_preview;
};
