/*
 * Sets up a whole push button in its constructor, with a localized text that doubles as its
 * accessible name, and nothing changes afterwards; a press reaches the owner through QPushButton's
 * own clicked signal.
 */
#include "shared/components/ImportFromRecentButton.h"

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"

ImportFromRecentButton::ImportFromRecentButton(const QColor &tint, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("import-from-recent-action"));
    const QString text = AppLocalization::string(QStringLiteral("tool.import-from-recent"));
    setText(text);
    setAccessibleName(text);
    setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("clock.arrow.circlepath"), 16, tint, devicePixelRatioF())));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    // The last rgba value is an alpha out of 255: 26 is about 10% of the tint, 46 about 18%. Each
    // arg call fills its number in both rules.
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(%2, %3, %4, 26); border: none;"
                                 " border-radius: 14px; padding: 12px; }"
                                 "QPushButton:hover { background: rgba(%2, %3, %4, 46); }")
                      .arg(tint.name())
                      .arg(tint.red())
                      .arg(tint.green())
                      .arg(tint.blue()));
}

#include "moc_ImportFromRecentButton.cpp"
