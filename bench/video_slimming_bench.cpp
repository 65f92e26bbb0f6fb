// Slims videos through the batch engine, as the video task model does, and prints the wall
// time and each output. Driven by video_slimming.sh; not run by ctest.
//
//   video_slimming_bench --lanes N --quality compact|standard|high --out DIR VIDEO...
//
// Output: "seconds S" then one "output PATH" per input, in input order ("failed MESSAGE" for
// a file that failed).
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "core/services/files/FileExportService.h"
#include "features/conversion/videoslimming/MacVideoBatchSlimmer.h"
#include "features/conversion/videoslimming/VideoSlimmingService.h"
#include "platform/media/VideoTranscoder.h"
#include "shared/mactasks/LaneRunner.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int lanes = 2;
    VideoSlimmingQuality quality = VideoSlimmingQuality::standard;
    QString folder;
    QStringList inputs;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--lanes") && !arguments.isEmpty()) {
            lanes = arguments.takeFirst().toInt();
        } else if (argument == QLatin1String("--quality") && !arguments.isEmpty()) {
            const auto parsed = VideoSlimmingQualities::fromRawValue(arguments.takeFirst());
            if (!parsed) {
                std::fprintf(stderr, "unknown quality\n");
                return 2;
            }
            quality = *parsed;
        } else if (argument == QLatin1String("--out") && !arguments.isEmpty()) {
            folder = arguments.takeFirst();
        } else {
            inputs.append(argument);
        }
    }
    if (folder.isEmpty() || inputs.isEmpty()) {
        std::fprintf(stderr, "usage: video_slimming_bench --lanes N --quality LEVEL --out DIR VIDEO...\n");
        return 2;
    }
    const FileExportService exporter(folder);
    const int threads = MacVideoBatchSlimmer::encoderThreads(LaneRunner::splitLanes(inputs, lanes).size());

    QElapsedTimer clock;
    clock.start();
    const QList<MacVideoBatchSlimmer::ItemResult> results = MacVideoBatchSlimmer::run(inputs, lanes, {},
        [&](const QString &input, const MacVideoBatchSlimmer::ProgressSink &sink) {
            const auto facts = VideoTranscoder::facts(input);
            VideoSlimmingOptions options;
            options.duration = facts && facts->durationSeconds ? *facts->durationSeconds : 0;
            options.quality = quality;
            VideoSlimmingService service(exporter, threads);
            return service.exportVideo(input, options, {}, sink.emitProgress);
        },
        {});
    std::printf("seconds %.3f\n", double(clock.nsecsElapsed()) / 1e9);
    for (const MacVideoBatchSlimmer::ItemResult &result : results) {
        if (result.output)
            std::printf("output %s\n", qPrintable(*result.output));
        else
            std::printf("failed %s\n", qPrintable(result.errorMessage.value_or(QString())));
    }
    return 0;
}
