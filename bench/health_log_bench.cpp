// The health log with 10,000 readings, offscreen, under Google Benchmark: the timeline's
// rebuild after a save, the overview and trend figures (0 pressure, 1 glucose, 2 weight) and
// the paint of the first screen. Prints figures, asserts nothing.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

#include <benchmark/benchmark.h>

#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogView.h"
#include "features/health/HealthTimelineList.h"
#include "platform/settings/Settings.h"

namespace {

constexpr int readings = 10000;

HealthEntry reading(int i, const QDateTime &start)
{
    HealthPayload payload;
    if (i % 3 == 0)
        payload.value = HealthPayload::Weight {60 + (i % 200) / 10.0};
    else if (i % 3 == 1)
        payload.value = HealthPayload::BloodGlucose {4.5 + (i % 40) / 10.0, GlucoseUnit::mmolL, GlucoseTiming::fasting};
    else
        payload.value = HealthPayload::BloodPressure {110 + i % 50, 70 + i % 25, 60 + i % 30, BPSession::morning};
    return HealthEntry {QUuid::createUuid(), payload.metric(), start.addSecs(600LL * i), payload,
        i % 7 == 0 ? std::optional<QString>(QStringLiteral("after a walk")) : std::nullopt, BPSource::manual, start,
        std::nullopt};
}

// 10,000 readings, ten minutes apart, the last one now; returns the time of the first.
QDateTime fill(HealthStore &store)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-600LL * readings);
    QList<HealthEntry> entries;
    for (int i = 0; i < readings; ++i)
        entries.append(reading(i, start));
    store.merge(entries);
    return start;
}

std::unique_ptr<HealthLogView> shownScreen(HealthStore &store)
{
    auto view = std::make_unique<HealthLogView>(new HealthLogModel(HealthLogModel::Environment {
        &store, &HealthKitService::shared(), &Settings::standard(), [] { return QDateTime::currentDateTime(); }}));
    view->resize(900, 800);
    view->show();
    QApplication::processEvents();
    return view;
}

void BM_TimelineRebuildAfterSave(benchmark::State &state)
{
    QTemporaryDir dir;
    HealthStore store(dir.filePath(QStringLiteral("health")));
    const QDateTime start = fill(store);
    const std::unique_ptr<HealthLogView> view = shownScreen(store);
    int i = readings;
    for (auto _ : state) {
        // What a save does to the screen: the store's entries change and every card follows.
        state.PauseTiming();
        const HealthEntry added = reading(i++, start);
        state.ResumeTiming();
        store.add(added);
        QApplication::processEvents();
    }
    state.counters["rows"] = double(view->timeline()->entries()->rowCount());
}

// The same save with no screen: the store's own share (sorting and writing the file).
void BM_StoreSaveAlone(benchmark::State &state)
{
    QTemporaryDir dir;
    HealthStore store(dir.filePath(QStringLiteral("health")));
    const QDateTime start = fill(store);
    int i = readings;
    for (auto _ : state) {
        state.PauseTiming();
        const HealthEntry added = reading(i++, start);
        state.ResumeTiming();
        store.add(added);
    }
}

// The overview and trend figures of a 30-day window, as a rebuild of their cards computes them.
void BM_OverviewAndTrendRebuild(benchmark::State &state)
{
    QTemporaryDir dir;
    HealthStore store(dir.filePath(QStringLiteral("health")));
    fill(store);
    HealthLogModel model(HealthLogModel::Environment {
        &store, &HealthKitService::shared(), &Settings::standard(), [] { return QDateTime::currentDateTime(); }});
    model.setRange(30);
    const HealthMetric metric = HealthMetric(state.range(0));
    model.setMetric(metric);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.overview());
        benchmark::DoNotOptimize(model.trend());
    }
}

void BM_TimelineFirstScreenPaint(benchmark::State &state)
{
    QTemporaryDir dir;
    HealthStore store(dir.filePath(QStringLiteral("health")));
    fill(store);
    const std::unique_ptr<HealthLogView> view = shownScreen(store);
    for (auto _ : state) {
        QPixmap frame = view->grab();
        benchmark::DoNotOptimize(frame);
    }
}

} // namespace

BENCHMARK(BM_TimelineRebuildAfterSave)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OverviewAndTrendRebuild)->Unit(benchmark::kMillisecond)->DenseRange(0, 2);
BENCHMARK(BM_StoreSaveAlone)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TimelineFirstScreenPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A private home, so the shared settings and stores stay out of the user's folders.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
