// The update service's pieces from the command line, driven by update_bench.sh:
//   update_bench hash FILE                         prints sha256Hex of FILE
//   update_bench download URL CA_PEM SHA256 FOLDER  downloads URL through the update service
//                                                   (streamed to FOLDER, then verified) and prints
//                                                   its final text; a stand-in plug-in accepts it
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>

#include <cstdio>

#include "core/config/AppSite.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "platform/crypto/Sha256.h"
#include "platform/settings/Settings.h"

namespace {

class AcceptingPlugIn final : public HalvicorAPI
{
public:
    void installWithActiveTasks(ActiveTasks, CancelTasks, const Labels &) override { }
    void sendHelperCommand(const QUrl &, const QUrl &, HelperCompletion) override { }
    void revealInFinder(const QUrl &) override { }
    QStringList runningApplicationProtectionNames() override { return {}; }
    void requestTermination() override { }
    void installUpdateFromDMG(const QUrl &, const QString &, const QString &, UpdateCompletion completion) override
    {
        answered = true;
        completion(true, std::nullopt);
    }
    bool answered = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("hash")) {
        const std::optional<QString> digest = sha256Hex(arguments[2]);
        std::printf("%s\n", digest ? qPrintable(*digest) : "unreadable");
        return digest ? 0 : 1;
    }
    if (arguments.size() != 6 || arguments[1] != QLatin1String("download")) {
        std::fprintf(stderr, "usage: update_bench hash FILE | download URL CA_PEM SHA256 FOLDER\n");
        return 2;
    }
    const QString folder = arguments[5];
    Settings::useFile(QDir(folder).filePath(QStringLiteral("settings.ini")));
    Settings::standard().setValue(AppSite::downloadHostKey, QUrl(arguments[2]).host());
    QFile ca(arguments[3]);
    if (!ca.open(QIODevice::ReadOnly))
        return 2;

    AcceptingPlugIn plugIn;
    MacUpdateCheckService::Configuration config = MacUpdateCheckService::defaultConfiguration();
    config.updatesFolder = folder;
    config.extraCaCertificates = QSslCertificate::fromData(ca.readAll());
    config.plugIn = [&plugIn]() -> HalvicorAPI * { return &plugIn; };
    MacUpdateCheckService service(config);
    QObject::connect(&service, &MacUpdateCheckService::stateChanged, &application, [&service, &plugIn] {
        const MacUpdateCheckService::State &state = service.state();
        const bool done = state.phase == MacUpdateCheckService::Phase::failed
            || (state.phase == MacUpdateCheckService::Phase::installing && plugIn.answered);
        if (done) {
            std::printf("%s\n", qPrintable(state.text));
            QCoreApplication::exit(state.phase == MacUpdateCheckService::Phase::failed ? 1 : 0);
        }
    });
    QTimer::singleShot(0, &application, [&service, &arguments] {
        service.startInAppUpdate(
            {QStringLiteral("99.0"), 1, arguments[2], arguments[4], QStringLiteral("bench"), std::nullopt});
    });
    return QCoreApplication::exec();
}
