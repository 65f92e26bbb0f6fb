// local-transfer-testhost [--port N] [--folder DIR] [--language CODE] [FILE...]
// Starts the LAN transfer server on a share box inside DIR (a new scratch folder when none is
// given), copies the FILEs into it, prints "URL <address>" and "BOX <folder>" and serves until
// its standard input closes or it is terminated.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

#include "core/services/files/FileExportService.h"
#include "features/conversion/localtransfer/LocalTransferService.h"
#include "platform/settings/Settings.h"
#include "platform/threading/CancellationToken.h"

// Applies the command line in order (settings, target folder, service, files to copy), connects
// its handlers and then hands control to the event loop. From there signals drive everything:
// state changes print the address or end the process with an error, received files are printed as
// they arrive, and the end of standard input quits the loop. The handlers capture main's locals by
// reference, which stay alive while app.exec() runs.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvanta-transfer-testhost"));
    // _exit() may be called from a signal handler, whereas quitting through Qt may not. It ends
    // the process at once with status 0, running no destructors and flushing no streams.
    std::signal(SIGTERM, [](int) { ::_exit(0); });
    std::signal(SIGINT, [](int) { ::_exit(0); });

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0: any free one)."),
        QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption folderOption(
        QStringLiteral("folder"), QStringLiteral("Folder that receives the box."), QStringLiteral("DIR"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("Interface language code."), QStringLiteral("CODE"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Settings file to use."), QStringLiteral("FILE"));
    parser.addOptions({portOption, folderOption, languageOption, settingsOption});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Files to put into the box."));
    // Exits the program itself after --help or an unknown option, so nothing below runs in those
    // cases.
    parser.process(app);

    // Comes before the language is stored, which is the first use of Settings::standard() here.
    if (parser.isSet(settingsOption))
        Settings::useFile(parser.value(settingsOption));
    if (parser.isSet(languageOption))
        Settings::standard().setValue(QStringLiteral("app.language"), parser.value(languageOption));

    const FileExportService exporter
        = parser.isSet(folderOption) ? FileExportService(parser.value(folderOption)) : FileExportService::temporary();
    LocalTransferService::Options options;
    // Without --port this is 8080. Text that is not a number converts to 0, which asks for any
    // free port.
    options.port = quint16(parser.value(portOption).toUInt());
    options.holdPower = false;
    LocalTransferService service(exporter, options);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList files = parser.positionalArguments();
    for (const QString &file : files) {
        // Caught per file, so one that cannot be copied is reported and the remaining ones are
        // still tried.
        try {
            service.copyIntoSession(file, CancellationToken());
        } catch (const std::exception &error) {
            err << "cannot copy " << file << ": " << error.what() << Qt::endl;
        }
    }

    // Connected before start() is called, so that a state change it causes is not missed.
    QObject::connect(&service, &LocalTransferService::stateChanged, &app, [&] {
        if (service.isRunning()) {
            // Qt::endl also flushes, so a program reading this output through a pipe sees the line
            // immediately.
            out << "URL " << service.serverURLString() << Qt::endl;
            out << "BOX " << service.directoryPath() << Qt::endl;
        } else if (!service.isStarting() && service.error()) {
            // Reached only when the service has settled with an error. A stop without one prints
            // nothing and leaves the process running.
            err << "cannot serve: " << service.error()->errorDescription() << Qt::endl;
            QCoreApplication::exit(1);
        }
    });
    // One line per file received, in order (a notice may bring several).
    qsizetype printed = 0;
    QObject::connect(&service, &LocalTransferService::receivedFilesChanged, &app, [&] {
        const QStringList &received = service.receivedFiles();
        // If the list grows from 2 to 5 entries, indexes 2, 3 and 4 are printed and the counter
        // ends at 5. If the list shrinks, qMin lowers the counter to the new size, so later
        // additions are still printed.
        for (printed = qMin(printed, received.size()); printed < received.size(); ++printed)
            out << "RECEIVED " << received[printed] << '\n';
        out.flush();
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        // The input is read and discarded, because unread data would make the notifier fire again
        // and again. A result of 0 means the other end has closed, and a negative one is an error;
        // both quit.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });

    service.start();
    return app.exec();
}
