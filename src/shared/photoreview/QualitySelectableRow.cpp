/*
 * Supplies the geometry, the texts and the painting of one photo row as static functions that keep
 * no state. A row is split into a square thumbnail at the left and a select area over the
 * remaining width, and callers use the same two rectangles for painting and for hit testing.
 * `paint` draws both halves; the thumbnail half can also be used alone by a list that writes its
 * own text. The spoken names draw on the same status strings and date text as the painted row, so
 * changing one changes what is heard as well as seen.
 */
#include "shared/photoreview/QualitySelectableRow.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include "core/localization/AppLocalization.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/SystemLocale.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/RowActionName.h"
#include "shared/components/ComponentFont.h"

namespace {

const QColor qualityRed(255, 59, 48);
const QColor qualityGreen(52, 199, 89);
const QColor placeholderGreen = AppTheme::accent(ToolCategory::organization);
constexpr int qualityRowCornerRadius = 14;

// Takes the colour by value, so the shared constants keep their full opacity.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// A capsule behind `label`, padded 6 by 2, its left edge at `x`; answers its width.
int capsule(QPainter &painter, int x, int centreY, const QString &label, const QFont &font, const QColor &colour)
{
    // Leaves its font, pen and brush set on the painter; the caller saves and restores around it.
    const QFontMetrics metrics(font);
    // A label 40 wide and 14 high centred at y 33 gets a box 52 by 18 starting at y 24. Rounding
    // by half the height then makes both ends half circles.
    const QRect box(x, centreY - metrics.height() / 2 - 2, metrics.horizontalAdvance(label) + 12, metrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(colour, 0.12));
    painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, label);
    return box.width();
}

} // namespace

QString QualitySelectableRow::statusText(bool isSelected, bool isRecommended)
{
    // Selection outranks recommendation: a recommended photo marked for deletion reads as delete.
    if (isSelected)
        return AppLocalization::string("photo-review.status.delete");
    if (isRecommended)
        return AppLocalization::string("photo-review.status.keep-recommended") + QLatin1Char(' ')
            + AppLocalization::string("photo-review.sharpest");
    return AppLocalization::string("photo-review.check-suggested");
}

QString QualitySelectableRow::dateText(const std::optional<QDateTime> &creationDate)
{
    if (!creationDate)
        return AppLocalization::string("photo-review.date-unknown");
    QString tag = SystemLocale::timeLocaleName();
    // Turns a locale name such as "de_DE" into the hyphenated tag "de-DE".
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return DateFormatter::abbreviatedDateShortTime(*creationDate, tag);
}

QString QualitySelectableRow::rowName(const QString &identifier, const QString &date)
{
    const QString file = QFileInfo(identifier).fileName();
    // "2023/IMG_1.jpg" reads as "IMG_1.jpg, " and the date. An identifier that is empty or ends in
    // a slash has no file name, so the date stands alone without a stray comma.
    return file.isEmpty() ? date : file + QStringLiteral(", ") + date;
}

QString QualitySelectableRow::selectName(const PhotoQualityCandidate &candidate, bool isSelected, bool isRecommended)
{
    // The status comes first, so a listener hears whether the photo is marked before its name.
    return statusText(isSelected, isRecommended) + QStringLiteral(", ")
        + rowName(candidate.assetID, dateText(candidate.creationDate));
}

QString QualitySelectableRow::previewName(const QString &row)
{
    return rowActionName(AppLocalization::string("photo-review.view-photo"), row);
}

QString QualitySelectableRow::previewName(const PhotoQualityCandidate &candidate)
{
    return previewName(rowName(candidate.assetID, dateText(candidate.creationDate)));
}

QRect QualitySelectableRow::previewRect(const QRect &row)
{
    // `center()` rounds down for an even height, which the 1 makes up for: a row from y 0, 66
    // high, has its centre at 32, so the square starts at 4 and ends at 61, with 4 points free
    // above and below.
    return QRect(row.left(), row.center().y() - thumbnailSide / 2 + 1, thumbnailSide, thumbnailSide);
}

QRect QualitySelectableRow::selectRect(const QRect &row)
{
    // For a row 400 wide at x 0 this starts at 70 and is 330 wide. It takes the full height, while
    // the spacing beside the thumbnail is left out of both areas.
    return QRect(row.left() + thumbnailSide + spacing, row.top(), row.width() - thumbnailSide - spacing, row.height());
}

void QualitySelectableRow::paintThumbnail(
    QPainter &painter, const QRect &area, const QImage &thumbnail, qreal devicePixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(area, qualityRowCornerRadius, qualityRowCornerRadius);
    painter.setClipPath(clip);
    if (!thumbnail.isNull()) {
        // Fills the square and lets the clip cut what sticks out: a 160 by 120 image becomes 77 by
        // 58 in a 58-point square, losing about 10 points at each side instead of leaving bars.
        const QSize drawn = thumbnail.size().scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRect(area.center() - QPoint(drawn.width() / 2, drawn.height() / 2), drawn), thumbnail);
    } else {
        painter.fillRect(area, faded(placeholderGreen, 0.12));
        // A third of the width: 19 in a 58-point square.
        const int side = area.width() / 3;
        painter.drawPixmap(QRect(area.center() - QPoint(side / 2, side / 2), QSize(side, side)),
            SystemSymbols::tinted(QStringLiteral("photo"), side, placeholderGreen, devicePixelRatio));
    }
    // Ends the rounded clip before the magnifier is drawn, which then starts from the caller's
    // painter state.
    painter.restore();
    paintMagnifier(painter, area, devicePixelRatio);
}

void QualitySelectableRow::paintMagnifier(QPainter &painter, const QRect &area, qreal devicePixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The magnifier badge in the bottom-trailing corner: a 6-point padded glyph on a dark circle.
    const QFont caption = ComponentFont::sized(12, QFont::Bold);
    // The glyph is tied to the caption font's height, so the badge grows with it. A height of 15
    // gives a glyph of 11 and a badge of 23.
    const int glyph = QFontMetrics(caption).height() - 4;
    const int badge = glyph + 12;
    // `right()` and `bottom()` name the last pixel inside, hence the 1. In a square from 0 to 57,
    // a badge of 23 covers 31 to 53 and leaves 4 points at the edge.
    const QRect circle(area.right() - 4 - badge + 1, area.bottom() - 4 - badge + 1, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.55 * 255)));
    painter.drawEllipse(circle);
    painter.drawPixmap(circle.adjusted(6, 6, -6, -6),
        SystemSymbols::tinted(QStringLiteral("magnifyingglass"), glyph, Qt::white, devicePixelRatio));
    painter.restore();
}

// Centres two lines, status and date, at the left of the area and puts the mark at the right edge.
// Both the status text and the date are laid out to end before the mark.
void QualitySelectableRow::paintSelectArea(QPainter &painter, const QRect &area, const PhotoQualityCandidate &candidate,
    bool isSelected, bool isRecommended, qreal devicePixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int markSide = 22;
    const QRect mark(area.right() - markSide + 1, area.center().y() - markSide / 2, markSide, markSide);
    const QString markSymbol = isSelected ? QStringLiteral("trash.circle.fill") : QStringLiteral("circle");
    painter.drawPixmap(mark,
        SystemSymbols::tinted(markSymbol, markSide, isSelected ? qualityRed : AppTheme::mutedInk(), devicePixelRatio));

    const QFont caption2 = ComponentFont::sized(11, QFont::DemiBold);
    const QFont subheadline = ComponentFont::subheadline(QFont::DemiBold);
    const QFont footnote = ComponentFont::footnote();
    // The capsule is 4 taller than its text, and this must match the box drawn below, or the two
    // lines would sit off centre.
    const int statusHeight
        = isSelected || isRecommended ? QFontMetrics(caption2).height() + 4 : QFontMetrics(subheadline).height();
    const int dateHeight = QFontMetrics(footnote).height();
    // With a status of 18 and a date of 15 the block is 37 high: around a centre of 32 it starts
    // at 14, the capsule is centred at 23 and the date starts at 36.
    const int top = area.center().y() - (statusHeight + 4 + dateHeight) / 2;
    const int statusCentre = top + statusHeight / 2;
    if (isSelected) {
        capsule(painter, area.left(), statusCentre, AppLocalization::string("photo-review.status.delete"), caption2,
            qualityRed);
    } else if (isRecommended) {
        // One capsule holding both texts, 3 points apart.
        const QString keep = AppLocalization::string("photo-review.status.keep-recommended");
        const QString sharpest = AppLocalization::string("photo-review.sharpest");
        const QFontMetrics metrics(caption2);
        // Texts 60 and 40 wide need 60 + 3 + 40 and 6 of padding at each end, 115 in all. The
        // second text then starts at 6 + 60 + 3 = 69.
        const int width = metrics.horizontalAdvance(keep) + 3 + metrics.horizontalAdvance(sharpest) + 12;
        const QRect box(area.left(), statusCentre - metrics.height() / 2 - 2, width, metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(qualityGreen, 0.12));
        painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
        painter.setFont(caption2);
        painter.setPen(qualityGreen);
        painter.drawText(box.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, keep);
        painter.drawText(
            box.adjusted(6 + metrics.horizontalAdvance(keep) + 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, sharpest);
    } else {
        painter.setFont(subheadline);
        painter.setPen(AppTheme::ink());
        // The width stops one spacing short of the mark.
        painter.drawText(QRect(area.left(), top, mark.left() - area.left() - spacing, statusHeight),
            Qt::AlignLeft | Qt::AlignVCenter, AppLocalization::string("photo-review.check-suggested"));
    }
    painter.setFont(footnote);
    painter.setPen(AppTheme::mutedInk());
    const QRect dateBox(area.left(), top + statusHeight + 4, mark.left() - area.left() - spacing, dateHeight);
    // A date too long for the box ends in an ellipsis instead of running under the mark.
    painter.drawText(dateBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(footnote).elidedText(dateText(candidate.creationDate), Qt::ElideRight, dateBox.width()));
    painter.restore();
}

void QualitySelectableRow::paint(QPainter &painter, const QRect &row, const PhotoQualityCandidate &candidate,
    bool isSelected, bool isRecommended, const QImage &thumbnail, qreal devicePixelRatio)
{
    // Each half saves and restores the painter, and their areas do not overlap, so neither depends
    // on the other. The ratio is passed on for the symbol pixmaps.
    paintThumbnail(painter, previewRect(row), thumbnail, devicePixelRatio);
    paintSelectArea(painter, selectRect(row), candidate, isSelected, isRecommended, devicePixelRatio);
}
