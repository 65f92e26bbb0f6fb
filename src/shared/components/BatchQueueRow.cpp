/*
 * Builds and updates the rows of a batch queue. The constructor lays out the fixed parts with
 * empty labels and then calls display(), which later updates use too, so a new row and a refreshed
 * one look the same. showQueue() compares the items on show with the queue by id and then either
 * refreshes the rows in place or rebuilds the list.
 */
#include "shared/components/BatchQueueRow.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ThinProgressBar.h"

namespace {

// Makes a one-line label without text; display() fills it in.
QLabel *rowLabel(const QString &objectName, const QFont &font, const QColor &color, QWidget *parent)
{
    QLabel *label = plainTextLabel(QString(), font, color, parent);
    label->setObjectName(objectName);
    label->setWordWrap(false);
    return label;
}

// Works on a copy of the label's palette, so its other colours stay as they were.
void paintText(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

BatchQueueRow::BatchQueueRow(const BatchItem &item, const QString &objectName, int statusWidth, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);

    auto *leading = new QWidget(this);
    // Name and status columns have fixed widths and the bar takes the rest, so the bars of all
    // rows line up. The 240 is also the width display() shortens the name to; change both
    // together.
    leading->setFixedWidth(240);
    auto *names = new QVBoxLayout(leading);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    m_name = rowLabel(
        objectName + QStringLiteral(".name"), ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), leading);
    m_size = rowLabel(objectName + QStringLiteral(".size"), ComponentFont::footnote(), AppTheme::mutedInk(), leading);
    names->addWidget(m_name);
    names->addWidget(m_size);
    layout->addWidget(leading, 0, Qt::AlignVCenter);

    m_progress = thinProgressBar(this);
    m_progress->setObjectName(objectName + QStringLiteral(".progress"));
    layout->addWidget(m_progress, 1, Qt::AlignVCenter);

    auto *trailing = new QWidget(this);
    trailing->setFixedWidth(statusWidth);
    auto *texts = new QVBoxLayout(trailing);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_status
        = rowLabel(objectName + QStringLiteral(".status"), ComponentFont::footnote(), AppTheme::mutedInk(), trailing);
    m_saved = rowLabel(
        objectName + QStringLiteral(".saved"), ComponentFont::footnote(QFont::DemiBold), AppTheme::teal(), trailing);
    texts->addWidget(m_status);
    texts->addWidget(m_saved);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
    display(item);
}

void BatchQueueRow::display(const BatchItem &item)
{
    const QString name = QFileInfo(item.path).fileName();
    // Cutting in the middle keeps the start of the name and its extension readable. The tooltip
    // holds the full name.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideMiddle, 240));
    m_name->setToolTip(name);
    m_size->setText(ByteCountFormatter::string(item.size, AppLocalization::selectedLocale()));
    // Progress runs from 0 to 1 and is shown in thousandths: 0.25 becomes 250, and 1.2 is first
    // limited to 1 and becomes 1000.
    m_progress->setValue(int(std::clamp(item.progress, 0.0, 1.0) * 1000));
    m_status->setText(item.status);
    // A saved text, even an empty one, marks the item as having achieved something and turns the
    // status teal.
    paintText(m_status, item.savedText ? AppTheme::teal() : AppTheme::mutedInk());
    // A hidden label takes no room in the column, so the status alone is centred against the bar.
    m_saved->setVisible(item.savedText.has_value());
    m_saved->setText(item.savedText.value_or(QString()));
}

void BatchQueueRow::showQueue(
    QVBoxLayout *rows, const QList<BatchItem> &queue, const QString &objectName, int statusWidth, QWidget *parent)
{
    QList<BatchQueueRow *> shown;
    for (int i = 0; i < rows->count(); ++i) {
        // The layout holds dividers between the rows; the cast gives null for them, which leaves
        // just the rows in queue order.
        if (auto *row = qobject_cast<BatchQueueRow *>(rows->itemAt(i)->widget()))
            shown.append(row);
    }
    bool sameItems = shown.size() == queue.size();
    // Ids are compared position by position: with A and B on show, a queue of A, B is updated in
    // place, while B, A or A, B, C is rebuilt. Two empty lists also count as the same, and nothing
    // is done.
    for (qsizetype i = 0; sameItems && i < shown.size(); ++i)
        sameItems = shown[i]->property("itemID").toUuid() == queue[i].id;
    if (sameItems) {
        for (qsizetype i = 0; i < shown.size(); ++i)
            shown[i]->display(queue[i]);
        return;
    }
    // takeAt() hands the layout item over to the caller, and deleting it does not delete its
    // widget, so each is disposed of separately. deleteLater() puts off the widget's end until
    // control is back in the event loop, in case one of its events is still being handled.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    for (const BatchItem &item : queue) {
        auto *row = new BatchQueueRow(item, objectName, statusWidth, parent);
        // The comparison above reads this property on the next call; a row without it would not
        // match its item, and the list would be rebuilt each time.
        row->setProperty("itemID", item.id);
        rows->addWidget(row);
        // The last row gets a divider too, so n items leave 2n widgets in the layout.
        auto *divider = new QFrame(parent);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::rgba(AppTheme::mutedInk(), 50)));
        rows->addWidget(divider);
    }
}

#include "moc_BatchQueueRow.cpp"
