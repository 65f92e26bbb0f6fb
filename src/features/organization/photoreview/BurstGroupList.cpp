/*
 * Paints groups of photos as stacked cards on one widget and answers mouse, keyboard and assistive
 * technology for the parts drawn on it. setGroups() replaces the data and fixes the height; from
 * then on the rect methods work out where everything lies, and painting, hit testing, focus and
 * accessible parts share those rects. Input doesn't change the selection here: it moves m_focus
 * and calls one of the caller's actions with group and row indexes, and a new selection shows
 * after the next setGroups(). Group indexes must be in range, as the rect methods don't check
 * them.
 */
#include "features/organization/photoreview/BurstGroupList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

const QColor destructive = QColor(0xE5, 0x39, 0x35);

// The painted title, the button's width and its accessible name all come from here, so the outline
// is measured for the very text drawn in it.
QString groupButtonTitle(int selected)
{
    return selected > 0 ? AppLocalization::string("burst-review.reset")
                        : AppLocalization::string("burst-review.select-rest");
}

} // namespace

BurstGroupList::BurstGroupList(ReviewThumbnailCache &thumbnails, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("burst-review-groups"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Thumbnails are asked for while painting and may arrive later, so each arrival repaints the
    // list; otherwise a row would go on looking as it did before its picture came.
    connect(&m_thumbnails, &ReviewThumbnailCache::loaded, this, [this] { update(); });
    PaintedRowsAccessible::install(this, this, [this] { return accessibleParts(); });
}

BurstGroupList::~BurstGroupList()
{
    // Pairs with install() in the constructor, whose callback captures this and must not outlive
    // the list.
    PaintedRowsAccessible::release(this);
}

// A source other than nativeBurst gets the rapid label. The review screen also stores this text as
// the title of a group deletion.
QString BurstGroupList::sourceLabel(BurstPhotoGroupSource source)
{
    return source == BurstPhotoGroupSource::nativeBurst ? AppLocalization::string("burst-review.source.native")
                                                        : AppLocalization::string("burst-review.source.rapid");
}

// Each row brings one rowSpacing, the gap above it, which is why rowRect() starts a rowSpacing
// below the header. For 3 photos this is 2 * 14 + 40 + 3 * (row height + 10), so 98 plus three row
// heights. Change both methods together, or the last row no longer ends at the bottom padding.
int BurstGroupList::cardHeight(std::size_t photos)
{
    const int rows = int(photos);
    return 2 * cardPadding + headerHeight + rows * (QualitySelectableRow::height + rowSpacing);
}

// Takes groups and selection together, since the delete button, the group button's title and the
// focus depend on both. It must run before a rect method is used for a group, as it fills m_tops.
void BurstGroupList::setGroups(std::vector<BurstPhotoGroup> groups, QSet<QString> selected)
{
    m_groups = std::move(groups);
    m_selected = std::move(selected);
    m_tops.clear();
    int top = 0;
    for (const BurstPhotoGroup &group : m_groups) {
        m_tops.push_back(top);
        top += cardHeight(group.candidates.size()) + cardSpacing;
    }
    // The loop leaves a spacing below the last card that has to come off again: cards of 200 and
    // 300 bring top to 528, and the height becomes 514. With no groups, max() turns -14 into 0.
    setFixedHeight(std::max(0, top - cardSpacing));
    // The focus stays where it was as far as the new groups allow.
    if (m_groups.empty()) {
        m_focus = {};
    } else {
        m_focus.group = std::min(m_focus.group, groupCount() - 1);
        const int rows = int(m_groups[std::size_t(m_focus.group)].candidates.size());
        // Button slots are negative, so only a row past the end is pulled back: row 4 in a group
        // of 3 becomes row 2. In a group without photos a row becomes -1, which is deleteSlot, and
        // the next check moves it on to the group button.
        m_focus.slot = std::min(m_focus.slot, rows - 1);
        if (m_focus.slot == deleteSlot && selectedCount(m_focus.group) == 0)
            m_focus.slot = groupButtonSlot;
    }
    update();
    PaintedRowsAccessible::partsChanged(this);
}

QRect BurstGroupList::cardRect(int group) const
{
    return QRect(0, m_tops[std::size_t(group)], width(), cardHeight(m_groups[std::size_t(group)].candidates.size()));
}

// Counted anew from m_selected on each call, because that set can hold IDs from other groups too.
int BurstGroupList::selectedCount(int group) const
{
    int count = 0;
    for (const PhotoQualityCandidate &candidate : m_groups[std::size_t(group)].candidates)
        count += m_selected.contains(candidate.assetID) ? 1 : 0;
    return count;
}

// Sits in the card's top right corner, 40 wider than its number: paintCard() uses 26 on the left
// for the icon and 8 on the right. QRect::right() is left + width - 1, so the + 1 puts the right
// edge exactly on the padding.
QRect BurstGroupList::deleteRect(int group) const
{
    const int selected = selectedCount(group);
    if (selected == 0)
        return {};
    const QRect card = cardRect(group);
    const int width
        = QFontMetrics(ComponentFont::sized(12, QFont::DemiBold)).horizontalAdvance(QString::number(selected)) + 40;
    return QRect(card.right() - cardPadding - width + 1, card.top() + cardPadding + 6, width, 28);
}

// Lies to the left of the delete button, or takes its place at the right edge when that rect is
// null. It therefore moves and changes width when the first photo is selected, so don't keep this
// rect across setGroups().
QRect BurstGroupList::groupButtonRect(int group) const
{
    const QRect card = cardRect(group);
    const QRect remove = deleteRect(group);
    const int right = remove.isNull() ? card.right() - cardPadding : remove.left() - 8;
    const int width
        = QFontMetrics(ComponentFont::subheadline()).horizontalAdvance(groupButtonTitle(selectedCount(group))) + 24;
    return QRect(right - width + 1, card.top() + cardPadding + 6, width, 28);
}

QRect BurstGroupList::rowRect(int group, int row) const
{
    const QRect card = cardRect(group);
    const int top
        = card.top() + cardPadding + headerHeight + rowSpacing + row * (QualitySelectableRow::height + rowSpacing);
    return QRect(card.left() + cardPadding, top, card.width() - 2 * cardPadding, QualitySelectableRow::height);
}

void BurstGroupList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // The first card in view, found by its top; cards below the view end the loop.
    auto first = std::upper_bound(m_tops.begin(), m_tops.end(), exposed.top());
    // upper_bound() finds the first card that starts below the exposed top, and the card before it
    // may still reach into view. With tops 0, 300 and 600 and an exposed top of 450 it gives index
    // 2, so painting starts at card 1. max() covers an empty list, and the intersects() test skips
    // a card when the area starts in the gap after it.
    int group = std::max(0, int(first - m_tops.begin()) - 1);
    for (; group < groupCount() && m_tops[std::size_t(group)] <= exposed.bottom(); ++group)
        if (cardRect(group).intersects(exposed))
            paintCard(painter, group);
}

void BurstGroupList::paintCard(QPainter &painter, int index)
{
    const BurstPhotoGroup &group = m_groups[std::size_t(index)];
    const QRect card = cardRect(index);
    ToolSurfaceStyle::paint(painter, QRectF(card).marginsRemoved(ToolSurfaceStyle::shadowMargins()));
    const qreal ratio = devicePixelRatioF();
    const bool enabled = isEnabled();
    const QColor muted = AppTheme::mutedInk();

    const QRect header(
        card.left() + cardPadding, card.top() + cardPadding, card.width() - 2 * cardPadding, headerHeight);
    painter.setFont(ComponentFont::sized(12, QFont::DemiBold));
    painter.setPen(PhotoReviewScreenParts::accent());
    painter.drawText(QRect(header.left(), header.top(), header.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
        sourceLabel(group.source));
    painter.setFont(ComponentFont::subheadline(QFont::DemiBold));
    painter.setPen(AppTheme::ink());
    painter.drawText(QRect(header.left(), header.top() + 20, header.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
        AppLocalization::string("burst-review.keep-one"));

    const int selected = selectedCount(index);
    const QRect button = groupButtonRect(index);
    // This pen also draws the title below, so outline and text turn muted together when the list
    // is disabled.
    painter.setPen(QPen(enabled ? PhotoReviewScreenParts::accent() : muted, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setFont(ComponentFont::subheadline());
    painter.drawText(button, Qt::AlignCenter, groupButtonTitle(selected));
    if (const QRect remove = deleteRect(index); !remove.isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(enabled ? destructive : muted);
        painter.drawRoundedRect(remove, 8, 8);
        const QPixmap trash = SystemSymbols::tinted(QStringLiteral("trash.fill"), 12, Qt::white, ratio);
        painter.drawPixmap(remove.left() + 10, remove.center().y() - 6, trash);
        painter.setPen(Qt::white);
        painter.setFont(ComponentFont::sized(12, QFont::DemiBold));
        painter.drawText(remove.adjusted(26, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(selected));
    }

    // Asking the cache here, during painting, ties the thumbnails to the cards in view. A card
    // that is only partly in view still asks for all its rows.
    for (std::size_t row = 0; row < group.candidates.size(); ++row) {
        const QRect area = rowRect(index, int(row));
        const PhotoQualityCandidate &candidate = group.candidates[row];
        QualitySelectableRow::paint(painter, area, candidate, m_selected.contains(candidate.assetID),
            candidate.assetID == group.recommendedAssetID, m_thumbnails.thumbnail(candidate.assetID), ratio);
    }
    // Drawn last so that no row covers it, and 2 pixels outside the part; the card padding and row
    // spacing leave room for that.
    if (hasFocus() && m_focus.group == index) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(focusRect(m_focus)).adjusted(-2, -2, 2, 2), 10, 10);
    }
}

// Finds the part under the pointer with the same rects that painted it. The focus moves first,
// because the action may lead to setGroups(), which then adjusts the new focus. Each branch
// returns right after its action, so no group is read once m_groups may have been replaced. The
// page isn't scrolled, since a part just clicked is already in view.
void BurstGroupList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int group = 0; group < groupCount(); ++group) {
        if (!cardRect(group).contains(at))
            continue;
        if (deleteRect(group).contains(at)) {
            setFocusTo({group, deleteSlot}, false);
            if (m_actions.deleteGroup)
                m_actions.deleteGroup(group);
            return;
        }
        if (groupButtonRect(group).contains(at)) {
            setFocusTo({group, groupButtonSlot}, false);
            if (m_actions.selectRestOrReset)
                m_actions.selectRestOrReset(group);
            return;
        }
        for (int row = 0; row < int(m_groups[std::size_t(group)].candidates.size()); ++row) {
            const QRect area = rowRect(group, row);
            const bool preview = QualitySelectableRow::previewRect(area).contains(at);
            if (preview || QualitySelectableRow::selectRect(area).contains(at)) {
                setFocusTo({group, row}, false);
                press({group, row}, preview);
                return;
            }
        }
        // Cards don't overlap, so a click on the bare surface of one ends the search.
        return;
    }
}

void BurstGroupList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

// Built afresh for each arrow key, because the delete button comes and goes with the selection. A
// group of 2 photos with one selected gives the slots -2, -1, 0, 1; with none selected it gives
// -2, 0, 1.
std::vector<BurstGroupList::Focus> BurstGroupList::focusOrder() const
{
    std::vector<Focus> order;
    for (int group = 0; group < groupCount(); ++group) {
        order.push_back({group, groupButtonSlot});
        if (selectedCount(group) > 0)
            order.push_back({group, deleteSlot});
        for (int row = 0; row < int(m_groups[std::size_t(group)].candidates.size()); ++row)
            order.push_back({group, row});
    }
    return order;
}

QRect BurstGroupList::focusRect(const Focus &focus) const
{
    if (focus.slot == groupButtonSlot)
        return groupButtonRect(focus.group);
    if (focus.slot == deleteSlot)
        return deleteRect(focus.group);
    return rowRect(focus.group, focus.slot);
}

// m_focus has to be set before the other calls: the place to scroll to is worked out from it, and
// accessibleParts() reads it to mark the focused part.
void BurstGroupList::setFocusTo(const Focus &focus, bool reveal)
{
    m_focus = focus;
    update();
    if (reveal)
        PaintedRowsAccessible::reveal(this, focusRect(m_focus));
    PaintedRowsAccessible::focusMoved(this);
}

// Only photo rows look at preview, so Space and Enter do the same on a button. An empty action is
// skipped, as calling an empty std::function throws. The key handler passes m_focus itself by
// reference, and an action may change it through setGroups(), so don't read focus after the call.
void BurstGroupList::press(const Focus &focus, bool preview) const
{
    if (focus.slot == groupButtonSlot) {
        if (m_actions.selectRestOrReset)
            m_actions.selectRestOrReset(focus.group);
    } else if (focus.slot == deleteSlot) {
        if (m_actions.deleteGroup)
            m_actions.deleteGroup(focus.group);
    } else if (preview) {
        if (m_actions.preview)
            m_actions.preview(focus.group, focus.slot);
    } else if (m_actions.toggle) {
        m_actions.toggle(focus.group, focus.slot);
    }
}

void BurstGroupList::keyPressEvent(QKeyEvent *event)
{
    // With no groups, m_focus points at nothing that could be pressed, so the key goes to the base
    // class.
    if (m_groups.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const std::vector<Focus> order = focusOrder();
        const auto at = std::find(order.begin(), order.end(), m_focus);
        const int index = at == order.end() ? 0 : int(at - order.begin());
        // The clamp stops at both ends without wrapping: with 7 places, Down at index 6 gives 7,
        // which becomes 6 again. A focus missing from the order counts as index 0.
        const int next = std::clamp(index + (event->key() == Qt::Key_Down ? 1 : -1), 0, int(order.size()) - 1);
        setFocusTo(order[std::size_t(next)], true);
        break;
    }
    case Qt::Key_Space:
        press(m_focus, false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(m_focus, true);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void BurstGroupList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // A click's focus waits for its release to choose the part; the page must not move before.
    if (!m_groups.empty() && event->reason() != Qt::MouseFocusReason)
        setFocusTo(m_focus, true);
    update();
}

// The focus ring is painted only while the list has the focus, so losing it needs a repaint to
// clear the ring.
void BurstGroupList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Lists the parts that meet the shown area in the order of focusOrder(), with a preview part
// before each row's select part. Keys come from group identifiers and asset IDs, so they stay the
// same when cards move. The press callbacks hold plain indexes instead, which fit only the groups
// they were built from; setGroups() reports changed parts at its end.
std::vector<PaintedRowsAccessible::Part> BurstGroupList::accessibleParts() const
{
    std::vector<PaintedRowsAccessible::Part> parts;
    const QRect shown = PaintedRowsAccessible::shownArea(this);
    if (shown.isEmpty())
        return parts;
    const auto button = [&](const Focus &place, const QString &key, const QString &name) {
        PaintedRowsAccessible::Part part;
        part.key = key;
        part.rect = focusRect(place);
        part.name = name;
        part.description = sourceLabel(m_groups[std::size_t(place.group)].source);
        part.focused = place == m_focus;
        // place is copied into the callback, which can run after the loop's variables are gone.
        part.press = [this, place] { press(place, false); };
        parts.push_back(std::move(part));
    };
    for (int index = 0; index < groupCount(); ++index) {
        if (!cardRect(index).intersects(shown))
            continue;
        const BurstPhotoGroup &group = m_groups[std::size_t(index)];
        const int selected = selectedCount(index);
        if (groupButtonRect(index).intersects(shown))
            button({index, groupButtonSlot}, QStringLiteral("group:") + group.identifier, groupButtonTitle(selected));
        if (selected > 0 && deleteRect(index).intersects(shown))
            button({index, deleteSlot}, QStringLiteral("delete:") + group.identifier,
                AppLocalization::format(QStringLiteral("photo-review.delete-group-count.format"), {qint64(selected)}));
        for (int row = 0; row < int(group.candidates.size()); ++row) {
            const QRect area = rowRect(index, row);
            if (!area.intersects(shown))
                continue;
            const PhotoQualityCandidate &candidate = group.candidates[std::size_t(row)];
            const bool isSelected = m_selected.contains(candidate.assetID);
            const Focus place {index, row};
            PaintedRowsAccessible::Part preview;
            preview.key = QStringLiteral("preview:") + candidate.assetID;
            preview.rect = QualitySelectableRow::previewRect(area);
            preview.name = QualitySelectableRow::previewName(candidate);
            preview.press = [this, place] { press(place, true); };
            PaintedRowsAccessible::Part select;
            select.key = QStringLiteral("select:") + candidate.assetID;
            select.rect = QualitySelectableRow::selectRect(area);
            select.name = QualitySelectableRow::selectName(
                candidate, isSelected, candidate.assetID == group.recommendedAssetID);
            select.checkable = true;
            select.checked = isSelected;
            // Only the select part carries the row's focus. The preview part stands for the same
            // Focus, and marking both would report two focused parts.
            select.focused = place == m_focus;
            select.press = [this, place] { press(place, false); };
            parts.push_back(std::move(preview));
            parts.push_back(std::move(select));
        }
    }
    return parts;
}

#include "moc_BurstGroupList.cpp"
