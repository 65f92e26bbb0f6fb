/*
 * Builds and lays out the two buttons of a photo row. make() creates the widgets and wires the
 * clicks, describe() sets the accessible names and the check state, and place() sets the geometry,
 * so it has to run again whenever the row's size changes.
 */
#include "features/organization/photoreview/PhotoRowButtons.h"

#include <QFileInfo>
#include <QPainterPath>
#include <QPushButton>

#include "shared/components/AccessibleClick.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"
#include "shared/photoreview/QualitySelectableRow.h"

PhotoRowButtons PhotoRowButtons::make(QWidget *row, PhotoLibraryIndex *index, const QString &id,
    std::function<void()> preview, std::function<void()> action)
{
    const QString flat = QStringLiteral("QPushButton { border: none; background: transparent; }");
    PhotoRowButtons buttons;
    // The row is the Qt parent and deletes these widgets; the struct only points at them and must
    // not be used after the row is gone.
    buttons.preview = new QPushButton(row);
    buttons.preview->setObjectName(QStringLiteral("photo-row-preview"));
    buttons.preview->setFlat(true);
    buttons.preview->setCursor(Qt::PointingHandCursor);
    buttons.preview->setStyleSheet(flat);
    if (index) {
        buttons.thumbnail = new PhotoLibraryThumbnail(
            *index, id, QSize(160, 160), PhotoLibraryThumbnail::ContentMode::fill, true, buttons.preview);
        // The thumbnail covers the preview button, so it lets the mouse through for the button to
        // get the click.
        buttons.thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A library identifier is the path under the library's root.
    buttons.fileName = QFileInfo(id).fileName();
    buttons.badge = new QWidget(buttons.preview);
    buttons.badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttons.select = new QPushButton(row);
    buttons.select->setObjectName(QStringLiteral("photo-row-select"));
    AccessibleClick::route(buttons.select);
    buttons.select->setFlat(true);
    buttons.select->setCursor(Qt::PointingHandCursor);
    buttons.select->setStyleSheet(flat);
    QObject::connect(buttons.preview, &QPushButton::clicked, row, [preview = std::move(preview)] {
        if (preview)
            preview();
    });
    QObject::connect(buttons.select, &QPushButton::clicked, row, [action = std::move(action)] {
        if (action)
            action();
    });
    return buttons;
}

void PhotoRowButtons::describe(const QStringList &spoken, bool marked, const QString &date) const
{
    select->setAccessibleName(spoken.join(QStringLiteral(", ")));
    // Checkable for the state a screen reader reports; a click checks it as it marks the photo.
    select->setCheckable(true);
    // Qt ignores setChecked on a button that is not checkable, so the order matters. This call
    // emits no clicked signal and so does not run the action.
    select->setChecked(marked);
    preview->setAccessibleName(QualitySelectableRow::previewName(QualitySelectableRow::rowName(fileName, date)));
}

void PhotoRowButtons::place(const QRect &row, int side, int spacing, int cornerRadius) const
{
    // QRect::center() rounds down, hence the + 1: a row of height 64 from 0 has its centre at 31,
    // and a side of 48 gives 31 - 24 + 1 = 8, leaving 8 above and below.
    preview->setGeometry(row.left(), row.center().y() - side / 2 + 1, side, side);
    if (thumbnail) {
        QPainterPath rounded;
        rounded.addRoundedRect(preview->rect(), cornerRadius, cornerRadius);
        thumbnail->setGeometry(preview->rect());
        thumbnail->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    badge->setGeometry(preview->rect());
    badge->raise();
    select->setGeometry(row.left() + side + spacing, row.top(), row.width() - side - spacing, row.height());
}
