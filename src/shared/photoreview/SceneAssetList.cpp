/*
 * Paints the photos and videos of a list as rows on a single widget and handles mouse, keyboard
 * and accessibility itself, without a model or delegate. `setAssets` brings rows and selection
 * together and fixes the height; painting, clicks and accessible parts then find a row by dividing
 * a y position by the row height plus spacing. Clicks, keys and accessible presses end in the same
 * two callbacks. The widget never changes the selection on its own, so a toggle shows once
 * `setAssets` is called again. Thumbnails are asked for while painting, and their arrival causes
 * another paint.
 */
#include "shared/photoreview/SceneAssetList.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/SystemLocale.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/RowActionName.h"

namespace {

const QColor sceneRed = QColor(0xE5, 0x39, 0x35);

} // namespace

// The thumbnail cache is used by reference and not owned, so it must outlive this widget. Either
// callback may be empty; each use checks.
SceneAssetList::SceneAssetList(ReviewThumbnailCache &thumbnails, std::function<void(int row)> preview,
    std::function<void(int row)> toggle, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_preview(std::move(preview))
    , m_toggle(std::move(toggle))
{
    setObjectName(QStringLiteral("album-scene-rows"));
    setCursor(Qt::PointingHandCursor);
    // Focus by Tab as well as by click; without it the arrow keys, Space and Enter would never
    // arrive.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Ignores which thumbnail arrived and repaints all that is visible; rows outside the exposed
    // area are skipped by `paintEvent`.
    connect(&m_thumbnails, &ReviewThumbnailCache::loaded, this, [this] { update(); });
    // The callback captures this widget, so the destructor has to release it.
    PaintedRowsAccessible::install(this, this, [this] { return accessibleParts(); });
}

SceneAssetList::~SceneAssetList()
{
    PaintedRowsAccessible::release(this);
}

QString SceneAssetList::dateText(const std::optional<QDateTime> &creationDate)
{
    // Differs from the quality row's date just in the text for a missing one.
    if (!creationDate)
        return AppLocalization::string(QStringLiteral("album-cleanup.date-unknown"));
    QString tag = SystemLocale::timeLocaleName();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return DateFormatter::abbreviatedDateShortTime(*creationDate, tag);
}

QString SceneAssetList::durationText(double seconds)
{
    // `QString::number` writes a point whatever the locale, so the separator is exchanged
    // afterwards: 12.34 becomes "12.3", or "12,3" where a comma is used.
    QString value = QString::number(seconds, 'f', 1);
    value.replace(QLatin1Char('.'), SystemLocale::decimalSeparator());
    return value;
}

// Empty for anything but a video; painting and spoken names take that as having no second line.
QString SceneAssetList::videoLine(const AlbumSceneAsset &asset)
{
    if (asset.mediaKind != PhotoMediaKind::video)
        return {};
    const QString duration = durationText(asset.duration);
    // A count below 1 stands for an unknown size, and the line then gives the duration with the
    // size-unavailable text.
    if (asset.byteCount >= 1)
        return AppLocalization::format(QStringLiteral("album-cleanup.video-summary.format"),
            {duration, ByteCountFormatter::string(asset.byteCount, AppLocalization::selectedLocale())});
    return AppLocalization::format(QStringLiteral("album-cleanup.video-size-unavailable.format"), {duration});
}

void SceneAssetList::setAssets(std::vector<AlbumSceneAsset> assets, QSet<QString> selected)
{
    m_assets = std::move(assets);
    m_selected = std::move(selected);
    const int rows = int(m_assets.size());
    // The focus is kept by row number, not by photo: on row 4 of a list cut to 3 rows it moves to
    // row 2. An empty list leaves it at 0, which is no real row, so users of `m_focused` check the
    // row count.
    m_focused = std::clamp(m_focused, 0, std::max(0, rows - 1));
    // There is a gap between rows but none after the last. Zero rows are handled apart, as the
    // formula would give a negative height.
    setFixedHeight(rows == 0 ? 0 : rows * rowHeight + (rows - 1) * rowSpacing);
    update();
    // Reported last, because the parts are built from the assets, selection and height set above.
    PaintedRowsAccessible::partsChanged(this);
}

QRect SceneAssetList::rowRect(int row) const
{
    return QRect(0, row * (rowHeight + rowSpacing), width(), rowHeight);
}

void SceneAssetList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    const int pitch = rowHeight + rowSpacing;
    // Limits the work to rows touching the exposed area, which also keeps thumbnails of unseen
    // rows from loading. With a pitch of 78, an area from y 100 to 300 covers rows 1 to 3.
    const int first = std::max(0, exposed.top() / pitch);
    const int last = std::min(rowCount() - 1, exposed.bottom() / pitch);
    const qreal ratio = devicePixelRatioF();
    // Starts again with each paint event, so it tells how many rows the latest one drew.
    m_paintedRows = 0;
    for (int row = first; row <= last; ++row) {
        const AlbumSceneAsset &asset = m_assets[std::size_t(row)];
        const QRect area = rowRect(row);
        const bool selected = m_selected.contains(asset.id);
        ++m_paintedRows;
        // The first request for an image usually answers null, which paints the placeholder;
        // `loaded` brings the row back here.
        QualitySelectableRow::paintThumbnail(
            painter, QualitySelectableRow::previewRect(area), m_thumbnails.thumbnail(asset.id), ratio);

        const QRect select = QualitySelectableRow::selectRect(area);
        const int markSide = 22;
        const QRect mark(select.right() - markSide + 1, select.center().y() - markSide / 2, markSide, markSide);
        painter.drawPixmap(mark,
            SystemSymbols::tinted(selected ? QStringLiteral("trash.circle.fill") : QStringLiteral("circle"), markSide,
                selected ? sceneRed : AppTheme::mutedInk(), ratio));

        const QFont caption2 = ComponentFont::sized(11, QFont::DemiBold);
        const QFont subheadline = ComponentFont::subheadline(QFont::DemiBold);
        const QFont footnote = ComponentFont::footnote();
        const QString line = videoLine(asset);
        const int firstHeight = QFontMetrics(subheadline).height();
        // Includes the 4 points between the lines. For a photo it is zero, so the date line alone
        // is centred; lines of 18 and 15 make a block of 37.
        const int secondHeight = line.isEmpty() ? 0 : QFontMetrics(footnote).height() + 4;
        const int top = select.center().y() - (firstHeight + secondHeight) / 2;
        int x = select.left();
        if (selected) {
            const QString status = AppLocalization::string(QStringLiteral("photo-review.status.delete"));
            const QFontMetrics metrics(caption2);
            // Centred on the first line's height, so that the badge and the larger date text
            // beside it line up.
            const QRect badge(x, top + (firstHeight - metrics.height() - 4) / 2, metrics.horizontalAdvance(status) + 12,
                metrics.height() + 4);
            painter.setPen(Qt::NoPen);
            QColor fill = sceneRed;
            fill.setAlphaF(0.12f);
            painter.setBrush(fill);
            painter.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
            painter.setFont(caption2);
            painter.setPen(sceneRed);
            painter.drawText(badge, Qt::AlignCenter, status);
            // `right()` is the badge's last pixel, so adding 7 leaves 6 free before the date.
            x = badge.right() + 7;
        }
        painter.setFont(subheadline);
        painter.setPen(AppTheme::ink());
        painter.drawText(QRect(x, top, mark.left() - x - 12, firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
            dateText(asset.creationDate));
        if (!line.isEmpty()) {
            painter.setFont(footnote);
            painter.setPen(AppTheme::mutedInk());
            painter.drawText(
                QRect(select.left(), top + firstHeight + 4, mark.left() - select.left() - 12, secondHeight),
                Qt::AlignLeft | Qt::AlignVCenter, line);
        }
    }
    // Drawn after the rows so that none covers it. The row count check matters for an empty list,
    // where `m_focused` is still 0.
    if (hasFocus() && m_focused < rowCount() && rowRect(m_focused).intersects(exposed)) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rowRect(m_focused)).adjusted(1, 1, -1, -1), 12, 12);
    }
}

void SceneAssetList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int row = at.y() / (rowHeight + rowSpacing);
    // A release can land outside the widget, and division rounds towards zero, so a y just above
    // the top still gives row 0. The rectangle test rejects that, and the gaps between rows too.
    if (row < 0 || row >= rowCount() || !rowRect(row).contains(at))
        return;
    // Moves the focus before the callback runs, as the callback may replace the assets. The page
    // is not scrolled, so the row stays under the pointer.
    setFocusedRow(row, false);
    if (QualitySelectableRow::previewRect(rowRect(row)).contains(at)) {
        if (m_preview)
            m_preview(row);
    } else if (QualitySelectableRow::selectRect(rowRect(row)).contains(at)) {
        if (m_toggle)
            m_toggle(row);
    }
}

void SceneAssetList::setFocusedRow(int row, bool reveal)
{
    if (rowCount() == 0)
        return;
    // The old row is repainted to lose its ring, the new one to gain it.
    update(rowRect(m_focused));
    // Clamping makes Up on the first row and Down on the last stay where they are.
    m_focused = std::clamp(row, 0, rowCount() - 1);
    update(rowRect(m_focused));
    if (reveal)
        PaintedRowsAccessible::reveal(this, rowRect(m_focused));
    // Told even if the row is unchanged, since gaining keyboard focus comes through here as well.
    PaintedRowsAccessible::focusMoved(this);
}

void SceneAssetList::keyPressEvent(QKeyEvent *event)
{
    if (rowCount() == 0) {
        // The base leaves the key unaccepted, so a parent such as the scrolling page can use it.
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        setFocusedRow(m_focused - 1, true);
        break;
    case Qt::Key_Down:
        setFocusedRow(m_focused + 1, true);
        break;
    case Qt::Key_Space:
        // Space and Enter act on the focused row through the same callbacks as a click on its two
        // areas.
        if (m_toggle)
            m_toggle(m_focused);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_preview)
            m_preview(m_focused);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SceneAssetList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // A click's focus waits for its release to choose the row; the page must not move before.
    if (rowCount() > 0 && event->reason() != Qt::MouseFocusReason)
        setFocusedRow(m_focused, true);
    // The ring depends on `hasFocus`, so it has to be painted after a click's focus too.
    update();
}

void SceneAssetList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Takes the ring away.
    update();
}

// Builds two parts, preview then select, for each row in the shown area, finding the rows by the
// same division as painting. Nothing shown or no rows gives an empty list.
std::vector<PaintedRowsAccessible::Part> SceneAssetList::accessibleParts() const
{
    std::vector<PaintedRowsAccessible::Part> parts;
    const QRect shown = PaintedRowsAccessible::shownArea(this);
    if (shown.isEmpty() || rowCount() == 0)
        return parts;
    const int pitch = rowHeight + rowSpacing;
    const int last = std::min(rowCount() - 1, shown.bottom() / pitch);
    for (int row = std::max(0, shown.top() / pitch); row <= last; ++row) {
        const AlbumSceneAsset &asset = m_assets[std::size_t(row)];
        const QRect area = rowRect(row);
        // The division also yields a row when the shown area begins in the gap below it; such a
        // row is not visible and is left out.
        if (!area.intersects(shown))
            continue;
        const bool selected = m_selected.contains(asset.id);
        // The select part reads status, file name, date and video line in that order. An
        // unselected row has no status word, and a photo no video line.
        QStringList spoken;
        if (selected)
            spoken << AppLocalization::string(QStringLiteral("photo-review.status.delete"));
        // A library identifier is the path under the library's root: the row reads its file name.
        spoken << QFileInfo(asset.id).fileName() << dateText(asset.creationDate);
        if (const QString line = videoLine(asset); !line.isEmpty())
            spoken << line;
        PaintedRowsAccessible::Part preview;
        // The identifier keeps the key steady when the photo moves to another row, and the prefix
        // tells the row's two parts apart.
        preview.key = QStringLiteral("preview:") + asset.id;
        preview.rect = QualitySelectableRow::previewRect(area);
        preview.name = rowActionName(AppLocalization::string(QStringLiteral("album-cleanup.view-photo-or-video")),
            QFileInfo(asset.id).fileName() + QStringLiteral(", ") + dateText(asset.creationDate));
        preview.press = [this, row] {
            if (m_preview)
                m_preview(row);
        };
        PaintedRowsAccessible::Part select;
        select.key = QStringLiteral("select:") + asset.id;
        select.rect = QualitySelectableRow::selectRect(area);
        select.name = spoken.join(QStringLiteral(", "));
        select.checkable = true;
        select.checked = selected;
        // Marks the row the keys act on, whether or not the widget has the keyboard focus at the
        // moment.
        select.focused = row == m_focused;
        select.press = [this, row] {
            if (m_toggle)
                m_toggle(row);
        };
        parts.push_back(std::move(preview));
        parts.push_back(std::move(select));
    }
    return parts;
}

#include "moc_SceneAssetList.cpp"
