// Google Benchmark of the photo library's grouping and scoring, on generated data:
// similarGroups over many dated candidates (and some undated ones, which compare without a
// time limit), and the scoring of one 256-pixel thumbnail (grey raster, two measures and the
// face detector). Run by bench/photo_library_bench.sh; not run by ctest.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <random>

#include "shared/photolibrary/PhotoLibraryAnalysisService.h"
#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "support/SyntheticFace.h"

namespace {

// Candidates a second to a minute apart; one in ten repeats the previous fingerprint with a
// bit or two changed, as near-identical shots do.
std::vector<PhotoLibraryCandidate> candidates(int dated, int undated)
{
    std::mt19937_64 random(7);
    std::vector<PhotoLibraryCandidate> result;
    result.reserve(std::size_t(dated + undated));
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    qint64 seconds = 0;
    std::uint64_t previous = 0;
    for (int i = 0; i < dated + undated; ++i) {
        std::uint64_t bits = random();
        if (i > 0 && random() % 10 == 0)
            bits = previous ^ (std::uint64_t(1) << (random() % 64));
        previous = bits;
        std::vector<std::uint8_t> print(8);
        for (std::size_t b = 0; b < 8; ++b)
            print[b] = std::uint8_t(bits >> (8 * b));
        PhotoLibraryCandidate candidate;
        candidate.id = QString::number(i);
        candidate.fingerprint = std::move(print);
        candidate.byteCount = qint64(random() % 5000000);
        if (i < dated) {
            seconds += 1 + qint64(random() % 60);
            candidate.creationDate = start.addSecs(seconds);
        }
        result.push_back(std::move(candidate));
    }
    return result;
}

void similarGroups(benchmark::State &state)
{
    const auto input = candidates(int(state.range(0)), int(state.range(1)));
    std::size_t groups = 0;
    for (auto _ : state) {
        const auto result = PhotoLibraryAnalysisService::similarGroups(input, 5, 300);
        groups = result.size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = double(groups);
    state.SetItemsProcessed(state.iterations() * qint64(input.size()));
}
BENCHMARK(similarGroups)
    ->ArgNames({"dated", "undated"})
    ->Args({100000, 0})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond);

void scoreThumbnail(benchmark::State &state)
{
    const PhotoQualityAnalysisService service;
    PhotoQualityInput input;
    input.assetID = QStringLiteral("photo");
    input.thumbnail = state.range(0) == 0 ? SyntheticFace::portrait(256) : SyntheticFace::landscape(384, 256);
    input.pixelSize = QSizeF(4032, 3024);
    service.score(input); // the face model is read once per process
    for (auto _ : state)
        benchmark::DoNotOptimize(service.score(input));
    state.SetLabel(state.range(0) == 0 ? "portrait 256 x 256" : "landscape 384 x 256");
}
BENCHMARK(scoreThumbnail)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
