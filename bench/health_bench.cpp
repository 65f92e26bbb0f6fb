// Imports one comma-separated health table into a health log in a new folder and prints the
// counts, for health_bench.sh.
//
//   health_bench FILE FOLDER
#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>

#include <cstdio>

#include "core/services/health/HealthStore.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: health_bench FILE FOLDER\n");
        return 2;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "health_bench: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    HealthStore store(arguments.at(2), QTimeZone::utc());
    const HealthStore::ImportSummary summary = store.importData(file.readAll(), QStringLiteral("log.csv"));
    std::printf("%d %d %d\n", summary.added, summary.duplicated, summary.skipped);
    return store.lastError() ? 1 : 0;
}
