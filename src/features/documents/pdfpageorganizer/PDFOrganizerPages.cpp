/*
 * Shows the organizer's pages as painted rows or cards and turns clicks and keys into changes of
 * the organizer. The delegate's hitRect() is the one source of geometry: painting, mouse hits, the
 * keyboard and the accessible interfaces ask it where a control lies, and an empty rectangle means
 * that the page lacks it. Input ends in perform(), which calls the organizer, and the views see
 * the result once the list model's refresh() has run. The list model keeps its own copy of the
 * page ids, so its row count can lag behind the organizer until then, and code that indexes the
 * organizer's items checks the range first.
 */
#include "features/documents/pdfpageorganizer/PDFOrganizerPages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "shared/pdf/PDFPageThumbnails.h"
#include "shared/pdf/PDFShownRows.h"
#include "features/documents/pdfpageorganizer/PDFOrganizerPageAccessible.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

constexpr int gridSpacing = 10;
constexpr int listPadding = 8;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Positions are 0-based and captions 1-based: position 0 is shown as 1.
QString positionCaption(int position)
{
    return AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {qlonglong(position + 1)});
}

// `image` fitted into `frame`, turned clockwise by `degrees` about the frame's centre and
// clipped to the frame's rounded shape, on white.
void drawPage(QPainter &painter, const QRect &frame, const QImage &image, qint64 degrees, qreal radius)
{
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(frame), radius, radius);
    painter.setClipPath(clip);
    painter.fillRect(frame, Qt::white);
    if (!image.isNull()) {
        const QSizeF fitted
            = (QSizeF(image.size()) / image.devicePixelRatio()).scaled(frame.size(), Qt::KeepAspectRatio);
        // The origin moves to the frame's centre before the turn, and the image is then drawn
        // around that origin. In the other order the image would swing away from the frame.
        painter.translate(QRectF(frame).center());
        painter.rotate(double(degrees));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height()), image);
    }
    painter.restore();
}

void drawSymbol(QPainter &painter, const QRect &rect, const QString &symbol, const QColor &color, int size, qreal ratio)
{
    // The centre of an even-sized QRect rounds down, and the added 1 makes up for it. In a 24
    // pixel box from 0 the centre is 11, so a 14 pixel symbol starts at 5 and leaves 5 pixels on
    // both sides.
    const QRect target(rect.center().x() - size / 2 + 1, rect.center().y() - size / 2 + 1, size, size);
    painter.drawPixmap(target, SystemSymbols::tinted(symbol, size, color, ratio));
}

void drawSelectMark(QPainter &painter, const QRect &rect, bool selected, qreal ratio)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white disc keeps the mark readable over a page picture. It is painted before the opacity
    // drops, so it stays solid when the mark is unselected.
    painter.drawEllipse(QRectF(rect).adjusted(3, 3, -3, -3));
    painter.setOpacity(selected ? 1.0 : 0.7);
    drawSymbol(painter, rect, selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
        selected ? AppTheme::teal() : AppTheme::mutedInk(), 16, ratio);
    painter.restore();
}

} // namespace

PDFOrganizerPageListModel::PDFOrganizerPageListModel(PDFPageOrganizerModel &organizer, QObject *parent)
    : QAbstractListModel(parent)
    , m_organizer(organizer)
{ }

// Compares ids in order, so adding, removing or moving a page resets the list, while a rotation, a
// selection or a new thumbnail only repaints it. The difference matters to the view: a reset loses
// the current index and makes it fit its height again.
void PDFOrganizerPageListModel::refresh()
{
    QList<QUuid> ids;
    for (const PDFPageItem &item : m_organizer.items())
        ids += item.id;
    if (ids != m_ids) {
        beginResetModel();
        m_ids = ids;
        endResetModel();
    } else if (!ids.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(ids.size()) - 1));
    }
}

int PDFOrganizerPageListModel::rowCount(const QModelIndex &parent) const
{
    // Counts the ids taken at the last refresh, not the organizer's present items, so the count
    // the view sees changes only within a reset.
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant PDFOrganizerPageListModel::data(const QModelIndex &index, int role) const
{
    // The organizer may already hold fewer pages than this list has rows.
    if (!index.isValid() || index.row() >= m_organizer.items().size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return positionCaption(index.row());
    return {};
}

Qt::ItemFlags PDFOrganizerPageListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // Pages can be dragged, but only the space between them, which Qt asks about with an invalid
    // index, accepts a drop. A page can therefore never be dropped onto another one.
    if (m_movable)
        flags |= index.isValid() ? Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
    return flags;
}

// Passes the move to the organizer and leaves m_ids as it is; the rows follow when refresh() finds
// the new order. The destination is the row before which the pages are to land, by Qt's
// convention.
bool PDFOrganizerPageListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
    const QModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1)
        return false;
    QList<int> positions;
    for (int row = sourceRow; row < sourceRow + count; ++row)
        positions += row;
    // A copy, not a reference, because it is compared with the list after the move. A drop that
    // changes nothing thus reports false.
    const QList<PDFPageItem> before = m_organizer.items();
    m_organizer.movePages(positions, destinationChild);
    return m_organizer.items() != before;
}

PDFOrganizerPageDelegate::PDFOrganizerPageDelegate(PDFPageOrganizerModel &organizer, bool grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_organizer(organizer)
    , m_grid(grid)
{ }

QSize PDFOrganizerPageDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The card size is fixed, while a row takes the width offered but never less than 320.
    if (m_grid)
        return cardSize;
    return {std::max(option.rect.width(), 320), rowHeight};
}

// Returns where a control lies for a page drawn in the given rectangle, or an empty rectangle if
// the page doesn't show it. Moving a control here moves its picture and its click area together.
QRect PDFOrganizerPageDelegate::hitRect(PDFOrganizerHit hit, const QRect &item, int position, int count) const
{
    // The first page can't move back and the last can't move forward; a lone page can do neither.
    const bool back = position >= 1;
    const bool forward = position + 1 < count;
    if (m_grid) {
        // The grid cell is wider than the card, so the card is centred in it, as paintCard() and
        // the focus ring do too.
        const QRect card(
            item.left() + (item.width() - cardSize.width()) / 2, item.top(), cardSize.width(), cardSize.height());
        const QRect picture(card.left() + 6, card.top() + 6, card.width() - 12, 108);
        // Below the picture come a gap of 6, the caption line of 14 and another gap of 6. The
        // extra 1 is there because QRect::bottom() is the last row inside: for a card at 0 the
        // picture ends at 113 and the buttons start at 140.
        const int controlsTop = picture.bottom() + 1 + 6 + 14 + 6;
        const int buttons = 1 + int(back) + int(forward);
        // Centres the buttons that are present, each 24 wide with gaps of 6. A middle page has
        // three, 84 pixels in all; the first of several has two, 54 pixels.
        int x = card.left() + (card.width() - (buttons * 24 + (buttons - 1) * 6)) / 2;
        QRect rotate(x, controlsTop, 24, 24);
        x += 30;
        QRect left = back ? QRect(x, controlsTop, 24, 24) : QRect();
        if (back)
            x += 30;
        QRect right = forward ? QRect(x, controlsTop, 24, 24) : QRect();
        switch (hit) {
        case PDFOrganizerHit::select:
            // Lies inside the picture's upper right corner and so overlaps the preview area;
            // hitAt() settles which one wins.
            return QRect(picture.right() - 24, picture.top() + 2, 24, 24);
        case PDFOrganizerHit::preview:
            return picture;
        case PDFOrganizerHit::rotate:
            return rotate;
        case PDFOrganizerHit::moveBack:
            return left;
        case PDFOrganizerHit::moveForward:
            return right;
        default:
            return {};
        }
    }
    const int middle = item.center().y();
    int x = item.left() + listPadding;
    QRect remove;
    // The delete button takes 24 pixels and a gap of 8, pushing the rest to the right. For a row
    // at 0 the select mark starts at 8 normally and at 40 while editing.
    if (m_editing) {
        remove = QRect(x, middle - 12, 24, 24);
        x += 32;
    }
    const QRect select(x, middle - 12, 24, 24);
    x += 32;
    // No thumbnail yet: the row keeps no room for a picture.
    const bool pictured = position >= 0 && position < m_organizer.items().size()
        && !m_organizer.cachedThumbnail(m_organizer.items().at(position).originalPageIndex).isNull();
    const QRect picture = pictured ? QRect(x, middle - 28, 42, 56) : QRect();
    // The right side is laid out from the edge inwards, past the reorder mark that paintRow()
    // draws there. In a row whose right edge is 799, the mark starts at 767, down at 735, up at
    // 705 and rotate at 671; without an up arrow, rotate shifts to 701.
    int r = item.right() - listPadding - 24;
    r -= 8;
    QRect down;
    if (forward) {
        down = QRect(r - 24, middle - 12, 24, 24);
        r -= 30;
    }
    QRect up;
    if (back) {
        up = QRect(r - 24, middle - 12, 24, 24);
        r -= 30;
    }
    const QRect rotate(r - 28, middle - 14, 28, 28);
    switch (hit) {
    case PDFOrganizerHit::remove:
        return remove;
    case PDFOrganizerHit::select:
        return select;
    case PDFOrganizerHit::preview:
        return picture;
    case PDFOrganizerHit::rotate:
        return rotate;
    case PDFOrganizerHit::moveBack:
        return up;
    case PDFOrganizerHit::moveForward:
        return down;
    default:
        return {};
    }
}

PDFOrganizerHit PDFOrganizerPageDelegate::hitAt(const QPoint &point, const QRect &item, int position, int count) const
{
    // Preview has to be tried last, because on a card the picture also covers the select mark.
    // Otherwise a click on the mark would open the preview.
    for (const PDFOrganizerHit hit : {PDFOrganizerHit::remove, PDFOrganizerHit::select, PDFOrganizerHit::rotate,
             PDFOrganizerHit::moveBack, PDFOrganizerHit::moveForward, PDFOrganizerHit::preview}) {
        if (hitRect(hit, item, position, count).contains(point))
            return hit;
    }
    return PDFOrganizerHit::none;
}

void PDFOrganizerPageDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A repaint can arrive after the organizer has lost pages and before the list is refreshed, so
    // a row without an item is skipped.
    const int position = index.row();
    if (position < 0 || position >= m_organizer.items().size())
        return;
    const bool selected = m_organizer.isSelected(m_organizer.items().at(position).id);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_grid)
        paintCard(*painter, option.rect, position, selected);
    else
        paintRow(*painter, option.rect, position, selected);
    // Drawn after the content so that it isn't covered. It follows the card itself rather than the
    // wider grid cell, or the row with a small inset.
    if (option.state & QStyle::State_HasFocus) {
        // The keyboard's current page.
        const QRect ring = m_grid ? QRect(option.rect.left() + (option.rect.width() - cardSize.width()) / 2,
                               option.rect.top(), cardSize.width(), cardSize.height())
                                  : option.rect.adjusted(2, 2, -2, -2);
        painter->setPen(QPen(AppTheme::controlBlue(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(ring).adjusted(1, 1, -1, -1), 10, 10);
    }
    painter->restore();
}

void PDFOrganizerPageDelegate::paintRow(QPainter &painter, const QRect &item, int position, bool selected) const
{
    const PDFPageItem &page = m_organizer.items().at(position);
    const int count = int(m_organizer.items().size());
    // Symbols are rendered for the device's pixel ratio to stay sharp on high density screens.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.setPen(QPen(withAlpha(AppTheme::ink(), 0.08), 1));
    painter.drawLine(item.bottomLeft() + QPoint(listPadding, 0), item.bottomRight() - QPoint(listPadding, 0));

    if (m_editing) {
        const QRect remove = hitRect(PDFOrganizerHit::remove, item, position, count);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 59, 48));
        painter.drawEllipse(QRectF(remove).adjusted(3, 3, -3, -3));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(remove.left() + 8, remove.center().y() + 0.5),
            QPointF(remove.right() - 7, remove.center().y() + 0.5));
    }
    drawSelectMark(painter, hitRect(PDFOrganizerHit::select, item, position, count), selected, ratio);

    const QRect picture = hitRect(PDFOrganizerHit::preview, item, position, count);
    const QImage image = m_organizer.cachedThumbnail(page.originalPageIndex);
    if (!image.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 20));
        painter.drawRoundedRect(QRectF(picture).translated(0, 1).adjusted(-1, -1, 1, 1), 5, 5);
        drawPage(painter, picture, image, page.rotationAngle, 4);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(AppTheme::ink(), 0.12), 0.5));
        painter.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else if (m_organizer.thumbnailTooLarge(page.originalPageIndex)) {
        painter.setPen(QPen(withAlpha(AppTheme::ink(), 0.12), 0.5));
        painter.setBrush(withAlpha(AppTheme::mutedInk(), 0.08));
        painter.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setFont(ComponentFont::sized(9));
        painter.setPen(AppTheme::mutedInk());
        painter.drawText(picture.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
            AppLocalization::string(QStringLiteral("common.pdf-page.too-large")));
    }

    // Position caption, rotation badge and source caption.
    const QRect select = hitRect(PDFOrganizerHit::select, item, position, count);
    // Without a picture the text starts where the picture would have been: a select mark ending at
    // 31 puts it at 40. With a picture ending at 81 it starts at 94.
    const int textLeft = picture.isEmpty() ? select.right() + 9 : picture.right() + 13;
    const QRect rotate = hitRect(PDFOrganizerHit::rotate, item, position, count);
    const bool moved = position != page.originalPageIndex;
    // Centres the text block in the row. One line is 18 high and starts 9 above the middle; with
    // the source caption it is 18 + 2 + 16 = 36 high and starts 18 above.
    const int captionTop = item.center().y() - (moved ? 18 : 9);
    painter.setFont(ComponentFont::subheadline(QFont::Medium));
    painter.setPen(AppTheme::ink());
    const QString caption = positionCaption(position);
    const int captionWidth = painter.fontMetrics().horizontalAdvance(caption);
    painter.drawText(QRect(textLeft, captionTop, captionWidth + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, caption);
    // A full turn leaves the page as it was, so 0 and 360 show no badge while 90 does.
    if (page.rotationAngle % 360 != 0) {
        const QString badge = QStringLiteral("\u27F3 %1\u00B0").arg(page.rotationAngle);
        painter.setFont(ComponentFont::sized(10, QFont::Bold));
        const int width = painter.fontMetrics().horizontalAdvance(badge) + 10;
        const QRect pill(textLeft + captionWidth + 8, captionTop + 1, width, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(AppTheme::teal(), 0.12));
        painter.drawRoundedRect(QRectF(pill), 8, 8);
        painter.setPen(AppTheme::teal());
        painter.drawText(pill, Qt::AlignCenter, badge);
    }
    if (moved) {
        painter.setFont(ComponentFont::sized(11));
        painter.setPen(AppTheme::mutedInk());
        // In a narrow row the space before the rotate button can run out; the width then stops at
        // 0 rather than turning negative.
        painter.drawText(QRect(textLeft, captionTop + 20, std::max(0, rotate.left() - textLeft - 8), 16),
            Qt::AlignLeft | Qt::AlignVCenter,
            AppLocalization::format(
                QStringLiteral("pdf-organizer.original-page.format"), {qlonglong(page.originalPageIndex + 1)}));
    }

    // Rotate, up, down and the reorder mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(AppTheme::controlBlue(), 0.1));
    painter.drawEllipse(rotate);
    drawSymbol(painter, rotate, QStringLiteral("rotate.right"), AppTheme::controlBlue(), 14, ratio);
    if (const QRect up = hitRect(PDFOrganizerHit::moveBack, item, position, count); !up.isEmpty())
        drawSymbol(painter, up, QStringLiteral("arrow.up"), AppTheme::controlBlue(), 14, ratio);
    if (const QRect down = hitRect(PDFOrganizerHit::moveForward, item, position, count); !down.isEmpty())
        drawSymbol(painter, down, QStringLiteral("arrow.down"), AppTheme::controlBlue(), 14, ratio);
    painter.setOpacity(0.6);
    // Only a mark: hitRect() has no rectangle for it, so a click on it performs nothing. It fills
    // the space that hitRect() leaves free at the right edge.
    drawSymbol(painter, QRect(item.right() - listPadding - 24, item.center().y() - 12, 24, 24),
        QStringLiteral("line.3.horizontal"), AppTheme::mutedInk(), 14, ratio);
    // Put back because paint() draws the focus ring with the same painter afterwards.
    painter.setOpacity(1);
}

void PDFOrganizerPageDelegate::paintCard(QPainter &painter, const QRect &item, int position, bool selected) const
{
    const PDFPageItem &page = m_organizer.items().at(position);
    const int count = int(m_organizer.items().size());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRect card(
        item.left() + (item.width() - cardSize.width()) / 2, item.top(), cardSize.width(), cardSize.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? withAlpha(AppTheme::teal(), 0.08) : withAlpha(Qt::white, 0.6));
    painter.drawRoundedRect(QRectF(card), 10, 10);

    const QRect picture = hitRect(PDFOrganizerHit::preview, item, position, count);
    painter.setBrush(QColor(0, 0, 0, selected ? 40 : 20));
    painter.drawRoundedRect(QRectF(picture).translated(0, 1).adjusted(-1, -1, 1, 1), 7, 7);
    // With no thumbnail cached, drawPage() still fills the frame with white, so a card keeps its
    // picture area, unlike a row.
    drawPage(painter, picture, m_organizer.cachedThumbnail(page.originalPageIndex), page.rotationAngle, 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(selected ? QPen(AppTheme::teal(), 2) : QPen(QColor(0, 0, 0, 26), 0.5));
    painter.drawRoundedRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    if (page.rotationAngle % 360 != 0) {
        const QString badge = QStringLiteral("%1\u00B0").arg(page.rotationAngle);
        painter.setFont(ComponentFont::sized(9, QFont::Bold));
        const QRect pill(picture.left() + 4, picture.top() + 4, painter.fontMetrics().horizontalAdvance(badge) + 8, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::teal());
        painter.drawRoundedRect(QRectF(pill), 7, 7);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, badge);
    }
    // Comes after the picture and its border, since the mark lies on top of them.
    drawSelectMark(painter, hitRect(PDFOrganizerHit::select, item, position, count), selected, ratio);

    // The position caption, then the source caption when the page moved.
    const QString caption = positionCaption(position);
    const QString source = position != page.originalPageIndex
        ? AppLocalization::format(
            QStringLiteral("pdf-organizer.original-short.format"), {qlonglong(page.originalPageIndex + 1)})
        : QString();
    const QFont bold = ComponentFont::sized(10, QFont::Bold);
    const QFont plain = ComponentFont::sized(10);
    const int captionWidth = QFontMetrics(bold).horizontalAdvance(caption);
    // The extra 4 is the gap between the captions. A page still at its source position has no
    // second caption and adds nothing.
    const int sourceWidth = source.isEmpty() ? 0 : QFontMetrics(plain).horizontalAdvance(source) + 4;
    // Centres both captions as one block: widths of 40 and 30 with the gap make 74, and the
    // remaining card width is split evenly.
    int x = card.left() + (card.width() - captionWidth - sourceWidth) / 2;
    // Uses the gap of 6 and the height of 14 that hitRect() counts when it places the buttons, so
    // the two must change together.
    const QRect line(x, picture.bottom() + 1 + 6, captionWidth, 14);
    painter.setFont(bold);
    painter.setPen(selected ? AppTheme::teal() : AppTheme::ink());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, caption);
    if (!source.isEmpty()) {
        painter.setFont(plain);
        painter.setPen(AppTheme::mutedInk());
        painter.drawText(
            QRect(line.right() + 5, line.top(), sourceWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, source);
    }

    drawSymbol(painter, hitRect(PDFOrganizerHit::rotate, item, position, count), QStringLiteral("rotate.right"),
        AppTheme::controlBlue(), 14, ratio);
    if (const QRect left = hitRect(PDFOrganizerHit::moveBack, item, position, count); !left.isEmpty())
        drawSymbol(painter, left, QStringLiteral("arrow.left"), AppTheme::controlBlue(), 14, ratio);
    if (const QRect right = hitRect(PDFOrganizerHit::moveForward, item, position, count); !right.isEmpty())
        drawSymbol(painter, right, QStringLiteral("arrow.right"), AppTheme::controlBlue(), 14, ratio);
}

bool PDFOrganizerPageDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Acts on release of the left button only. Returning false for other events, and for clicks
    // outside the controls, leaves them to the view.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const int position = index.row();
    const int count = int(m_organizer.items().size());
    if (mouse->button() != Qt::LeftButton || position < 0 || position >= count)
        return false;
    const PDFOrganizerHit hit = hitAt(mouse->position().toPoint(), option.rect, position, count);
    if (hit == PDFOrganizerHit::none)
        return false;
    perform(hit, position);
    return true;
}

// The common end of mouse, keyboard and accessible presses. The position is checked here again,
// because it may come from an interface or a row that is older than the organizer's present list.
void PDFOrganizerPageDelegate::perform(PDFOrganizerHit hit, int position)
{
    if (position < 0 || position >= m_organizer.items().size())
        return;
    // A copy, since the calls below may change the list that a reference would point into.
    const PDFPageItem page = m_organizer.items().at(position);
    switch (hit) {
    case PDFOrganizerHit::none:
        break;
    case PDFOrganizerHit::select:
        m_organizer.toggleSelection(page.id);
        break;
    case PDFOrganizerHit::preview:
        m_organizer.setPreviewItem(page);
        break;
    case PDFOrganizerHit::rotate:
        m_organizer.rotatePage(position);
        break;
    case PDFOrganizerHit::moveBack:
        m_organizer.moveUp(position);
        break;
    case PDFOrganizerHit::moveForward:
        m_organizer.moveDown(position);
        break;
    case PDFOrganizerHit::remove:
        m_organizer.deletePages({position});
        break;
    }
}

PDFOrganizerPageView::PDFOrganizerPageView(
    PDFPageOrganizerModel &organizer, PDFOrganizerPageListModel &pages, bool grid, QWidget *parent)
    : QListView(parent)
    , m_organizer(organizer)
    , m_delegate(new PDFOrganizerPageDelegate(organizer, grid, this))
    , m_grid(grid)
{
    // Done before anything can ask for this view's accessible interface, so that the page list is
    // found from the first query on.
    PDFOrganizerPageAccessible::install();
    setObjectName(grid ? QStringLiteral("pdf-organizer-grid") : QStringLiteral("pdf-organizer-list"));
    setFrameShape(QFrame::NoFrame);
    // Which pages are picked is kept by the organizer, not by Qt's selection model. setEditing()
    // turns Qt's selection on only to make rows draggable.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setModel(&pages);
    setItemDelegate(m_delegate);
    if (grid) {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setUniformItemSizes(true);
        setGridSize(PDFOrganizerPageDelegate::cardSize + QSize(gridSpacing, 12));
        setDragEnabled(false);
        setDragDropMode(QAbstractItemView::NoDragDrop);
    } else {
        setViewMode(QListView::ListMode);
        setUniformItemSizes(true);
        setDragDropMode(QAbstractItemView::NoDragDrop);
    }
    // Only a reset can change the number of rows in this list model, so it is the one model signal
    // that needs a new height.
    connect(&pages, &QAbstractItemModel::modelReset, this, &PDFOrganizerPageView::fitHeight);
    new PDFShownRowsWatch(this, verticalScrollBar(), [this] { showThumbnails(); });
}

void PDFOrganizerPageView::showThumbnails()
{
    // A hidden view asks for nothing, so only pages on screen and those near them have thumbnails
    // requested.
    if (!isVisible() || model()->rowCount() == 0)
        return;
    // A layout may still be pending after a reset or a resize; running it now makes the item
    // positions current before the shown rows are worked out.
    executeDelayedItemsLayout();
    const QSize cell = m_grid ? gridSize() : QSize(viewport()->width(), PDFOrganizerPageDelegate::rowHeight);
    const auto [first, last] = pdfShownRows(*this, cell);
    const QList<PDFPageItem> &items = m_organizer.items();
    QList<qint64> pages;
    // The limit is the organizer's own item count, which the rows are used to index. Thumbnails
    // are requested by source page, so a page that moves keeps its picture.
    for (int row : PDFPageThumbnails::around(first, last, int(items.size())))
        pages += items.at(row).originalPageIndex;
    m_organizer.showThumbnails(pages);
}

void PDFOrganizerPageView::setEditing(bool editing)
{
    // Changes the row geometry in hitRect(), hence the repaint at the end. Cards have no delete
    // button and look the same in both modes.
    m_delegate->setEditing(editing);
    if (!m_grid) {
        // Dragging a row needs it picked up: one row at a time while editing.
        setSelectionMode(editing ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
        setDragDropMode(editing ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setDragEnabled(editing);
        // A row picked up for dragging would otherwise remain selected in Qt's model after editing
        // ends.
        if (!editing)
            clearSelection();
    }
    viewport()->update();
}

// Gives the rectangle in viewport coordinates. The position must be an existing row;
// PageListAccessible checks that before it calls.
QRect PDFOrganizerPageView::hitRect(int position, PDFOrganizerHit hit) const
{
    return m_delegate->hitRect(hit, visualRect(model()->index(position, 0)), position, model()->rowCount());
}

void PDFOrganizerPageView::fitHeight()
{
    const int rows = model()->rowCount();
    int height = 0;
    if (m_grid) {
        // At least one column, so that a viewport narrower than a cell doesn't lead to a division
        // by zero.
        const int columns = std::max(1, viewport()->width() / gridSize().width());
        // Rounds the number of lines up: 7 pages in 3 columns give (7 + 2) / 3 = 3 lines.
        height = ((rows + columns - 1) / columns) * gridSize().height() + 16;
    } else {
        height = rows * PDFOrganizerPageDelegate::rowHeight + 4;
    }
    // An empty document still gets 80 pixels, and beyond 560 the view scrolls instead of growing.
    setFixedHeight(std::clamp(height, 80, 560));
}

PDFOrganizerHit PDFOrganizerPageView::hitForKey(const QKeyEvent &event) const
{
    // Arrow keys can carry the keypad modifier, as they do on macOS, which would make the exact
    // comparisons below fail.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool back = event.key() == (m_grid ? Qt::Key_Left : Qt::Key_Up);
    const bool forward = event.key() == (m_grid ? Qt::Key_Right : Qt::Key_Down);
    if (modifiers == Qt::ControlModifier && (back || forward))
        return back ? PDFOrganizerHit::moveBack : PDFOrganizerHit::moveForward;
    // Any other combination goes unclaimed, so Ctrl+R, for example, doesn't rotate. Plain arrows
    // end as none too and keep moving the current page through QListView.
    if (modifiers != Qt::NoModifier)
        return PDFOrganizerHit::none;
    switch (event.key()) {
    case Qt::Key_Space:
        return PDFOrganizerHit::select;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return PDFOrganizerHit::preview;
    case Qt::Key_R:
        return PDFOrganizerHit::rotate;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return PDFOrganizerHit::remove;
    default:
        return PDFOrganizerHit::none;
    }
}

void PDFOrganizerPageView::keyPressEvent(QKeyEvent *event)
{
    // Without a current page the key has nothing to act on and goes to QListView.
    const int position = currentIndex().isValid() ? currentIndex().row() : -1;
    const PDFOrganizerHit hit = position >= 0 ? hitForKey(*event) : PDFOrganizerHit::none;
    if (hit == PDFOrganizerHit::none) {
        QListView::keyPressEvent(event);
        return;
    }
    // Accepted even if nothing follows: Ctrl+Up on the first row is used up here and doesn't
    // travel on to a parent widget.
    event->accept();
    // The key does what a click on the control does, where the page shows that control (a
    // list row without its picture still previews; Delete removes the page in either view, as
    // one step of undo brings it back).
    if (hit != PDFOrganizerHit::preview && hit != PDFOrganizerHit::remove && hitRect(position, hit).isEmpty())
        return;
    m_delegate->perform(hit, position);
    // The moved page stays the current one.
    int next = position;
    // Ctrl+Up on row 4 makes row 3 current, so pressing it again carries the same page further.
    // The index is set anew because a list reset clears it.
    if (hit == PDFOrganizerHit::moveBack)
        next = position - 1;
    else if (hit == PDFOrganizerHit::moveForward)
        next = position + 1;
    next = std::clamp(next, 0, model()->rowCount() - 1);
    if (next >= 0)
        setCurrentIndex(model()->index(next, 0));
}

void PDFOrganizerPageView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (m_grid) {
        // A new width can change the number of columns and with it the height. A resize that
        // leaves the width alone yields the same height, so the resize caused here settles.
        fitHeight();
    } else if (gridSize().width() != viewport()->width()) {
        // Rows take the whole width.
        setGridSize(QSize(viewport()->width(), PDFOrganizerPageDelegate::rowHeight));
    }
}

#include "moc_PDFOrganizerPages.cpp"
