#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "shared/photoreview/HighResolutionPhoto.h"
#include "shared/photoreview/PaintedRowsAccessible.h"
#include "platform/photos/PhotoThumbnailCache.h"

class PhotoLibraryIndex;
class PhotoImageManager;

// The thumbnails of the screenshot grid: 160-pixel images asked of the image manager only for
// cells in view, cancelled when their cells leave it, and kept in a bounded cache.
class ScreenshotThumbnails final : public QObject
{
    Q_OBJECT

public:
    static constexpr int side = 160;

    ScreenshotThumbnails(PhotoLibraryIndex *index, PhotoImageManager &manager, QObject *parent = nullptr);

    // The image kept in the shared photo thumbnail cache, or a null one after asking for it.
    QImage image(const QString &id);
    // Cancels the pending requests of identifiers not in `wanted`.
    void keepOnly(const QSet<QString> &wanted);
    int requestCount() const { return m_requested; }
    int cancelCount() const { return m_cancelled; }
    int pendingCount() const { return int(m_pending.size()); }

signals:
    void loaded();

private:
    PhotoLibraryIndex *m_index;
    PhotoImageManager &m_manager;
    PhotoThumbnailCache m_cache;
    QHash<QString, std::int32_t> m_pending;
    // Asked for and not loaded: not asked for again.
    QSet<QString> m_unloadable;
    int m_requested = 0;
    int m_cancelled = 0;
};

// One month of screenshots as a grid of square cells or a list of rows, painted by this one
// widget: a cell's circle marks it, its magnifier opens the preview. Members missing from the
// rows get no cell. With the keyboard, the arrows move the current cell, Space marks it and
// Return opens its preview.
class ScreenshotMonthGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumCell = 104;
    static constexpr int spacing = 6;
    static constexpr int rowHeight = 62;
    static constexpr int magnifier = 28;

    struct Actions
    {
        std::function<void(const QString &id)> toggle;
        std::function<void(const QString &id)> preview;
    };

    ScreenshotMonthGrid(ScreenshotThumbnails &thumbnails, Actions actions, QWidget *parent = nullptr);
    ~ScreenshotMonthGrid() override;

    void setContent(std::vector<HighResolutionPhoto> rows, QSet<QString> selected, bool isGrid, bool isCompact);
    // Columns of at least 104 pixels that fit `width`, or 3 when compact.
    static int columns(int width, bool isCompact);
    int cellCount() const { return int(m_rows.size()); }
    QRect cellRect(int index) const;
    QRect magnifierRect(int index) const;
    // The cells meeting `area` (in this widget's coordinates).
    QSet<QString> idsIn(const QRect &area) const;
    // A cell's spoken name: dimensions, date, marked.
    QString accessibleCellName(int index) const;
    // The cell the keyboard acts on.
    int currentCell() const { return m_current; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override { return {560, heightForWidth(560)}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintCell(class QPainter &painter, int index);
    std::vector<PaintedRowsAccessible::Part> accessibleParts() const;
    void setCurrent(int index);

    ScreenshotThumbnails &m_thumbnails;
    Actions m_actions;
    std::vector<HighResolutionPhoto> m_rows;
    QSet<QString> m_selected;
    bool m_isGrid = true;
    bool m_isCompact = false;
    int m_current = 0;
};
