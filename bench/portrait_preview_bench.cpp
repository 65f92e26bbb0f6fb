// The portrait studio's preview and export paths on one photo.
//   portrait_preview_bench generate OUT.jpg WIDTH HEIGHT FACES   draws a photo with 1 to 3 faces
//   portrait_preview_bench run PHOTO RUNS                        prints the timings, one per line
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/portraitstudio/PortraitStudioPreviewWorker.h"
#include "support/SyntheticFace.h"

namespace {

// Draws one face and repeats it in equal slots. For 6000 x 4000 with three faces, side is
// min(4000, 2000) = 2000, so they land at x 0, 2000 and 4000, with y 1000.
int generate(const QString &out, int width, int height, int faces)
{
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(QColor(226, 222, 214));
    QPainter painter(&photo);
    const int side = std::min(height, width / faces);
    // The portrait is drawn at 2048 pixels at most and enlarged from there: a side of 3000 is
    // drawn at 2048 and scaled up.
    const QImage face = SyntheticFace::portrait(std::min(side, 2048), 0.4).scaled(side, side);
    for (int i = 0; i < faces; ++i)
        painter.drawImage(i * (width / faces) + (width / faces - side) / 2, (height - side) / 2, face);
    painter.end();
    return photo.save(out, "JPEG", 92) ? 0 : 1;
}

// Takes the nearest rank, without interpolation: for 20 values, 0.95 * 19 + 0.5 = 18.55 gives
// index 18, the second slowest. The vector comes by value, so sorting leaves the caller's order
// alone, and it must hold at least one value.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(fraction * double(values.size() - 1) + 0.5));
    return values.at(index);
}

// Times the analysis once, the preview runs times per size, and the export once. The previews go
// through the worker's engine, the export straight through PortraitStudioEngine.
int run(const QString &photo, int runs)
{
    const PortraitStudioController::Engine engine = PortraitStudioPreviewWorker::engine();
    QElapsedTimer clock;
    clock.start();
    // The engine gets the path and not a decoded image, so any loading it does counts in the
    // figure; the same goes for render() below.
    const PortraitStudioAnalysis analysis = engine.analyze(photo);
    std::printf("analysis_ms %.1f faces %zu\n", double(clock.nsecsElapsed()) / 1e6, analysis.faces.size());
    PortraitEditDocument document(int(analysis.faces.size()));
    for (PortraitFaceEdit &face : document.faces) {
        face.set(0.6f, PortraitControl::smooth, PortraitSide::both);
        face.set(0.3f, PortraitControl::eyeSize, PortraitSide::both);
        face.set(0.3f, PortraitControl::faceWidth, PortraitSide::both);
    }
    // The names become the prefixes of the printed keys, such as preview_1280_p50_ms, and a bound
    // of nullopt stands for full size.
    const struct
    {
        const char *name;
        std::optional<int> bound;
    } sizes[] = {{"preview_1280", 1280}, {"preview_2560", 2560}, {"preview_full", std::nullopt}};
    for (const auto &size : sizes) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            clock.restart();
            engine.render(photo, analysis, document, size.bound, CancellationToken());
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf(
            "%s_p50_ms %.1f\n%s_p95_ms %.1f\n", size.name, percentile(times, 0.5), size.name, percentile(times, 0.95));
    }
    // The exported file goes into a folder that is deleted when run() returns, so nothing is left
    // behind.
    QTemporaryDir folder;
    clock.restart();
    const QString file
        = PortraitStudioEngine::exportPortrait(photo, analysis, document, FileExportService(folder.path()));
    std::printf("export_ms %.1f\n", double(clock.nsecsElapsed()) / 1e6);
    // An empty name means that the export failed; the timings are printed by then, and just the
    // exit code tells.
    return file.isEmpty() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("generate"))
        return generate(arguments.at(2), arguments.at(3).toInt(), arguments.at(4).toInt(), arguments.at(5).toInt());
    // At least one run, even when RUNS isn't a number and toInt() gives 0, so percentile() never
    // gets an empty list.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("run"))
        return run(arguments.at(2), std::max(arguments.at(3).toInt(), 1));
    std::fprintf(stderr, "usage: portrait_preview_bench generate OUT W H FACES | run PHOTO RUNS\n");
    return 2;
}
