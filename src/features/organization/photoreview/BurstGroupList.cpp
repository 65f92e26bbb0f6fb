#include "features/organization/photoreview/BurstGroupList.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/localization/AppLocalization.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/QualityCandidateList.h"
#include "features/organization/photoreview/QualitySelectableRow.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

const QColor destructive = QColor(0xE5, 0x39, 0x35);

QString groupButtonTitle(int selected)
{
    return selected > 0 ? AppLocalization::string("burst-review.reset") : AppLocalization::string("burst-review.select-rest");
}

} // namespace

BurstGroupList::BurstGroupList(ReviewThumbnailCache &thumbnails, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_thumbnails(thumbnails)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("burst-review-groups"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&m_thumbnails, &ReviewThumbnailCache::loaded, this, [this] { update(); });
}

QString BurstGroupList::sourceLabel(BurstPhotoGroupSource source)
{
    return source == BurstPhotoGroupSource::nativeBurst ? AppLocalization::string("burst-review.source.native")
                                                        : AppLocalization::string("burst-review.source.rapid");
}

int BurstGroupList::cardHeight(std::size_t photos)
{
    const int rows = int(photos);
    return 2 * cardPadding + headerHeight + rows * (QualitySelectableRow::height + rowSpacing);
}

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
    setFixedHeight(std::max(0, top - cardSpacing));
    update();
}

QRect BurstGroupList::cardRect(int group) const
{
    return QRect(0, m_tops[std::size_t(group)], width(), cardHeight(m_groups[std::size_t(group)].candidates.size()));
}

int BurstGroupList::selectedCount(int group) const
{
    int count = 0;
    for (const PhotoQualityCandidate &candidate : m_groups[std::size_t(group)].candidates)
        count += m_selected.contains(candidate.assetID) ? 1 : 0;
    return count;
}

QRect BurstGroupList::deleteRect(int group) const
{
    const int selected = selectedCount(group);
    if (selected == 0)
        return {};
    const QRect card = cardRect(group);
    const int width = QFontMetrics(ComponentFont::sized(12, QFont::DemiBold)).horizontalAdvance(QString::number(selected)) + 40;
    return QRect(card.right() - cardPadding - width + 1, card.top() + cardPadding + 6, width, 28);
}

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
    const int top = card.top() + cardPadding + headerHeight + rowSpacing
        + row * (QualitySelectableRow::height + rowSpacing);
    return QRect(card.left() + cardPadding, top, card.width() - 2 * cardPadding, QualitySelectableRow::height);
}

void BurstGroupList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // The first card in view, found by its top; cards below the view end the loop.
    auto first = std::upper_bound(m_tops.begin(), m_tops.end(), exposed.top());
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

    const QRect header(card.left() + cardPadding, card.top() + cardPadding, card.width() - 2 * cardPadding, headerHeight);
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

    for (std::size_t row = 0; row < group.candidates.size(); ++row) {
        const QRect area = rowRect(index, int(row));
        const PhotoQualityCandidate &candidate = group.candidates[row];
        QualitySelectableRow::paint(painter, area, candidate, m_selected.contains(candidate.assetID),
            candidate.assetID == group.recommendedAssetID, m_thumbnails.thumbnail(candidate.assetID), ratio);
    }
}

void BurstGroupList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int group = 0; group < groupCount(); ++group) {
        if (!cardRect(group).contains(at))
            continue;
        if (deleteRect(group).contains(at)) {
            if (m_actions.deleteGroup)
                m_actions.deleteGroup(group);
            return;
        }
        if (groupButtonRect(group).contains(at)) {
            if (m_actions.selectRestOrReset)
                m_actions.selectRestOrReset(group);
            return;
        }
        for (int row = 0; row < int(m_groups[std::size_t(group)].candidates.size()); ++row) {
            const QRect area = rowRect(group, row);
            if (QualitySelectableRow::previewRect(area).contains(at)) {
                if (m_actions.preview)
                    m_actions.preview(group, row);
                return;
            }
            if (QualitySelectableRow::selectRect(area).contains(at)) {
                if (m_actions.toggle)
                    m_actions.toggle(group, row);
                return;
            }
        }
        return;
    }
}

void BurstGroupList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

#include "moc_BurstGroupList.cpp"
