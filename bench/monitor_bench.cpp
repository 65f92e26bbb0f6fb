// The system monitor service from the command line, driven by monitor_bench.sh.
//   monitor_bench snapshot N   first snapshot (cold) and N more (warm), milliseconds each
//   monitor_bench sample S     a snapshot every 1.5 s for S seconds, then the processor seconds used
//   monitor_bench ports        the listening-port list: entries and milliseconds
//   monitor_bench screen S     the monitor screen shown for S seconds: processor seconds used
//   monitor_bench port-tab Q   the ports tab shown offscreen: milliseconds from the scan press to
//                              laid-out rows, then per keystroke of the query Q to laid-out rows
//   monitor_bench diagnose LATENCY DOWNLOAD CA N
//                              N network diagnoses against the two https addresses, trusting the
//                              CA file: latency milliseconds and megabits per second of each
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QSslCertificate>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include <cstdio>

#include <sys/resource.h>

#include "core/services/system/MacSystemMonitorService.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/organization/systemmonitor/MonitorPortPanel.h"
#include "features/organization/systemmonitor/NetworkDiagnostic.h"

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

// The screen shown (offscreen) for `seconds`.
int screen(int seconds)
{
    const double before = processorSeconds();
    {
        MacSystemMonitorView view;
        view.resize(1180, 900);
        view.show();
        QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        std::printf("screen_cpu_s %.3f cycles %d\n", processorSeconds() - before, view.state().cycleCount());
        view.hide();
    }
    MacSystemMonitorService::shared().waitForIdle();
    return 0;
}

// The ports tab: a scan from its press to laid-out rows, then each keystroke of `query`.
int portTab(const QString &query)
{
    MacSystemMonitorView view;
    view.resize(1180, 900);
    view.show();
    // The tabs show once a sample has every figure (the first has no processor baseline).
    waitFor([&] { return view.state().snapshot() && view.state().snapshot()->unavailableMetrics.isEmpty(); }, 60000);
    view.state().setSelectedTab(1);
    const auto laidOut = [&] {
        QCoreApplication::processEvents();
        if (QLayout *layout = view.layout())
            layout->activate();
        QCoreApplication::processEvents();
    };
    laidOut();
    QElapsedTimer timer;
    timer.start();
    view.state().refreshListeningPorts();
    waitFor([&] { return !view.state().isLoadingPorts(); }, 60000);
    laidOut();
    std::printf("scan_ms %.1f ports %lld rows %d\n", double(timer.nsecsElapsed()) / 1e6,
        static_cast<long long>(view.state().listeningPorts().size()), view.portPanel()->rowCount());
    double total = 0;
    for (qsizetype i = 1; i <= query.size(); ++i) {
        timer.restart();
        view.state().setPortSearchText(query.left(i));
        laidOut();
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("keystroke_ms %.2f over %lld keys, %lld kept\n", query.isEmpty() ? 0.0 : total / double(query.size()),
        static_cast<long long>(query.size()), static_cast<long long>(view.portPanel()->filteredPorts().size()));
    view.hide();
    MacSystemMonitorService::shared().waitForIdle();
    return 0;
}

int diagnose(const QStringList &args)
{
    QFile ca(args.value(4));
    if (!ca.open(QIODevice::ReadOnly))
        return 1;
    NetworkDiagnostic::Options options = NetworkDiagnostic::defaultOptions();
    options.latencyEndpoints = {args.value(2)};
    options.downloadEndpoints = {args.value(3)};
    options.http.extraCaCertificates = QSslCertificate::fromData(ca.readAll());
    for (int i = 0; i < args.value(5).toInt(); ++i) {
        std::optional<NetworkDiagnosticResult> result;
        QObject owner;
        NetworkDiagnostic::perform(&owner, options, [&](const NetworkDiagnosticResult &r) { result = r; });
        waitFor([&] { return result.has_value(); }, 120000);
        if (!result)
            return 1;
        std::printf(
            "diagnosis latency_ms %d mbps %.1f\n", result->latencyMs.value_or(-1), result->downloadMbps.value_or(0));
    }
    return 0;
}

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The screen and the diagnosis need a widget application (offscreen is enough).
    const bool widgets
        = mode == QLatin1String("screen") || mode == QLatin1String("diagnose") || mode == QLatin1String("port-tab");
    const std::unique_ptr<QCoreApplication> app
        = widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = app->arguments();
    if (mode == QLatin1String("screen"))
        return screen(args.value(2, QStringLiteral("60")).toInt());
    if (mode == QLatin1String("port-tab"))
        return portTab(args.value(2));
    if (mode == QLatin1String("diagnose") && args.size() >= 6)
        return diagnose(args);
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
    std::fprintf(stderr,
        "usage: monitor_bench snapshot N | sample S | ports | screen S | port-tab Q | diagnose LATENCY DOWNLOAD CA N\n");
    return 2;
}
