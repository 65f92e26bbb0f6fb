// Large-file discovery's scan and trash run through its screen state, for large_file_bench.sh.
//
//   large_file_bench [--no-stall-meter] scan FOLDER   prints "files first-hand-over-ms total-ms longest-stall-ms" and
//   the
//                                  listed paths, one a line, to the file named by $LIST (when set)
//   large_file_bench [--no-stall-meter] trash FOLDER  scans FOLDER, selects every listed file and moves them to the
//   trash;
//                                  prints "moved failed total-ms longest-stall-ms"
//
// The stall is the longest gap between the ticks of a 1 ms timer on the GUI thread while the
// work runs: what a screen would feel. The timer's own wake-ups cost processor time that no
// screen spends, so --no-stall-meter leaves it out (and prints -1 for the stall) for runs that
// time the process.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

#include "features/organization/largefiles/LargeFileDiscoveryState.h"

namespace {

struct StallMeter
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;

    StallMeter()
    {
        clock.start();
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        timer.start();
    }
};

// Sleeps in the event loop until `done`, as a screen's loop does (the overload with a time
// limit drops WaitForMoreEvents and would spin).
void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool meterStalls = arguments.size() < 2 || arguments.at(1) != QLatin1String("--no-stall-meter");
    if (!meterStalls)
        arguments.removeAt(1);
    if (arguments.size() != 3
        || (arguments.at(1) != QLatin1String("scan") && arguments.at(1) != QLatin1String("trash"))) {
        std::fprintf(stderr, "usage: large_file_bench [--no-stall-meter] scan|trash FOLDER\n");
        return 2;
    }
    const QString folder = QDir::cleanPath(QFileInfo(arguments.at(2)).absoluteFilePath());
    LargeFileDiscoveryState state;
    bool scanned = false;
    qint64 firstHandOver = -1;
    QElapsedTimer clock;
    QObject::connect(&state, &LargeFileDiscoveryState::handedOver, [&] {
        if (firstHandOver < 0)
            firstHandOver = clock.elapsed();
    });
    QObject::connect(&state, &LargeFileDiscoveryState::scanFinished, [&] { scanned = true; });
    std::optional<StallMeter> stalls;
    if (meterStalls)
        stalls.emplace();
    clock.start();
    state.startScan(folder);
    waitFor([&] { return scanned; });
    const qint64 scanTime = clock.elapsed();
    if (arguments.at(1) == QLatin1String("scan")) {
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(state.items().size()),
            static_cast<long long>(firstHandOver), static_cast<long long>(scanTime),
            static_cast<long long>(stalls ? stalls->longest : -1));
        if (const QString list = qEnvironmentVariable("LIST"); !list.isEmpty()) {
            QFile out(list);
            if (!out.open(QIODevice::WriteOnly))
                return 1;
            for (const FileSpaceItem &item : state.items())
                out.write(QFile::encodeName(item.url) + '\n');
        }
        return 0;
    }
    state.selectAllFiltered();
    const qsizetype chosen = state.selectedIDs().size();
    bool deleted = false;
    QObject::connect(&state, &LargeFileDiscoveryState::deleteFinished, [&] { deleted = true; });
    if (stalls) {
        stalls->longest = 0;
        stalls->last = stalls->clock.elapsed();
    }
    clock.restart();
    state.deleteSelected();
    waitFor([&] { return deleted; });
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(state.lastDeletedCount()),
        static_cast<long long>(chosen - state.lastDeletedCount()), static_cast<long long>(clock.elapsed()),
        static_cast<long long>(stalls ? stalls->longest : -1));
    return 0;
}
