/*
 * Shows the entries of the health store as a list of painted rows. HealthTimelineModel keeps a
 * copy of the entries and reloads it when the store reports a change; the resulting model reset
 * makes HealthTimelineList adjust its height. TimelineDelegate paints a row, including its edit
 * and delete buttons, which are not widgets. The list finds clicks on them with the same rectangle
 * functions that the delegate paints with. Clicks and keys end in signals carrying the entry;
 * nothing is changed in the store here.
 */
#include "features/health/HealthTimelineList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "core/localization/AppLocalization.h"
#include "core/services/health/BPClassifier.h"
#include "core/services/health/GlucoseClassifier.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogModel.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

namespace {

// Sizes in logical pixels, shared by the painting and the hit testing below.
constexpr int iconSize = 26;
constexpr int buttonSize = 28;
constexpr int verticalPadding = 6;

} // namespace

// Draws one of three symbols scaled to the box. The painter's pen, brush and render hint are
// restored at the end, so the caller can go on with its own settings.
void paintHealthMetricIcon(QPainter &painter, const QRectF &box, HealthMetric metric, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin is fixed, so the box must be larger than 14 on each side. The 26 pixel tile of a
    // row leaves a drawing area of 12 by 12.
    const QRectF r = box.adjusted(7, 7, -7, -7);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (metric) {
    case HealthMetric::bloodPressure: {
        // A heartbeat trace.
        const qreal mid = r.center().y();
        // Positions are fractions of the width: in an area 12 wide, the line leaves the middle at
        // 3.6, peaks at about 5, dips at about 7 and is level again from 8.4.
        const QPointF trace[]
            = {{r.left(), mid}, {r.left() + r.width() * 0.3, mid}, {r.left() + r.width() * 0.42, r.top()},
                {r.left() + r.width() * 0.58, r.bottom()}, {r.left() + r.width() * 0.7, mid}, {r.right(), mid}};
        painter.setPen(pen);
        painter.drawPolyline(trace, 6);
        break;
    }
    case HealthMetric::bloodGlucose: {
        // A drop.
        QPainterPath drop;
        const qreal radius = r.width() * 0.38;
        // Placed one radius above the bottom edge, so the round part of the drop just touches it.
        const QPointF centre(r.center().x(), r.bottom() - radius);
        drop.moveTo(r.center().x(), r.top());
        drop.quadTo(centre.x() + radius * 1.05, centre.y() - radius * 0.6, centre.x() + radius, centre.y());
        // Starts at the right-hand side, angle 0. Qt counts angles anticlockwise, so -180 runs
        // clockwise through the bottom to the left-hand side; +180 would go over the top and spoil
        // the outline.
        drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2), 0, -180);
        drop.quadTo(centre.x() - radius * 1.05, centre.y() - radius * 0.6, r.center().x(), r.top());
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(drop);
        break;
    }
    case HealthMetric::weight: {
        // A bathroom scale with its dial.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(r, 3, 3);
        // The dial is painted over the scale in the canvas colour. On the icon tile of a row,
        // which has the same colour, it looks like an opening.
        painter.setBrush(AppTheme::canvas());
        const QRectF dial(
            r.center().x() - r.width() * 0.28, r.top() + r.height() * 0.16, r.width() * 0.56, r.height() * 0.34);
        painter.drawRoundedRect(dial, 2, 2);
        break;
    }
    }
    painter.restore();
}

QPixmap healthMetricIcon(HealthMetric metric, int size, const QColor &color, qreal devicePixelRatio)
{
    // Allocates device pixels: size 26 at a ratio of 2 makes 52 by 52. With the ratio set on the
    // pixmap before the painter opens, drawing still uses coordinates from 0 to 26.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // A new pixmap has undefined content, so it has to be cleared before drawing.
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    paintHealthMetricIcon(painter, QRectF(0, 0, size, size), metric, color);
    return pixmap;
}

namespace {

// The grade or glucose level of an entry, with its colour; nothing for weight.
std::optional<std::pair<QString, QColor>> levelLabel(const HealthEntry &entry)
{
    // Used for the painted row and for the accessible text, so both name the same grade or level.
    if (const auto *pressure = entry.payload.bloodPressure()) {
        const BPGrade grade = BPClassifier::grade(pressure->systolic, pressure->diastolic);
        return std::pair {
            HealthLogModel::keyedText("health.grade.", QString::number(int(grade))), HealthLogModel::gradeColor(grade)};
    }
    if (const auto *glucose = entry.payload.bloodGlucose()) {
        const GlucoseLevel level = GlucoseClassifier::level(glucose->value, glucose->unit, glucose->timing);
        return std::pair {HealthLogModel::keyedText("health.glucose.level.", QString::number(int(level))),
            HealthLogModel::glucoseColor(level)};
    }
    return std::nullopt;
}

// Places the edit button to the left of the delete button with a gap of 4. In a row 300 wide
// starting at 0, right() is 299, so edit covers 239 to 266 and delete 271 to 298.
QRect editRectIn(const QRect &row)
{
    return QRect(row.right() - 2 * buttonSize - 4, row.center().y() - buttonSize / 2, buttonSize, buttonSize);
}

QRect deleteRectIn(const QRect &row)
{
    return QRect(row.right() - buttonSize, row.center().y() - buttonSize / 2, buttonSize, buttonSize);
}

// The row body: everything above the divider.
QRect bodyOf(const QRect &row)
{
    // The 10 pixels taken off the bottom leave room for the divider. Painting and hit testing both
    // have to start from this body, or the clickable areas would drift from the buttons drawn.
    return row.adjusted(0, 0, 0, -10);
}

// Paints a row from the entry alone and handles no input; see mouseReleaseEvent() of the list for
// the buttons.
class TimelineDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height must stay equal to the one fitRows() multiplies by, or the last rows would be
        // cut off or leave a gap.
        return {option.rect.width(), HealthTimelineList::rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const HealthEntry entry = index.data(HealthTimelineModel::entryRole).value<HealthEntry>();
        const QRect body = bodyOf(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Marks the row that Return and Delete act on. Both states are required, so the ring
        // disappears when the list loses the keyboard focus.
        if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_Selected) {
            painter->setPen(QPen(HealthLogModel::accent(), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(body).adjusted(-4, 1, 4, -1), 8, 8);
        }

        // Icon tile.
        const QRectF tile(body.left(), body.center().y() - iconSize / 2.0, iconSize, iconSize);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::canvas());
        painter->drawRoundedRect(tile, 8, 8);
        paintHealthMetricIcon(*painter, tile, entry.metric, HealthLogModel::accent());

        // Value and detail line.
        const int textLeft = int(tile.right()) + 10;
        // The text stops 8 pixels before the edit button. In a row 300 wide it runs from 36 to
        // 231.
        const int textRight = editRectIn(body).left() - 8;
        QFont valueFont = ComponentFont::sized(16, QFont::Bold);
        const QFontMetrics valueMetrics(valueFont);
        QFont detailFont = ComponentFont::sized(11.5);
        const QFontMetrics detailMetrics(detailFont);
        const int textHeight = valueMetrics.height() + 2 + detailMetrics.height();
        // Centres the two lines and the 2 pixels between them as one block.
        int y = body.center().y() - textHeight / 2;
        painter->setFont(valueFont);
        painter->setPen(AppTheme::ink());
        painter->drawText(QRect(textLeft, y, textRight - textLeft, valueMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, entry.primaryValueText());
        y += valueMetrics.height() + 2;

        painter->setFont(detailFont);
        int x = textLeft;
        // Draws one piece of the detail line and moves x past it. A piece that does not fit is
        // shortened with an ellipsis, and once x reaches the right edge later pieces are skipped.
        // The order of the calls below is therefore the order of importance: the time comes first
        // and the note is the first to go.
        const auto part = [&](const QString &text, const QColor &color) {
            if (x >= textRight)
                return;
            const QString shown = detailMetrics.elidedText(text, Qt::ElideRight, textRight - x);
            painter->setPen(color);
            painter->drawText(
                QRect(x, y, textRight - x, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
            x += detailMetrics.horizontalAdvance(shown) + 6;
        };
        part(HealthLogModel::timestampText(entry.measuredAt), AppTheme::mutedInk());
        part(entry.secondaryValueText(), AppTheme::mutedInk());
        if (const auto label = levelLabel(entry))
            part(label->first, label->second);
        // The detail is a single line, so line breaks in the note become spaces. The accessible
        // text keeps them.
        if (entry.note && !entry.note->isEmpty())
            part(QString(*entry.note).replace(u'\n', u' '), AppTheme::mutedInk());

        // Edit and delete buttons.
        const QRect edit = editRectIn(body);
        SystemSymbols::icon(QStringLiteral("pencil")).paint(painter, edit.adjusted(7, 7, -7, -7));
        const QRect remove = deleteRectIn(body);
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::canvas());
        painter->drawEllipse(remove);
        QColor cross = AppTheme::mutedInk();
        cross.setAlphaF(0.7f);
        painter->setPen(QPen(cross, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QRectF mark = QRectF(remove).adjusted(10, 10, -10, -10);
        painter->drawLine(mark.topLeft(), mark.bottomRight());
        painter->drawLine(mark.topRight(), mark.bottomLeft());

        // The divider, under every row but the last.
        if (index.row() + 1 < index.model()->rowCount()) {
            QColor line = AppTheme::ink();
            line.setAlphaF(0.08f);
            painter->setPen(QPen(line, 1));
            // Falls in the strip that bodyOf() leaves free, below the content of the row.
            const int dividerY = option.rect.bottom() - 4;
            painter->drawLine(option.rect.left(), dividerY, option.rect.right(), dividerY);
        }
        painter->restore();
    }
};

} // namespace

HealthTimelineModel::HealthTimelineModel(HealthStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_entries(store.entries())
{
    // Connected with the model as context, so the connection ends when the model is destroyed.
    connect(&store, &HealthStore::entriesChanged, this, &HealthTimelineModel::reload);
}

void HealthTimelineModel::reload()
{
    // The entries may be replaced only between these two calls, since views must not read rows
    // while they change. The reset also clears the list's current row, and its modelReset signal
    // leads to fitRows().
    beginResetModel();
    m_entries = m_store.entries();
    endResetModel();
}

int HealthTimelineModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant HealthTimelineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const HealthEntry &entry = m_entries.at(index.row());
    switch (role) {
    case entryRole:
        return QVariant::fromValue(entry);
    case Qt::DisplayRole:
    // Screen readers get the same facts as the painted row, joined with commas, as they cannot
    // read what the delegate paints.
    case Qt::AccessibleTextRole: {
        QStringList parts {
            entry.primaryValueText(), HealthLogModel::timestampText(entry.measuredAt), entry.secondaryValueText()};
        if (const auto label = levelLabel(entry))
            parts << label->first;
        if (entry.note && !entry.note->isEmpty())
            parts << *entry.note;
        return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
        return AppLocalization::string(QStringLiteral("health.timeline.keys"));
    default:
        return {};
    }
}

// Sets up a list that shows its full length and leaves scrolling to the widget around it, so both
// scroll bars are off. The model and the delegate are its children and are deleted with it.
HealthTimelineList::HealthTimelineList(HealthStore &store, QWidget *parent)
    : QListView(parent)
    , m_model(new HealthTimelineModel(store, this))
{
    setObjectName(QStringLiteral("health.timeline"));
    setAccessibleName(AppLocalization::string(QStringLiteral("health.timeline")));
    setModel(m_model);
    setItemDelegate(new TimelineDelegate(this));
    // Lets the view measure one row and use the result for the rest, which holds because the
    // delegate gives a constant height.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // Without these the view would fill its background and hide the card behind it.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(
        QStringLiteral("QListView { background: transparent; } QListView::item { background: transparent; }"));
    connect(m_model, &QAbstractItemModel::modelReset, this, &HealthTimelineList::fitRows);
    // The model was filled in its constructor without a reset signal, so the first height has to
    // be set here.
    fitRows();
}

void HealthTimelineList::fitRows()
{
    // The height is exactly that of the rows; an empty store gives 0.
    setFixedHeight(int(m_model->rowCount()) * rowHeight);
    updateGeometry();
}

QSize HealthTimelineList::sizeHint() const
{
    return {300, int(m_model->rowCount()) * rowHeight};
}

QSize HealthTimelineList::minimumSizeHint() const
{
    return sizeHint();
}

QRect HealthTimelineList::editButtonRect(int row) const
{
    // visualRect() is in viewport coordinates, as are the positions of mouse events, so the two
    // can be compared directly.
    return editRectIn(bodyOf(visualRect(m_model->index(row))));
}

QRect HealthTimelineList::deleteButtonRect(int row) const
{
    return deleteRectIn(bodyOf(visualRect(m_model->index(row))));
}

void HealthTimelineList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // A copy of the entry, so it stays valid if a receiver changes the store and reload()
        // replaces the model's list during the signal.
        const HealthEntry entry = m_model->entryAt(index.row());
        if (editButtonRect(index.row()).contains(event->position().toPoint())) {
            // A release on a button ends here; one elsewhere in the row, or with another mouse
            // button, goes on to QListView.
            emit editRequested(entry);
            return;
        }
        if (deleteButtonRect(index.row()).contains(event->position().toPoint())) {
            emit deleteRequested(entry);
            return;
        }
    }
    QListView::mouseReleaseEvent(event);
}

void HealthTimelineList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    // Without a current row, as after a model reset, these keys are left to QListView.
    if (index.isValid()) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit editRequested(m_model->entryAt(index.row()));
            return;
        }
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            // Just a request, as with the mouse: the receiver decides whether to ask first.
            emit deleteRequested(m_model->entryAt(index.row()));
            return;
        }
    }
    QListView::keyPressEvent(event);
}

// An ignored wheel event travels on to the parent widget. QListView would otherwise handle it,
// although the list is as high as its rows and has nothing to scroll.
void HealthTimelineList::wheelEvent(QWheelEvent *event)
{
    // The screen scrolls, not the list.
    event->ignore();
}

#include "moc_HealthTimelineList.cpp"
