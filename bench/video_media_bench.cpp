// The audio extraction and the still and GIF exports from the command line, driven by
// video_media_bench.sh. Prints the output path.
//
//   video_media_bench audio IN m4a|wav OUTDIR
//   video_media_bench gif IN START DURATION FPS MAXPIXEL OUTDIR
//   video_media_bench still IN SECONDS OUTDIR
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include "core/services/media/AudioExtractionService.h"
#include "core/services/media/VideoMediaExportService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        QString output;
        if (arguments.size() == 4 && arguments[0] == QLatin1String("audio")) {
            const AudioExtractionService service {FileExportService(arguments[3])};
            output = service.extractAudio(
                arguments[1], arguments[2] == QLatin1String("wav") ? AudioExportFormat::wav : AudioExportFormat::m4a);
        } else if (arguments.size() == 7 && arguments[0] == QLatin1String("gif")) {
            VideoMediaExportService service {FileExportService(arguments[6])};
            output = service.exportGIF(arguments[1],
                {.start = arguments[2].toDouble(),
                    .duration = arguments[3].toDouble(),
                    .fps = arguments[4].toInt(),
                    .maxPixel = arguments[5].toInt()});
        } else if (arguments.size() == 4 && arguments[0] == QLatin1String("still")) {
            VideoMediaExportService service {FileExportService(arguments[3])};
            output = service.exportFrame(arguments[1], {arguments[2].toDouble()});
        } else {
            std::fprintf(stderr, "usage: video_media_bench audio|gif|still ...\n");
            return 2;
        }
        std::printf("%s\n", qPrintable(output));
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}
