#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/models/ProcessedItem.h"
#include "core/services/ProcessingError.h"
#include "features/recent/RecentStorageBreakdown.h"

class FileThumbnailCache;
class ProcessingErrorView;
class ProcessingHistoryStore;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// The processing history screen: the recorded result files, newest first, with a storage
// summary, category filters, selection mode, rename, delete, share, reveal, save to the photo
// library and hand-over to another tool. Records whose file is gone are never listed.
class RecentItemsView final : public QWidget
{
    Q_OBJECT

public:
    using OpenTool = std::function<void(const QString &toolID)>;

    // `openTool` shows a tool's screen (the window's navigation).
    RecentItemsView(ProcessingHistoryStore &history, OpenTool openTool, QWidget *parent = nullptr);
    ~RecentItemsView() override;

    // Derived lists, recomputed on every call.
    QList<ProcessedItem> availableItems() const;
    QList<ProcessedItem> filteredItems() const;
    QList<ProcessedItem> selectedItems() const;
    QList<ProcessedItem> selectedMediaItems() const;
    RecentStorageBreakdown::Sizes storageSizes() const;

    ProcessedFileCategory selectedFilter() const { return m_filter; }
    void setSelectedFilter(ProcessedFileCategory filter);
    bool isSelecting() const { return m_isSelecting; }
    void setSelecting(bool selecting);
    const QSet<QString> &selectedFilePaths() const { return m_selected; }
    void toggleSelection(const ProcessedItem &item);

    void startRenaming(const ProcessedItem &item);
    void applyRename(const ProcessedItem &item, const QString &newName);
    void requestDeletion(const QList<ProcessedItem> &items);
    void deletePendingItems();
    void openInTool(const ProcessedItem &item, const QString &toolID);
    void openDetail(const ProcessedItem &item);
    void closeDetail();
    // Copies images and videos into the photo library off the GUI thread; reports in a toast.
    void saveToPhotos(const QList<ProcessedItem> &items);

    void showToast(const QString &message);
    const std::optional<QString> &toastMessage() const { return m_toastMessage; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    void clearError();
    const std::optional<QString> &activeQuickToolID() const { return m_activeQuickToolID; }
    QWidget *detailPage() const { return m_detail; }
    FileThumbnailCache *thumbnails() const { return m_thumbnails; }

Q_SIGNALS:
    void photosSaveFinished(int saved, int failed);
    void contentRebuilt();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void rebuild();
    void setError(const ProcessingError &error);
    void share(const QStringList &paths, QWidget *anchor);
    void placeToast();
    QWidget *buildHeader();
    QWidget *buildChips();
    QWidget *buildSelectionBar();
    QWidget *buildEmptyFilterState();
    qint64 sizeOf(const ProcessedItem &item) const;

    ProcessingHistoryStore &m_history;
    OpenTool m_openTool;
    QList<ProcessedItem> m_items; // every record, newest first, as last read
    bool m_isSelecting = false;
    QSet<QString> m_selected;
    QSet<QString> m_pendingDeletion;
    ProcessedFileCategory m_filter = ProcessedFileCategory::all;
    std::optional<QString> m_toastMessage;
    std::optional<ProcessingError> m_error;
    std::optional<QString> m_activeQuickToolID;

    FileThumbnailCache *m_thumbnails;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_listPage = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_detail;
    QLabel *m_toast = nullptr;
    QPointer<ProcessingErrorView> m_errorView;
    bool m_rebuildQueued = false;
};
