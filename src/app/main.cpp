#include <QApplication>

#include "app/OrvantaApp.h"

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    QApplication::setDesktopFileName(QStringLiteral("orvanta"));
    QApplication application(argc, argv);

    OrvantaApp app(application);
    app.show();
    return QApplication::exec();
}
