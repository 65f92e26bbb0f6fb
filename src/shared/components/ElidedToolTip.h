#pragma once

#include <QString>
#include <QWidget>

// While a widget draws `shown`, a shortened form of `full`, its tooltip is the whole text.
inline void setElidedToolTip(QWidget &widget, const QString &shown, const QString &full)
{
    const QString wanted = shown == full ? QString() : full;
    if (widget.toolTip() != wanted)
        widget.setToolTip(wanted);
}
