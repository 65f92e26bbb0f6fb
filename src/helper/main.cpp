/*
 * Runs the tray helper as a single process per socket name, or performs one service request and
 * exits. A start with "--service" passes files to the main program and never reaches the socket or
 * the tray. Any other start first offers its arguments to a helper that is already listening and
 * ends if that succeeds. Otherwise it becomes the listener, and later starts reach it as commands
 * through handleURLs, the same method that takes its own arguments. guiSources supplies the
 * desktop side, such as clipboard, dialogs and the power hold, as functions the helper calls.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "features/menubarhelper/HelperCommandServer.h"
#include "features/menubarhelper/HelperL10n.h"
#include "features/menubarhelper/MenuBarHelperApp.h"
#include "features/menubarhelper/TrashAlertBox.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/desktop/DesktopReveal.h"
#include "platform/notify/UserNotificationCenter.h"
#include "platform/power/PowerHold.h"
#include "platform/settings/Settings.h"
#include "platform/ui/AccessibleChildBounds.h"
#include "platform/ui/PopupMenuAccessibility.h"
#include "platform/ui/SystemSymbols.h"

namespace {

QString text(const QString &key)
{
    return HelperL10n::shared().string(key);
}

// The application's notification requests, which the helper fires while the application is closed.
QString applicationPendingNotifications()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/orvanta/notification-requests.json");
}

// "--service openImages|openFiles FILE...": hands the files to the main program.
int runService(const QStringList &arguments, const QString &mainProgram)
{
    // Position 0 holds "--service" itself. A missing name reads as an empty string and ends with
    // 2, like an unknown one; 0 means the main program was started and 1 that an error was
    // reported.
    const QString name = arguments.value(1);
    if (name != QLatin1String("openImages") && name != QLatin1String("openFiles"))
        return 2;
    const auto kind = name == QLatin1String("openImages") ? MenuBarHelperApp::ServiceKind::openImages
                                                          : MenuBarHelperApp::ServiceKind::openFiles;
    const MenuBarHelperApp::ServiceSelection selection = MenuBarHelperApp::selectServiceFiles(kind, arguments.mid(2));
    // Each step runs only while there is no error, so the first failure is the one reported and
    // nothing is started after it. A successful start says nothing about what the main program
    // then does with the files.
    std::optional<ProcessingError> error = selection.error;
    if (!error && !QFileInfo(mainProgram).isExecutable())
        error = ProcessingError::localized(QStringLiteral("mac.service.no-host"));
    if (!error && !QProcess::startDetached(mainProgram, selection.files))
        error = ProcessingError::localized(QStringLiteral("mac.service.open-failed"));
    if (!error)
        return 0;
    // In the helper's language, which its own texts decide.
    const QString message = text(error->localizationKey());
    UserNotificationCenter center(applicationPendingNotifications(), std::nullopt);
    if (!center.notifyNow(text(QStringLiteral("Tandrel")), message))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// The keepAwake function captures `hold` by reference, so the hold must outlive the returned
// sources and whatever stores them.
MenuBarSources guiSources(const QString &mainProgram, PowerHold &hold)
{
    MenuBarSources sources = MenuBarSources::live(mainProgram);
    sources.copyText = [](const QString &value) { QGuiApplication::clipboard()->setText(value); };
    sources.openTrashFolder = [] { DesktopReveal::reveal(SystemStats::trashRoot() + QStringLiteral("/files/")); };
    sources.terminateHelper = [] { QCoreApplication::exit(0); };
    sources.keepAwake = [&hold](bool on) {
        // The result tells whether the hold is in force now: false after a release, and also when
        // acquiring found no method.
        if (on)
            return hold.acquire() != PowerHold::Method::none;
        hold.release();
        return false;
    };
    sources.trashAlert = [](bool, const QString &message, const QString &details) {
        return TrashAlertBox::ask(text(QStringLiteral("Tandrel")), message, details, text);
    };
    sources.failureAlert = [](const QString &message, const QString &details) {
        QMessageBox box(QMessageBox::Warning, text(QStringLiteral("Tandrel")), message);
        if (!details.isEmpty()) {
            box.setInformativeText(details);
            QPushButton *show
                = box.addButton(text(QStringLiteral("menubar.trash.show-in-file-manager")), QMessageBox::ActionRole);
            box.addButton(text(QStringLiteral("知道了")), QMessageBox::AcceptRole);
            box.exec();
            // True only when the user picked the file manager button; dismissing the box in
            // another way gives false.
            return box.clickedButton() == show;
        }
        // With no button added, QMessageBox provides its standard OK button.
        box.exec();
        return false;
    };
    sources.notice = [](const QString &message) {
        QMessageBox box(QMessageBox::Information, text(QStringLiteral("Tandrel")), message);
        box.exec();
    };
    return sources;
}

} // namespace

int main(int argc, char *argv[])
{
    // Settings of its own, apart from the application's.
    QApplication::setApplicationName(QStringLiteral("pexilon-menubar-helper"));
    QApplication::setDesktopFileName(QStringLiteral("pexilon-menubar-helper"));
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tandrel"));
    PopupMenuAccessibility::install();
    AccessibleChildBounds::install();
    // The helper lives on without windows; by default Qt would quit as soon as an alert, being the
    // last window, was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    SystemSymbols::useBundledTheme();
    // The config location contains the application name, so the name has to be set before this
    // path is asked for.
    Settings::useFile(
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.ini"));

    const QStringList arguments = QApplication::arguments().mid(1);
    const QString mainProgram = QDir(QApplication::applicationDirPath()).filePath(AppBundleLayout::programFileName);
    if (arguments.value(0) == QLatin1String("--service"))
        return runService(arguments, mainProgram);

    const QString socketName = AppBundleLayout::menuBarHelperSocketName();
    // Comes before the tray check, so a command still reaches a running helper even if this
    // process finds no tray.
    if (HelperCommandServer::forward(socketName, arguments, 1000))
        return 0;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::fprintf(stderr, "%s\n", qPrintable(text(QStringLiteral("menubar.helper.no-tray"))));
        return 1;
    }
    HelperCommandServer server(socketName);
    // The server can still report a forward here although the attempt above failed; the arguments
    // are then delivered and this process has nothing left to do.
    switch (server.start(arguments)) {
    case HelperCommandServer::Start::forwarded:
        return 0;
    case HelperCommandServer::Start::failed:
        std::fprintf(stderr, "%s\n", qPrintable(text(QStringLiteral("menubar.launch.failed"))));
        return 1;
    case HelperCommandServer::Start::listening:
        break;
    }

    // The desktop lists the hold under the application's name and this reason.
    PowerHold hold(QStringLiteral("Tandrel"), text(QStringLiteral("开启防休眠常亮 (Caffeine)")));
    // Declared after the hold, so it is destroyed before it and its sources never refer to a dead
    // hold.
    MenuBarHelperApp helper(guiSources(mainProgram, hold));
    QObject::connect(&server, &HelperCommandServer::commandReceived, &helper,
        [&helper](const QString &url) { helper.handleURLs({url}); });
    // Queued, so the quit runs from the event loop after the emitting code has returned. A request
    // made before exec is kept as well, whereas a direct quit would be lost.
    QObject::connect(
        &helper, &MenuBarHelperApp::quitRequested, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    helper.show();

    // A local object with a parent: as it is declared after the application it is destroyed first
    // and leaves the parent's list of children, so it is not deleted twice.
    UserNotificationCenter notifications(applicationPendingNotifications(), std::nullopt, &application);
    notifications.startFiring();

    // Waits for the event loop because an argument that ends the helper calls exit, which has no
    // effect before exec. The arguments are copied into the function, and the helper as context
    // cancels the call if it is gone.
    QTimer::singleShot(0, &helper, [&helper, arguments] { helper.handleURLs(arguments); });
    return QApplication::exec();
}
