#pragma once

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "shared/photolibrary/SimilarPhotoGroup.h"

class PhotoLibraryIndex;
class QPushButton;
class SelectablePhotoRow;

// The similar groups as cards one under the other, each a header (collapse, keep first or reset,
// invert, delete the group's marks) over one selectable row per photo. A card's widgets are made
// only once the card comes into view (`buildCardsIn`), and of its rows only those near the view,
// so a group of thousands holds a screen's worth; a collapsed card makes no rows. Card heights
// are fixed by their row count, so making a card or its rows never moves the others.
class SimilarGroupList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardPadding = 14;
    static constexpr int cardSpacing = 14;
    static constexpr int rowSpacing = 10;
    static constexpr int headerHeight = 30;

    struct Actions
    {
        std::function<void(int group)> toggleCollapsed;
        std::function<void(int group)> keepFirstOrReset;
        std::function<void(int group)> invert;
        std::function<void(int group)> deleteGroup;
        std::function<void(int group, int row)> preview;
        std::function<void(const QString &id)> toggle;
    };

    SimilarGroupList(PhotoLibraryIndex *index, Actions actions, QWidget *parent = nullptr);

    void setGroups(
        const std::vector<SimilarPhotoGroup> &groups, const QSet<QString> &selected, const QSet<QString> &collapsed);
    // Makes the widgets of the cards and rows that meet `area` (in this list's coordinates); the
    // rows made before that it no longer meets go.
    void buildCardsIn(const QRect &area);

    int groupCount() const { return int(m_cards.size()); }
    QRect cardRect(int group) const;
    bool isBuilt(int group) const;
    // The rows made of a card, in its group's order; none while collapsed or not made.
    std::vector<SelectablePhotoRow *> rows(int group) const;
    // The header's buttons of a made card: "collapse", "keep-first", "invert", "delete".
    QPushButton *button(int group, const QString &name) const;

    // The keep tag's reason of a photo: the better quality where its size is the group's largest
    // (above 0), else the burst's first, else the recommendation.
    static QString retentionReason(const SimilarPhotoGroup &group, std::size_t index);
    static int cardHeight(std::size_t photos, bool collapsed);

    QSize sizeHint() const override { return {560, height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Card;

    void place();

    PhotoLibraryIndex *m_index;
    Actions m_actions;
    std::vector<Card *> m_cards;
    std::vector<int> m_tops;
};
