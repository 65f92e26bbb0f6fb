// The photo adjustment engine from the command line, driven by enhance_bench.sh:
//
//   enhance_bench photo OUT.jpg WIDTH HEIGHT SEED
//       writes a photo-like JPEG (gradients, blobs and fine noise) at quality 95;
//   enhance_bench export IN.jpg OUTDIR
//       measures the automatic corrections on the 1080 px copy, then exports IN at full size
//       with them and the film look, as the screen does;
//   enhance_bench IN.jpg [Google Benchmark options]
//       the 1080 px preview render (p50, p95) and the eleven look thumbnails.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "features/enhancement/imageenhance/ImageEnhancementPreset.h"
#include "features/enhancement/imageenhance/ImageEnhancementService.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace {

// Path of the picture under test. Benchmark functions receive only their state, so main stores the
// path here before it runs them.
QString g_input;

// Expects the arguments after the mode word: output path, width, height and seed. Returns 2 for a
// wrong count and 1 when the JPEG can't be written. Blobs and noise draw from one generator, so
// adding or removing a draw changes everything generated after it.
int photo(const QStringList &arguments)
{
    if (arguments.size() != 4)
        return 2;
    const int width = arguments[1].toInt();
    const int height = arguments[2].toInt();
    QRandomGenerator random(arguments[3].toUInt());
    QImage image(width, height, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(90, 120, 150));
    sky.setColorAt(1, QColor(170, 140, 100));
    QPainter painter(&image);
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor(random.bounded(40, 220), random.bounded(40, 220), random.bounded(40, 220), 120));
        const int r = random.bounded(width / 40, width / 6);
        painter.drawEllipse(QPoint(random.bounded(width), random.bounded(height)), r, r);
    }
    // Painting has to end before the loop below edits the same pixels directly.
    painter.end();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // bounded(9) gives 0 to 8, so n runs from -4 to 4. The same n goes to all three
            // channels, which varies brightness, and the clamp stops a value such as 253 + 4 from
            // spilling into the neighbouring channel.
            const int n = static_cast<int>(random.bounded(9)) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(
                std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255), std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image.save(arguments[0], "JPEG", 95) ? 0 : 1;
}

// Starts from the film look and replaces only its automatic filters with those measured on the
// picture; the look's other settings stay. The export and the preview benchmark share it, so both
// work with the same settings for a given file.
ImageEnhancementSettings filmWithCorrections(const QString &path)
{
    // A failed decode becomes a null image here instead of an error.
    const QImage preview = SharedImageProcessingContext::downsampledImage(path, 1080).value_or(QImage());
    ImageEnhancementSettings settings = ImageEnhancementPresets::settings(ImageEnhancementPreset::film);
    settings.automaticFilters = ImageEnhancementService::autoEnhancedSettings(preview).automaticFilters;
    return settings;
}

// Returns 2 for a wrong argument count and 1 when an exception stops the export, with the reason
// on standard error. Standard output then carries nothing but the written path.
int exportOne(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return 2;
    try {
        const ImageEnhancementSettings settings = filmWithCorrections(arguments[0]);
        const QString output = ImageEnhancementService(FileExportService(arguments[1])).enhance(arguments[0], settings);
        std::printf("%s\n", qPrintable(output));
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
}

// Picks the nearest rank without interpolating. With the 20 repetitions below, p50 is index
// int(0.5 * 19 + 0.5) = 10 and p95 is index int(18.05 + 0.5) = 18, the second slowest run. Needs
// at least one value.
double percentile(const std::vector<double> &values, double fraction)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5)];
}

// Decoding and measuring the corrections happen before the loop, so the timing covers the render
// alone.
void preview1080(benchmark::State &state)
{
    const QImage preview = SharedImageProcessingContext::downsampledImage(g_input, 1080).value_or(QImage());
    const ImageEnhancementSettings settings = filmWithCorrections(g_input);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageEnhancementService::preview(preview, settings));
}
BENCHMARK(preview1080)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(20)
    ->ComputeStatistics("p50", [](const std::vector<double> &v) { return percentile(v, 0.5); })
    ->ComputeStatistics("p95", [](const std::vector<double> &v) { return percentile(v, 0.95); })
    ->ReportAggregatesOnly(true);

// One iteration renders the whole set of looks, so the reported time is for all the thumbnails
// together. Building each preset's settings is included; the decode of the 160 px base is not.
void elevenThumbnails(benchmark::State &state)
{
    const QImage base = SharedImageProcessingContext::downsampledImage(g_input, 160).value_or(QImage());
    for (auto _ : state)
        for (const ImageEnhancementPreset preset : ImageEnhancementPresets::allCases())
            benchmark::DoNotOptimize(ImageEnhancementService::preview(base, ImageEnhancementPresets::settings(preset)));
}
BENCHMARK(elevenThumbnails)->Unit(benchmark::kMillisecond);

} // namespace

// The first argument is either a mode word or the input path. With no arguments value(0) is an
// empty string, which matches neither mode and falls through to the usage text.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SharedImageProcessingContext::configureDecoding();
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("photo"))
        return photo(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("export"))
        return exportOne(arguments.mid(1));
    // A leading dash means a benchmark option came first; the path has to precede the options.
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1Char('-'))) {
        std::fputs("usage: enhance_bench photo OUT W H SEED | export IN OUTDIR | IN [benchmark options]\n", stderr);
        return 2;
    }
    g_input = arguments[0];
    int benchmarkArgc = argc - 1;
    // Rebuilds the argument list without the input path, so Google Benchmark sees the program name
    // followed by its own options.
    std::vector<char *> rest {argv[0]};
    for (int i = 2; i < argc; ++i)
        rest.push_back(argv[i]);
    benchmarkArgc = static_cast<int>(rest.size());
    benchmark::Initialize(&benchmarkArgc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
