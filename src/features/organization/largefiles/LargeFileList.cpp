/*
 * Shows files as a flat list: the model holds the files, the root path and the set of chosen
 * paths, the delegate paints a row and turns clicks into signals, and the view sizes itself to its
 * rows and handles the keyboard. User input does not change the chosen set here. A click or key
 * only emits toggled or revealed with the file's path; the new set comes back through
 * setSelection, whose dataChanged makes the view copy it into Qt's selection. m_mirroring keeps
 * that copy from being taken for user input.
 */
#include "features/organization/largefiles/LargeFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceStyle.h"

namespace {

constexpr int rowSpacing = 10;

QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

LargeFileListModel::LargeFileListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

// m_selected is left as it was. Views lose their selection on a model reset, and LargeFileListView
// restores it from that set in its modelReset handler.
void LargeFileListModel::setFiles(const QList<FileSpaceItem> &files, const QString &root)
{
    beginResetModel();
    m_files = files;
    m_root = root;
    endResetModel();
}

// The chosen set is keyed by path, so it does not depend on row order. The whole range is
// announced without comparing the old and new sets; an empty model is skipped because it has no
// last row to name.
void LargeFileListModel::setSelection(const QSet<QString> &selected)
{
    m_selected = selected;
    if (!m_files.isEmpty())
        emit dataChanged(index(0), index(int(m_files.size()) - 1), {selectedRole});
}

int LargeFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant LargeFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const FileSpaceItem &file = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QFileInfo(file.url).fileName();
    case Qt::AccessibleDescriptionRole:
        // The row's folder and size, which the row shows beside its name.
        return QStringLiteral("%1, %2").arg(QDir::toNativeSeparators(QFileInfo(file.url).absolutePath()),
            ByteCountFormatter::string(file.size, AppLocalization::selectedLocale()));
    case Qt::ToolTipRole:
        return file.url;
    case selectedRole:
        return m_selected.contains(file.url);
    case Qt::CheckStateRole:
        return m_selected.contains(file.url) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags LargeFileListModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

LargeFileRowDelegate::LargeFileRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QSize LargeFileRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

// paint, editorEvent and helpEvent share this rectangle, so the icon and its click area cannot
// drift apart. QRect::right() is the last pixel inside: for a row covering x 0 to 599 and y 0 to
// 79 the icon starts at x 563 and y 27.
QRect LargeFileRowDelegate::revealRect(const QRect &rect)
{
    return {rect.right() - 12 - 24, rect.center().y() - 12, 24, 24};
}

void LargeFileRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const LargeFileListModel *>(index.model());
    if (!model)
        return;
    const FileSpaceItem &file = model->file(index.row());
    const bool selected = index.data(LargeFileListModel::selectedRole).toBool();
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF surface = QRectF(option.rect).adjusted(1, 1, -1, -1);
    ToolSurfaceStyle::paintFlat(*painter, surface);
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(surface, 12, 12);
        painter->fillPath(shape, faded(AppTheme::accent(ToolCategory::organization), 0.07));
    }

    const QRect inner = option.rect.adjusted(12, 12, -12, -12);
    // Kind tile.
    const QRect tile(inner.left(), inner.center().y() - 18, 36, 36);
    QPainterPath tileShape;
    tileShape.addRoundedRect(QRectF(tile), 8, 8);
    painter->fillPath(tileShape, faded(AppTheme::accent(ToolCategory::organization), 0.10));
    const QPixmap symbol = SystemSymbols::tinted(
        FileKinds::systemImage(file.kind), 20, AppTheme::accent(ToolCategory::organization), ratio);
    painter->drawPixmap(tile.center().x() - 10, tile.center().y() - 10, symbol);

    // Reveal, selection mark and size from the right.
    const QRect reveal = revealRect(option.rect);
    painter->drawPixmap(reveal.topLeft(),
        SystemSymbols::tinted(
            QStringLiteral("magnifyingglass.circle.fill"), 24, faded(AppTheme::mutedInk(), 0.8), ratio));
    // The right side is laid out from the edge inwards because the size text varies in width: the
    // mark is placed from the reveal icon, the size from the mark, with gaps of 12, and the name
    // gets what remains.
    const QRect mark(reveal.left() - 12 - 22, inner.center().y() - 11, 22, 22);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::accent(ToolCategory::organization));
        painter->drawEllipse(mark);
        painter->drawPixmap(mark.center().x() - 6, mark.center().y() - 6,
            SystemSymbols::tinted(QStringLiteral("checkmark"), 12, Qt::white, ratio));
    } else {
        painter->setPen(QPen(faded(AppTheme::mutedInk(), 0.4), 1.5));
        painter->setBrush(Qt::NoBrush);
        // An inset of half the 1.5 pen keeps the ring inside the mark.
        painter->drawEllipse(QRectF(mark).adjusted(0.75, 0.75, -0.75, -0.75));
    }
    const QFont sizeFont = ComponentFont::footnote(QFont::DemiBold);
    painter->setFont(sizeFont);
    painter->setPen(AppTheme::ink());
    const QString size = ByteCountFormatter::string(file.size, AppLocalization::selectedLocale());
    const int sizeWidth = painter->fontMetrics().horizontalAdvance(size);
    const QRect sizeRect(mark.left() - 12 - sizeWidth, inner.top(), sizeWidth, inner.height());
    painter->drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter, size);

    // Name over folder and date.
    const QRect texts(tile.right() + 13, inner.top(), sizeRect.left() - 12 - tile.right() - 13, inner.height());
    painter->setFont(ComponentFont::subheadline(QFont::Medium));
    const QFontMetrics nameMetrics = painter->fontMetrics();
    painter->drawText(QRect(texts.left(), texts.top() + 1, texts.width(), nameMetrics.height()), Qt::AlignLeft,
        nameMetrics.elidedText(QFileInfo(file.url).fileName(), Qt::ElideMiddle, texts.width()));
    // Either part can be missing: no root leaves out the relative path, no modification date
    // leaves out the date. Eliding in the middle shortens a long path while keeping the date at
    // the end in view.
    QStringList detail;
    if (!model->root().isEmpty())
        detail << file.relativePath(model->root());
    if (file.modificationDate)
        detail << QStringLiteral("\u2022 ")
                + DateFormatter::abbreviatedDate(*file.modificationDate, AppLocalization::currentLanguageCode());
    painter->setFont(ComponentFont::sized(10));
    painter->setPen(AppTheme::mutedInk());
    const QFontMetrics detailMetrics = painter->fontMetrics();
    painter->drawText(
        QRect(texts.left(), texts.bottom() - detailMetrics.height(), texts.width(), detailMetrics.height()),
        Qt::AlignLeft, detailMetrics.elidedText(detail.join(QStringLiteral("  ")), Qt::ElideMiddle, texts.width()));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(AppTheme::accent(ToolCategory::organization), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(surface.adjusted(1, 1, -1, -1), 11, 11);
    }
    painter->restore();
}

bool LargeFileRowDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *files = qobject_cast<const LargeFileListModel *>(model);
    // Presses and other events go to the base class; a row acts only when the left button is
    // released.
    if (!files || event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The path is copied before emitting, because a slot may replace the model's files or rebuild
    // the list, which would leave a reference into the model dangling. Neither the model nor the
    // index is used after the signal.
    const QString url = files->file(index.row()).url;
    // Growing the 24 square by 4 on each side gives a 32 target that is easier to hit; a click
    // elsewhere on the row toggles the file.
    if (revealRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint()))
        emit revealed(url);
    else
        emit toggled(url);
    return true;
}

bool LargeFileRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && revealRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), AppLocalization::string(QStringLiteral("result.reveal-finder")), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

LargeFileListView::LargeFileListView(QWidget *parent)
    : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setSpacing(rowSpacing / 2);
    // The selection only mirrors the chosen files (selectionCommand keeps clicks and keys out of it).
    setSelectionMode(QAbstractItemView::MultiSelection);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LargeFileListView::sizeHint() const
{
    // Reserves 10 beyond rowHeight for each row, so three rows ask for 3 * rowHeight + 30 and an
    // empty or missing model for 0.
    const int rows = model() ? model()->rowCount() : 0;
    return {200, rows * (LargeFileRowDelegate::rowHeight + rowSpacing)};
}

QSize LargeFileListView::minimumSizeHint() const
{
    return sizeHint();
}

void LargeFileListView::setModel(QAbstractItemModel *model)
{
    // The base call comes first: it installs the selection model used below and makes its own
    // connections. Slots run in the order they were connected, so on a reset Qt clears the
    // selection before mirrorChosenFiles fills it again.
    QListView::setModel(model);
    if (!model)
        return;
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &LargeFileListView::forwardToggles);
    connect(model, &QAbstractItemModel::dataChanged, this, &LargeFileListView::mirrorChosenFiles);
    connect(model, &QAbstractItemModel::modelReset, this, &LargeFileListView::mirrorChosenFiles);
    mirrorChosenFiles();
}

void LargeFileListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Space toggles the current row and stops here, so the base class does not act on it as well.
    // With a modifier held or no current row it goes on to the base class like other keys.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && current.isValid()) {
        if (const auto *files = qobject_cast<const LargeFileListModel *>(model()))
            emit toggled(files->file(current.row()).url);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// The selection mirrors the chosen set, so a row that changed either way counts as one toggle. If
// A and B are chosen and the selection becomes B and C, A and C are emitted and B is left alone.
void LargeFileListView::forwardToggles(const QItemSelection &selected, const QItemSelection &deselected)
{
    const auto *files = qobject_cast<const LargeFileListModel *>(model());
    if (m_mirroring || !files)
        return;
    // Paths are gathered before the first emit, since a slot may change the model or the selection
    // while the indexes are still being walked.
    QStringList urls;
    for (const QModelIndex &index : selected.indexes() + deselected.indexes())
        urls.append(files->file(index.row()).url);
    for (const QString &url : std::as_const(urls))
        emit toggled(url);
    // A toggle the screen refused leaves the row as it was.
    mirrorChosenFiles();
}

void LargeFileListView::mirrorChosenFiles()
{
    if (!model() || !selectionModel())
        return;
    // select emits selectionChanged at once, and without the flag forwardToggles would read it as
    // user input and flip files back. The rows are applied in a single ClearAndSelect, so those no
    // longer chosen drop out as well.
    m_mirroring = true;
    QItemSelection chosen;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (index.data(LargeFileListModel::selectedRole).toBool())
            chosen.select(index, index);
    }
    selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    m_mirroring = false;
}

#include "moc_LargeFileList.cpp"
