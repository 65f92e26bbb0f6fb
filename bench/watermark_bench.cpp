// The watermark renderer and exporter from the command line, driven by watermark_bench.sh:
//
//   watermark_bench export OUTDIR IN.jpg...
//       exports every input, tiled at density 2.2, as one batch of the screen does;
//   watermark_bench preview WIDTH HEIGHT TEXT ROUNDS
//       renders the preview of a WIDTH x HEIGHT picture (shrunk to 1080 px, measures from the
//       full size) ROUNDS times and prints the p50 and p95 latency in milliseconds.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/imagewatermark/ImageWatermarkService.h"

namespace {

ImageWatermarkStyle benchStyle(const QString &text)
{
    ImageWatermarkStyle style;
    style.content = text;
    style.corner = ImageWatermarkCorner::tiled;
    style.density = 2.2;
    style.opacity = 0.85;
    return style;
}

int exportBatch(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return 2;
    const ImageWatermarkService service {FileExportService(arguments[0])};
    const QStringList outputs
        = service.exportFiles(arguments.mid(1), benchStyle(QStringLiteral("For identity verification only")));
    return outputs.size() == arguments.size() - 1 ? 0 : 1;
}

int preview(const QStringList &arguments)
{
    if (arguments.size() != 4)
        return 2;
    const QSize full(arguments[0].toInt(), arguments[1].toInt());
    const QSize shrunk = full.scaled(QSize(1080, 1080), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image(shrunk, QImage::Format_RGB32);
    image.fill(QColor(120, 140, 160));
    ImageWatermarkService::RenderOptions options;
    options.referenceSize = full;
    const int rounds = std::max(1, arguments[3].toInt());
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QImage out = ImageWatermarkService::render(image, benchStyle(arguments[2]), options);
        times.push_back(clock.nsecsElapsed() / 1e6);
        if (out.isNull())
            return 1;
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(q * times.size()))]; };
    std::printf("%.2f %.2f\n", at(0.5), at(0.95));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("export"))
        return exportBatch(arguments);
    if (command == QLatin1String("preview"))
        return preview(arguments);
    return 2;
}
