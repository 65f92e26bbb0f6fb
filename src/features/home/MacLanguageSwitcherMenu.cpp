/*
 * Fills the menu once, in the constructor, and marks the language found in the settings at that
 * moment. Picking an entry passes its raw value to the static choose(), which writes it to the
 * same key. The settings are the one link between the two halves.
 */
#include "features/home/MacLanguageSwitcherMenu.h"

#include <QMenu>

#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "platform/ui/SystemSymbols.h"

MacLanguageSwitcherMenu::MacLanguageSwitcherMenu(QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("mac.language-switcher"));
    const QString title = AppLocalization::string(QStringLiteral("settings.language.title"));
    setToolTip(title);
    setAccessibleName(title);
    setIcon(SystemSymbols::icon(QStringLiteral("globe")));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);

    const QString stored = Settings::standard().string(AppLocalization::languageSettingKey, QStringLiteral("system"));
    // A stored value that matches no known language falls back to the system entry, as a missing
    // one does.
    const AppLanguage current = AppLanguages::fromRawValue(stored).value_or(AppLanguage::system);
    auto *menu = new QMenu(this);
    menu->addSection(title);
    for (AppLanguage language : AppLanguages::allCases()) {
        QAction *action = menu->addAction(AppLanguages::nativeDisplayName(language));
        action->setCheckable(true);
        action->setChecked(language == current);
        const QString raw = AppLanguages::rawValue(language);
        connect(action, &QAction::triggered, this, [raw] { choose(raw); });
    }
    setMenu(menu);
}

void MacLanguageSwitcherMenu::choose(const QString &rawValue)
{
    // Reads with the same "system" fallback as the constructor, so picking the system entry while
    // nothing is stored writes nothing.
    if (Settings::standard().string(AppLocalization::languageSettingKey, QStringLiteral("system")) == rawValue)
        return;
    Settings::standard().setValue(AppLocalization::languageSettingKey, rawValue);
}

#include "moc_MacLanguageSwitcherMenu.cpp"
