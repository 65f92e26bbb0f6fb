/*
 * Pure mappings from stored strings to what the screen needs, plus the choice of a settings
 * program. Lookups and file checks can be passed in as functions, so the choices can be tested
 * without the real tables or file system.
 */
#include "features/settings/SettingsChoices.h"

#include <QFileInfo>
#include <QLocale>

#include "core/localization/AppLocalization.h"
#include "shared/AppInterfaceTextSize.h"

namespace SettingsChoices {

qreal previewPointSize(const QString &storedTextSize)
{
    const auto size = AppInterfaceTextSizes::fromRawValue(storedTextSize);
    if (!size)
        return 13;
    // The sizes are 13 times 0.9, 1, 1.15 and 1.3; extra large gives 13 × 1.3 = 16.9.
    switch (*size) {
    case AppInterfaceTextSize::compact:
        return 11.7;
    case AppInterfaceTextSize::standard:
        return 13;
    case AppInterfaceTextSize::large:
        return 14.95;
    case AppInterfaceTextSize::extraLarge:
        return 16.9;
    }
    return 13;
}

QString contentIdentity(const QString &storedLanguage, const QString &storedTextSize)
{
    // For example, "en" and "large" give "en_large".
    return storedLanguage + QLatin1Char('_') + storedTextSize;
}

QString metricLabel(const QString &rawMetric, const Lookup &lookup)
{
    const QString key = QStringLiteral("menubar.metric.") + rawMetric;
    const QString text = lookup(key);
    if (text != key)
        return text;
    return AppLocalization::string(key, QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

std::optional<Command> privacySettingsCommand(const std::function<bool(const QString &path)> &isExecutable)
{
    const Command candidates[] = {
        {QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("privacy")}},
        {QStringLiteral("/usr/bin/systemsettings"), {}},
        {QStringLiteral("/usr/bin/systemsettings5"), {}},
    };
    // The order of the list is the preference: the first program that passes the check wins, even
    // if later ones exist too.
    for (const Command &candidate : candidates) {
        if (isExecutable(candidate.program))
            return candidate;
    }
    return std::nullopt;
}

std::optional<Command> privacySettingsCommand()
{
    return privacySettingsCommand([](const QString &path) {
        const QFileInfo info(path);
        // Directories usually carry the execute bit as well, hence the test for a file.
        return info.isFile() && info.isExecutable();
    });
}

} // namespace SettingsChoices
