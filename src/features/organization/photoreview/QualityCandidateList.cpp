/*
 * Shows the review candidates as a list whose rows are painted, not built from widgets. The model
 * holds the rows and the marked identifiers, the delegate paints each row and turns a left click
 * into a preview or toggle call, and the view is made as tall as its rows. Painting asks the model
 * for a thumbnail, which the cache returns or requests; when the image arrives, its signal makes
 * the model report the row as changed, and the next paint finds it.
 */
#include "features/organization/photoreview/QualityCandidateList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "features/organization/photoreview/QualitySelectableRow.h"
#include "platform/photos/PhotoImageManager.h"
#include "platform/photos/PhotoLibraryIndex.h"

ReviewThumbnailCache::ReviewThumbnailCache(PhotoLibraryIndex *index, QObject *parent)
    : QObject(parent)
    , m_index(index)
{ }

QImage ReviewThumbnailCache::thumbnail(const QString &id)
{
    if (const auto found = m_thumbnails.constFind(id); found != m_thumbnails.constEnd())
        return *found;
    // Painting calls this often, so an identifier is requested once. It stays noted even when no
    // path was found.
    if (m_requested.contains(id))
        return {};
    m_requested.insert(id);
    const QString path = m_index ? m_index->resolve(id) : QString();
    if (path.isEmpty())
        return {};
    QPointer<ReviewThumbnailCache> self(this);
    PhotoImageManager::standard().requestImage(path, QSize(160, 160), [self, id](const QImage &image, const QVariantMap &info) {
        // Degraded and null images are passed over, so only a final one is stored and announced.
        if (!self || PhotoImageManager::isDegraded(info) || image.isNull())
            return;
        self->m_thumbnails.insert(id, image);
        emit self->loaded(id);
    });
    return {};
}

QualityCandidateListModel::QualityCandidateListModel(PhotoLibraryIndex *index, QObject *parent)
    : QAbstractListModel(parent)
    , m_thumbnails(new ReviewThumbnailCache(index, this))
{
    connect(m_thumbnails, &ReviewThumbnailCache::loaded, this, [this](const QString &id) {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].assetID == id)
                emit dataChanged(this->index(int(i)), this->index(int(i)));
    });
}

void QualityCandidateListModel::setRows(std::vector<PhotoQualityCandidate> rows, const QSet<QString> &selected)
{
    // The sizes are compared first because std::equal, given no end for m_rows, would read past it
    // if rows were longer.
    const bool sameRows = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
            [](const PhotoQualityCandidate &a, const PhotoQualityCandidate &b) { return a.assetID == b.assetID; });
    // Set before either signal below, so a view that repaints on it sees the new marks.
    m_selected = selected;
    // With the same identifiers in the same order the held rows stay and are only repainted, which
    // spares the view a reset. Going from a, b, c to a, c resets the model.
    if (sameRows) {
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QImage QualityCandidateListModel::thumbnail(int row)
{
    return m_thumbnails->thumbnail(candidate(row).assetID);
}

int QualityCandidateListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QualityCandidateListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PhotoQualityCandidate &row = candidate(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QualitySelectableRow::selectName(row, isSelected(index.row()), false);
    case Qt::AccessibleDescriptionRole:
        return QualitySelectableRow::previewName();
    case selectedRole:
        return isSelected(index.row());
    default:
        return {};
    }
}

// The model is held by reference and must outlive the delegate.
QualityCandidateDelegate::QualityCandidateDelegate(QualityCandidateListModel &model,
    std::function<void(int row)> preview, std::function<void(int row)> toggle, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_preview(std::move(preview))
    , m_toggle(std::move(toggle))
{ }

QRect QualityCandidateDelegate::rowRect(const QRect &item)
{
    // Painting and hit testing share this rectangle, so any space that rowPitch leaves below it is
    // not painted and takes no click.
    return QRect(item.left(), item.top(), item.width(), QualitySelectableRow::height);
}

void QualityCandidateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    QualitySelectableRow::paint(*painter, rowRect(option.rect), m_model.candidate(row), m_model.isSelected(row), false,
        m_model.thumbnail(row), ratio);
}

QSize QualityCandidateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), rowPitch };
}

bool QualityCandidateDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QRect row = rowRect(option.rect);
    const QPoint at = mouse->position().toPoint();
    // The preview area is tested first and wins any overlap. A hit returns true even without a
    // callback, so the event counts as handled.
    if (QualitySelectableRow::previewRect(row).contains(at)) {
        if (m_preview)
            m_preview(index.row());
        return true;
    }
    if (QualitySelectableRow::selectRect(row).contains(at)) {
        if (m_toggle)
            m_toggle(index.row());
        return true;
    }
    return false;
}

QualityCandidateListView::QualityCandidateListView(QWidget *parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("blur-review-list"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Marks live in the model's own set, so the view's selection is switched off.
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
}

void QualityCandidateListView::fitRows(int rows)
{
    // Three rows give three pitches, and a negative count gives zero. The scroll bars are off, so
    // call this whenever the number of rows changes, or rows beyond the height are cut off.
    setFixedHeight(std::max(rows, 0) * QualityCandidateDelegate::rowPitch);
}

#include "moc_QualityCandidateList.cpp"
