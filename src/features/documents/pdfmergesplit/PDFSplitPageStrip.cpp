#include "features/documents/pdfmergesplit/PDFSplitPageStrip.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "shared/pdf/PDFPageThumbnails.h"
#include "shared/pdf/PDFShownRows.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

constexpr int padding = 6;
const QSize thumbnailSize(64, 86);

QRect thumbnailRect(const QRect &item)
{
    const int left = item.left() + (item.width() - thumbnailSize.width()) / 2;
    return QRect(QPoint(left, item.top() + padding), thumbnailSize);
}

QString caption(int page)
{
    return AppLocalization::format(QStringLiteral("pdf-merge.page-number.format"), {qlonglong(page)});
}

} // namespace

PDFSplitPageStripModel::PDFSplitPageStripModel(const PDFMergeSplitModel &state, QObject *parent)
    : QAbstractListModel(parent)
    , m_state(state)
{ }

void PDFSplitPageStripModel::refresh()
{
    const int count = m_state.splitPageCount();
    if (count != m_pageCount) {
        beginResetModel();
        m_pageCount = count;
        endResetModel();
    } else if (count > 0) {
        Q_EMIT dataChanged(index(0), index(count - 1));
    }
}

int PDFSplitPageStripModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_pageCount;
}

QVariant PDFSplitPageStripModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pageCount)
        return {};
    const int page = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return caption(page);
    case selectedRole:
        return m_state.selectedPages().contains(page);
    case Qt::CheckStateRole:
        return m_state.selectedPages().contains(page) ? Qt::Checked : Qt::Unchecked;
    case thumbnailRole:
        return QVariant::fromValue(m_state.thumbnail(index.row()));
    case tooLargeRole:
        return m_state.thumbnailTooLarge(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags PDFSplitPageStripModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

PDFSplitPageDelegate::PDFSplitPageDelegate(
    std::function<void(int row)> toggle, std::function<void(int row)> preview, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_toggle(std::move(toggle))
    , m_preview(std::move(preview))
{ }

QRect PDFSplitPageDelegate::previewButtonRect(const QRect &item)
{
    const QRect thumbnail = thumbnailRect(item);
    return QRect(thumbnail.right() - 3 - 16 + 1, thumbnail.bottom() - 3 - 16 + 1, 16, 16);
}

void PDFSplitPageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = index.data(PDFSplitPageStripModel::selectedRole).toBool();
    const QImage image = index.data(PDFSplitPageStripModel::thumbnailRole).value<QImage>();
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    // The view may hand a taller rectangle than asked for: the cell keeps its own height.
    const QRect item(option.rect.topLeft(), QSize(option.rect.width(), std::min(option.rect.height(), cellHeight)));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QColor ground = AppTheme::teal();
        ground.setAlphaF(0.08f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ground);
        painter->drawRoundedRect(QRectF(item), 10, 10);
    }

    // The page: a soft shadow, white ground, the thumbnail fitted, the outline.
    const QRect thumb = thumbnailRect(item);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, selected ? 40 : 16));
    painter->drawRoundedRect(QRectF(thumb).translated(0, 1).adjusted(-1, -1, 1, 1), 7, 7);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(thumb), 6, 6);
    painter->setClipPath(clip);
    painter->fillRect(thumb, Qt::white);
    if (!image.isNull()) {
        const QSizeF fitted
            = (QSizeF(image.size()) / image.devicePixelRatio()).scaled(thumb.size(), Qt::KeepAspectRatio);
        const QRectF target(thumb.left() + (thumb.width() - fitted.width()) / 2,
            thumb.top() + (thumb.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    } else if (index.data(PDFSplitPageStripModel::tooLargeRole).toBool()) {
        painter->setFont(ComponentFont::sized(9));
        painter->setPen(AppTheme::mutedInk());
        painter->drawText(thumb.adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap,
            AppLocalization::string(QStringLiteral("common.pdf-page.too-large")));
    }
    painter->setClipping(false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(selected ? QPen(AppTheme::teal(), 2) : QPen(QColor(0, 0, 0, 26), 0.5));
    painter->drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    // The tick badge at the top trailing corner.
    const QPixmap badge
        = SystemSymbols::tinted(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 14,
            selected ? AppTheme::teal() : AppTheme::mutedInk(), ratio);
    const QRect badgeRect(thumb.right() - 4 - 14 + 1, thumb.top() + 4, 14, 14);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawEllipse(QRectF(badgeRect).adjusted(-1, -1, 1, 1));
    painter->setOpacity(selected ? 1.0 : 0.6);
    painter->drawPixmap(badgeRect, badge);
    painter->setOpacity(1.0);

    // The preview button at the bottom trailing corner.
    const QRect button = previewButtonRect(item);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 140));
    painter->drawEllipse(button);
    painter->drawPixmap(button.adjusted(3, 3, -3, -3),
        SystemSymbols::tinted(QStringLiteral("arrow.up.left.and.arrow.down.right"), 10, Qt::white, ratio));

    // The caption.
    QFont font = ComponentFont::sized(10, selected ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
    painter->setPen(selected ? AppTheme::teal() : AppTheme::ink());
    const QRect text(item.left(), thumb.bottom() + 1 + padding, item.width(), item.bottom() - thumb.bottom() - padding);
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize PDFSplitPageDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {cellWidth, cellHeight};
}

bool PDFSplitPageDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    if (previewButtonRect(option.rect).contains(mouse->position().toPoint())) {
        if (m_preview)
            m_preview(index.row());
    } else if (m_toggle) {
        m_toggle(index.row());
    }
    return true;
}

PDFSplitPageStrip::PDFSplitPageStrip(PDFMergeSplitModel &state, QWidget *parent)
    : QListView(parent)
    , m_state(state)
    , m_pages(new PDFSplitPageStripModel(state, this))
{
    setObjectName(QStringLiteral("pdf-merge-page-strip"));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(true);
    setSpacing(PDFSplitPageDelegate::cellSpacing / 2);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setModel(m_pages);
    setItemDelegate(new PDFSplitPageDelegate(
        [&state](int row) { state.tapPage(row + 1); }, [&state](int row) { state.setPreviewPageIndex(row); }, this));
    setFixedHeight(PDFSplitPageDelegate::cellHeight + PDFSplitPageDelegate::cellSpacing + 14);
    new PDFShownRowsWatch(this, horizontalScrollBar(), [this] { showThumbnails(); });
}

void PDFSplitPageStrip::showThumbnails()
{
    if (!isVisible() || m_pages->rowCount() == 0)
        return;
    executeDelayedItemsLayout();
    const auto [first, last] = pdfShownRows(*this,
        QSize(PDFSplitPageDelegate::cellWidth, PDFSplitPageDelegate::cellHeight) + QSize(spacing(), spacing()) * 2);
    m_state.showSplitThumbnails(PDFPageThumbnails::around(first, last, m_pages->rowCount()));
}

QRect PDFSplitPageStrip::cellRect(int page) const
{
    return visualRect(m_pages->index(page - 1));
}

#include "moc_PDFSplitPageStrip.cpp"
