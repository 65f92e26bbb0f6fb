// Stands in for the running application in the update tests: the real
// termination controller and the real plug-in, told to install an update into
// an install folder of the test's. Reports on standard output, one line each:
//   completion <0|1> [<key>]    the update call's answer
//   asked <ms> <reply>          a quit request reached the quit decision, <ms> after the completion
//                               on the plug-in's clock
//   advanced <ms>               the clock has moved on by <ms>, and what fell due has run
//   ended                       the event loop has ended (the application's final shutdown)
// Standard input, one line at a time: "quit" asks the controller to quit; "advance <ms>" moves
// the plug-in's clock, which stands still otherwise; after "ended" the program exits at the end
// of input or at the line "exit".
//   state <phase> <text>        with --serve: the update service's state as it changes
// Usage: update_fake_app <plug-in folder> <install folder> <archive> <sha256> <vetoes>
//        update_fake_app <plug-in folder> <install folder> --serve <manifest host> <CA file> <vetoes>
// With --serve the update service checks the manifest host, downloads the release it announces
// (trusting the CA in the PEM file) and hands it to the plug-in, as the user's update does.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QPluginLoader>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include "core/integration/HalvicorAPI.h"
#include "core/config/AppSite.h"
#include "core/localization/AppLocalization.h"
#include "core/integration/TerminationDelegate.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "platform/threading/ManualClock.h"
#include "platform/settings/Settings.h"
#include "shared/integration/TerminationController.h"

namespace {

void report(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The application's own quit decision: refuses the first `vetoes` requests.
class VetoingDelegate final : public QObject, public TerminationDelegate
{
    Q_OBJECT
    Q_INTERFACES(TerminationDelegate)

public:
    VetoingDelegate(int vetoes, const Clock &clock, const std::optional<qint64> &completedAt)
        : m_vetoes(vetoes)
        , m_clock(clock)
        , m_completedAt(completedAt)
    { }

    TerminateReply applicationShouldTerminate() override
    {
        const bool veto = m_vetoes-- > 0;
        report(QStringLiteral("asked %1 %2")
                   .arg(m_completedAt ? m_clock.elapsedMs() - *m_completedAt : -1)
                   .arg(veto ? QStringLiteral("cancel") : QStringLiteral("now")));
        return veto ? TerminateReply::cancel : TerminateReply::now;
    }

private:
    int m_vetoes;
    const Clock &m_clock;
    const std::optional<qint64> &m_completedAt;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool serve = arguments.value(3) == QLatin1String("--serve");
    if (arguments.size() != (serve ? 7 : 6)) {
        std::fprintf(stderr, "usage: update_fake_app <plug-ins> <install> <archive> <sha256> <vetoes>\n");
        return 2;
    }

    TerminationController controller(application);
    ManualClock clock;
    std::optional<qint64> completedAt;
    VetoingDelegate delegate(arguments.constLast().toInt(), clock, completedAt);
    controller.setDelegate(&delegate);

    QPluginLoader loader(QDir(arguments[1]).filePath(QStringLiteral("libhalvicor.so")));
    QObject *root = loader.instance();
    auto *api = qobject_cast<HalvicorAPI *>(root);
    if (!api) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.errorString()));
        return 3;
    }
    root->setProperty("updateInstallFolder", arguments[2]);
    root->setProperty("clock", QVariant::fromValue<QObject *>(&clock));
    api->installWithActiveTasks([] { return false; }, [](const HalvicorAPI::Completion &done) { done(); }, {});
    std::unique_ptr<MacUpdateCheckService> updates;
    if (serve) {
        Settings::standard().setValue(AppSite::downloadHostKey, QStringLiteral("127.0.0.1"));
        Settings::standard().setValue(AppSite::updateManifestHostKey, arguments[4]);
        QFile ca(arguments[5]);
        MacUpdateCheckService::Configuration config = MacUpdateCheckService::defaultConfiguration();
        config.extraCaCertificates
            = QSslCertificate::fromData(ca.open(QIODevice::ReadOnly) ? ca.readAll() : QByteArray());
        config.plugIn = [api] { return api; };
        updates = std::make_unique<MacUpdateCheckService>(config);
        MacUpdateCheckService *service = updates.get();
        QObject::connect(service, &MacUpdateCheckService::stateChanged, service, [service, &clock, &completedAt] {
            const MacUpdateCheckService::State &state = service->state();
            report(QStringLiteral("state %1 %2").arg(int(state.phase)).arg(state.text));
            if (state.phase == MacUpdateCheckService::Phase::available)
                QTimer::singleShot(0, service, [service] { service->startInAppUpdate(service->state().manifest); });
            if (state.phase == MacUpdateCheckService::Phase::installing && !completedAt
                && state.text == AppLocalization::string(QStringLiteral("update.install.ready"))) {
                completedAt = clock.elapsedMs();
                report(QStringLiteral("completion 1"));
            }
        });
        service->checkForUpdates(true);
    } else {
        api->installUpdateFromDMG(QUrl::fromLocalFile(arguments[3]), QStringLiteral("app.orvanta"), arguments[4],
            [&clock, &completedAt](bool success, std::optional<HalvicorAPI::UpdateFailure> failure) {
                completedAt = clock.elapsedMs();
                report(QStringLiteral("completion %1 %2").arg(success ? 1 : 0).arg(failure ? failure->key : QString()));
            });
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &controller, [&controller, &input, &clock] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        if (line == "quit")
            controller.requestTermination();
        if (line.rfind("advance ", 0) == 0) {
            const qint64 milliseconds = std::stoll(line.substr(8));
            clock.advance(milliseconds);
            // After whatever the calls that fell due have posted.
            QTimer::singleShot(
                0, &controller, [milliseconds] { report(QStringLiteral("advanced %1").arg(milliseconds)); });
        }
    });
    const int status = QApplication::exec();
    report(QStringLiteral("ended"));

    // Still alive, as an application is while it shuts down, until told to go.
    std::string line;
    while (std::getline(std::cin, line) && line != "exit") { }
    return status;
}

#include "UpdateFakeApp.moc"
