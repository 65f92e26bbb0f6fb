#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the settings screen shows for its stored values, worked out without widgets.
namespace SettingsChoices {

// The preview's point size for a stored text size: 13 for anything unknown.
qreal previewPointSize(const QString &storedTextSize);

// The column's identity: a change of either value rebuilds it.
QString contentIdentity(const QString &storedLanguage, const QString &storedTextSize);

// The label of a menu-bar metric: `lookup` of its title key, or the simplified Chinese
// table's text when the lookup gives back the key itself.
using Lookup = std::function<QString(const QString &key)>;
QString metricLabel(const QString &rawMetric, const Lookup &lookup);

// A program and its arguments, run without a shell.
struct Command
{
    QString program;
    QStringList arguments;
    bool operator==(const Command &) const = default;
};

// The desktop's privacy settings: GNOME's control centre, else KDE's System Settings, among
// `programs` (absolute paths that exist); nothing when neither is there.
std::optional<Command> privacySettingsCommand(const std::function<bool(const QString &path)> &isExecutable);
// The same, looked up on this system.
std::optional<Command> privacySettingsCommand();

} // namespace SettingsChoices
