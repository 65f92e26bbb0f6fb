// The photo adjustment screen's interactive paths under Google Benchmark: one slider step with
// every panel open (the rows, look cards and preview that follow the model), a tab switch, and
// one frame of the zoomable preview at 1× and 2.2× next to a bare QPainter::drawImage of the same
// picture into the same card. Run offscreen by enhance_screen_bench.sh; asserts nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageenhance/EnhancementControlPanels.h"
#include "features/enhancement/imageenhance/EnhancementPreviewSection.h"
#include "features/enhancement/imageenhance/ImageEnhancementView.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"

namespace {

// A shown adjustment screen with its own history database in a temporary folder. Members are
// destroyed in reverse order: the view goes first, then the store it refers to, then the folder
// holding the database, so keep this declaration order.
struct Screen
{
    QTemporaryDir dir;
    std::unique_ptr<ProcessingHistoryStore> store;
    std::unique_ptr<ImageEnhancementView> view;

    Screen()
    {
        store = std::make_unique<ProcessingHistoryStore>(dir.filePath(QStringLiteral("history.sqlite")));
        ImageEnhancementViewModel::Hooks hooks;
        hooks.previewDelay = std::chrono::hours(1); // no render: the widgets alone are measured
        view = std::make_unique<ImageEnhancementView>(
            *store, std::make_unique<ImageEnhancementViewModel>(*store, hooks));
        view->resize(1100, 900);
        view->show();
    }
};

// A 3:4 portrait gradient, used by both frame benchmarks so that they draw the same subject.
QImage picture()
{
    QImage image(810, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 810, 1080);
    gradient.setColorAt(0, QColor(60, 120, 200));
    gradient.setColorAt(1, QColor(230, 160, 90));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// Times a slider move together with the events it triggers, since processEvents runs inside the
// loop. The tab is selected and settled beforehand.
void sliderStep(benchmark::State &state)
{
    Screen screen;
    screen.view->selectTab(EnhancementControlTab::all);
    QApplication::processEvents();
    // The row is found by its object name, which has to match the one the panel sets.
    auto *slider
        = screen.view->findChild<EnhancementAdjustmentRow *>(QStringLiteral("enhancement-row-brightness"))->slider();
    int position = 0;
    for (auto _ : state) {
        // QSlider emits nothing when set to the value it already has, so every pass moves on by 37
        // and wraps at sliderSteps.
        slider->setValue(position = (position + 37) % EnhancementAdjustmentRow::sliderSteps);
        QApplication::processEvents();
    }
}
BENCHMARK(sliderStep)->Unit(benchmark::kMicrosecond);

void tabSwitch(benchmark::State &state)
{
    Screen screen;
    bool all = false;
    for (auto _ : state) {
        // Flips between the two tabs, beginning with all, so no two passes in a row ask for the
        // same one.
        screen.view->selectTab((all = !all) ? EnhancementControlTab::all : EnhancementControlTab::light);
        QApplication::processEvents();
    }
}
BENCHMARK(tabSwitch)->Unit(benchmark::kMicrosecond);

void previewFrame(benchmark::State &state)
{
    Screen screen;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    picture().save(path, "JPEG", 92);
    ImageEnhancementViewModel &model = screen.view->model();
    model.load(path);
    // Loading completes through the event loop, so events are processed until no load is pending;
    // otherwise the frames could be timed without the picture.
    while (model.pendingInputLoads() > 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QWidget *card = screen.view->previewSection()->picture();
    // Benchmark arguments are integers, so zoom is passed in tenths: 10 is 1× and 22 is 2.2×.
    model.setZoom(static_cast<double>(state.range(0)) / 10, std::nullopt, {}, {});
    QImage frame(card->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // render paints the card at once into an image allocated outside the loop, without waiting
        // for a scheduled repaint.
        card->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(previewFrame)->Arg(10)->Arg(22)->Unit(benchmark::kMicrosecond);

// The baseline for previewFrame. The frame size here is fixed, while previewFrame asks the card
// for its size, so a layout change there has to be carried over by hand.
void bareDrawImage(benchmark::State &state)
{
    const QImage image = picture().scaled(810, 1080);
    QImage frame(1068, 360, QImage::Format_ARGB32_Premultiplied);
    // 810 x 1080 fitted into 1068 x 360 gives 270 x 360. At 2.2× that becomes 594 x 792, which
    // centring places at y = 180 - 396 = -216, so the top and bottom are clipped.
    const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(frame.size()), Qt::KeepAspectRatio)
        * (static_cast<double>(state.range(0)) / 10);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.fillRect(frame.rect(), Qt::black);
        painter.drawImage(
            QRectF(
                QPointF(frame.width() / 2.0 - fitted.width() / 2, frame.height() / 2.0 - fitted.height() / 2), fitted),
            image);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(bareDrawImage)->Arg(10)->Arg(22)->Unit(benchmark::kMicrosecond);

} // namespace

// Widgets need the QApplication, so it is created before any benchmark runs.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
