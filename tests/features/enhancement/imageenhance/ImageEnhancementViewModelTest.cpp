/*
 * Drives ImageEnhancementViewModel without a screen, through loading, preview renders, thumbnails,
 * automatic adjustment and export, on generated JPEGs. Hooks handed over at construction let a
 * test log preview renders and hold a render or the thumbnails on their worker thread, so that old
 * and new work overlap in a fixed order. Results come back through the event loop: tests wait for
 * a signal or a condition, then settle before they check that something did not happen. Exported
 * files land in a subfolder of the fixture's temporary folder, and their records in the fixture's
 * history store.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <mutex>

#include "platform/threading/BackgroundCall.h"
#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "support/RefusedPictures.h"
#include "support/ScreenFixture.h"

namespace {

using Model = ImageEnhancementViewModel;
using Slider = Model::Slider;
using Preset = ImageEnhancementPreset;

// An upper limit and not a delay: a wait ends as soon as its condition holds.
constexpr int enhancementModelWaitMs = 20000;

// Records each preview render; can hold the next one until released, then fail it.
struct RenderLog
{
    // Guards started, which render threads append to while the test thread asks for the count.
    std::mutex mutex;
    std::vector<ImageEnhancementSettings> started;
    // One-shot: the render that swaps it back to false is held, and a later one runs through while
    // the first still waits.
    std::atomic<bool> holdNext {false};
    // Gains a permit once the held render has reached the hook, which tells the test that it may
    // send the newer request.
    QSemaphore held;
    QSemaphore release;

    // Logs the settings before any hold, so a held render counts as started. The throw after the
    // release makes that render end as a failed one.
    void onStart(const ImageEnhancementSettings &settings)
    {
        {
            // The lock ends with this inner block. If it were kept during the hold, count() would
            // block the test thread, which is the one that has to release the render.
            const std::lock_guard<std::mutex> lock(mutex);
            started.push_back(settings);
        }
        if (holdNext.exchange(false)) {
            held.release();
            release.acquire();
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        }
    }
    size_t count()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return started.size();
    }
};

// Lets every queued result reach the model.
void imageEnhancementViewModelSettle()
{
    // The pool is emptied first, because a result can be delivered only after its worker has
    // posted it. The rounds below then hand over what was posted.
    BackgroundCall::sharedPool().waitForDone();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

class ImageEnhancementViewModelTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_model = makeModel();
    }

    std::unique_ptr<Model> makeModel()
    {
        Model::Hooks hooks;
        hooks.previewRenderStarted = [log = &m_renders](const ImageEnhancementSettings &s) { log->onStart(s); };
        // The first thumbnail pass after the flag is set waits here; the pass for the next photo
        // finds the flag cleared and goes on.
        hooks.thumbnailsStarted = [this] {
            if (m_holdThumbnails.exchange(false))
                m_thumbnailRelease.acquire();
        };
        // The folder path is worked out now and held by value, so the hook does not call back into
        // the fixture when an export starts.
        hooks.exporter = [folder = outDir()] { return FileExportService(folder); };
        return std::make_unique<Model>(*m_history, hooks);
    }

    QString outDir() const { return m_folder.filePath(QStringLiteral("out")); }

    // Paints the top left quarter in one colour, so that a test can tell from a single thumbnail
    // pixel which photo it came from.
    QString photo(const QString &name, const QColor &colour, const QSize &size = QSize(300, 200))
    {
        QImage image = ImageTestSupport::photoLike(size, 5).convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(0, 0), size / 2), colour);
        painter.end();
        return ImageTestSupport::save(image, m_folder.filePath(name), "jpeg");
    }

    // Loads and waits for the load and the first preview render.
    void loadAndSettle(const QString &path)
    {
        // The spy exists before load() starts, so the signal cannot slip past it.
        QSignalSpy loaded(m_model.get(), &Model::loadFinished);
        m_model->load(path);
        ASSERT_TRUE(loaded.wait(enhancementModelWaitMs));
        waitForPreview();
    }

    void waitForPreview()
    {
        // The pending flag also covers the time before a render starts. Settling afterwards leaves
        // no posted result that could land in the middle of the next step.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_model->isPreviewPending(); }, enhancementModelWaitMs));
        imageEnhancementViewModelSettle();
    }

    // Relies on enhance() setting isProcessing() before it returns; qWaitFor() tests its condition
    // first and would otherwise pass at once. Success is left to the caller, who looks at
    // resultURL() or error().
    void export_()
    {
        QSignalSpy done(m_model.get(), &Model::processingChanged);
        m_model->enhance();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_model->isProcessing(); }, enhancementModelWaitMs));
    }

    RenderLog m_renders;
    std::atomic<bool> m_holdThumbnails {false};
    QSemaphore m_thumbnailRelease;
    // Declared last, so it is destroyed first, while the log and the semaphore its hooks point to
    // still exist.
    std::unique_ptr<Model> m_model;
};

} // namespace

TEST_F(ImageEnhancementViewModelTest, ALoadShowsThePhotoAtOnceThenOneRenderAndTheThumbnails)
{
    const QString source = photo(QStringLiteral("pick.jpg"), Qt::red, QSize(1600, 1200));
    QSignalSpy loaded(m_model.get(), &Model::loadFinished);
    QSignalSpy thumbnails(m_model.get(), &Model::presetThumbnailsChanged);
    m_model->load(source);
    // The count rises inside load() itself, before the event loop has run, and is back at 0 when
    // loadFinished arrives.
    EXPECT_EQ(m_model->pendingInputLoads(), 1);
    ASSERT_TRUE(loaded.wait(enhancementModelWaitMs));
    EXPECT_EQ(m_model->pendingInputLoads(), 0);

    const QFileInfo copy(m_model->inputURL());
    EXPECT_TRUE(copy.fileName().startsWith(QStringLiteral("enhance-input-")));
    EXPECT_TRUE(copy.fileName().endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(copy.absolutePath(), QFileInfo(m_model->scratchFolder()).absoluteFilePath());
    // The mask 0x0077 covers the group and other permission bits, so only the owner may have
    // access to the folder.
    EXPECT_EQ(QFileInfo(m_model->scratchFolder()).permissions() & 0x0077, QFileDevice::Permissions());
    QFile a(source), b(m_model->inputURL());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Equal bytes show that the pick was copied as it is and not decoded and saved again.
    EXPECT_EQ(a.readAll(), b.readAll());

    // The longer side sets the scale: 1080 / 1600 = 0.675 turns 1200 into 810, and 160 / 1600 =
    // 0.1 turns it into 120 for the thumbnails.
    EXPECT_EQ(m_model->previewImage().size(), QSize(1080, 810));
    EXPECT_EQ(m_model->thumbnailBaseImage().size(), QSize(160, 120));
    // Until the first render lands, the adjusted preview is the plain preview, so the photo shows
    // without delay.
    EXPECT_EQ(m_model->adjustedPreview(), m_model->previewImage());
    EXPECT_EQ(m_model->selectedPreset(), Preset::original);
    EXPECT_TRUE(m_model->isPreviewPending());
    // The render is due but has not begun. This fixture leaves the model's own preview delay in
    // place.
    EXPECT_EQ(m_renders.count(), 0U);
    waitForPreview();
    EXPECT_EQ(m_renders.count(), 1U);
    // One thumbnail for each of the eleven looks. They need their own wait, as isPreviewPending()
    // speaks only for the preview.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_model->presetThumbnails().size() == 11; }, enhancementModelWaitMs));
    EXPECT_EQ(m_model->presetThumbnails().value(Preset::film).size(), QSize(160, 120));
}

TEST_F(ImageEnhancementViewModelTest, ABurstOfSliderChangesGivesOneRenderWithTheLastValues)
{
    loadAndSettle(photo(QStringLiteral("pick.jpg"), Qt::red));
    const size_t before = m_renders.count();
    // The five changes come without a return to the event loop, so each replaces the request
    // before it and only 0.5 is rendered.
    for (const float value : {0.1F, 0.2F, 0.3F, 0.4F, 0.5F})
        m_model->setValue(Slider::brightness, value);
    EXPECT_FALSE(m_model->selectedPreset());
    waitForPreview();
    ASSERT_EQ(m_renders.count(), before + 1);
    // Read without the lock, since waitForPreview() has let the renders finish.
    EXPECT_EQ(m_renders.started.back().brightness, 0.5F);
}

TEST_F(ImageEnhancementViewModelTest, ARenderOvertakenByANewerRequestChangesNothing)
{
    loadAndSettle(photo(QStringLiteral("pick.jpg"), Qt::red));
    // Has to be set before the slider moves, or the render could pass the hook unheld.
    m_renders.holdNext = true;
    m_model->setValue(Slider::brightness, 0.3F);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_renders.held.available() == 1; }, enhancementModelWaitMs));
    m_renders.held.acquire();

    // Created after the first render is held, so it counts only what arrives from the newer
    // request on.
    QSignalSpy previews(m_model.get(), &Model::adjustedPreviewChanged);
    m_model->setValue(Slider::brightness, 0.6F);
    ASSERT_TRUE(previews.wait(enhancementModelWaitMs));
    const QImage newer = m_model->adjustedPreview();
    // The held render now fails; it was overtaken, so neither its error nor anything else lands.
    m_renders.release.release();
    imageEnhancementViewModelSettle();
    EXPECT_EQ(previews.count(), 1);
    EXPECT_EQ(m_model->adjustedPreview(), newer);
    EXPECT_FALSE(m_model->error());
}

TEST_F(ImageEnhancementViewModelTest, ThumbnailsOfAnEarlierPhotoAreDropped)
{
    const QString red = photo(QStringLiteral("red.jpg"), Qt::red);
    const QString blue = photo(QStringLiteral("blue.jpg"), Qt::blue);
    QList<QColor> shown;
    // Empty sets are skipped, because the signal may also tell of a cleared set. A 300 × 200 photo
    // shrinks to a width of 160, which leaves a painted block of about 80 × 53, so pixel (10, 10)
    // lies well inside it.
    QObject::connect(m_model.get(), &Model::presetThumbnailsChanged, [&] {
        if (!m_model->presetThumbnails().isEmpty())
            shown.append(m_model->presetThumbnails().value(Preset::original).pixelColor(10, 10));
    });
    // The red photo's pass uses up the flag, so the blue one is not held.
    m_holdThumbnails = true;
    loadAndSettle(red);
    // The red photo's thumbnails are held while the blue photo loads.
    loadAndSettle(blue);
    m_thumbnailRelease.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, enhancementModelWaitMs));
    imageEnhancementViewModelSettle();
    // Just one set was shown although both passes ran to their end. The limits of 200 and 60 leave
    // room for JPEG and scaling losses around pure blue.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_GT(shown.first().blue(), 200) << ImageTestSupport::describe(shown.first()).toStdString();
    EXPECT_LT(shown.first().red(), 60) << ImageTestSupport::describe(shown.first()).toStdString();
}

TEST_F(ImageEnhancementViewModelTest, AutomaticAdjustmentReplacesFiltersResetsSlidersAndAlwaysRefreshes)
{
    loadAndSettle(photo(QStringLiteral("pick.jpg"), QColor(120, 110, 100)));
    m_model->apply(Preset::film);
    // The look and the lock give the first round something to clear.
    m_model->setCompareLocked(true);
    for (int round = 0; round < 2; ++round) {
        // The round before ends with a render pending. Without this wait, the pending check below
        // could be met by that old render.
        waitForPreview();
        const QUuid generation = m_model->previewGeneration();
        const int ticks = m_model->haptics().count(HapticFeedback::Event::light);
        m_model->applyAutoEnhance();
        EXPECT_TRUE(m_model->isProcessing());
        EXPECT_FALSE(m_model->isCompareLocked());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_model->isProcessing(); }, enhancementModelWaitMs));
        EXPECT_FALSE(m_model->selectedPreset()) << round;
        EXPECT_FALSE(m_model->automaticFilters().empty()) << round;
        // On a copy without its filters, only the slider values are left to compare with neutral.
        ImageEnhancementSettings sliders = m_model->settings();
        sliders.automaticFilters.clear();
        EXPECT_TRUE(sliders == ImageEnhancementSettings::neutral()) << round;
        // In the second round the photo and sliders are as before, yet a new generation and a new
        // render are still required.
        EXPECT_NE(m_model->previewGeneration(), generation) << round;
        EXPECT_TRUE(m_model->isPreviewPending()) << round;
        EXPECT_EQ(m_model->haptics().count(HapticFeedback::Event::light), ticks + 1);
        EXPECT_TRUE(m_model->hasAdjustments());
    }
}

TEST_F(ImageEnhancementViewModelTest, AnUnfetchablePickKeepsEverything)
{
    loadAndSettle(photo(QStringLiteral("pick.jpg"), Qt::red));
    m_model->setValue(Slider::contrast, 1.2F);
    waitForPreview();
    // Exports first, so that there is a result the failed pick could wrongly clear.
    export_();
    const QString input = m_model->inputURL();
    const QString result = m_model->resultURL();
    ASSERT_FALSE(result.isEmpty());
    QSignalSpy loaded(m_model.get(), &Model::loadFinished);
    // No file of this name was written. loadFinished also reports a load that failed.
    m_model->load(m_folder.filePath(QStringLiteral("gone.jpg")));
    ASSERT_TRUE(loaded.wait(enhancementModelWaitMs));
    ASSERT_TRUE(m_model->error());
    EXPECT_EQ(m_model->error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_EQ(m_model->inputURL(), input);
    EXPECT_EQ(m_model->value(Slider::contrast), 1.2F);
    EXPECT_EQ(m_model->resultURL(), result);

    // A selection that becomes none changes nothing.
    QSignalSpy changes(m_model.get(), &Model::stateChanged);
    m_model->load(std::nullopt);
    EXPECT_EQ(m_model->pendingInputLoads(), 0);
    EXPECT_EQ(changes.count(), 0);
    // Even the error of the failed pick stays.
    EXPECT_TRUE(m_model->error());
}

TEST_F(ImageEnhancementViewModelTest, ExportsAreRecordedOnceAndChangesClearTheResult)
{
    loadAndSettle(photo(QStringLiteral("pick.jpg"), Qt::red));
    export_();
    const QString result = m_model->resultURL();
    ASSERT_TRUE(QFileInfo::exists(result));
    EXPECT_FALSE(m_model->error());
    QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("image-enhance"));

    // A slider move clears the result; so does re-applying the look already chosen.
    m_model->setValue(Slider::sharpness, 0.3F);
    EXPECT_TRUE(m_model->resultURL().isEmpty());
    m_model->apply(Preset::warm);
    export_();
    ASSERT_FALSE(m_model->resultURL().isEmpty());
    m_model->apply(Preset::warm);
    EXPECT_TRUE(m_model->resultURL().isEmpty());

    // An export outlives its screen: it is recorded, then the input copies go.
    m_model->enhance();
    const QString scratch = m_model->scratchFolder();
    m_model.reset();
    // The model is gone, but the running export still needs the copied input, so the folder may go
    // only after the export.
    EXPECT_TRUE(QFileInfo::exists(scratch));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_history->items().size() == 3; }, enhancementModelWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(scratch); }, enhancementModelWaitMs));
    // Three exports leave three files. Hidden files are listed too, so a leftover temporary file
    // would show up in the count.
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(ImageEnhancementViewModelTest, WhatIsNoPictureOrTooLargeIsRefusedByNameAtThePick)
{
    for (const RefusedPicture &refused : makeRefusedPictures(m_folder.path())) {
        SCOPED_TRACE(refused.kind);
        // The same model takes one refused pick after another, so each needs a new spy to wait for
        // its own signal.
        QSignalSpy loaded(m_model.get(), &Model::loadFinished);
        m_model->load(refused.path);
        ASSERT_TRUE(loaded.wait(enhancementModelWaitMs));
        ASSERT_TRUE(m_model->error());
        EXPECT_EQ(m_model->error()->kind(), ProcessingError::Kind::mediaNotAvailable);
        EXPECT_TRUE(m_model->error()->errorDescription().contains(QFileInfo(refused.path).fileName()));
        EXPECT_TRUE(m_model->inputURL().isEmpty());
        EXPECT_TRUE(m_model->previewImage().isNull());
        // A refused pick leaves no copy behind, not even a hidden one.
        EXPECT_TRUE(QDir(m_model->scratchFolder()).isEmpty(QDir::Files | QDir::Hidden));
    }
}

TEST_F(ImageEnhancementViewModelTest, HasAdjustmentsUsesTolerances)
{
    // Temperature may be 15 off the neutral 6500 but not 21, and brightness 0.004 off but not
    // 0.006, so the limits lie between those values.
    const struct
    {
        Slider slider;
        float value;
        bool adjusted;
    } cases[] = {
        {Slider::temperature, 6515, false},
        {Slider::temperature, 6521, true},
        {Slider::brightness, 0.004F, false},
        {Slider::brightness, 0.006F, true},
        {Slider::sharpness, 0.004F, false},
        {Slider::highlights, 0.99F, true},
    };
    for (const auto &c : cases) {
        // Back to neutral each time, so that a single slider differs and an earlier case cannot
        // decide the result.
        m_model->apply(Preset::original);
        EXPECT_FALSE(m_model->hasAdjustments());
        m_model->setValue(c.slider, c.value);
        EXPECT_EQ(m_model->hasAdjustments(), c.adjusted) << static_cast<int>(c.slider) << ' ' << c.value;
    }
    for (const Preset preset : ImageEnhancementPresets::allCases()) {
        m_model->apply(preset);
        EXPECT_EQ(m_model->hasAdjustments(), preset != Preset::original);
    }
}
