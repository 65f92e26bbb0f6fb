// The collage renderer from the command line, driven by collage_bench.sh.
//
//   collage_bench render OUTDIR FILE...   writes the poster collage; prints the path
//   collage_bench preview FILE...         previews as the screen makes them, then the live collage
//                                         redrawn for 20 slider steps; prints ms per step
#include <QElapsedTimer>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include "core/services/files/ImageFileRenderer.h"
#include "features/enhancement/collage/CollageService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const CollageService::Settings poster {CollageTemplate::poster, 12, 14, Qt::white};
    try {
        if (arguments.size() >= 3 && arguments[0] == QLatin1String("render")) {
            std::printf(
                "%s\n", qPrintable(CollageService(FileExportService(arguments[1])).render(arguments.mid(2), poster)));
            return 0;
        }
        if (arguments.size() >= 2 && arguments[0] == QLatin1String("preview")) {
            std::vector<QImage> previews;
            for (const QString &path : arguments.mid(1))
                previews.push_back(ImageFileRenderer::normalizedImage(path).scaled(
                    QSize(1350, 1350), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            QElapsedTimer timer;
            timer.start();
            CollageService::Settings settings = poster;
            for (int step = 0; step < 20; ++step) {
                settings.spacing = step * 2;
                CollageService::renderImage(previews, settings);
            }
            std::printf("%.1f\n", timer.nsecsElapsed() / 1e6 / 20);
            return 0;
        }
        std::fprintf(stderr, "usage: collage_bench render OUTDIR FILE... | preview FILE...\n");
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}
