// The video-to-GIF screen on the offscreen platform, with a real history file and clips made by
// the test: loading and its ranges, drops, settings, runs, the result card and its actions.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "support/SpokenNames.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/RunCompletion.h"
#include "features/enhancement/videotogif/VideoToGIFView.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ShareSheet.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"
#include "support/TestClips.h"
#include "support/TestTexts.h"

namespace {

// Drives one VideoToGIFView per case through its state object, its named child widgets and real Qt
// events, and reads the outcome back from the same places. The fixture builds the view over the
// history of ScreenFixture and writes clips into that fixture's folder. Loads and runs finish
// asynchronously, so a case starts one, checks what must hold at once, then turns the event loop
// until the state is idle. Widgets are found by object name, so a name changed in the view has to
// change here too.
constexpr int gifRunTimeoutMs = 60'000;

// The helpers that hold an ASSERT return void and are called inside ASSERT_NO_FATAL_FAILURE: a
// fatal assertion just leaves the function it stands in, and the wrapper is what stops the case as
// well.
class VideoToGIFScreen : public ScreenFixture
{
protected:
    // This initializer runs straight after the constructor of ScreenFixture, so m_history has to
    // exist by then. A history created in the base's SetUp would come too late.
    std::unique_ptr<VideoToGIFView> view = std::make_unique<VideoToGIFView>(*m_history);

    void SetUp() override
    {
        view->resize(900, 1100);
        view->show();
        // A fatal failure in SetUp makes gtest skip the test body, so no case sends clicks or
        // drops to a window that never came up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // The path is read from the state, so the file has to go before the view does. A result
        // that was replaced or cleared earlier is out of reach here, and the cases that do this
        // remove its file themselves.
        if (view->state().exportResult())
            QFile::remove(view->state().exportResult()->filePath);
        // The view was built on *m_history, so it is destroyed here, while the base fixture is
        // still whole.
        view.reset();
    }

    // Searches all descendants of the view, hidden ones included, and gives null when name or type
    // does not fit. shown() allows for null, but label() and range() dereference the answer and
    // need a name that exists.
    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }

    bool shown(const QString &name) const
    {
        const QWidget *widget = child(name);
        // isVisibleTo asks whether the widget would show if the view did, so a hidden parent
        // between the two counts as hidden. A missing widget counts as hidden too, so a check that
        // something is not shown depends on the name being spelt exactly.
        return widget && widget->isVisibleTo(view.get());
    }

    QString label(const QString &name) const { return child<QLabel>(name)->text(); }

    // Whether a label on show says the history missed the result.
    bool saysRecordFailed() const
    {
        // The text comes from RunCompletion and is looked for inside each visible label, so the
        // check does not depend on the language or on which label would carry the message.
        const QString refused = RunCompletion::recordFailed().errorDescription();
        for (const QLabel *label : view->findChildren<QLabel *>())
            if (label->isVisibleTo(view.get()) && label->text().contains(refused))
                return true;
        return false;
    }

    // A clip of `frames` pictures at 15 a second.
    QString clip(const QString &name, int frames, int width = 160, int height = 120)
    {
        // At 15 pictures a second, 45 frames give a clip of 3 s. The sound is left out because the
        // cases that use this helper look at pictures alone.
        const QString path = TestClips::clip(
            m_folder.path(), name, {.width = width, .height = height, .frames = frames, .tone = false});
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // Returns once the state is idle, whether the load worked or failed, so the caller checks
    // error() itself. The time limit is an upper bound: the wait ends as soon as the state is no
    // longer busy.
    void load(const QString &path)
    {
        view->state().loadVideo(path);
        // loadVideo() has to mark the state as loading before it returns. Otherwise the wait that
        // follows could find an idle state and end before the work began.
        ASSERT_TRUE(view->state().isLoadingInput());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isBusy(); }, gifRunTimeoutMs));
    }

    // Ends with a result or with an error and does not say which, so the caller looks at
    // exportResult() or error().
    void generate()
    {
        view->state().generateGIF();
        ASSERT_TRUE(view->state().isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, gifRunTimeoutMs));
    }

    // sendEvent delivers each event before it returns, so the mime data on the stack outlives
    // both. The callers still turn the event loop before they judge what the drop did.
    void drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget *zone = child(QStringLiteral("video-to-gif-drop-zone"));
        // A drop reaches the widget that took the drag's entry.
        QDragEnterEvent enter(zone->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &enter);
        QDropEvent event(QPointF(zone->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone, &event);
    }

    // The ends are in the slider's own units. For start and length these are hundredths of a
    // second, so 280 stands for 2.8 s.
    std::pair<int, int> range(const QString &slider) const
    {
        const auto *control = child<QSlider>(slider);
        return {control->minimum(), control->maximum()};
    }
};

// The screen's longest cases, runs one after another, as a suite of their own: CTest runs a
// suite as one test, so the two halves run side by side.
using VideoToGIFScreenRuns = VideoToGIFScreen;

// One view takes three clips in a row, so each load must also replace the ranges and the length
// left by the one before.
TEST_F(VideoToGIFScreen, AFreshScreenAndTheRangesOfLoadedVideos)
{
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-drop-zone")));
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-source")));
    EXPECT_EQ(view->state().trimDuration(), 3);
    EXPECT_EQ(view->state().selectedPreset(), GIFQualityPreset::balanced);
    EXPECT_EQ(view->state().customFPS(), 15);
    EXPECT_EQ(view->state().customMaxPixel(), 640);
    EXPECT_EQ(view->state().loopCount(), 0);
    EXPECT_EQ(view->windowTitle(), text("video-to-gif.navigation-title"));

    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("three.mov"), 45)));
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-drop-zone")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-generate")));
    EXPECT_EQ(label(QStringLiteral("video-to-gif-name")), QStringLiteral("three.mov"));
    EXPECT_EQ(label(QStringLiteral("video-to-gif-dimensions")), QStringLiteral("160×120"));
    EXPECT_EQ(view->state().sourceSize(), QFileInfo(m_folder.filePath(QStringLiteral("three.mov"))).size());
    EXPECT_EQ(view->state().trimStart(), 0);
    EXPECT_DOUBLE_EQ(view->state().trimDuration(), 3);
    // A clip is at least 0.2 s long, so the start in a 3 s video can go up to 3 - 0.2 = 2.8 s. The
    // length runs from 0.2 s to the full 3 s.
    EXPECT_EQ(range(QStringLiteral("video-to-gif-start")), std::make_pair(0, 280));
    EXPECT_EQ(range(QStringLiteral("video-to-gif-length")), std::make_pair(20, 300));
    // 3 s at the 15 frames a second of the balanced preset make 45 frames.
    EXPECT_EQ(view->state().estimatedFrames(), 45);
    EXPECT_EQ(label(QStringLiteral("video-to-gif-length-label")),
        AppLocalization::format(QStringLiteral("video-to-gif.trim.length"), {3.0, qint64(45)}));

    // 40 s: five seconds taken, the length reaching 15 s, or 10 s from 30 s on.
    ASSERT_NO_FATAL_FAILURE(load(TestClips::clip(
        m_folder.path(), QStringLiteral("forty.mp4"), {.width = 32, .height = 24, .frames = 600, .tone = false})));
    // 600 frames at 15 a second are 40 s. A fresh load takes 5 s of them, whereas the 3 s clip
    // above was taken whole.
    EXPECT_DOUBLE_EQ(view->state().trimDuration(), 5);
    EXPECT_EQ(range(QStringLiteral("video-to-gif-length")), std::make_pair(20, 1500));
    // The slider is moved instead of the state, which covers the way from widget to state as well:
    // 3000 hundredths become a start of 30 s and leave 40 - 30 = 10 s for the length.
    child<QSlider>(QStringLiteral("video-to-gif-start"))->setValue(3000);
    EXPECT_DOUBLE_EQ(view->state().trimStart(), 30);
    EXPECT_EQ(range(QStringLiteral("video-to-gif-length")), std::make_pair(20, 1000));
    // Moving the start leaves the length alone.
    EXPECT_DOUBLE_EQ(view->state().trimDuration(), 5);

    // A video shorter than the shortest clip keeps its own length.
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("short.mp4"), 1)));
    // One frame at 15 a second lasts about 0.067 s, well under the 0.2 s that a clip normally
    // needs.
    ASSERT_LT(view->state().sourceDuration(), 0.1);
    EXPECT_DOUBLE_EQ(view->state().trimDuration(), view->state().sourceDuration());
    // Here duration minus 0.2 would be negative, so the ranges have floors: the start slider keeps
    // 0 to 0.1 s and the length slider is pinned at 0.2 s.
    EXPECT_EQ(range(QStringLiteral("video-to-gif-start")), std::make_pair(0, 10));
    EXPECT_EQ(range(QStringLiteral("video-to-gif-length")), std::make_pair(20, 20));
    // The length slider can show nothing below 0.2 s, yet that value must not flow back into the
    // state and replace the video's real length.
    EXPECT_DOUBLE_EQ(view->state().trimDuration(), view->state().sourceDuration());
}

TEST_F(VideoToGIFScreen, EverySliderIsNamedByTheCaptionAboveIt)
{
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("three.mov"), 45)));
    for (const char *name :
        {"video-to-gif-start", "video-to-gif-length", "video-to-gif-fps", "video-to-gif-max-pixel"}) {
        // findChild also returns hidden widgets, so the sliders for frame rate and size are
        // checked although the preset is still balanced.
        auto *slider = child<QSlider>(QString::fromLatin1(name));
        ASSERT_NE(slider, nullptr) << name;
        const QString spoken = SpokenNames::name(slider);
        EXPECT_FALSE(spoken.isEmpty()) << name;
        // The spoken name has to equal the caption as it stands, numbers included. The caption is
        // found by adding "-label" to the slider's name, except that "max-pixel" belongs to
        // "video-to-gif-size-label".
        EXPECT_EQ(spoken,
            child<QLabel>(QString::fromLatin1(name).replace(QStringLiteral("max-pixel"), QStringLiteral("size"))
                + QStringLiteral("-label"))
                ->text())
            << name;
    }
}

TEST_F(VideoToGIFScreen, EstimatesAndCustomSettings)
{
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("three.mov"), 45)));
    EXPECT_EQ(view->state().estimatedFrames(), 45);
    view->state().setPreset(GIFQualityPreset::custom);
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-custom")));
    EXPECT_EQ(child<QSlider>(QStringLiteral("video-to-gif-fps"))->value(), 15);
    auto *fps = child<QSlider>(QStringLiteral("video-to-gif-fps"));
    auto *size = child<QSlider>(QStringLiteral("video-to-gif-max-pixel"));
    EXPECT_EQ(std::make_pair(fps->minimum(), fps->maximum()), std::make_pair(5, 24));
    // Set through the widget, so the slider has to write to the state. The value counts at once
    // because the custom preset is selected.
    fps->setValue(24);
    view->state().setTrimDuration(2.05);
    // 2.05 s at 24 frames a second are 49.2 frames, and a part of a frame counts as a whole one,
    // which gives 50.
    EXPECT_EQ(view->state().estimatedFrames(), 50);
    // The size slider moves in steps of 40 from 240 to 1080.
    size->setValue(size->minimum());
    EXPECT_EQ(view->state().customMaxPixel(), 240);
    size->setValue(size->minimum() + 1);
    // The slider counts steps, not pixels: one step above the minimum is 240 + 40 = 280, and 21
    // steps reach 1080.
    EXPECT_EQ(view->state().customMaxPixel(), 280);
    size->setValue(size->maximum());
    EXPECT_EQ(view->state().customMaxPixel(), 1080);
    EXPECT_EQ(label(QStringLiteral("video-to-gif-size-label")),
        AppLocalization::format(QStringLiteral("video-to-gif.custom.size"), {qint64(1080)}));

    // A fixed preset hides the custom values without overwriting them: high works with 20 and 800,
    // and going back to custom brings 24 and 1080 again.
    view->state().setPreset(GIFQualityPreset::high);
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-custom")));
    EXPECT_EQ(view->state().currentFPS(), 20);
    EXPECT_EQ(view->state().currentMaxPixel(), 800);
    view->state().setPreset(GIFQualityPreset::custom);
    EXPECT_EQ(view->state().currentFPS(), 24);
    EXPECT_EQ(view->state().currentMaxPixel(), 1080);
    EXPECT_EQ(fps->value(), 24);
}

TEST_F(VideoToGIFScreen, DropsTakeTheFirstLocalFileOnly)
{
    const QString first = clip(QStringLiteral("first.mov"), 15);
    const QString second = clip(QStringLiteral("second.mov"), 15);
    // The first entry decides. A web address in front of a good local file means that nothing is
    // loaded; the file behind it is not picked instead.
    drop({QUrl(QStringLiteral("https://example.com/clip.mp4")), QUrl::fromLocalFile(first)});
    // Turning the event loop gives a load that was put off by the drop a chance to start, so an
    // empty sourcePath() afterwards means the drop was refused.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->state().sourcePath());
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-drop-zone")));

    drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    // Waits for sourcePath() as well as for an idle state, because just after the drop the state
    // may be idle simply since no load has begun.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->state().sourcePath() && !view->state().isBusy(); }, gifRunTimeoutMs));
    EXPECT_EQ(view->state().sourcePath(), first);
}

// Takes one view from a good video to a broken file and on to a movie with sound alone, so values
// left over from one load would show up in the next.
TEST_F(VideoToGIFScreen, AFailedLoadShowsItsErrorAndDropsTheOldNumbers)
{
    // The answer is queued before chooseFile() asks for it, so no real dialog has to be operated.
    FileDialogs::queueFilesAnswer({clip(QStringLiteral("three.mov"), 45)});
    view->chooseFile();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->state().sourcePath() && !view->state().isBusy(); }, gifRunTimeoutMs));
    // The start is moved off zero so that finding 0 after the failed load proves a reset.
    view->state().setTrimStart(1);
    ASSERT_GT(view->state().sourceDuration(), 0);

    const QString note = m_folder.filePath(QStringLiteral("note.mov"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name looks like a movie but the content is plain text, so the load has to fail on what
    // it reads.
    file.write("no movie");
    file.close();
    ASSERT_NO_FATAL_FAILURE(load(note));
    EXPECT_EQ(view->state().videoTitle(), QStringLiteral("note.mov"));
    ASSERT_TRUE(view->state().error());
    // Formatting with an empty reason leaves the fixed opening of the message. The reason that
    // follows it can vary and is not compared.
    EXPECT_TRUE(view->state().error()->errorDescription().startsWith(
        AppLocalization::format(QStringLiteral("video-to-gif.load-failed"), {QString()})));
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-error")));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("video-to-gif-error-text"))->text(),
        view->state().error()->errorDescription());
    EXPECT_EQ(view->state().sourceDuration(), 0);
    EXPECT_EQ(view->state().sourceSize(), 0);
    EXPECT_EQ(view->state().sourceDimensions(), QSize(0, 0));
    EXPECT_EQ(view->state().trimStart(), 0);
    EXPECT_EQ(view->state().trimDuration(), 3);
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-dimensions")));
    // Nothing to trim and nothing to make: a click on the action starts no run.
    auto *generate = view->findChild<PrimaryToolActionButton *>(QStringLiteral("video-to-gif-generate"));
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-trim")));
    EXPECT_TRUE(generate->isActionDisabled());
    // A real mouse press goes to the button, which checks that the disabled action ignores it and
    // not just that isActionDisabled() says so.
    QTest::mouseClick(generate, Qt::LeftButton);
    EXPECT_FALSE(view->state().isProcessing());

    // A movie without a picture is no failure: no dimensions are shown.
    const QString sound = m_folder.filePath(QStringLiteral("sound.mp4"));
    // The tone is not switched off for this clip, because its sound is what extractAudio() has to
    // carry over into the movie without a picture.
    const QString voice = TestClips::clip(m_folder.path(), QStringLiteral("voice.mov"), {.frames = 15});
    ASSERT_EQ(VideoTranscoder::extractAudio(voice, sound, false).status, VideoTranscoder::Status::done);
    ASSERT_NO_FATAL_FAILURE(load(sound));
    EXPECT_FALSE(view->state().error());
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-trim")));
    // The same button has to come back to life after the failed load, as a movie that has a length
    // can be trimmed.
    EXPECT_FALSE(generate->isActionDisabled());
    EXPECT_GT(view->state().sourceDuration(), 0);
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-dimensions")));
}

TEST_F(VideoToGIFScreenRuns, ARunRecordsAndShowsItsFactsInTheSelectedLocale)
{
    // German is selected before the load and the run so that the result labels are written in it:
    // the length of 2 s then reads "2,0 s", with a comma.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // 30 frames make 2 s, and 480×270 lies below the 640 pixels of the balanced preset, so the GIF
    // keeps this size.
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("wide.mp4"), 30, 480, 270)));
    view->state().setTrimDuration(2);
    // Called directly and not through generate(), since the title at 0 percent and the progress
    // display have to be read before the event loop delivers any progress.
    view->state().generateGIF();
    EXPECT_EQ(
        view->state().generateTitle(), AppLocalization::format(QStringLiteral("video-to-gif.generating"), {qint64(0)}));
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-progress")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, gifRunTimeoutMs));
    EXPECT_EQ(view->state().generateTitle(), text("video-to-gif.generate"));
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-progress")));
    ASSERT_TRUE(view->state().exportResult())
        << (view->state().error() ? view->state().error()->errorDescription() : QString()).toStdString();
    EXPECT_FALSE(view->state().error());
    EXPECT_FALSE(saysRecordFailed());
    EXPECT_EQ(label(QStringLiteral("video-to-gif-result-dimensions")), QStringLiteral("Größe: 480×270"));
    EXPECT_EQ(label(QStringLiteral("video-to-gif-result-frames")), QStringLiteral("Bilder: 30"));
    EXPECT_EQ(label(QStringLiteral("video-to-gif-result-duration")), QStringLiteral("Dauer: 2,0 s"));
    // The language was stored in the shared settings, so it is taken out again once the German
    // labels have been read.
    Settings::standard().remove(AppLocalization::languageSettingKey);
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().toolID, QStringLiteral("video-to-gif"));
    EXPECT_EQ(items.first().filePath, view->state().exportResult()->filePath);
}

// Each pass makes a new GIF, changes one setting and expects both the result in the state and the
// card on the screen to go.
TEST_F(VideoToGIFScreenRuns, EveryChangeOfASettingTakesTheCardAway)
{
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("clip.mp4"), 15)));
    view->state().setPreset(GIFQualityPreset::custom);
    // 0.2 s at 5 frames a second is a single frame, which keeps the seven runs short.
    view->state().setCustomFPS(5);
    view->state().setTrimDuration(0.2);
    // The order matters. Each entry moves its setting off the value it has at that point, since a
    // slider or combo box sends no signal otherwise. The custom frame rate is changed while
    // compact is selected, so even a value not in use clears the card, and going back to custom is
    // then a change of its own.
    const std::function<void()> changes[] = {
        [&] { child<QSlider>(QStringLiteral("video-to-gif-start"))->setValue(10); },
        [&] { child<QSlider>(QStringLiteral("video-to-gif-length"))->setValue(30); },
        [&] { view->state().setPreset(GIFQualityPreset::compact); },
        [&] { view->state().setCustomFPS(6); },
        [&] { view->state().setPreset(GIFQualityPreset::custom); },
        [&] { child<QSlider>(QStringLiteral("video-to-gif-max-pixel"))->setValue(0); },
        [&] { child<QComboBox>(QStringLiteral("video-to-gif-loop"))->setCurrentIndex(1); },
    };
    for (const auto &change : changes) {
        ASSERT_NO_FATAL_FAILURE(generate());
        ASSERT_TRUE(view->state().exportResult());
        ASSERT_TRUE(shown(QStringLiteral("video-to-gif-result")));
        // The file goes before the change, because the change clears the result and with it the
        // path that TearDown would need.
        QFile::remove(view->state().exportResult()->filePath);
        change();
        EXPECT_FALSE(view->state().exportResult());
        EXPECT_FALSE(shown(QStringLiteral("video-to-gif-result")));
    }
    EXPECT_EQ(view->state().loopCount(), 1);
}

TEST_F(VideoToGIFScreen, TheTitleCarriesTheTruncatedPercentage)
{
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("clip.mp4"), 15)));
    view->state().generateGIF();
    // 0.999 gives 99, so the title does not claim the end early. 0.5 after 1.0 shows that the
    // title follows the latest value, even downwards.
    for (const auto &[fraction, percent] : {std::pair {0.999, 99}, std::pair {1.0, 100}, std::pair {0.5, 50}}) {
        // The value is applied by hand and the title read at once. The event loop does not turn in
        // between, so progress posted by the real run cannot get in the way.
        view->state().applyProgress(fraction);
        EXPECT_EQ(view->state().generateTitle(),
            AppLocalization::format(QStringLiteral("video-to-gif.generating"), {qint64(percent)}));
    }
    // The run has to be over before TearDown, which finds the GIF to remove through the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, gifRunTimeoutMs));
}

TEST_F(VideoToGIFScreenRuns, FailuresKeepTheEarlierCardAndARefusedRecordSaysNothing)
{
    const QString source = clip(QStringLiteral("clip.mp4"), 15);
    ASSERT_NO_FATAL_FAILURE(load(source));
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(view->state().exportResult());
    const QString first = view->state().exportResult()->filePath;

    // The state keeps the path of the loaded video while the file is gone, so the run starts as
    // usual and then fails.
    ASSERT_TRUE(QFile::rename(source, source + QStringLiteral(".away")));
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(view->state().error());
    EXPECT_TRUE(view->state().error()->errorDescription().startsWith(
        AppLocalization::format(QStringLiteral("video-to-gif.failed"), {QString()})));
    // A failed run replaces nothing: the first result and its card stay, next to the error.
    EXPECT_EQ(view->state().exportResult()->filePath, first);
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-result")));
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-error")));

    // The next run clears the error as it starts; its record is refused.
    ASSERT_TRUE(QFile::rename(source + QStringLiteral(".away"), source));
    // From here on the history refuses writes, while the GIF itself can still be made.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    view->state().generateGIF();
    EXPECT_FALSE(view->state().error());
    EXPECT_FALSE(shown(QStringLiteral("video-to-gif-error")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, gifRunTimeoutMs));
    // The new result takes the place of the first one, whose path TearDown can no longer get from
    // the state.
    QFile::remove(first);
    ASSERT_TRUE(view->state().exportResult());
    EXPECT_TRUE(shown(QStringLiteral("video-to-gif-result")));
    EXPECT_FALSE(view->state().error());
    EXPECT_TRUE(QFileInfo::exists(view->state().exportResult()->filePath));
    EXPECT_FALSE(saysRecordFailed()) << "kept and shown, nothing said";
    EXPECT_FALSE(shown(QStringLiteral("result-card-notice")));
}

TEST_F(VideoToGIFScreen, CopyPutsTheGifItselfOnTheClipboardAndShareOffersTheFile)
{
    ASSERT_NO_FATAL_FAILURE(load(clip(QStringLiteral("clip.mp4"), 15)));
    ASSERT_NO_FATAL_FAILURE(generate());
    ASSERT_TRUE(view->state().exportResult());
    const QString gif = view->state().exportResult()->filePath;
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    child<QAbstractButton>(QStringLiteral("video-to-gif-copy"))->click();
    ASSERT_NE(QGuiApplication::clipboard()->mimeData(), nullptr);
    // The clipboard has to hold the bytes of the file unchanged. A copy as a plain picture would
    // lose the animation.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/gif")), bytes);

    // A known text is put on the clipboard first, so a copy whose file is missing can be seen to
    // leave the old content alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ASSERT_TRUE(QFile::remove(gif));
    view->copyGIF();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/gif")));

    child<QAbstractButton>(QStringLiteral("video-to-gif-share"))->click();
    auto *sheet = view->findChild<ShareSheet *>();
    ASSERT_NE(sheet, nullptr);
    // The sheet gets the path even though the file was removed above, so offering it does not
    // depend on the file being there.
    EXPECT_EQ(sheet->paths(), QStringList {gif});
    sheet->close();
}

} // namespace
