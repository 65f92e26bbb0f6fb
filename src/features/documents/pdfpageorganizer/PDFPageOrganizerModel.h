#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/documents/pdfpageorganizer/DeletedPDFPage.h"
#include "features/documents/pdfpageorganizer/OrganizerViewMode.h"
#include "features/documents/pdfpageorganizer/PDFPageItem.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerRegistration.h"
#include "shared/pdf/PDFPageScreen.h"
#include "platform/ui/HapticFeedback.h"

class ProcessingHistoryStore;

// The state and operations of the page organizer, without widgets: one PDF, copied into the
// screen's private folder, as an ordered list of page items that are selected, rotated,
// duplicated, deleted (one step of undo) and moved, then exported as a new PDF. Copies,
// exports, thumbnails and the preview leave the GUI thread; results come back through
// `changed`. GUI thread only.
class PDFPageOrganizerModel final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // On the render worker, before a thumbnail run draws its first page.
        std::function<void()> beforeThumbnails;
    };

    static QString toolID() { return QString::fromLatin1(PDFPageOrganizerRegistration::id); }

    // Outputs go into `outputFolder` ("Processed Files" when empty). `history` must outlive
    // every export this model starts.
    explicit PDFPageOrganizerModel(
        ProcessingHistoryStore &history, const QString &outputFolder = {}, Hooks hooks = {}, QObject *parent = nullptr);
    ~PDFPageOrganizerModel() override;

    const QString &inputPath() const { return m_inputPath; }
    const QString &inputName() const { return m_inputName; }
    const QList<PDFPageItem> &items() const { return m_items; }
    const QSet<QUuid> &selectedPageIds() const { return m_selected; }
    bool isSelected(const QUuid &id) const { return m_selected.contains(id); }
    const QList<DeletedPDFPage> &recentlyDeletedPages() const { return m_deleted; }
    qint64 originalPageCount() const { return m_originalPageCount; }
    OrganizerViewMode viewMode() const { return m_viewMode; }
    void setViewMode(OrganizerViewMode mode);
    const QString &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool isImporting() const { return m_screen.isImporting(); }
    bool isProcessing() const { return m_processing; }
    const std::optional<PDFPageItem> &previewItem() const { return m_previewItem; }
    const HapticFeedback &haptics() const { return m_haptics; }
    // The folder holding the working copy; gone with the model once no export holds it.
    QString scratchFolder() const { return m_screen.scratchFolder(); }
    // Deleting the selection would leave no page.
    bool keepsNoPage() const { return !m_items.isEmpty() && m_selected.size() >= m_items.size(); }

    // Copies `path` off the GUI thread and loads it; the earlier work stays when it fails.
    bool importPDF(const QString &path);
    // Files handed over or delivered: the first one is imported.
    bool deliverFiles(const QStringList &paths);
    void importerCancelled();
    void importerFailed();
    void dismissError();

    void rotateAllPages();
    void rotateSelectedPages();
    void duplicateSelectedPages();
    void deleteSelectedPages();
    // The one deletion routine; refused (no change) when it would leave no page.
    void deletePages(const QList<int> &positions);
    void undoDeletion();

    void selectAll();
    void selectOdd();
    void selectEven();
    void invertSelection();
    void clearSelection();
    void toggleSelection(const QUuid &id);

    void rotatePage(int position);
    void moveUp(int position);
    void moveDown(int position);
    // Moves the rows at `positions` before `destination`, counted before the move.
    void movePages(const QList<int> &positions, int destination);

    void setPreviewItem(const std::optional<PDFPageItem> &item);
    // Draws the source page of `item` at 600 x 800 points on the render worker;
    // `previewRendered` brings it (a null image when the page does not draw).
    void renderPreview(const PDFPageItem &item);

    void setDevicePixelRatio(double ratio) { m_screen.setDevicePixelRatio(ratio); }
    // The cached picture of source page `index`; null when there is none.
    QImage cachedThumbnail(qint64 index) const;
    // Original page `index` is too large to draw: it shows no thumbnail, and says so.
    bool thumbnailTooLarge(qint64 index) const;
    int thumbnailCount() const { return m_screen.thumbnails().count(); }
    // The bytes of the cached pictures, and the most they may take.
    qint64 thumbnailBytes() const { return m_screen.thumbnails().bytes(); }
    qint64 thumbnailBudgetBytes() const { return m_screen.thumbnails().budgetBytes(); }
    // The source pages a view shows, the most wanted first: their missing pictures are drawn
    // next, within the budget.
    void showThumbnails(const QList<qint64> &pages);

    // False without an input or while an export runs.
    bool exportAsync();

Q_SIGNALS:
    void changed();
    void imported();
    void exported();
    // A thumbnail run ended; `kept` is false when the input changed meanwhile.
    void thumbnailsFinished(bool kept);
    void previewRendered(const QUuid &id, const QImage &image);

private:
    void applyImport(const PDFPageScreen::Imported &loaded);
    void itemsChanged();
    void selectPositions(int first, int step);
    void swap(int position, int other);

    ProcessingHistoryStore &m_history;
    QString m_outputFolder;
    Hooks m_hooks;
    PDFPageScreen m_screen;

    QString m_inputPath;
    QString m_inputName;
    QList<PDFPageItem> m_items;
    QSet<QUuid> m_selected;
    QList<DeletedPDFPage> m_deleted;
    qint64 m_originalPageCount = 0;
    OrganizerViewMode m_viewMode = OrganizerViewMode::grid;
    QString m_resultPath;
    std::optional<ProcessingError> m_error;
    std::optional<PDFPageItem> m_previewItem;
    bool m_processing = false;
    HapticFeedback m_haptics;
};
