// The menu-bar helper's work from the command line, driven by helper_bench.sh.
//   helper_bench scan TRASH_ROOT        one trash scan without limits: entries/s, bytes
//   helper_bench refresh COUNT          microseconds per refresh of the live readings
//   helper_bench cpu SECONDS            the processor load the helper reads over SECONDS
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include "features/menubarhelper/MenuBarViewModel.h"
#include "features/menubarhelper/SystemStats.h"
#include "platform/settings/Settings.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("scan") && arguments.size() == 2) {
        QElapsedTimer timer;
        timer.start();
        const auto snapshot = SystemStats::scanTrash(arguments[1], 1 << 30, 1e9);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!snapshot)
            return 1;
        std::printf("items %d bytes %llu seconds %.3f\n", snapshot->itemCount,
            static_cast<unsigned long long>(snapshot->bytes), seconds);
        return 0;
    }
    if (mode == QLatin1String("refresh") && arguments.size() == 2) {
        QTemporaryDir settings;
        Settings::useFile(settings.filePath(QStringLiteral("settings.ini")));
        // The application beside the bench, so each refresh looks through the running processes.
        MenuBarSources sources
            = MenuBarSources::live(QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta"));
        sources.text = [](const QString &key) { return key; };
        MenuBarViewModel model(std::move(sources));
        const int count = arguments[1].toInt();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i)
            model.refresh();
        std::printf("microseconds-per-refresh %.1f\n", double(timer.nsecsElapsed()) / 1000.0 / std::max(count, 1));
        return 0;
    }
    if (mode == QLatin1String("cpu") && arguments.size() == 2) {
        const auto before = SystemStats::cpuTicks();
        QThread::msleep(static_cast<unsigned long>(arguments[1].toDouble() * 1000));
        const auto after = SystemStats::cpuTicks();
        if (!before || !after)
            return 1;
        std::printf("cpu-percent %.1f\n", SystemStats::cpuUsagePercent(*before, *after));
        return 0;
    }
    std::fprintf(stderr, "usage: helper_bench scan TRASH_ROOT | refresh COUNT | cpu SECONDS\n");
    return 2;
}
