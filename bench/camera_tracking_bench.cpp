// Live page detection on 1280 by 720 webcam frames under Google Benchmark, for
// camera_tracking.sh: the luma plane of NV12 frames of generated pages (a single page in the
// document mode, an open book in the left-page mode), one detection per repetition, with and
// without the object fallback. Reports p50 and p95 in milliseconds.
#include <QGuiApplication>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "shared/scanner/LiveQuadTracker.h"
#include "support/SyntheticPagePhoto.h"

namespace {

const QSize frameSize(1280, 720);

std::vector<QImage> &frames(bool book)
{
    static std::vector<QImage> pages;
    static std::vector<QImage> books;
    std::vector<QImage> &set = book ? books : pages;
    if (set.empty()) {
        for (quint32 seed = 1; seed <= 6; ++seed) {
            SyntheticPagePhoto::Options page;
            page.size = frameSize;
            const QImage picture = book ? SyntheticPagePhoto::book(seed, {.size = frameSize, .fillsFrame = false}).image
                                        : SyntheticPagePhoto::make(seed, page).image;
            // What the camera's NV12 luma plane holds.
            set.push_back(picture.convertToFormat(QImage::Format_Grayscale8));
        }
    }
    return set;
}

double percentile(const std::vector<double> &values, double fraction)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5)];
}

void detectFrame(benchmark::State &state)
{
    const bool book = state.range(0) != 0;
    const bool fallback = state.range(1) != 0;
    static std::size_t next = 0;
    const LiveQuadTracker::Detect detect = LiveQuadTracker::pageDetector();
    const std::vector<QImage> &set = frames(book);
    const ScanMode mode = book ? ScanMode::leftPage : ScanMode::document;
    for (auto _ : state)
        benchmark::DoNotOptimize(detect(set.at(next++ % set.size()), mode, fallback));
}

BENCHMARK(detectFrame)
    ->ArgNames({"book", "fallback"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(24)
    ->ComputeStatistics("p50", [](const std::vector<double> &v) { return percentile(v, 0.5); })
    ->ComputeStatistics("p95", [](const std::vector<double> &v) { return percentile(v, 0.95); })
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
