#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"

// Switches the interface language to `code` and tells `screen` (and its children) of it, as the
// application tells its widgets when a new translation is installed.
inline void switchLanguage(QWidget &screen, const QString &code)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, code);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&screen, &change);
}
