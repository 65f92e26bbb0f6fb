/*
 * Shows one photo as a row of fixed height, with child buttons for the preview and the selection.
 * The row paints its mark and text itself, while the placeholder, duration and magnifier are
 * painted onto the badge overlay through an event filter. Both painting paths and the spoken
 * description read m_values through the same text helpers, so what is shown and what is spoken
 * agree. resizeEvent() places the children, and paintEvent() takes its area from the select
 * button, so the text follows that placement.
 */
#include "features/organization/photoreview/SelectablePhotoRow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>
#include <limits>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/PhotoRowButtons.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

const QColor selectableRed(255, 59, 48);
const QColor selectableGreen(52, 199, 89);
constexpr int selectableRowCornerRadius = 14;

// Changes its own copy, so the shared colour constants stay opaque.
QColor selectableFaded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace

SelectablePhotoRow::SelectablePhotoRow(PhotoLibraryIndex *index, Values values, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
{
    setObjectName(QStringLiteral("selectable-photo-row"));
    setFixedHeight(height);
    // Reads m_values throughout, since `values` has been moved from by the initializer list.
    const PhotoRowButtons buttons
        = PhotoRowButtons::make(this, index, m_values.candidate.id, m_values.preview, m_values.action);
    m_preview = buttons.preview;
    m_select = buttons.select;
    m_thumbnail = buttons.thumbnail;
    m_badges = buttons.badge;
    // The overlay's paint events are taken over in eventFilter(), which draws the badges in place
    // of the widget.
    m_badges->installEventFilter(this);
    // Parts without text, such as an unknown size or no status, are dropped, so the description
    // has no empty entries.
    QStringList spoken;
    const QString date = QualitySelectableRow::dateText(m_values.candidate.creationDate);
    for (const QString &part : {statusText(m_values.isSelected, m_values.isRetained, m_values.retentionReason),
             buttons.fileName, mediaTitle(m_values.candidate), date, sizeText(m_values.candidate)})
        if (!part.isEmpty())
            spoken.append(part);
    buttons.describe(spoken, m_values.isSelected, date);
}

QString SelectablePhotoRow::formatDuration(double seconds)
{
    // Written as a negation so that NaN, for which every comparison is false, ends here along with
    // zero and negative values.
    if (!(seconds > 0))
        return QStringLiteral("00:00");
    // 2^63 and beyond (and +inf) do not fit a 64-bit count: the largest whole second does.
    constexpr double limit = 9223372036854775808.0;
    const qint64 whole = seconds >= limit ? std::numeric_limits<qint64>::max() : qint64(std::trunc(seconds));
    // Minutes are not split into hours, and two digits are only a minimum: 75.9 seconds gives
    // 01:15, and 6125 seconds gives 102:05.
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// A video gets the badge even at zero duration, shown as 00:00. For any other kind, or an unknown
// one, a positive duration is needed.
bool SelectablePhotoRow::showsDurationBadge(const PhotoLibraryCandidate &candidate)
{
    return candidate.mediaKind == PhotoMediaKind::video || candidate.duration > 0;
}

// Deletion wins: a row both selected and retained reads as marked for deletion, and the reason is
// added only to the keep text. An empty result means that no status pill is drawn.
QString SelectablePhotoRow::statusText(bool isSelected, bool isRetained, const std::optional<QString> &reason)
{
    if (isSelected)
        return AppLocalization::string("photo-review.status.delete");
    if (!isRetained)
        return {};
    QString keep = AppLocalization::string("photo-review.status.keep");
    if (reason)
        keep
            += QLatin1Char(' ') + AppLocalization::format(QStringLiteral("photo-review.keep-reason.format"), {*reason});
    return keep;
}

// An unknown kind gives no title, which also leaves out the icon in paintEvent(); every known kind
// other than video counts as a photo.
QString SelectablePhotoRow::mediaTitle(const PhotoLibraryCandidate &candidate)
{
    if (!candidate.mediaKind)
        return {};
    return *candidate.mediaKind == PhotoMediaKind::video ? AppLocalization::string("photo.video-preview.title")
                                                         : AppLocalization::string("photo.preview.title");
}

// Without a positive byte count there is no text, and paintEvent() then centres the first line
// alone.
QString SelectablePhotoRow::sizeText(const PhotoLibraryCandidate &candidate)
{
    if (candidate.byteCount <= 0)
        return {};
    return ByteCountFormatter::string(candidate.byteCount, AppLocalization::selectedLocale());
}

QString SelectablePhotoRow::markSymbol(bool isSelected)
{
    return isSelected ? QStringLiteral("trash.circle.fill") : QStringLiteral("circle");
}

void SelectablePhotoRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A temporary put together from the stored child pointers, just to reuse the shared placement;
    // its last field is left empty.
    PhotoRowButtons {m_preview, m_select, m_thumbnail, m_badges, {}}.place(
        rect(), thumbnailSide, spacing, selectableRowCornerRadius);
}

bool SelectablePhotoRow::eventFilter(QObject *watched, QEvent *event)
{
    // Qt lets a widget be painted only during its own paint event, so the painter is opened on the
    // overlay here. Returning true keeps the overlay's own painting from running afterwards.
    if (watched == m_badges && event->type() == QEvent::Paint) {
        QPainter painter(m_badges);
        paintBadges(painter, m_badges->rect());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SelectablePhotoRow::paintBadges(QPainter &painter, const QRect &area)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_thumbnail) {
        // The placeholder the thumbnail would show.
        QPainterPath clip;
        clip.addRoundedRect(area, selectableRowCornerRadius, selectableRowCornerRadius);
        painter.fillPath(clip, selectableFaded(PhotoReviewScreenParts::accent(), 0.12));
        const int side = area.width() / 3;
        painter.drawPixmap(QRect(area.center() - QPoint(side / 2, side / 2), QSize(side, side)),
            SystemSymbols::tinted(
                QStringLiteral("photo"), side, PhotoReviewScreenParts::accent(), devicePixelRatioF()));
    }
    if (showsDurationBadge(m_values.candidate)) {
        // Lower-left: white bold monospaced digits on black at 70 %, padded 4 by 1.5, inset 3.
        QFont font = ComponentFont::sized(8, QFont::Bold);
        font.setStyleHint(QFont::Monospace);
        font.setFamily(QStringLiteral("monospace"));
        const QString label = formatDuration(m_values.candidate.duration);
        const QFontMetrics metrics(font);
        // QRect::bottom() is the last row inside the area, hence the final + 1. In an area 60 high
        // starting at 0, with text 10 high, the badge is 13 high and runs from 44 to 57, leaving
        // the inset of 3.
        const QRectF badge(area.left() + 3, area.bottom() - 3 - (metrics.height() + 3) + 1,
            metrics.horizontalAdvance(label) + 8, metrics.height() + 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.7 * 255)));
        painter.drawRoundedRect(badge, 4, 4);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, label);
    }
    QualitySelectableRow::paintMagnifier(painter, area, devicePixelRatioF());
}

void SelectablePhotoRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = devicePixelRatioF();
    const QRect area = m_select->geometry();
    const int markSide = 22;
    // The + 1 makes up for QRect::right() being the last column inside the area, so the mark ends
    // flush with the button's right edge.
    const QRect mark(area.right() - markSide + 1, area.center().y() - markSide / 2, markSide, markSide);
    painter.drawPixmap(mark,
        SystemSymbols::tinted(markSymbol(m_values.isSelected), markSide,
            m_values.isSelected ? selectableRed : AppTheme::mutedInk(), ratio));

    const QFont caption2 = ComponentFont::sized(11, QFont::DemiBold);
    const QFont caption = ComponentFont::sized(12, QFont::DemiBold);
    const QFont subheadline = ComponentFont::subheadline(QFont::Medium);
    const QFont footnote = ComponentFont::footnote();
    const QString size = sizeText(m_values.candidate);
    // The 4 added to the caption is the pill's vertical padding, so the first line is tall enough
    // for whichever is higher, the pill or the date.
    const int lineOne = std::max(QFontMetrics(subheadline).height(), QFontMetrics(caption2).height() + 4);
    // Here the 4 is the gap between the lines and is taken off again when the size is drawn. With
    // lines of 20 and 18, the block starts 19 above the centre.
    const int lineTwo = size.isEmpty() ? 0 : QFontMetrics(footnote).height() + 4;
    const int top = area.center().y() - (lineOne + lineTwo) / 2;
    const int centre = top + lineOne / 2;
    const int right = mark.left() - spacing;
    // The running left edge of the first line: pill, icon and media title each move it on, and the
    // date gets what remains.
    int x = area.left();

    const QString status = statusText(m_values.isSelected, m_values.isRetained, m_values.retentionReason);
    if (!status.isEmpty()) {
        // A status on an unselected row can only be the keep text, so green needs no further test.
        const QColor colour = m_values.isSelected ? selectableRed : selectableGreen;
        const QFontMetrics metrics(caption2);
        const QRect box(
            x, centre - metrics.height() / 2 - 2, metrics.horizontalAdvance(status) + 12, metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selectableFaded(colour, 0.12));
        painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
        painter.setFont(caption2);
        painter.setPen(colour);
        painter.drawText(box, Qt::AlignCenter, status);
        x = box.right() + 1 + 6;
    }
    if (const QString media = mediaTitle(m_values.candidate); !media.isEmpty()) {
        const QString symbol = m_values.candidate.mediaKind == PhotoMediaKind::video ? QStringLiteral("video.fill")
                                                                                     : QStringLiteral("photo.fill");
        const int glyph = QFontMetrics(caption).height() - 2;
        painter.drawPixmap(
            x, centre - glyph / 2, SystemSymbols::tinted(symbol, glyph, PhotoReviewScreenParts::accent(), ratio));
        x += glyph + 4;
        painter.setFont(caption);
        painter.setPen(PhotoReviewScreenParts::accent());
        const int width = QFontMetrics(caption).horizontalAdvance(media);
        painter.drawText(QRect(x, top, width, lineOne), Qt::AlignLeft | Qt::AlignVCenter, media);
        x += width + 6;
    }
    painter.setFont(subheadline);
    painter.setPen(AppTheme::ink());
    // Only the date gives way in a narrow row. The pill and the title may already have passed the
    // right limit, so the width is held at zero or more before the text is elided to it.
    const QRect dateBox(x, top, std::max(0, right - x), lineOne);
    painter.drawText(dateBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(subheadline)
            .elidedText(
                QualitySelectableRow::dateText(m_values.candidate.creationDate), Qt::ElideRight, dateBox.width()));
    if (!size.isEmpty()) {
        painter.setFont(footnote);
        painter.setPen(AppTheme::mutedInk());
        painter.drawText(QRect(area.left(), top + lineOne + 4, std::max(0, right - area.left()), lineTwo - 4),
            Qt::AlignLeft | Qt::AlignVCenter, size);
    }
}

#include "moc_SelectablePhotoRow.cpp"
