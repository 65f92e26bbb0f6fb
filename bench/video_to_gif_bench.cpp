// The video-to-GIF export from the command line, driven by video_to_gif.sh. Prints the GIF's path
// (in the per-user scratch folder; the script removes it).
//
//   video_to_gif_bench IN START DURATION FPS MAXPIXEL
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include "features/enhancement/videotogif/VideoToGIFService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: video_to_gif_bench IN START DURATION FPS MAXPIXEL\n");
        return 2;
    }
    try {
        const GIFExportResult result = VideoToGIFService::exportGIF(arguments[0],
            {arguments[1].toDouble(), arguments[2].toDouble(), arguments[3].toLongLong(), arguments[4].toLongLong(), 0},
            {});
        std::printf("%s\n", qPrintable(result.filePath));
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}
