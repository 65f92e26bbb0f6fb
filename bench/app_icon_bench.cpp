// The app icon generator from the command line, driven by app_icon_bench.sh:
//   app_icon_bench SOURCE.png ROOT_FOLDER
// writes one package under ROOT_FOLDER and prints its path and the milliseconds the generation
// took (what the screen would stall for if it ran on the GUI thread).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>

#include <cstdio>

#include "features/enhancement/appicon/AppIconGeneratorService.h"
#include "platform/image/SharedImageProcessingContext.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: app_icon_bench SOURCE ROOT_FOLDER\n");
        return 2;
    }
    SharedImageProcessingContext::configureDecoding();
    QImageReader reader(arguments.at(1));
    reader.setAutoTransform(false);
    const QImage source = reader.read();
    if (source.isNull())
        return 1;
    QElapsedTimer timer;
    timer.start();
    try {
        const QString folder = AppIconGeneratorService(arguments.at(2)).generateIconPackage(source, {});
        std::printf("%s %lld\n", qPrintable(folder), static_cast<long long>(timer.elapsed()));
    } catch (const AppIconGenerationError &error) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
