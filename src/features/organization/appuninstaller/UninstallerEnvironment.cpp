/*
 * Builds the description of where the uninstaller looks and in which languages it prefers names.
 * forHome lays out fixed folders under a given home. live starts from that result, lets the XDG
 * variables and the real trash replace parts of it, then adds the remover program and the
 * languages.
 */
#include "features/organization/appuninstaller/UninstallerEnvironment.h"

#include <QDir>
#include <QStandardPaths>

#include "core/localization/AppLocalization.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/system/UserAccount.h"

namespace {

// An XDG folder variable when it holds an absolute path, else the home's default.
QString xdgFolder(const char *variable, const QString &fallback)
{
    // An unset variable reads as an empty string, which is not an absolute path, so it ends in the
    // fallback just as a relative value does. "/data/x/" comes back as "/data/x".
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

} // namespace

UninstallerEnvironment UninstallerEnvironment::forHome(const QString &home)
{
    UninstallerEnvironment environment;
    // Cleaned first because the paths below are joined as plain text: "/home/u/" would otherwise
    // give "/home/u//.cache".
    environment.home = QDir::cleanPath(home);
    environment.dataHome = environment.home + QStringLiteral("/.local/share");
    environment.cacheHome = environment.home + QStringLiteral("/.cache");
    environment.stateHome = environment.home + QStringLiteral("/.local/state");
    environment.configHome = environment.home + QStringLiteral("/.config");
    environment.trash = environment.dataHome + QStringLiteral("/Trash");
    environment.applications = ApplicationCatalog::Folders::live(environment.home, environment.dataHome);
    return environment;
}

UninstallerEnvironment UninstallerEnvironment::live()
{
    UninstallerEnvironment environment = forHome(UserAccount::realUserHomeURL());
    environment.dataHome = xdgFolder("XDG_DATA_HOME", environment.dataHome);
    environment.cacheHome = xdgFolder("XDG_CACHE_HOME", environment.cacheHome);
    environment.stateHome = xdgFolder("XDG_STATE_HOME", environment.stateHome);
    environment.configHome = xdgFolder("XDG_CONFIG_HOME", environment.configHome);
    environment.trash = FreedesktopTrash::homeTrash();
    environment.privilegedRemoverProgram = AppBundleLayout::leftoverRemoverPath();
    // Computed again because forHome derived it from the default dataHome, which XDG_DATA_HOME may
    // just have replaced.
    environment.applications = ApplicationCatalog::Folders::live(environment.home, environment.dataHome);
    environment.useLanguages(AppLocalization::currentLanguageCode(), DesktopEntry::preferredLanguages());
    return environment;
}

void UninstallerEnvironment::useLanguages(const QString &appLanguageCode, const QStringList &systemLanguages)
{
    // Desktop files name their locales as ll_CC: Traditional Chinese is Taiwan's and Hong Kong's.
    QStringList own;
    if (appLanguageCode == QLatin1String("zh-Hant"))
        own = {QStringLiteral("zh_TW"), QStringLiteral("zh_HK")};
    else if (appLanguageCode == QLatin1String("zh-Hans"))
        own = {QStringLiteral("zh_CN"), QStringLiteral("zh_SG")};
    else
        own = {QString(appLanguageCode).replace(QLatin1Char('-'), QLatin1Char('_'))};
    // The app's own locales come first and a system language already present is skipped. With
    // "zh-Hant" and system languages zh_TW and en, the list becomes zh_TW, zh_HK, en; "pt-BR"
    // alone gives pt_BR.
    languages = own;
    for (const QString &language : systemLanguages) {
        if (!languages.contains(language))
            languages << language;
    }
    chinese = appLanguageCode.startsWith(QLatin1String("zh"));
}
