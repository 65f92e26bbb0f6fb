#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

#include "shared/photolibrary/PhotoQualityCandidate.h"
#include "shared/photoreview/PaintedRowsAccessible.h"
#include "platform/photos/PhotoThumbnailCache.h"

class PhotoLibraryIndex;

// The 160-pixel thumbnails of a review list, loaded on first request (when a row is painted);
// `loaded` tells which one arrived. Without an index none loads.
class ReviewThumbnailCache final : public QObject
{
    Q_OBJECT

public:
    explicit ReviewThumbnailCache(PhotoLibraryIndex *index, QObject *parent = nullptr);

    // The loaded thumbnail (kept in the shared photo thumbnail cache), or a null image after
    // starting its load; one that does not load is not asked for again.
    QImage thumbnail(const QString &id);
    int requestCount() const { return m_requestCount; }

signals:
    void loaded(const QString &id);

private:
    PhotoLibraryIndex *m_index;
    PhotoThumbnailCache m_cache;
    QSet<QString> m_pending;
    QSet<QString> m_unloadable;
    int m_requestCount = 0;
};

// The shown candidates with their selection; thumbnails are asked for only when a row is
// painted, so only rows in view load theirs.
class QualityCandidateListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { selectedRole = Qt::UserRole + 1 };

    // Without an index no thumbnail loads.
    explicit QualityCandidateListModel(PhotoLibraryIndex *index, QObject *parent = nullptr);

    void setRows(std::vector<PhotoQualityCandidate> rows, const QSet<QString> &selected);
    const PhotoQualityCandidate &candidate(int row) const { return m_rows[std::size_t(row)]; }
    bool isSelected(int row) const { return m_selected.contains(candidate(row).assetID); }
    // The loaded thumbnail, or a null image after starting its load.
    QImage thumbnail(int row);
    int thumbnailRequestCount() const { return m_thumbnails->requestCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    ReviewThumbnailCache *m_thumbnails;
    std::vector<PhotoQualityCandidate> m_rows;
    QSet<QString> m_selected;
};

// Paints each row as the quality row does and turns a click into a preview or a toggle; on the
// current row Space toggles and Enter previews.
class QualityCandidateDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowPitch = 78; // the row and the 12 points to the next

    QualityCandidateDelegate(QualityCandidateListModel &model, std::function<void(int row)> preview,
        std::function<void(int row)> toggle, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

    static QRect rowRect(const QRect &item);
    void preview(int row) const;
    void toggle(int row) const;

private:
    QualityCandidateListModel &m_model;
    std::function<void(int)> m_preview;
    std::function<void(int)> m_toggle;
};

// The list inside the scrolling page: as tall as its rows, never scrolling itself; the arrow keys
// move the current row and scroll the page to it. Assistive technology sees the two parts of
// each row in view, as the quality row's buttons.
class QualityCandidateListView final : public QListView
{
    Q_OBJECT

public:
    explicit QualityCandidateListView(QWidget *parent = nullptr);
    ~QualityCandidateListView() override;
    void fitRows(int rows);
    void setModel(QAbstractItemModel *model) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    std::vector<PaintedRowsAccessible::Part> accessibleParts() const;

    QList<QMetaObject::Connection> m_modelWatch;
};
