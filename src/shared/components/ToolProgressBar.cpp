/*
 * Creates a thin, text-free bar with a localized accessible name.
 */
#include "shared/components/ToolProgressBar.h"

#include <QProgressBar>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"

QProgressBar *toolProgressBar(const QColor &tint, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    // Values are whole thousandths, so a fraction of 0.425 is set as 425.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // The radius of 3 is half the fixed height, which makes the ends fully round.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                      "QProgressBar::chunk { border-radius: 3px; background: %2; }")
                           .arg(AppTheme::rgba(tint, 40), tint.name()));
    return bar;
}
