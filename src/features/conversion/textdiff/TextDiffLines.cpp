/*
 * Paints and serves the lines of a finished comparison. The model holds the diff lines and turns
 * each into cell text or screen-reader text, the list view keeps the layout mode, and the delegate
 * asks the list for that mode and for the line at every paint. Switching the mode therefore needs
 * only a repaint, not new data. Row height comes from the list alone and is the same in both
 * modes. Copying reuses the model's cell functions, so the clipboard carries the full text of
 * cells that are drawn elided.
 */
#include "features/conversion/textdiff/TextDiffLines.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"

namespace {

QFont monospaced(qreal points, bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor lineRed()
{
    return QColor(0xff, 0x3b, 0x30);
}

QColor lineGreen()
{
    return QColor(0x34, 0xc7, 0x59);
}

// A missing number becomes a single space, so the number column of an added or deleted line is
// drawn blank.
QString numberText(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : QStringLiteral(" ");
}

// Reads rows straight from the list's model instead of through item roles, because it needs the
// line's type and both numbers. The list is its parent and so outlives the pointer kept here.
class LineDelegate final : public QStyledItemDelegate
{
public:
    explicit LineDelegate(TextDiffLineList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    { }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {100, m_list->rowHeight()};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto &lines = m_list->lineModel()->lines();
        if (index.row() < 0 || index.row() >= lines.size())
            return;
        const DiffLine &line = lines.at(index.row());
        // Both painters change the font and the pen; the save and restore pair keeps that from
        // leaking into the next row.
        painter->save();
        if (m_list->mode() == DiffViewMode::unified)
            paintUnified(painter, option.rect, line);
        else
            paintSideBySide(painter, option, line);
        painter->restore();
    }

private:
    // Columns are laid out by advancing x. For a row starting at 0, the numbers sit at 10 and 46,
    // each 32 wide, the marker at 86 and the text at 108. The selection state is not looked at,
    // since unified mode allows no selection.
    static void paintUnified(QPainter *painter, const QRect &rect, const DiffLine &line)
    {
        if (line.type != DiffLineType::unchanged)
            painter->fillRect(rect, withAlpha(line.type == DiffLineType::deleted ? lineRed() : lineGreen(), 0.12));
        const QRect inner = rect.adjusted(4, 3, -4, -3);
        int x = inner.left() + 6;
        painter->setFont(monospaced(11));
        painter->setPen(withAlpha(AppTheme::mutedInk(), 0.6));
        for (const auto &number : {line.oldLineNumber, line.newLineNumber}) {
            painter->drawText(
                QRect(x, inner.top(), 32, inner.height()), Qt::AlignRight | Qt::AlignVCenter, numberText(number));
            x += 32 + 4;
        }
        // The loop has already added a gap of 4 after the second number; this widens it to 8.
        x += 8 - 4;
        painter->setFont(monospaced(12, true));
        const QString marker = line.type == DiffLineType::added ? QStringLiteral("+")
            : line.type == DiffLineType::deleted                ? QStringLiteral("-")
                                                                : QStringLiteral(" ");
        painter->setPen(line.type == DiffLineType::added ? lineGreen()
                : line.type == DiffLineType::deleted     ? lineRed()
                                                         : QColor(Qt::transparent));
        painter->drawText(QRect(x, inner.top(), 14, inner.height()), Qt::AlignCenter, marker);
        x += 14 + 8;
        painter->setFont(monospaced(12));
        painter->setPen(line.type == DiffLineType::deleted ? QColor::fromRgbF(0.8f, 0.2f, 0.2f)
                : line.type == DiffLineType::added         ? QColor::fromRgbF(0.1f, 0.6f, 0.2f)
                                                           : AppTheme::ink());
        // In a very narrow list the fixed columns can pass the right edge; the width is then held
        // at 0 instead of going negative.
        const QRect textRect(x, inner.top(), std::max(0, inner.right() - x), inner.height());
        const QString text = line.text.isEmpty() ? QStringLiteral(" ") : line.text;
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }

    static void paintSideBySide(QPainter *painter, const QStyleOptionViewItem &option, const DiffLine &line)
    {
        const QRect rect = option.rect;
        // Two equal halves with a gap of 12 between them. A row 400 wide gives halves of 194,
        // covering 0 to 193 and 206 to 399, with the divider at 199. An odd width leaves its spare
        // pixel in the gap.
        const int half = (rect.width() - 12) / 2;
        const QRect left(rect.left(), rect.top(), half, rect.height());
        const QRect right(rect.right() - half + 1, rect.top(), half, rect.height());
        if (line.type == DiffLineType::deleted)
            painter->fillRect(left, withAlpha(lineRed(), 0.12));
        if (line.type == DiffLineType::added)
            painter->fillRect(right, withAlpha(lineGreen(), 0.12));
        // Drawn after the red or green tint and mostly transparent, so a selected row still shows
        // what kind of line it is.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(rect, withAlpha(option.palette.color(QPalette::Highlight), 0.25));
        painter->setPen(withAlpha(AppTheme::mutedInk(), 0.3));
        const int divider = left.right() + 6;
        painter->drawLine(divider, rect.top(), divider, rect.bottom());
        painter->setFont(monospaced(12));
        painter->setPen(AppTheme::ink());
        for (const auto &[cell, text] : {std::pair {left, TextDiffLineModel::leftCell(line)},
                 std::pair {right, TextDiffLineModel::rightCell(line)}}) {
            const QRect textRect = cell.adjusted(4, 3, -4, -3);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        }
    }

    TextDiffLineList *m_list;
};

} // namespace

// The reset tells attached views that every old index is void; replacing the list outside the
// begin and end pair would leave them with stale rows.
void TextDiffLineModel::setLines(QList<DiffLine> lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

// The list is flat, so a valid parent, which would be one of the rows, has no children.
int TextDiffLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant TextDiffLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const DiffLine &line = m_lines.at(index.row());
    if (role == Qt::DisplayRole)
        return line.text;
    if (role == Qt::AccessibleTextRole)
        return accessibleText(line);
    return {};
}

QString TextDiffLineModel::accessibleText(const DiffLine &line)
{
    // What the row's colour and its number column show, in words: the kind of line and its number.
    switch (line.type) {
    case DiffLineType::added:
        return AppLocalization::format(
            QStringLiteral("text-diff.line.added.format"), {qlonglong(line.newLineNumber.value_or(0)), line.text});
    case DiffLineType::deleted:
        return AppLocalization::format(
            QStringLiteral("text-diff.line.deleted.format"), {qlonglong(line.oldLineNumber.value_or(0)), line.text});
    case DiffLineType::unchanged:
        break;
    }
    // An unchanged line has two numbers, and the new one is read out; the old one is only a
    // fallback.
    return AppLocalization::format(QStringLiteral("text-diff.line.unchanged.format"),
        {qlonglong(line.newLineNumber.value_or(line.oldLineNumber.value_or(0))), line.text});
}

QString TextDiffLineModel::leftCell(const DiffLine &line)
{
    if (line.type == DiffLineType::added)
        return QStringLiteral(" ");
    return QString::number(line.oldLineNumber.value_or(0)) + QStringLiteral("  ") + line.text;
}

QString TextDiffLineModel::rightCell(const DiffLine &line)
{
    if (line.type == DiffLineType::deleted)
        return QStringLiteral(" ");
    return QString::number(line.newLineNumber.value_or(0)) + QStringLiteral("  ") + line.text;
}

TextDiffLineList::TextDiffLineList(QWidget *parent)
    : QListView(parent)
    , m_model(new TextDiffLineModel(this))
{
    setModel(m_model);
    setItemDelegate(new LineDelegate(this));
    // The view may measure one row and reuse its size, which holds because the delegate returns
    // the same size for every index.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMode(DiffViewMode::unified);
}

// Side-by-side rows can be selected and unified rows cannot, so the selection is dropped on each
// call; otherwise rows picked earlier would stay selected where the user can't change them.
void TextDiffLineList::setMode(DiffViewMode mode)
{
    m_mode = mode;
    clearSelection();
    setSelectionMode(
        mode == DiffViewMode::sideBySide ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    viewport()->update();
}

// The bold 12 point font sets the height, and the 6 extra pixels are the 3 that the painters trim
// at the top and at the bottom. Changing one means changing the other.
int TextDiffLineList::rowHeight() const
{
    return QFontMetrics(monospaced(12, true)).height() + 6;
}

QString TextDiffLineList::selectedText() const
{
    // The selection model lists rows in no promised order, so they are sorted to copy them as they
    // appear on screen.
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex &index : rows) {
        const DiffLine &line = m_model->lines().at(index.row());
        text += TextDiffLineModel::leftCell(line) + QLatin1Char('\t') + TextDiffLineModel::rightCell(line)
            + QLatin1Char('\n');
    }
    return text;
}

void TextDiffLineList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && m_mode == DiffViewMode::sideBySide) {
        // With nothing selected the clipboard keeps its content, yet the key still counts as
        // handled.
        if (const QString text = selectedText(); !text.isEmpty())
            QApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

#include "moc_TextDiffLines.cpp"
