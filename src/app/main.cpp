#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImageReader>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "app/AppQuit.h"
#include "app/OrvantaApp.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/ui/AccessibleChildBounds.h"
#include "platform/ui/FontConfiguration.h"
#include "platform/ui/PopupMenuAccessibility.h"

int main(int argc, char *argv[])
{
    // Read while the application object connects to the display and loads its plug-ins.
    const std::shared_future<void> fontConfiguration = FontConfiguration::loadInBackground();
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication::setDesktopFileName(QStringLiteral("orvanta"));
    // The interface texts are parsed from their tables while the application object connects to
    // the display: the window's title is the first text looked up.
    AppLocalization::loadInBackground();
    QApplication application(argc, argv);
    // The name the desktop shows in window titles; "orvanta" stays the program's and its folders' name.
    QApplication::setApplicationDisplayName(QStringLiteral("Tandrel"));
    PopupMenuAccessibility::install();
    AccessibleChildBounds::install();

    // A running instance takes over what this launch was given.
    const QList<QUrl> urls = SingleInstance::urlsFromArguments(QApplication::arguments().mid(1), QDir::currentPath());
    SingleInstance instance(SingleInstance::defaultSocketPath());
    switch (instance.forwardToRunning(urls)) {
    case SingleInstance::Forwarding::forwarded:
        return 0;
    case SingleInstance::Forwarding::failed:
        // Never a second instance over the same history, and never silently.
        std::fprintf(stderr, "%s\n", qPrintable(AppLocalization::string(QStringLiteral("app.forward.failed"))));
        return 1;
    case SingleInstance::Forwarding::noInstance:
        break;
    }

    // The history's database driver is a plug-in: a worker loads it while the window is made.
    SqliteDatabase::loadDriverInBackground();
    // The fonts are listed at the first text laid out: another worker does that, once the font
    // configuration is read, while the window is made.
    BackgroundCall::detach([fontConfiguration] {
        fontConfiguration.wait();
        QFontMetricsF(QApplication::font()).height();
    });

    // SIGTERM and SIGINT leave the event loop like a confirmed quit, so the history store closes
    // cleanly: work under way is cancelled first, and the exit does not wait for it to finish.
    TerminationSignals terminationSignals;
    AppQuit::endOnSignals(terminationSignals, &application);

    // The window's text needs the font configuration: it is waited for, not read a second time.
    fontConfiguration.wait();
    // The window goes on screen first; the history opens and the content is built while the
    // display server maps it, and the first frame painted is the whole window.
    OrvantaApp app(application);
    app.show();
    // Qt loads every image format plug-in at the first image it reads from a file (the menu bar's
    // own icons are the first): a worker loads them while the history opens and the window is built.
    BackgroundCall::detach([] { QImageReader::supportedImageFormats(); });

    // The history is the one thing the application cannot run without.
    std::unique_ptr<ProcessingHistoryStore> history = OrvantaApp::openHistory();
    if (!history)
        return 1;
    app.setHistory(*history);
    instance.listen();
    QObject::connect(&instance, &SingleInstance::urlsReceived, &app, &OrvantaApp::open);
    QTimer::singleShot(0, &app, [&app, urls] { app.open(urls); });
    const int status = QApplication::exec();
    // Our jobs end while the history and Qt's database connections are still open; one that goes
    // on regardless is left behind once the history is closed.
    if (!AppQuit::jobsEnded()) {
        history.reset();
        AppQuit::exitNow(status);
    }
    return status;
}
