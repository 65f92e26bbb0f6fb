#include <QApplication>

#include <cstdio>
#include <memory>

#include "app/OrvantaApp.h"
#include "core/services/ProcessingHistoryStore.h"

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication::setDesktopFileName(QStringLiteral("orvanta"));
    QApplication application(argc, argv);

    // The history is the one thing the application cannot run without.
    std::unique_ptr<ProcessingHistoryStore> history;
    try {
        history = std::make_unique<ProcessingHistoryStore>(ProcessingHistoryStore::defaultDatabasePath());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Unable to create local history store: %s\n", error.what());
        return 1;
    }

    OrvantaApp app(application, *history);
    app.show();
    return QApplication::exec();
}
