// Google Benchmark of the folder library's index at 50,000 files: a page as the loader cuts it
// (the whole sorted list, then its window), the photo count, and a refresh that finds nothing
// changed (one stat a file). The files are made once in a temporary folder. Not run by ctest.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

#include "shared/photolibrary/PhotoLibraryAssetLoader.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace {

constexpr int fileCount = 50000;

struct Library
{
    QTemporaryDir dir;
    std::unique_ptr<PhotoLibraryIndex> index;

    Library()
    {
        const QString root = dir.filePath(QStringLiteral("library"));
        for (int folder = 0; folder < fileCount / 1000; ++folder)
            QDir().mkpath(root + QStringLiteral("/%1").arg(folder));
        for (int i = 0; i < fileCount; ++i) {
            QFile file(root + QStringLiteral("/%1/IMG_%2.jpg").arg(i / 1000).arg(i, 5, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
        }
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
    }
};

Library &library()
{
    static Library shared;
    return shared;
}

void pageOfIdentifiers(benchmark::State &state)
{
    PhotoLibraryIndex &index = *library().index;
    const int start = int(state.range(0));
    for (auto _ : state) {
        const auto assets = index.assets(PhotoLibraryAsset::Kind::image);
        const auto window = PhotoLibraryAssetLoader::pageWindow(start, 200, int(assets.size()));
        benchmark::DoNotOptimize(assets[std::size_t(window.start)].identifier);
    }
}
BENCHMARK(pageOfIdentifiers)->Arg(0)->Arg(25000)->Unit(benchmark::kMillisecond);

void photoCount(benchmark::State &state)
{
    PhotoLibraryIndex &index = *library().index;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.count(PhotoLibraryAsset::Kind::image));
}
BENCHMARK(photoCount)->Unit(benchmark::kMillisecond);

void unchangedRefresh(benchmark::State &state)
{
    PhotoLibraryIndex &index = *library().index;
    for (auto _ : state)
        index.refresh();
}
BENCHMARK(unchangedRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
