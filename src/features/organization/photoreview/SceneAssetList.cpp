/*
 * Paints a column of photo and video rows in one widget and turns clicks on them into row numbers
 * for two callbacks. setAssets stores the rows and the selection and fixes the height to fit;
 * paintEvent then draws the rows that meet the exposed area, taking thumbnails from the cache as
 * it goes. A click changes nothing in the list itself, so a mark changes when setAssets is called
 * again. Painting and hit testing share rowRect and the hit areas of QualitySelectableRow, which
 * keeps what is drawn and what is clickable aligned.
 */
#include "features/organization/photoreview/SceneAssetList.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "features/organization/photoreview/QualityCandidateList.h"
#include "features/organization/photoreview/QualitySelectableRow.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/SystemLocale.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

const QColor sceneRed = QColor(0xE5, 0x39, 0x35);

} // namespace

SceneAssetList::SceneAssetList(ReviewThumbnailCache &thumbnails, std::function<void(int row)> preview,
    std::function<void(int row)> toggle, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_preview(std::move(preview))
    , m_toggle(std::move(toggle))
{
    setObjectName(QStringLiteral("album-scene-rows"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An arriving thumbnail just schedules a repaint, and that paint asks the cache for the image
    // again.
    connect(&m_thumbnails, &ReviewThumbnailCache::loaded, this, [this] { update(); });
}

QString SceneAssetList::dateText(const std::optional<QDateTime> &creationDate)
{
    if (!creationDate)
        return AppLocalization::string(QStringLiteral("album-cleanup.date-unknown"));
    QString tag = SystemLocale::timeLocaleName();
    // The formatter is given a hyphenated tag, so "de_DE" becomes "de-DE".
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return DateFormatter::abbreviatedDateShortTime(*creationDate, tag);
}

QString SceneAssetList::durationText(double seconds)
{
    // QString::number writes a point whatever the locale, so the separator is swapped afterwards:
    // 12.34 gives "12.3", then "12,3" where the separator is a comma.
    QString value = QString::number(seconds, 'f', 1);
    value.replace(QLatin1Char('.'), SystemLocale::decimalSeparator());
    return value;
}

QString SceneAssetList::videoLine(const AlbumSceneAsset &asset)
{
    // The empty result for a photo makes paintEvent centre the date line alone.
    if (asset.mediaKind != PhotoMediaKind::video)
        return {};
    const QString duration = durationText(asset.duration);
    // A count of 0 or less is treated as an unknown size and gets the text without one.
    if (asset.byteCount >= 1)
        return AppLocalization::format(QStringLiteral("album-cleanup.video-summary.format"),
            { duration, ByteCountFormatter::string(asset.byteCount, AppLocalization::selectedLocale()) });
    return AppLocalization::format(QStringLiteral("album-cleanup.video-size-unavailable.format"), { duration });
}

void SceneAssetList::setAssets(std::vector<AlbumSceneAsset> assets, QSet<QString> selected)
{
    m_assets = std::move(assets);
    m_selected = std::move(selected);
    const int rows = int(m_assets.size());
    // Gaps lie between rows and not after the last, so three rows take three heights and two gaps.
    // Zero rows need their own case, as the formula would give a negative height.
    setFixedHeight(rows == 0 ? 0 : rows * rowHeight + (rows - 1) * rowSpacing);
    update();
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
    const int first = std::max(0, exposed.top() / pitch);
    // With no rows this is -1, so the loop does not run.
    const int last = std::min(rowCount() - 1, exposed.bottom() / pitch);
    const qreal ratio = devicePixelRatioF();
    m_paintedRows = 0;
    for (int row = first; row <= last; ++row) {
        const AlbumSceneAsset &asset = m_assets[std::size_t(row)];
        const QRect area = rowRect(row);
        const bool selected = m_selected.contains(asset.id);
        ++m_paintedRows;
        QualitySelectableRow::paintThumbnail(
            painter, QualitySelectableRow::previewRect(area), m_thumbnails.thumbnail(asset.id), ratio);

        const QRect select = QualitySelectableRow::selectRect(area);
        const int markSide = 22;
        // right() is the last pixel inside the rectangle, hence the + 1: with right() at 399 the
        // mark covers 378 to 399.
        const QRect mark(select.right() - markSide + 1, select.center().y() - markSide / 2, markSide, markSide);
        painter.drawPixmap(mark,
            SystemSymbols::tinted(selected ? QStringLiteral("trash.circle.fill") : QStringLiteral("circle"), markSide,
                selected ? sceneRed : AppTheme::mutedInk(), ratio));

        const QFont caption2 = ComponentFont::sized(11, QFont::DemiBold);
        const QFont subheadline = ComponentFont::subheadline(QFont::DemiBold);
        const QFont footnote = ComponentFont::footnote();
        const QString line = videoLine(asset);
        const int firstHeight = QFontMetrics(subheadline).height();
        // The 4 pixels between the two lines are counted here, so the block is centred as a whole:
        // lines of 20 and 16 around y 33 start at 33 - 40 / 2 = 13, the second at 37.
        const int secondHeight = line.isEmpty() ? 0 : QFontMetrics(footnote).height() + 4;
        const int top = select.center().y() - (firstHeight + secondHeight) / 2;
        int x = select.left();
        if (selected) {
            const QString status = AppLocalization::string(QStringLiteral("photo-review.status.delete"));
            const QFontMetrics metrics(caption2);
            // The pill has 6 pixels of padding at either end and is centred on the date line's
            // height.
            const QRect badge(x, top + (firstHeight - metrics.height() - 4) / 2,
                metrics.horizontalAdvance(status) + 12, metrics.height() + 4);
            painter.setPen(Qt::NoPen);
            QColor fill = sceneRed;
            fill.setAlphaF(0.12f);
            painter.setBrush(fill);
            painter.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
            painter.setFont(caption2);
            painter.setPen(sceneRed);
            painter.drawText(badge, Qt::AlignCenter, status);
            // The date moves right to leave 6 clear pixels after the pill, since right() is still
            // inside it.
            x = badge.right() + 7;
        }
        painter.setFont(subheadline);
        painter.setPen(AppTheme::ink());
        painter.drawText(QRect(x, top, mark.left() - x - 12, firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
            dateText(asset.creationDate));
        if (!line.isEmpty()) {
            painter.setFont(footnote);
            painter.setPen(AppTheme::mutedInk());
            painter.drawText(QRect(select.left(), top + firstHeight + 4, mark.left() - select.left() - 12, secondHeight),
                Qt::AlignLeft | Qt::AlignVCenter, line);
        }
    }
}

void SceneAssetList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // Integer division rounds towards zero, so a release just above the widget, at y -5, also
    // gives row 0. The contains test below rejects that, as well as points in the gap between
    // rows.
    const int row = at.y() / (rowHeight + rowSpacing);
    if (row < 0 || row >= rowCount() || !rowRect(row).contains(at))
        return;
    if (QualitySelectableRow::previewRect(rowRect(row)).contains(at)) {
        if (m_preview)
            m_preview(row);
    } else if (QualitySelectableRow::selectRect(rowRect(row)).contains(at)) {
        if (m_toggle)
            m_toggle(row);
    }
}

#include "moc_SceneAssetList.cpp"
