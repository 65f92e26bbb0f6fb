// The junk cleaner's full scan of a home folder and its removal of one folder, for junk_bench.sh.
//
//   junk_bench scan HOME     prints the scan's total bytes and item count
//   junk_bench clean FOLDER  removes FOLDER as the cleaner does and prints the outcome
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "features/organization/junkcleaner/MacJunkCleanerService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3
        || (arguments.at(1) != QLatin1String("scan") && arguments.at(1) != QLatin1String("clean"))) {
        std::fprintf(stderr, "usage: junk_bench scan HOME | junk_bench clean FOLDER\n");
        return 2;
    }
    const QString path = QDir::cleanPath(QFileInfo(arguments.at(2)).absoluteFilePath());
    JunkEnvironment environment;
    const QString home = arguments.at(1) == QLatin1String("scan") ? path : QDir::homePath();
    environment.account = [home] { return std::optional<UserAccount>(UserAccount {QStringLiteral("bench"), home}); };
    environment.processHome = home;
    environment.runsAsRoot = true; // the system folders are not the generated home's
    const MacJunkCleanerService service(environment);
    if (arguments.at(1) == QLatin1String("scan")) {
        const JunkScanResult result = service.scanJunkNow(std::nullopt, {});
        std::printf("%lld %d\n", static_cast<long long>(result.totalBytes), result.totalItemsCount);
        return 0;
    }
    const JunkItem item(path, QFileInfo(path).fileName(), 0, JunkCategoryType::appCaches, JunkSafetyLevel::safeToClean,
        std::nullopt, true);
    const auto outcome = service.cleanItemsNow({item}, false, {});
    std::printf("%d %d\n", outcome.successCount, outcome.failedCount);
    return outcome.failedCount == 0 ? 0 : 1;
}
