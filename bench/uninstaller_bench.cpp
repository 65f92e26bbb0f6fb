// The app uninstaller's scan of a generated home, for uninstaller_bench.sh.
//
//   uninstaller_bench HOME   prints the applications found, their total bytes and leftover count
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "features/organization/appuninstaller/MacAppUninstallerService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: uninstaller_bench HOME\n");
        return 2;
    }
    const QString home = QDir::cleanPath(QFileInfo(arguments.at(1)).absoluteFilePath());
    UninstallerEnvironment environment = UninstallerEnvironment::forHome(home);
    // Only the generated home's applications: no system folders, no package queries.
    environment.applications.systemEntries.clear();
    environment.applications.protectedRoots.clear();
    environment.applications.dpkgQuery.clear();
    environment.applications.flatpak.clear();
    const MacAppUninstallerService service(environment);
    const QList<InstalledAppItem> apps = service.scanInstalledAppsNow({});
    qint64 total = 0;
    qsizetype leftovers = 0;
    for (const InstalledAppItem &app : apps) {
        total += app.totalSize();
        leftovers += app.residuals.size();
    }
    std::printf("%lld %lld %lld\n", static_cast<long long>(apps.size()), static_cast<long long>(total),
        static_cast<long long>(leftovers));
    return 0;
}
