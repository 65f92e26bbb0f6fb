#pragma once

#include <QLabel>

#include "shared/AppTheme.h"

// Sets `label`'s text in the theme's muted ink.
inline void setMutedInk(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    label->setPalette(palette);
}
