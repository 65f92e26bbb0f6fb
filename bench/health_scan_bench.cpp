// The health check's file scan and cleanup from the command line, for health_scan_bench.sh.
//
//   health_scan_bench scan HOME [MAX_ENTRIES]   scans HOME's caches, logs and Downloads with the
//       protected name "protected.app"; prints "entries candidates milliseconds budget-exceeded" and
//       writes the candidates' paths, one a line, to the file named by $LIST (when set)
//   health_scan_bench clean FOLDER             scans FOLDER as a chosen folder and moves every
//       candidate to the trash; prints "moved skipped failed milliseconds"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <limits>

#include "features/home/diskhealth/HealthFileScanner.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3
        || (arguments.at(1) != QLatin1String("scan") && arguments.at(1) != QLatin1String("clean"))) {
        std::fprintf(stderr, "usage: health_scan_bench scan HOME [MAX_ENTRIES] | health_scan_bench clean FOLDER\n");
        return 2;
    }
    const QString root = QDir::cleanPath(QFileInfo(arguments.at(2)).absoluteFilePath());
    const QSet<QString> names {QStringLiteral("protected.app")};
    QElapsedTimer clock;
    if (arguments.at(1) == QLatin1String("scan")) {
        const int maxEntries = arguments.size() > 3 ? arguments.at(3).toInt() : std::numeric_limits<int>::max();
        const QList<HealthScanScope> scopes {{root + QStringLiteral("/.cache"), HealthScanScope::Kind::caches},
            {root + QStringLiteral("/.local/state"), HealthScanScope::Kind::logs},
            {root + QStringLiteral("/Downloads"), HealthScanScope::Kind::downloads}};
        clock.start();
        const HealthFileReport report = HealthFileScanner::scan(scopes, QDateTime::currentDateTimeUtc(), maxEntries,
            maxEntries == std::numeric_limits<int>::max() ? 1e9 : 5, names);
        const qint64 elapsed = clock.elapsed();
        std::printf("%d %lld %lld %d\n", report.entries, static_cast<long long>(report.candidates.size()),
            static_cast<long long>(elapsed), report.budgetExceeded ? 1 : 0);
        if (const QString list = qEnvironmentVariable("LIST"); !list.isEmpty()) {
            QFile out(list);
            if (!out.open(QIODevice::WriteOnly))
                return 1;
            for (const HealthCleanupCandidate &candidate : report.candidates)
                out.write(QFile::encodeName(candidate.url) + '\n');
        }
        return 0;
    }
    const QList<HealthScanScope> scopes {{root, HealthScanScope::Kind::caches}};
    const HealthFileReport report
        = HealthFileScanner::scan(scopes, QDateTime::currentDateTimeUtc(), std::numeric_limits<int>::max(), 1e9, names);
    clock.start();
    const HealthCleanupResult result = HealthFileScanner::clean(report.candidates, scopes, names);
    std::printf(
        "%d %d %d %lld\n", result.moved, result.skipped, result.failed, static_cast<long long>(clock.elapsed()));
    return 0;
}
