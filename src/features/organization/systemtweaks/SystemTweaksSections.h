#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

#include "platform/desktop/DesktopTweaks.h"

class MacSystemTweaksService;
class QWidget;

// The five sections under the system tweaks' tabs and the rows they share. Each is built anew
// from the service's state; its controls call the service and change nothing themselves.
namespace SystemTweaksSections {

QWidget *sectionHeader(const QString &title, const QString &subtitle, QWidget *parent);
// A setting's row: icon, texts and a switch that always shows `isOn` and calls `onToggle` once
// per flip. An unavailable row is disabled and says so under its subtitle.
QWidget *tweakRow(const QString &title, const QString &subtitle, bool isOn, const QString &icon, bool available,
    std::function<void()> onToggle, QWidget *parent);

QWidget *menuBarAndNotchSection(MacSystemTweaksService &service, QWidget *parent);
QWidget *caffeineSection(MacSystemTweaksService &service, QWidget *parent);
QWidget *finderTweaksSection(MacSystemTweaksService &service, QWidget *parent);
QWidget *screenshotTweaksSection(MacSystemTweaksService &service, QWidget *parent);
QWidget *emergencyRescueSection(MacSystemTweaksService &service, QWidget *parent);

// The running desktop's screenshot keys with their label keys, in badge order; an empty key
// text has no badge.
QList<std::pair<QString, QString>> shortcutBadges(DesktopTweaks::Desktop desktop);

} // namespace SystemTweaksSections
