// The system monitor screen from the command line, driven by monitor_bench.sh.
//   monitor_screen_bench screen S                        the screen shown for S seconds: processor seconds used
//   monitor_screen_bench diagnose LATENCY DOWNLOAD CA N  N diagnoses against the two https addresses,
//                                                       trusting the CA file: latency ms and Mbps of each
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>

#include <optional>

#include <cstdio>

#include <sys/resource.h>

#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/organization/systemmonitor/NetworkDiagnostic.h"

namespace {

// User plus system time of the whole process, so work done on background threads counts as well as
// the event loop. Callers subtract an earlier reading.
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
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("screen")) {
        const int seconds = args.value(2, QStringLiteral("60")).toInt();
        MacSystemMonitorView view;
        view.resize(1180, 900);
        view.show();
        // Read after show(), so building the view and showing it stay out of the figure.
        const double before = processorSeconds();
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
        QApplication::exec();
        std::printf("screen_cpu_s %.3f cycles %d\n", processorSeconds() - before, view.cycleCount());
        view.hide();
        MacSystemMonitorService::shared().waitForIdle();
        return 0;
    }
    // Six entries are the program, the mode, two addresses, the CA file and the run count. With
    // fewer, control falls through to the usage text and exit status 2.
    if (mode == QLatin1String("diagnose") && args.size() >= 6) {
        QFile ca(args.value(4));
        if (!ca.open(QIODevice::ReadOnly))
            return 1;
        // Starts from the defaults and replaces both endpoint lists, so the other settings keep
        // their default values.
        NetworkDiagnostic::Options options = NetworkDiagnostic::defaultOptions();
        options.latencyEndpoints = {args.value(2)};
        options.downloadEndpoints = {args.value(3)};
        options.http.extraCaCertificates = QSslCertificate::fromData(ca.readAll());
        const int runs = args.value(5).toInt();
        for (int i = 0; i < runs; ++i) {
            // The callback writes to result by reference. Declared before owner, result is
            // destroyed after it.
            std::optional<NetworkDiagnosticResult> result;
            QObject owner;
            NetworkDiagnostic::perform(&owner, options, [&](const NetworkDiagnosticResult &r) { result = r; });
            // Sleeps until an event arrives instead of polling, so waiting costs little processor
            // time. The loop ends once the callback has stored a result.
            while (!result)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // A missing latency prints as -1 and a missing download rate as 0.0, which keeps one
            // line per run.
            std::printf("diagnosis latency_ms %d mbps %.1f\n", result->latencyMs.value_or(-1), result->downloadMbps.value_or(0));
        }
        return 0;
    }
    std::fprintf(stderr, "usage: monitor_screen_bench screen S | diagnose LATENCY_URL DOWNLOAD_URL CA_FILE N\n");
    return 2;
}
