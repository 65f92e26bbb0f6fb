#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/models/ProcessedItem.h"
#include "core/services/processing/ProcessingError.h"
#include "features/recent/RecentItemsState.h"
#include "shared/components/ToolScreenError.h"

class FileThumbnailCache;
class ProcessingHistoryStore;
class QLabel;
class QPushButton;
class QScrollArea;
class RecentFileRow;
class QStackedLayout;
class QVBoxLayout;

// The processing history screen: the recorded result files, newest first, with a storage
// summary, category filters, selection mode, rename, delete, share, reveal, save to the photo
// library and hand-over to another tool. What it lists and does to the records is in
// RecentItemsState; this builds the widgets and pages from it.
class RecentItemsView final : public QWidget
{
    Q_OBJECT

public:
    // Builds the screen of a tool, which this screen shows on a page of its own.
    using OpenTool = std::function<QWidget *(const QString &toolID, QWidget *parent)>;

    // `openTool` builds the screens of the tools that results are handed to.
    RecentItemsView(ProcessingHistoryStore &history, OpenTool openTool, QWidget *parent = nullptr);
    ~RecentItemsView() override;

    RecentItemsState &state() { return *m_state; }

    // Asks for a new name, then renames.
    void startRenaming(const ProcessedItem &item);
    // Asks for confirmation, then deletes.
    void requestDeletion(const QList<ProcessedItem> &items);
    void openInTool(const ProcessedItem &item, const QString &toolID);
    // Shows a tool's screen over the list, which keeps its filter, selection and scroll
    // position behind it; closing is refused while the tool works.
    void showTool(const QString &toolID);
    void closeTool();
    // The back button: a screen the tool pushed goes first, then the tool.
    void leaveTool();
    QWidget *toolPage() const { return m_toolPage; }
    void openDetail(const ProcessedItem &item);
    void closeDetail();
    void showToast(const QString &message);
    const std::optional<QString> &toastMessage() const { return m_toastMessage; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    void clearError();
    const std::optional<QString> &activeQuickToolID() const { return m_activeQuickToolID; }
    QWidget *detailPage() const { return m_detail; }
    FileThumbnailCache *thumbnails() const { return m_thumbnails; }

Q_SIGNALS:
    void contentRebuilt();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Brings the list up to date row by row: rows of unchanged records stay.
    void refresh();
    void syncRows();
    RecentFileRow *makeRow(const ProcessedItem &item, bool selected);
    QWidget *buildSummary();
    static void discard(QWidget *widget);
    // Shows `page` over the list: a back button that calls `close`, above `content`.
    QPushButton *showPage(QWidget *page, QWidget *content, const QString &backName, const QString &backText,
        void (RecentItemsView::*leave)());
    void dropPage(QWidget *page);
    void share(const QStringList &paths, QWidget *anchor);
    void placeToast();
    QWidget *buildHeader();
    QWidget *buildChips();
    QWidget *buildSelectionBar();
    QWidget *buildEmptyFilterState();

    RecentItemsState *m_state = nullptr;
    OpenTool m_openTool;
    std::optional<QString> m_toastMessage;
    ToolScreenError m_error {this, QStringLiteral("recent-error"), m_state->errors()};
    std::optional<QString> m_activeQuickToolID;

    FileThumbnailCache *m_thumbnails;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_listPage = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_stack = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_summary = nullptr;
    QWidget *m_emptyView = nullptr;
    QHash<QString, RecentFileRow *> m_rows; // by file path
    QPointer<QWidget> m_detail;
    QPointer<QWidget> m_toolPage;
    QLabel *m_toast = nullptr;
};
