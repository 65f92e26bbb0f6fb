// The system monitor service from the command line, driven by monitor_bench.sh.
//   monitor_bench snapshot N   first snapshot (cold) and N more (warm), milliseconds each
//   monitor_bench sample S     a snapshot every 1.5 s for S seconds, then the processor seconds used
//   monitor_bench ports        the listening-port list: entries and milliseconds
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

#include <cstdio>

#include <sys/resource.h>

#include "features/organization/systemmonitor/MacSystemMonitorService.h"

namespace {

// Runs the event loop until `ready` or for `ms` at most.
void waitFor(const std::function<bool()> &ready, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!(ready && ready()) && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

double snapshotMs(MacSystemMonitorService &service, QObject &receiver)
{
    bool done = false;
    QElapsedTimer timer;
    timer.start();
    service.fetchSnapshot(&receiver, [&](const SystemResourceSnapshot &) { done = true; });
    waitFor([&] { return done; }, 60000);
    return double(timer.nsecsElapsed()) / 1e6;
}

double processorSeconds()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int amount = args.value(2, QStringLiteral("5")).toInt();
    MacSystemMonitorService service;
    QObject receiver;
    if (mode == QLatin1String("snapshot")) {
        std::printf("cold_ms %.1f\n", snapshotMs(service, receiver));
        double warm = 0;
        for (int i = 0; i < amount; ++i) {
            waitFor({}, 200);
            warm += snapshotMs(service, receiver);
        }
        std::printf("warm_ms %.1f\n", amount > 0 ? warm / amount : 0.0);
        return 0;
    }
    if (mode == QLatin1String("sample")) {
        const double before = processorSeconds();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < qint64(amount) * 1000) {
            snapshotMs(service, receiver);
            waitFor({}, 1500);
        }
        std::printf("cpu_s %.3f\n", processorSeconds() - before);
        return 0;
    }
    if (mode == QLatin1String("ports")) {
        bool done = false;
        qsizetype count = 0;
        QElapsedTimer timer;
        timer.start();
        service.fetchListeningPorts(&receiver, [&](const QList<ListeningPortInfo> &ports) {
            count = ports.size();
            done = true;
        });
        waitFor([&] { return done; }, 60000);
        std::printf("ports %lld ms %.1f\n", static_cast<long long>(count), double(timer.nsecsElapsed()) / 1e6);
        return 0;
    }
    std::fprintf(stderr, "usage: monitor_bench snapshot N | sample S | ports\n");
    return 2;
}
