#pragma once

#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

#include "shared/photolibrary/AlbumSceneAsset.h"
#include "shared/photoreview/PaintedRowsAccessible.h"

class ReviewThumbnailCache;

// The rows of a scene's items, painted: the thumbnail (a preview button) and a wide select area
// with the status badge, the date and, for videos, the duration and size. Every item has its
// row; only the rows in view are painted, and only their thumbnails load. The arrow keys move
// the focused row, Space toggles it and Enter previews it; assistive technology sees the two
// parts of each row in view.
class SceneAssetList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 66;
    static constexpr int rowSpacing = 12;

    SceneAssetList(ReviewThumbnailCache &thumbnails, std::function<void(int row)> preview,
        std::function<void(int row)> toggle, QWidget *parent = nullptr);
    ~SceneAssetList() override;

    void setAssets(std::vector<AlbumSceneAsset> assets, QSet<QString> selected);
    int rowCount() const { return int(m_assets.size()); }
    QRect rowRect(int row) const;
    // The rows painted by the last paint.
    int paintedRowCount() const { return m_paintedRows; }
    int focusedRow() const { return m_focused; }

    // The row's texts.
    static QString dateText(const std::optional<QDateTime> &creationDate);
    static QString durationText(double seconds);
    // Empty for photos.
    static QString videoLine(const AlbumSceneAsset &asset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Moves the keyboard focus; a move by key also scrolls the page to it.
    void setFocusedRow(int row, bool reveal);
    std::vector<PaintedRowsAccessible::Part> accessibleParts() const;

    ReviewThumbnailCache &m_thumbnails;
    std::function<void(int)> m_preview;
    std::function<void(int)> m_toggle;
    std::vector<AlbumSceneAsset> m_assets;
    QSet<QString> m_selected;
    int m_paintedRows = 0;
    int m_focused = 0;
};
