#include "features/documents/imagestopdf/ImageToPDFWidgets.h"

#include <QLabel>
#include <QPushButton>

#include "shared/AppTheme.h"

using AppTheme::rgba;

namespace ImageToPDFWidgets {

QString segmentStyle(int index, int count)
{
    const QString left = index == 0 ? QStringLiteral("7px") : QStringLiteral("0px");
    const QString right = index == count - 1 ? QStringLiteral("7px") : QStringLiteral("0px");
    const QColor tint = AppTheme::teal();
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; padding: 6px 10px;"
                          " border-top-left-radius: %4; border-bottom-left-radius: %4;"
                          " border-top-right-radius: %5; border-bottom-right-radius: %5; %6 }"
                          "QPushButton:checked { color: white; background: %7; border-color: %7; }"
                          "QPushButton:disabled { color: %8; }")
        .arg(AppTheme::ink().name(), rgba(AppTheme::ink(), 10), rgba(AppTheme::ink(), 36), left, right,
            index > 0 ? QStringLiteral("border-left: none;") : QString(), tint.name(), rgba(AppTheme::mutedInk(), 140));
}

QPushButton *borderedButton(const QString &objectName, const QString &title, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 7px;"
                       " padding: 4px 10px; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:disabled { color: %5; }")
            .arg(color.name(), rgba(color, 18), rgba(color, 46), rgba(color, 34), rgba(AppTheme::mutedInk(), 140)));
    return button;
}

} // namespace ImageToPDFWidgets
