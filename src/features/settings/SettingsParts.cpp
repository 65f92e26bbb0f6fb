/*
 * Makes the divider from a frame of fixed height 1 filled by its style sheet; alpha 20 of 255
 * gives the 8 %.
 */
#include "features/settings/SettingsParts.h"

#include <QFrame>

#include "shared/AppTheme.h"

QFrame *settingsDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::rgba(AppTheme::ink(), 20)));
    return line;
}
