/*
 * Lays the groups out as cards in one column and makes their widgets only where an area asks for
 * them. `setGroups` updates the cards in place when the groups equal those shown and replaces them
 * otherwise; `place` then stacks them and records each top in `m_tops`. `buildCardsIn` searches
 * those tops, so it relies on `place` having run after the last change of cards. A card keeps
 * copies of its group and marks and changes neither on a click: it calls the matching action, and
 * new marks come back through `setGroups`.
 */
#include "features/organization/photoreview/SimilarGroupList.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/SelectablePhotoRow.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

// The ink of the enabled button serves for both text and border, so %1 appears twice; one `arg`
// call with two strings fills both places.
QString groupButtonStyle(const QColor &colour)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 8px;"
                          " padding: 3px 10px; }"
                          "QPushButton:disabled { color: %2; border-color: %2; }")
        .arg(colour.name(), AppTheme::mutedInk().name());
}

// Takes the widget off its parent at once, so lookups among the parent's children no longer find
// it, and leaves the deletion to the event loop. Without a parent nothing else would free it, so
// `deleteLater` has to follow.
void discard(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

// One group's card. Its header is made on the first `build`, with the rows that meet the area
// built for; another area makes the rows it meets and lets go of the others, so a card of many
// photos holds only the rows near the screen. All is made again when its group's marks or its
// collapsed state change.
class SimilarGroupList::Card final : public QWidget
{
public:
    // Makes no child widgets: the card only holds its data until `build` is called. The list is
    // its parent and so owns it.
    Card(SimilarGroupList &list, int index, SimilarPhotoGroup group, QSet<QString> selected, bool collapsed)
        : QWidget(&list)
        , m_list(list)
        , m_index(index)
        , m_group(std::move(group))
        , m_selected(std::move(selected))
        , m_collapsed(collapsed)
    {
        setObjectName(QStringLiteral("similar-group-card"));
    }

    const SimilarPhotoGroup &group() const { return m_group; }
    bool isCollapsed() const { return m_collapsed; }
    bool isBuilt() const { return m_built; }

    // The rows made, in the group's order.
    std::vector<SelectablePhotoRow *> madeRows() const
    {
        // A copy of the made range only, so the null places outside it are never handed out.
        // Before the first build both ends are 0 and the result is empty.
        return {m_rows.begin() + std::ptrdiff_t(m_first), m_rows.begin() + std::ptrdiff_t(m_last)};
    }

    // New marks or collapsing for the same group: made again when made already.
    void setState(int index, QSet<QString> selected, bool collapsed)
    {
        // Compared before the members are overwritten. The index does not count as a change,
        // because `setGroups` comes here only when the same groups stand in the same order, so the
        // index caught by the buttons and rows still holds.
        const bool changed = selected != m_selected || collapsed != m_collapsed;
        m_index = index;
        m_selected = std::move(selected);
        m_collapsed = collapsed;
        // A card not built yet just keeps the new state for its first build. A built one starts
        // again with the last area, so the same stretch of it is filled without waiting for a
        // scroll.
        if (changed && m_built) {
            m_built = false;
            build(m_area);
        }
    }

    // Makes the header once and the rows that meet `area` (in this card's coordinates).
    void build(const QRect &area)
    {
        // Kept for `setState`, which has no area of its own to build for.
        m_area = area;
        if (!m_built) {
            m_built = true;
            // The old widgets may be running the click that led here: they go later.
            for (QWidget *old : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                discard(old);
            // A collapsed card gets no places at all, so both loops below have nothing to do and
            // only the header is made.
            m_rows.assign(m_collapsed ? 0 : m_group.candidates.size(), nullptr);
            // The old range goes with the old rows: kept, it would send the loop below to places
            // the new vector may not have.
            m_first = m_last = 0;
            m_header = header();
            // A child made under a parent that is already visible stays hidden until it is shown.
            m_header->show();
        }
        // One row and the gap under it, 62 + 10 = 72. With the area measured from the first row's
        // top, 150 to 400 gives first = 150 / 72 = 2 and last = 400 / 72 + 1 = 6, so rows 2 to 5
        // are made.
        const std::size_t pitch = std::size_t(SelectablePhotoRow::height + rowSpacing);
        const int top = area.top() - rowTop(0);
        const int bottom = area.bottom() - rowTop(0);
        // The sign is tested before the cast, since a negative top would turn into a huge unsigned
        // number. An area starting below the last row is held to the row count and yields an empty
        // range.
        const std::size_t first = top <= 0 ? 0 : std::min(m_rows.size(), std::size_t(top) / pitch);
        // An area that ends above the first row, over the header, needs no rows.
        const std::size_t last = bottom < 0 ? first : std::min(m_rows.size(), std::size_t(bottom) / pitch + 1);
        // Only the previous range can hold widgets, so only it is searched for rows to let go.
        // Rows in both ranges keep their widgets.
        for (std::size_t row = m_first; row < m_last; ++row) {
            if (row < first || row >= last) {
                discard(m_rows[row]);
                m_rows[row] = nullptr;
            }
        }
        for (std::size_t row = first; row < last; ++row) {
            if (!m_rows[row]) {
                m_rows[row] = makeRow(row);
                m_rows[row]->show();
            }
        }
        m_first = first;
        // An area whose bottom lies above its top could put `last` below `first`; the range is
        // then empty instead of reversed, which `place` and `madeRows` depend on.
        m_last = std::max(first, last);
        place();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Only the widths follow the card's width; the tops come from constants and row numbers.
        place();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The card's rectangle includes room for the shadow, so the surface is drawn inside it.
        // `rowTop`, `place` and `cardHeight` count the same margins.
        ToolSurfaceStyle::paint(painter, QRectF(rect()).marginsRemoved(ToolSurfaceStyle::shadowMargins()));
    }

private:
    // The object name is what `SimilarGroupList::button` searches for, so it must match the names
    // listed there.
    QPushButton *headerButton(QWidget *parent, const QString &name, const QString &title, const QColor &colour)
    {
        auto *button = new QPushButton(title, parent);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::sized(12, QFont::Medium));
        button->setStyleSheet(groupButtonStyle(colour));
        return button;
    }

    QWidget *header()
    {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("similar-group-header"));
        row->setFixedHeight(headerHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const int index = m_index;
        // The returned closure holds its own copies of the action and the index and does not touch
        // the card, so it stays usable while the action it runs replaces this very header. An
        // action left empty is skipped.
        const auto run = [this, index](const std::function<void(int)> &action) {
            return [action, index] {
                if (action)
                    action(index);
            };
        };

        auto *collapse = new QPushButton(AppLocalization::format(QStringLiteral("similar-photo.group-title.format"),
                                             {qint64(m_group.candidates.size())}),
            row);
        collapse->setObjectName(QStringLiteral("collapse"));
        collapse->setFlat(true);
        collapse->setCursor(Qt::PointingHandCursor);
        collapse->setFont(ComponentFont::subheadline(QFont::DemiBold));
        collapse->setIcon(
            SystemSymbols::tinted(m_collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"), 11,
                AppTheme::mutedInk(), devicePixelRatioF()));
        collapse->setIconSize(QSize(11, 11));
        collapse->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                               " text-align: left; padding: 0; }")
                                    .arg(AppTheme::ink().name()));
        connect(collapse, &QPushButton::clicked, collapse, run(m_list.m_actions.toggleCollapsed));
        line->addWidget(collapse);
        line->addStretch(1);

        const QColor accent = PhotoReviewScreenParts::accent();
        // Decides the header's buttons: with 0 marked there is only "keep first"; with 1 or more
        // the same button reads "reset", and invert and delete are added.
        const int marked = int(std::count_if(m_group.candidates.begin(), m_group.candidates.end(),
            [&](const PhotoLibraryCandidate &candidate) { return m_selected.contains(candidate.id); }));
        auto *keep = headerButton(row, QStringLiteral("keep-first"),
            marked == 0 ? AppLocalization::string("similar-photo.keep-first")
                        : AppLocalization::string("similar-photo.reset"),
            accent);
        connect(keep, &QPushButton::clicked, keep, run(m_list.m_actions.keepFirstOrReset));
        line->addWidget(keep);
        if (marked > 0) {
            auto *invert
                = headerButton(row, QStringLiteral("invert"), AppLocalization::string("similar-photo.invert"), accent);
            connect(invert, &QPushButton::clicked, invert, run(m_list.m_actions.invert));
            line->addWidget(invert);
            auto *remove = new QPushButton(QString::number(marked), row);
            remove->setObjectName(QStringLiteral("delete"));
            // The button shows just a number beside an icon, so the full phrase is given to
            // assistive technology.
            remove->setAccessibleName(
                AppLocalization::format(QStringLiteral("photo-review.delete-group-count.format"), {qint64(marked)}));
            remove->setCursor(Qt::PointingHandCursor);
            remove->setFont(ComponentFont::sized(12, QFont::DemiBold));
            remove->setIcon(SystemSymbols::tinted(QStringLiteral("trash.fill"), 12, Qt::white, devicePixelRatioF()));
            remove->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #FF3B30; border: none;"
                                                 " border-radius: 8px; padding: 4px 10px; }"
                                                 "QPushButton:disabled { background: %1; }")
                                      .arg(AppTheme::mutedInk().name()));
            connect(remove, &QPushButton::clicked, remove, run(m_list.m_actions.deleteGroup));
            line->addWidget(remove);
        }
        return row;
    }

    // The row's top within the card. Below the shadow margin row 0 starts at 14 + 30 + 10 = 54,
    // and row 2 at 54 + 2 * 72 = 198.
    static int rowTop(std::size_t row)
    {
        return ToolSurfaceStyle::shadowMargins().top() + cardPadding + headerHeight + rowSpacing
            + int(row) * (SelectablePhotoRow::height + rowSpacing);
    }

    SelectablePhotoRow *makeRow(std::size_t row)
    {
        const int index = m_index;
        const PhotoLibraryCandidate &candidate = m_group.candidates[row];
        const QString id = candidate.id;
        SelectablePhotoRow::Values values;
        values.candidate = candidate;
        values.isSelected = m_selected.contains(id);
        // Photos count as kept only once something in the group is marked: with one of three
        // marked the other two are kept, with none marked no row is.
        values.isRetained = !values.isSelected && !m_selected.isEmpty();
        values.retentionReason = retentionReason(m_group, row);
        // The preview is asked for by position, the toggle below by photo id.
        values.preview = [this, index, row] {
            if (m_list.m_actions.preview)
                m_list.m_actions.preview(index, int(row));
        };
        values.action = [this, id] {
            if (m_list.m_actions.toggle)
                m_list.m_actions.toggle(id);
        };
        // As a direct child of the card the row is found and discarded when the card is made
        // again.
        return new SelectablePhotoRow(m_list.m_index, std::move(values), this);
    }

    void place()
    {
        // A resize can come before the first build, when there is nothing to lay out.
        if (!m_header)
            return;
        const QMargins shadow = ToolSurfaceStyle::shadowMargins();
        const int left = shadow.left() + cardPadding;
        // A card narrower than its margins would otherwise give a negative width.
        const int width = std::max(0, this->width() - left - shadow.right() - cardPadding);
        m_header->setGeometry(left, shadow.top() + cardPadding, width, headerHeight);
        for (std::size_t row = m_first; row < m_last; ++row)
            m_rows[row]->setGeometry(left, rowTop(row), width, SelectablePhotoRow::height);
    }

    SimilarGroupList &m_list;
    int m_index;
    SimilarPhotoGroup m_group;
    QSet<QString> m_selected; // the group's own marks
    bool m_collapsed;
    bool m_built = false;
    QRect m_area;
    QPointer<QWidget> m_header;
    // A place per photo; made for [m_first, m_last) only.
    std::vector<SelectablePhotoRow *> m_rows;
    // Half open and empty at first; `build` moves both ends together.
    std::size_t m_first = 0;
    std::size_t m_last = 0;
};

SimilarGroupList::SimilarGroupList(PhotoLibraryIndex *index, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("similar-photo-groups"));
    // The height is set by `place` from the cards, so a layout may only choose the width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SimilarGroupList::retentionReason(const SimilarPhotoGroup &group, std::size_t index)
{
    qint64 largest = 0;
    for (const PhotoLibraryCandidate &candidate : group.candidates)
        largest = std::max(largest, candidate.byteCount);
    // Size is tested before position, and ties share the reason: sizes 3, 5, 5 give first,
    // quality, quality. With all sizes 0 the first photo is "first" and the others "recommended".
    if (largest > 0 && group.candidates[index].byteCount == largest)
        return AppLocalization::string("similar-photo.reason.quality");
    if (index == 0)
        return AppLocalization::string("similar-photo.reason.first");
    return AppLocalization::string("similar-photo.reason.recommended");
}

// Must agree with `rowTop`. Apart from the shadow, three photos take 28 + 30 + 3 * 72 = 274: the
// last row ends at 198 + 62 = 260, and the bottom padding adds 14. Collapsed, 58 is left.
int SimilarGroupList::cardHeight(std::size_t photos, bool collapsed)
{
    const QMargins shadow = ToolSurfaceStyle::shadowMargins();
    const int rows = collapsed ? 0 : int(photos);
    return shadow.top() + shadow.bottom() + 2 * cardPadding + headerHeight
        + rows * (SelectablePhotoRow::height + rowSpacing);
}

void SimilarGroupList::setGroups(
    const std::vector<SimilarPhotoGroup> &groups, const QSet<QString> &selected, const QSet<QString> &collapsed)
{
    // Cut down to the group's own photos, so a mark in one group leaves the sets of the other
    // cards equal and `setState` does not make those again.
    const auto marksOf = [&](const SimilarPhotoGroup &group) {
        QSet<QString> marks;
        for (const PhotoLibraryCandidate &candidate : group.candidates)
            if (selected.contains(candidate.id))
                marks.insert(candidate.id);
        return marks;
    };
    // The sizes are compared first because `std::equal` reads as many cards as there are groups.
    const bool same = groups.size() == m_cards.size()
        && std::equal(groups.begin(), groups.end(), m_cards.begin(),
            [](const SimilarPhotoGroup &group, const Card *card) { return card->group() == group; });
    if (same) {
        for (std::size_t i = 0; i < groups.size(); ++i)
            m_cards[i]->setState(int(i), marksOf(groups[i]), collapsed.contains(groups[i].id()));
    } else {
        // The vector holds plain pointers, so it is emptied right after its cards are discarded.
        // The new cards stay without widgets until the next `buildCardsIn`.
        for (Card *card : m_cards)
            discard(card);
        m_cards.clear();
        for (std::size_t i = 0; i < groups.size(); ++i)
            m_cards.push_back(
                new Card(*this, int(i), groups[i], marksOf(groups[i]), collapsed.contains(groups[i].id())));
    }
    // Needed on both paths, as collapsing changes heights even when the groups are the same.
    place();
}

void SimilarGroupList::place()
{
    // The tops are refilled in ascending order, which the binary search in `buildCardsIn` needs.
    m_tops.clear();
    int top = 0;
    for (Card *card : m_cards) {
        m_tops.push_back(top);
        const int height = cardHeight(card->group().candidates.size(), card->isCollapsed());
        card->setGeometry(0, top, width(), height);
        card->show();
        top += height + cardSpacing;
    }
    // Takes off the gap counted after the last card: heights 100 and 200 give tops 0 and 114 and a
    // total of 314. Without cards this would be -14, hence the lower limit. It comes last because
    // the change of height can run `resizeEvent`, which reads a top for every card.
    setFixedHeight(std::max(0, top - cardSpacing));
}

void SimilarGroupList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(0, m_tops[i], width(), m_cards[i]->height());
}

void SimilarGroupList::buildCardsIn(const QRect &area)
{
    // The first card whose top lies above the area's bottom and whose bottom lies below its top.
    auto first = std::upper_bound(m_tops.begin(), m_tops.end(), area.top());
    // The search finds the first card starting below the area's top; the one before it may still
    // reach into the area. With tops 0, 114 and 328 and an area from 150, it finds card 2 and
    // steps back to card 1.
    std::size_t index = first == m_tops.begin() ? 0 : std::size_t(first - m_tops.begin() - 1);
    for (; index < m_cards.size() && m_tops[index] <= area.bottom(); ++index)
        if (cardRect(int(index)).intersects(area))
            m_cards[index]->build(area.translated(0, -m_tops[index]));
}

// The index is not checked here or in the three methods below; it must be from 0 to `groupCount()
// - 1`.
QRect SimilarGroupList::cardRect(int group) const
{
    return QRect(0, m_tops[std::size_t(group)], width(), m_cards[std::size_t(group)]->height());
}

bool SimilarGroupList::isBuilt(int group) const
{
    return m_cards[std::size_t(group)]->isBuilt();
}

std::vector<SelectablePhotoRow *> SimilarGroupList::rows(int group) const
{
    return m_cards[std::size_t(group)]->madeRows();
}

QPushButton *SimilarGroupList::button(int group, const QString &name) const
{
    // Null when the card is not built, or for "invert" and "delete" while nothing in the group is
    // marked.
    return m_cards[std::size_t(group)]->findChild<QPushButton *>(name);
}

#include "moc_SimilarGroupList.cpp"
