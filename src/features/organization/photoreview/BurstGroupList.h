#pragma once

#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

#include "shared/photolibrary/BurstPhotoGroup.h"
#include "shared/photoreview/PaintedRowsAccessible.h"

class ReviewThumbnailCache;

// The burst groups as painted cards, one under the other: a header with the source, the
// select-rest or reset button and the group's delete button, then one quality row per photo.
// Only the cards in view are painted, and only their thumbnails load. The arrow keys move the
// focus through each card's buttons and photos; Space toggles the focused photo or presses the
// focused button, Enter previews the photo. Assistive technology sees the buttons and the two
// parts of each photo's row in view.
class BurstGroupList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardPadding = 14;
    static constexpr int cardSpacing = 14;
    static constexpr int rowSpacing = 10;
    static constexpr int headerHeight = 40;

    struct Actions
    {
        std::function<void(int group)> selectRestOrReset;
        std::function<void(int group)> deleteGroup;
        std::function<void(int group, int row)> preview;
        std::function<void(int group, int row)> toggle;
    };

    // Where the keyboard focus is: a photo's row, or one of its card's two buttons.
    static constexpr int groupButtonSlot = -2;
    static constexpr int deleteSlot = -1;
    struct Focus
    {
        int group = 0;
        int slot = groupButtonSlot; // a button's slot, or the photo's row
        bool operator==(const Focus &) const = default;
    };

    BurstGroupList(ReviewThumbnailCache &thumbnails, Actions actions, QWidget *parent = nullptr);
    ~BurstGroupList() override;

    void setGroups(std::vector<BurstPhotoGroup> groups, QSet<QString> selected);
    int groupCount() const { return int(m_groups.size()); }
    // Where the parts of a group lie, in the list's coordinates.
    QRect cardRect(int group) const;
    QRect groupButtonRect(int group) const;
    // Empty while nothing of the group is selected.
    QRect deleteRect(int group) const;
    QRect rowRect(int group, int row) const;
    // The selection of one group.
    int selectedCount(int group) const;
    Focus focus() const { return m_focus; }

    static QString sourceLabel(BurstPhotoGroupSource source);
    static int cardHeight(std::size_t photos);

    QSize sizeHint() const override { return {560, height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintCard(QPainter &painter, int group);
    // Every place the focus can go, in reading order.
    std::vector<Focus> focusOrder() const;
    QRect focusRect(const Focus &focus) const;
    // Moves the keyboard focus; a move by key also scrolls the page to it.
    void setFocusTo(const Focus &focus, bool reveal);
    void press(const Focus &focus, bool preview) const;
    std::vector<PaintedRowsAccessible::Part> accessibleParts() const;

    ReviewThumbnailCache &m_thumbnails;
    Actions m_actions;
    std::vector<BurstPhotoGroup> m_groups;
    std::vector<int> m_tops;
    QSet<QString> m_selected;
    Focus m_focus;
};
