/*
 * Loads screenshot thumbnails on demand and lays out, paints and operates a month of them in a
 * single widget. Painting drives the loading: paintCell asks ScreenshotThumbnails for an image,
 * gets a null one while it is being fetched, and the loaded signal repaints the grid. Layout,
 * painting, mouse, keyboard and screen reader parts all depend on cellRect and magnifierRect, so a
 * change of geometry belongs there. Marks and previews are reported through the actions by
 * identifier; the selection shown is the one last given to setContent.
 */
#include "features/organization/photoreview/ScreenshotMonthGrid.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "features/organization/photoreview/HighResolutionPhotoRow.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/photos/PhotoImageManager.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/photoreview/PaintedRowsAccessible.h"

namespace {

const QColor monthRed(255, 59, 48);

QString dimensions(const HighResolutionPhoto &row)
{
    return AppLocalization::format(QStringLiteral("screenshot-review.dimension.format"), {row.width, row.height});
}

QString dateOf(const HighResolutionPhoto &row)
{
    return row.creationDate ? HighResolutionPhotoRow::dateText(row)
                            : AppLocalization::string(QStringLiteral("photo-review.date-unknown"));
}

} // namespace

ScreenshotThumbnails::ScreenshotThumbnails(PhotoLibraryIndex *index, PhotoImageManager &manager, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_manager(manager)
{ }

QImage ScreenshotThumbnails::image(const QString &id)
{
    // The library's root is part of the key, so equal relative paths in two libraries do not share
    // an image. Without an index the bare identifier is used, and nothing beyond the cache is
    // tried.
    const QString key
        = PhotoThumbnailCache::key(m_index ? m_index->root() + QLatin1Char('/') + id : id, QSize(side, side));
    if (const QImage cached = m_cache.value(key); !cached.isNull())
        return cached;
    // Painting calls this again and again, so an image already on its way, or one that failed
    // before, must not start another request.
    if (!m_index || m_pending.contains(id) || m_unloadable.contains(id))
        return {};
    const QString path = m_index->resolve(id);
    // An unresolved identifier is not remembered as unloadable, so a later paint tries it again.
    if (path.isEmpty())
        return {};
    // The reply may come after this object is gone; the guarded pointer is then null and the reply
    // is dropped.
    QPointer<ScreenshotThumbnails> self(this);
    const std::int32_t request
        = m_manager.requestImage(path, QSize(side, side), [self, id, key](const QImage &image, const QVariantMap &) {
              if (!self)
                  return;
              self->m_pending.remove(id);
              // A null image counts as a miss in the lookup above, so this set is what stops the
              // next paint from asking again. The loaded signal follows for failures too.
              if (image.isNull())
                  self->m_unloadable.insert(id);
              self->m_cache.insert(key, image);
              emit self->loaded();
          });
    // A refused request has nothing to cancel, so it is neither pending nor counted.
    if (request != PhotoImageManager::invalidRequestID) {
        m_pending.insert(id, request);
        ++m_requested;
    }
    return {};
}

// A cancelled identifier leaves the pending table without becoming unloadable, so image() can ask
// for it again when its cell returns to view. An empty set cancels everything pending.
void ScreenshotThumbnails::keepOnly(const QSet<QString> &wanted)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        m_manager.cancelImageRequest(it.value());
        ++m_cancelled;
        // erase returns the next entry, so the iterator is advanced separately only for entries
        // that stay.
        it = m_pending.erase(it);
    }
}

ScreenshotMonthGrid::ScreenshotMonthGrid(ScreenshotThumbnails &thumbnails, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("screenshot-month-grid"));
    setCursor(Qt::PointingHandCursor);
    // Strong focus is taken by Tab and by click, which lets the arrow keys work after either.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_thumbnails, &ScreenshotThumbnails::loaded, this, [this] { update(); });
    PaintedRowsAccessible::install(this, this, [this] { return accessibleParts(); });
}

ScreenshotMonthGrid::~ScreenshotMonthGrid()
{
    // The parts callback installed in the constructor captures this widget, so it is released
    // while the members still exist.
    PaintedRowsAccessible::release(this);
}

// Every tile in view is a check box to a screen reader, checked when marked, and its magnifier a
// button that names the tile it previews.
std::vector<PaintedRowsAccessible::Part> ScreenshotMonthGrid::accessibleParts() const
{
    std::vector<PaintedRowsAccessible::Part> parts;
    const QRect shown = PaintedRowsAccessible::shownArea(this);
    for (int i = 0; i < cellCount() && !shown.isEmpty(); ++i) {
        const QRect cell = cellRect(i);
        if (!cell.intersects(shown))
            continue;
        const HighResolutionPhoto &row = m_rows[std::size_t(i)];
        // A library identifier is the path under the library's root.
        const QString name
            = QStringList {QFileInfo(row.id).fileName(), dimensions(row), dateOf(row)}.join(QStringLiteral(", "));
        PaintedRowsAccessible::Part select;
        // The prefixes keep the two parts of one cell apart, as both are keyed by the same
        // identifier.
        select.key = QStringLiteral("select:") + row.id;
        select.rect = cell;
        select.name = name;
        select.checkable = true;
        // The mark is told through the checked state, so the name leaves it out, unlike
        // accessibleCellName.
        select.checked = m_selected.contains(row.id);
        select.focused = i == m_current;
        // The identifier is copied into the callback because row refers into m_rows, which
        // setContent replaces.
        select.press = [this, id = row.id] {
            if (m_actions.toggle)
                m_actions.toggle(id);
        };
        PaintedRowsAccessible::Part preview;
        preview.key = QStringLiteral("preview:") + row.id;
        preview.rect = magnifierRect(i);
        preview.name = QualitySelectableRow::previewName(name);
        preview.press = [this, id = row.id] {
            if (m_actions.preview)
                m_actions.preview(id);
        };
        parts.push_back(std::move(select));
        parts.push_back(std::move(preview));
    }
    return parts;
}

void ScreenshotMonthGrid::setContent(
    std::vector<HighResolutionPhoto> rows, QSet<QString> selected, bool isGrid, bool isCompact)
{
    m_rows = std::move(rows);
    m_selected = std::move(selected);
    m_isGrid = isGrid;
    m_isCompact = isCompact;
    // The current cell is kept by position, not by identifier: position 7 becomes 2 when three
    // rows remain, and 0 when none do. This must come before the name is read, because
    // accessibleCellName does not check its index.
    m_current = std::clamp(m_current, 0, std::max(0, cellCount() - 1));
    if (cellCount() > 0)
        setAccessibleName(accessibleCellName(m_current));
    // The height depends on the rows and both layout flags, so they are stored first.
    setFixedHeight(heightForWidth(std::max(width(), 1)));
    updateGeometry();
    update();
    PaintedRowsAccessible::partsChanged(this);
}

int ScreenshotMonthGrid::columns(int width, bool isCompact)
{
    if (isCompact)
        return 3;
    // n cells need n * 104 + (n - 1) * 6 pixels, and adding one spacing to the width makes that a
    // plain division: 560 gives 566 / 110 = 5. A width too small for one cell still gives 1, which
    // keeps later divisions by the column count valid.
    return std::max(1, (width + spacing) / (minimumCell + spacing));
}

int ScreenshotMonthGrid::heightForWidth(int width) const
{
    const int count = int(m_rows.size());
    if (count == 0)
        return 0;
    if (!m_isGrid)
        return count * rowHeight + (count - 1) * spacing;
    const int cols = columns(width, m_isCompact);
    const int cell = (width - (cols - 1) * spacing) / cols;
    // Rounds up so that a part-filled last line counts. At width 560 with 12 cells there are 5
    // columns of 107 pixels and (12 + 4) / 5 = 3 lines, making 3 * 107 + 2 * 6 = 333.
    const int lines = (count + cols - 1) / cols;
    return lines * cell + (lines - 1) * spacing;
}

void ScreenshotMonthGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wanted = heightForWidth(width());
    // Setting the height causes another resize event; the comparison ends the cycle once the
    // height fits the width.
    if (wanted != height())
        setFixedHeight(wanted);
}

QRect ScreenshotMonthGrid::cellRect(int index) const
{
    if (!m_isGrid)
        return QRect(0, index * (rowHeight + spacing), width(), rowHeight);
    const int cols = columns(width(), m_isCompact);
    const int cell = (width() - (cols - 1) * spacing) / cols;
    return QRect((index % cols) * (cell + spacing), (index / cols) * (cell + spacing), cell, cell);
}

QRect ScreenshotMonthGrid::magnifierRect(int index) const
{
    const QRect cell = cellRect(index);
    // In the list the whole thumbnail opens the preview: 56 pixels in a 62-pixel row, with 3 above
    // and below.
    if (!m_isGrid)
        return QRect(cell.left(), cell.top() + 3, 56, 56);
    return QRect(cell.right() - magnifier - 3, cell.bottom() - magnifier - 3, magnifier, magnifier);
}

QSet<QString> ScreenshotMonthGrid::idsIn(const QRect &area) const
{
    QSet<QString> ids;
    for (int i = 0; i < cellCount(); ++i)
        if (cellRect(i).intersects(area))
            ids.insert(m_rows[std::size_t(i)].id);
    return ids;
}

QString ScreenshotMonthGrid::accessibleCellName(int index) const
{
    const HighResolutionPhoto &row = m_rows[std::size_t(index)];
    QString name = dimensions(row) + QStringLiteral(", ") + dateOf(row);
    if (m_selected.contains(row.id))
        name += QStringLiteral(", ") + AppLocalization::string(QStringLiteral("photo-review.status.delete"));
    return name;
}

void ScreenshotMonthGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < cellCount(); ++i)
        if (cellRect(i).intersects(event->rect()))
            paintCell(painter, i);
    // Drawn after the cells so that none covers the ring. The 1-pixel inset keeps the 2-pixel line
    // inside the cell.
    if (hasFocus() && m_current < cellCount()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(cellRect(m_current)).adjusted(1, 1, -1, -1), 12, 12);
    }
}

void ScreenshotMonthGrid::setCurrent(int index)
{
    if (cellCount() == 0)
        return;
    // Callers may pass a position out of range. With 12 cells in 5 columns, Down from 9 asks for
    // 14 and lands on 11, and Up from 2 asks for -3 and lands on 0.
    m_current = std::clamp(index, 0, cellCount() - 1);
    setAccessibleName(accessibleCellName(m_current));
    update();
    PaintedRowsAccessible::focusMoved(this);
}

void ScreenshotMonthGrid::keyPressEvent(QKeyEvent *event)
{
    if (cellCount() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = m_isGrid ? columns(width(), m_isCompact) : 1;
    // Copied rather than referenced, since an action may lead to setContent and replace the rows.
    const QString id = m_rows[std::size_t(m_current)].id;
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrent(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrent(m_current + 1);
        break;
    case Qt::Key_Up:
        setCurrent(m_current - step);
        break;
    case Qt::Key_Down:
        setCurrent(m_current + step);
        break;
    case Qt::Key_Space:
        if (m_actions.toggle)
            m_actions.toggle(id);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_actions.preview)
            m_actions.preview(id);
        break;
    default:
        // Other keys go to the base class, which leaves them to the parent widget.
        QWidget::keyPressEvent(event);
    }
}

void ScreenshotMonthGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring depends on hasFocus, so gaining or losing focus needs a repaint.
    update();
}

void ScreenshotMonthGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ScreenshotMonthGrid::paintCell(QPainter &painter, int index)
{
    const HighResolutionPhoto &row = m_rows[std::size_t(index)];
    const bool selected = m_selected.contains(row.id);
    const qreal ratio = devicePixelRatioF();
    const QRect cell = cellRect(index);
    const QRect picture = m_isGrid ? cell : magnifierRect(index);
    const QImage image = m_thumbnails.image(row.id);
    if (m_isGrid) {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(picture, 12, 12);
        painter.setClipPath(clip);
        if (image.isNull()) {
            painter.fillRect(picture, QColor(0, 0, 0, 18));
        } else {
            // The image fills the square and the overflow is clipped: 80 by 160 in a 107-pixel
            // cell is drawn 107 by 214, centred, losing about 53 pixels at the top and at the
            // bottom.
            const QSize drawn = image.size().scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRect(picture.center() - QPoint(drawn.width() / 2, drawn.height() / 2), drawn), image);
        }
        if (selected)
            painter.fillRect(picture, QColor(0, 0, 0, 60));
        // Ends the rounded clip, which would otherwise also apply to the mark, the magnifier and
        // the cells painted next.
        painter.restore();
        // The mark in the top-trailing corner, the magnifier in the bottom-trailing one.
        const QRect mark(cell.right() - 26, cell.top() + 4, 22, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawEllipse(mark);
        painter.drawPixmap(mark,
            SystemSymbols::tinted(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 22,
                selected ? monthRed : Qt::white, ratio));
        QualitySelectableRow::paintMagnifier(painter, magnifierRect(index).adjusted(-4, -4, 4, 4), ratio);
        return;
    }
    QualitySelectableRow::paintThumbnail(painter, picture, image, ratio);
    // The 34 pixels hold the mark and a 12-pixel gap before it: in a row 400 wide the text ends at
    // 364 and the mark starts at 377.
    const QRect text(picture.right() + 12, cell.top(), cell.width() - picture.width() - 12 - 34, cell.height());
    painter.setPen(AppTheme::ink());
    painter.setFont(ComponentFont::subheadline(QFont::DemiBold));
    // The row is split in halves with 8 pixels trimmed outside: the dimensions take y 8 to 30 and
    // the date 31 to 53.
    painter.drawText(text.adjusted(0, 8, 0, -cell.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, dimensions(row));
    painter.setPen(AppTheme::mutedInk());
    painter.setFont(ComponentFont::footnote());
    painter.drawText(text.adjusted(0, cell.height() / 2, 0, -8), Qt::AlignLeft | Qt::AlignVCenter, dateOf(row));
    const QRect mark(cell.right() - 22, cell.center().y() - 11, 22, 22);
    painter.drawPixmap(mark,
        SystemSymbols::tinted(selected ? QStringLiteral("trash.circle.fill") : QStringLiteral("circle"), 22,
            selected ? monthRed : AppTheme::mutedInk(), ratio));
}

void ScreenshotMonthGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < cellCount(); ++i) {
        if (!cellRect(i).contains(at))
            continue;
        const QString id = m_rows[std::size_t(i)].id;
        // The magnifier lies inside the cell, so it is tested first; the rest of the cell toggles,
        // not just the circle.
        if (magnifierRect(i).contains(at)) {
            if (m_actions.preview)
                m_actions.preview(id);
        } else if (m_actions.toggle) {
            m_actions.toggle(id);
        }
        // The action may have changed the rows, which is harmless here because setCurrent clamps
        // the position and ignores an empty grid.
        setCurrent(i);
        return;
    }
}

#include "moc_ScreenshotMonthGrid.cpp"
