// Google Benchmark of the review screens' lists, offscreen: filling a scene list of 5,000 rows
// and a burst list of 500 groups of 4 inside a 900-point scroll view, and painting what is in
// view the first time (thumbnails are asked for only there). Prints milliseconds; asserts
// nothing; no program of the system shows such a list, so there is no peer. Not run by ctest.
//
//   bench/review_lists_bench.sh   (builds and runs it)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>

#include "features/organization/photoreview/BurstGroupList.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "shared/photoreview/SceneAssetList.h"

namespace {

std::vector<AlbumSceneAsset> sceneAssets(int count)
{
    std::vector<AlbumSceneAsset> assets;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        AlbumSceneAsset asset;
        asset.id = QStringLiteral("clip-%1.mp4").arg(i);
        asset.creationDate = start.addSecs(-600LL * i);
        asset.mediaKind = PhotoMediaKind::video;
        asset.duration = 1.0 + (i % 40) / 10.0;
        asset.byteCount = 1'000'000 + 1000LL * i;
        assets.push_back(std::move(asset));
    }
    return assets;
}

std::vector<BurstPhotoGroup> burstGroups(int count)
{
    std::vector<BurstPhotoGroup> groups;
    for (int g = 0; g < count; ++g) {
        std::vector<PhotoQualityCandidate> candidates;
        for (int f = 0; f < 4; ++f) {
            PhotoQualityCandidate candidate;
            candidate.assetID = QStringLiteral("IMG_%1_%2.jpg").arg(g).arg(f);
            candidate.score.sharpness = 0.1 * (f + 1);
            candidates.push_back(std::move(candidate));
        }
        const QString best = candidates.back().assetID;
        groups.push_back(BurstPhotoGroup::make(std::move(candidates), best, BurstPhotoGroupSource::nativeBurst));
    }
    return groups;
}

// One list in a scroll view of a window's size; `fill` hands it its items.
template <typename List, typename Fill> void firstPaint(benchmark::State &state, Fill fill)
{
    ReviewThumbnailCache thumbnails(nullptr);
    for (auto _ : state) {
        QScrollArea area;
        area.resize(820, 900);
        area.setWidgetResizable(true);
        List *list = fill(thumbnails);
        area.setWidget(list);
        area.show();
        const QPixmap frame = area.viewport()->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}

void sceneRows(benchmark::State &state)
{
    const auto assets = sceneAssets(int(state.range(0)));
    firstPaint<SceneAssetList>(state, [&](ReviewThumbnailCache &thumbnails) {
        auto *list = new SceneAssetList(thumbnails, {}, {});
        list->setAssets(assets, {assets.front().id});
        return list;
    });
}

void burstCards(benchmark::State &state)
{
    const auto groups = burstGroups(int(state.range(0)));
    firstPaint<BurstGroupList>(state, [&](ReviewThumbnailCache &thumbnails) {
        auto *list = new BurstGroupList(thumbnails, {});
        list->setGroups(groups, {groups.front().candidates.front().assetID});
        return list;
    });
}

} // namespace

BENCHMARK(sceneRows)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(burstCards)->Arg(500)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
