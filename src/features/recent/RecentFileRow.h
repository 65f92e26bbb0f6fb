#pragma once

#include <QWidget>

#include <functional>

#include "core/models/ProcessedItem.h"

class FileThumbnailCache;
class QHBoxLayout;
class QMenu;
class QToolButton;

// One stored result in the history list: thumbnail, tool title, file name and a line with size
// and date, with reveal, share and more buttons (or a check circle in selection mode). The row
// changes nothing itself except the clipboard; the screen passes in every other action.
class RecentFileRow final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> toggleSelection;
        std::function<void()> onRename;
        std::function<void()> onSaveToPhotos;
        std::function<void()> onCopied;
        std::function<void()> remove;
        std::function<void(const QString &toolID)> onOpenInTool;
        std::function<void()> onOpenDetail;
        std::function<void(const QStringList &paths, QWidget *anchor)> onShare;
    };

    // `fileSize` is the size to show (the screen reads it through the history store).
    RecentFileRow(const ProcessedItem &item, qint64 fileSize, bool isSelecting, bool isSelected, Actions actions,
        FileThumbnailCache *thumbnails, QWidget *parent = nullptr);

    const ProcessedItem &item() const { return m_item; }
    // Switches between the action buttons and the check circle, in place.
    void setSelectionState(bool isSelecting, bool isSelected);
    // The more menu, which is also the context menu; built anew on each call.
    QMenu *buildMenu(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void activate();
    void buildTrailing();
    QToolButton *roundButton(QWidget *parent, const QString &objectName, const QString &symbol, const QColor &color,
        const QColor &fill, const QString &accessibleName);

    ProcessedItem m_item;
    bool m_isSelecting;
    bool m_isSelected;
    Actions m_actions;
    QHBoxLayout *m_layout = nullptr;
    QWidget *m_trailing = nullptr;
};
