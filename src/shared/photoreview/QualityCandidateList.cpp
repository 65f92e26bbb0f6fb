/*
 * Shows candidate photos as painted rows: the model holds the rows and the selected identifiers,
 * the delegate paints a row and turns input into callbacks, and the view adds keyboard handling
 * and accessible parts. Painting drives loading: the delegate asks the model for a thumbnail, the
 * model asks its cache, and a later `loaded` comes back as `dataChanged`, which repaints the row.
 * Neither delegate nor view changes the selection; they report a row number, and the new selection
 * has to arrive through `setRows`. Painting, clicks and accessible parts take their rectangles
 * from the same helpers, so they agree on where a button is.
 */
#include "shared/photoreview/QualityCandidateList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <utility>

#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/photos/PhotoImageManager.h"
#include "platform/photos/PhotoLibraryIndex.h"

ReviewThumbnailCache::ReviewThumbnailCache(PhotoLibraryIndex *index, QObject *parent)
    : QObject(parent)
    , m_index(index)
{ }

// Runs on each paint of a row, so repeated calls must not pile up requests: the cache is tried
// first, then the two sets that hold an identifier back, and a request starts last. A successful
// load leaves the identifier in neither set, so an image the cache no longer holds is requested
// again.
QImage ReviewThumbnailCache::thumbnail(const QString &id)
{
    const QSize size(160, 160);
    // The library root is part of the key, so the same relative identifier under two roots gets
    // two entries: "/a" with "x.jpg" gives "/a/x.jpg".
    const QString key = PhotoThumbnailCache::key(m_index ? m_index->root() + QLatin1Char('/') + id : id, size);
    if (const QImage cached = m_cache.value(key); !cached.isNull())
        return cached;
    if (m_pending.contains(id) || m_unloadable.contains(id))
        return {};
    const QString path = m_index ? m_index->resolve(id) : QString();
    // A missing index and an identifier that does not resolve both end here, and the identifier
    // stays in `m_unloadable` for the life of this object.
    if (path.isEmpty()) {
        m_unloadable.insert(id);
        return {};
    }
    // Marked before the request goes out: if the callback ran before `requestImage` returned, an
    // identifier inserted afterwards would stay pending for good.
    m_pending.insert(id);
    ++m_requestCount;
    // The callback may run after this object is gone; the guarded pointer is null by then.
    QPointer<ReviewThumbnailCache> self(this);
    PhotoImageManager::standard().requestImage(
        path, size, [self, id, key](const QImage &image, const QVariantMap &info) {
            // A degraded image is a preliminary one: the identifier stays pending until the final
            // answer.
            if (!self || PhotoImageManager::isDegraded(info))
                return;
            self->m_pending.remove(id);
            // A failure sends no signal, as there is nothing new to paint; the row keeps its
            // placeholder.
            if (image.isNull()) {
                self->m_unloadable.insert(id);
                return;
            }
            // Stored before the signal, because the repaint it causes looks the image up in the
            // cache.
            PhotoThumbnailCache::shared().insert(key, image);
            emit self->loaded(id);
        });
    return {};
}

QualityCandidateListModel::QualityCandidateListModel(PhotoLibraryIndex *index, QObject *parent)
    : QAbstractListModel(parent)
    , m_thumbnails(new ReviewThumbnailCache(index, this))
{
    // The scan does not stop at the first match, so rows sharing an identifier are all repainted.
    connect(m_thumbnails, &ReviewThumbnailCache::loaded, this, [this](const QString &id) {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].assetID == id)
                emit dataChanged(this->index(int(i)), this->index(int(i)));
    });
}

// Compares identifiers in order to choose between a repaint and a reset. With rows A, B, C,
// toggling B sends `dataChanged` for rows 0 to 2 and the view keeps its current row; taking B away
// resets the model, which clears the view's current index.
void QualityCandidateListModel::setRows(std::vector<PhotoQualityCandidate> rows, const QSet<QString> &selected)
{
    const bool sameRows = rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(),
            [](const PhotoQualityCandidate &a, const PhotoQualityCandidate &b) { return a.assetID == b.assetID; });
    // Set before either signal, since the views read `isSelected` while answering it.
    m_selected = selected;
    if (sameRows) {
        // An empty model has no last row to name in the signal.
        if (!m_rows.empty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Not const, because asking may start a load. `row` must be in range: `candidate` does not check
// it.
QImage QualityCandidateListModel::thumbnail(int row)
{
    return m_thumbnails->thumbnail(candidate(row).assetID);
}

int QualityCandidateListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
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
        // The last argument is false because this list has no recommended photo: the status is
        // either delete or check-suggested.
        return QualitySelectableRow::selectName(row, isSelected(index.row()), false);
    case Qt::AccessibleDescriptionRole:
        return QualitySelectableRow::previewName(row);
    case selectedRole:
        return isSelected(index.row());
    default:
        return {};
    }
}

QualityCandidateDelegate::QualityCandidateDelegate(QualityCandidateListModel &model,
    std::function<void(int row)> preview, std::function<void(int row)> toggle, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_preview(std::move(preview))
    , m_toggle(std::move(toggle))
{ }

// The part of an item that is painted and clickable. An item with top 78 spans 78 to 155; its row
// spans 78 to 143, and the 12 points below are a gap that answers no click.
QRect QualityCandidateDelegate::rowRect(const QRect &item)
{
    return QRect(item.left(), item.top(), item.width(), QualitySelectableRow::height);
}

void QualityCandidateDelegate::preview(int row) const
{
    if (m_preview)
        m_preview(row);
}

void QualityCandidateDelegate::toggle(int row) const
{
    if (m_toggle)
        m_toggle(row);
}

void QualityCandidateDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    // Asking for the thumbnail here is what starts its load; a null image paints the placeholder
    // meanwhile.
    QualitySelectableRow::paint(*painter, rowRect(option.rect), m_model.candidate(row), m_model.isSelected(row), false,
        m_model.thumbnail(row), ratio);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // Moved in by 1 so that the pen, 2 wide and centred on the outline, stays inside the row.
        painter->drawRoundedRect(QRectF(rowRect(option.rect)).adjusted(1, 1, -1, -1), 12, 12);
        painter->restore();
    }
}

QSize QualityCandidateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height must stay constant: the view declares uniform item sizes, and `fitRows`
    // multiplies the same pitch.
    return {option.rect.width(), rowPitch};
}

// Receives what the view passes on through `edit`, key presses as well as mouse events. True means
// the event is used up; false leaves it to the view.
bool QualityCandidateDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
            toggle(index.row());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            preview(index.row());
            return true;
        default:
            return false;
        }
    }
    // Acts on the release, so one click gives one callback.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QRect row = rowRect(option.rect);
    const QPoint at = mouse->position().toPoint();
    // The 12 points between thumbnail and select area belong to neither rectangle, so a click
    // there does nothing.
    if (QualitySelectableRow::previewRect(row).contains(at)) {
        preview(index.row());
        return true;
    }
    if (QualitySelectableRow::selectRect(row).contains(at)) {
        toggle(index.row());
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
    // `fitRows` makes the view as tall as its rows, which leaves nothing to scroll here.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    // The callback captures this view, so the destructor has to release it.
    PaintedRowsAccessible::install(this, viewport(), [this] { return accessibleParts(); });
}

QualityCandidateListView::~QualityCandidateListView()
{
    PaintedRowsAccessible::release(this);
}

void QualityCandidateListView::setModel(QAbstractItemModel *model)
{
    // Setting the same model again leaves the existing connections alone instead of doubling them.
    if (model == this->model())
        return;
    // Drops the watch on the former model, whose changes would otherwise still be reported for
    // this view.
    for (const QMetaObject::Connection &connection : std::exchange(m_modelWatch, {}))
        disconnect(connection);
    // The base connects its own slots first. Qt runs slots in connection order, so the view has
    // dealt with a removal or reset before the parts are reported as changed.
    QListView::setModel(model);
    if (!model)
        return;
    // The parts of rows gone from the model leave the accessibility cache with them.
    const auto changed = [this] { PaintedRowsAccessible::partsChanged(this); };
    m_modelWatch = {connect(model, &QAbstractItemModel::rowsRemoved, this, changed),
        connect(model, &QAbstractItemModel::modelReset, this, changed),
        connect(model, &QAbstractItemModel::layoutChanged, this, changed)};
}

void QualityCandidateListView::fitRows(int rows)
{
    // Counts the gap below the last row too: 3 rows give 234. A negative count is taken as zero.
    setFixedHeight(std::max(rows, 0) * QualityCandidateDelegate::rowPitch);
}

void QualityCandidateListView::keyPressEvent(QKeyEvent *event)
{
    // Space and Enter go to the delegate for the current row; the base view would only select.
    const int key = event->key();
    // `edit` hands the event to the delegate's `editorEvent`. Without a valid current row it
    // answers false, and the key goes on to the base view.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
        && edit(currentIndex(), AnyKeyPressed, event)) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    // Scrolls the page just when the key really moved the current row, so Down on the last row
    // leaves it still.
    if (currentIndex() != before && currentIndex().isValid())
        PaintedRowsAccessible::reveal(viewport(), QualityCandidateDelegate::rowRect(visualRect(currentIndex())));
}

void QualityCandidateListView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // A click's focus waits for its release; the page must not move before.
    if (currentIndex().isValid() && event->reason() != Qt::MouseFocusReason)
        PaintedRowsAccessible::reveal(viewport(), QualityCandidateDelegate::rowRect(visualRect(currentIndex())));
    PaintedRowsAccessible::focusMoved(this);
}

void QualityCandidateListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Not the base's: it would announce the current row by its index among table cells, which
    // are not this list's accessible children.
    update(previous);
    update(current);
    PaintedRowsAccessible::focusMoved(this);
}

// Starts at the row under the top left of the shown area and walks down until a row begins below
// it, adding two parts per row, preview before select. Another kind of model or delegate, or
// nothing shown, gives no parts.
std::vector<PaintedRowsAccessible::Part> QualityCandidateListView::accessibleParts() const
{
    std::vector<PaintedRowsAccessible::Part> parts;
    auto *rows = qobject_cast<QualityCandidateListModel *>(model());
    auto *delegate = qobject_cast<QualityCandidateDelegate *>(itemDelegate());
    const QRect shown = PaintedRowsAccessible::shownArea(viewport());
    if (!rows || !delegate || shown.isEmpty())
        return parts;
    const int current = currentIndex().row();
    for (QModelIndex index = indexAt(shown.topLeft()); index.isValid(); index = index.siblingAtRow(index.row() + 1)) {
        const QRect area = QualityCandidateDelegate::rowRect(visualRect(index));
        if (area.top() > shown.bottom())
            break;
        const int row = index.row();
        const PhotoQualityCandidate &candidate = rows->candidate(row);
        PaintedRowsAccessible::Part preview;
        // Keyed by identifier and not by row number, so a part keeps its key when its photo moves
        // to another row.
        preview.key = QStringLiteral("preview:") + candidate.assetID;
        preview.rect = QualitySelectableRow::previewRect(area);
        preview.name = QualitySelectableRow::previewName(candidate);
        // Goes through the delegate, so an accessible press takes the same path as a click or a
        // key.
        preview.press = [delegate, row] { delegate->preview(row); };
        PaintedRowsAccessible::Part select;
        select.key = QStringLiteral("select:") + candidate.assetID;
        select.rect = QualitySelectableRow::selectRect(area);
        select.name = QualitySelectableRow::selectName(candidate, rows->isSelected(row), false);
        select.checkable = true;
        select.checked = rows->isSelected(row);
        // The select part stands for the current row; the preview part never reports focus.
        select.focused = row == current;
        select.press = [delegate, row] { delegate->toggle(row); };
        parts.push_back(std::move(preview));
        parts.push_back(std::move(select));
    }
    return parts;
}

#include "moc_QualityCandidateList.cpp"
