/*
 * Sets up and styles a standard QProgressBar, which the caller then drives through its value and
 * range: 250 out of 1000 fills a quarter.
 */
#include "shared/components/ThinProgressBar.h"

#include <QProgressBar>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"

QProgressBar *thinProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    // The radius of 3 in the style sheet is half this height, which makes the ends round; change
    // the two together.
    bar->setFixedHeight(6);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(AppTheme::rgba(AppTheme::mutedInk(), 40), AppTheme::teal().name()));
    return bar;
}
