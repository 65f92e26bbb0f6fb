// The long-image model and screen with a real history file and photos made by the test:
// loads, seam shortcuts, moves and removals, runs, and the list and seam cards on screen.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/imagestopdf/ImageToPDFRegistration.h"
#include "features/documents/imagestopdf/ImageToPDFState.h"
#include "features/documents/imagestopdf/ImageToPDFView.h"
#include "features/enhancement/annotation/ImageAnnotationRegistration.h"
#include "features/enhancement/annotation/ImageAnnotationView.h"
#include "features/enhancement/longimage/LongImageState.h"
#include "features/enhancement/longimage/LongImageView.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionRegistration.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionState.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"
#include "shared/ToolRegistry.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolNavigationStack.h"
#include "shared/components/ToolWaitHost.h"
#include "platform/settings/Settings.h"
#include "support/ScreenFixture.h"
#include "support/SpokenNames.h"
#include "support/RefusedHistory.h"

namespace {

// Limits the waits for loads, for stitching and for leaving a pushed screen; each wait ends as
// soon as its condition holds.
constexpr int longImageRunTimeoutMs = 60'000;
using Choice = LongImageState::SeamChoice;
using Mode = LongImageState::StitchMode;

// Holds one shown screen and a shortcut to its state. Tests change the model through the state or
// through the buttons, then check both sides, so the cards and the model have to stay in step.
class LongImageScreen : public ScreenFixture
{
protected:
    QTemporaryDir photos;
    // The member order matters: the base fixture has already made the history, the view is built
    // on it, and the reference below is bound to that view's state. Once the view is destroyed the
    // reference must not be used again, even if a new view has been assigned.
    std::unique_ptr<LongImageView> view = std::make_unique<LongImageView>(*m_history);
    LongImageState &state = view->state();

    void SetUp() override
    {
        view->resize(900, 1200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // Stitched images are written outside the temporary folder. The history lists the recorded
        // ones even after the state has cleared its result.
        for (const ProcessedItem &item : m_history->items())
            QFile::remove(item.filePath);
        view.reset();
    }

    // Makes an image 120 wide and 200 high and returns its path. A function with a return value
    // cannot use ASSERT, so a failed save is only noted and the test goes on.
    QString photo(const QString &name, const QColor &colour = Qt::darkCyan)
    {
        QImage image(120, 200, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = photos.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The state must be busy when load() returns, before any event is processed. A single missing
    // file satisfies that as well, since the failure is only found during the work.
    void load(const QStringList &paths)
    {
        state.load(paths);
        ASSERT_TRUE(state.isBusy());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBusy(); }, longImageRunTimeoutMs));
    }

    // Waits for the end of the run and not for its success; a run that ends in an error passes
    // here, and the caller checks error() or resultPath().
    void stitch()
    {
        state.stitch();
        ASSERT_TRUE(state.isProcessing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isProcessing(); }, longImageRunTimeoutMs));
    }

    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }
    // Asks whether the widget would be visible along with its view; a widget that does not exist
    // counts as hidden. It reads the view pointer, so it cannot be used once the view has been
    // released.
    bool shown(const QString &name) const
    {
        const QWidget *widget = child(name);
        return widget && widget->isVisibleTo(view.get());
    }
};

TEST_F(LongImageScreen, LoadsKeepWhatCanBeCopied)
{
    EXPECT_TRUE(state.imagePaths().isEmpty());
    EXPECT_EQ(state.stitchMode(), Mode::vertical);
    EXPECT_FALSE(shown(QStringLiteral("long-image-list")));

    const QString png = photo(QStringLiteral("a.png"));
    ASSERT_NO_FATAL_FAILURE(
        load({png, photo(QStringLiteral("b.png")), photo(QStringLiteral("c.png")), photo(QStringLiteral("d.png"))}));
    ASSERT_EQ(state.imagePaths().size(), 4);
    // There is one seam between each two neighbours, so four pictures have three. The round
    // brackets matter: they mean three equal values, while braces would list the elements.
    EXPECT_EQ(state.seamChoices(), std::vector<Choice>(3, Choice::automatic));
    EXPECT_EQ(state.seamOffsets(), std::vector<double>(3, 0));
    EXPECT_FALSE(state.importFeedback());
    EXPECT_FALSE(state.error());
    // Copies of the picked bytes, in the screen's own folder.
    EXPECT_TRUE(state.imagePaths()[0].startsWith(state.copiesFolder() + QLatin1Char('/')));
    // The copy is named .jpg although its bytes are those of the PNG, as the comparison below
    // shows. The suffix therefore says nothing about the format of a copy.
    EXPECT_TRUE(state.imagePaths()[0].endsWith(QStringLiteral(".jpg")));
    QFile original(png);
    QFile copy(state.imagePaths()[0]);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copy.readAll());

    ASSERT_NO_FATAL_FAILURE(load(
        {photo(QStringLiteral("e.png")), photos.filePath(QStringLiteral("gone.png")), photo(QStringLiteral("f.png"))}));
    // A load replaces the earlier pictures: two of the three new ones could be copied, and the
    // four from before are gone.
    EXPECT_EQ(state.imagePaths().size(), 2);
    EXPECT_EQ(state.seamChoices().size(), 1u);
    ASSERT_TRUE(state.importFeedback());
    // The one left out is named.
    ASSERT_TRUE(state.error());
    EXPECT_TRUE(state.error()->errorDescription().contains(QStringLiteral("gone.png")));

    ASSERT_NO_FATAL_FAILURE(load({photos.filePath(QStringLiteral("gone.png"))}));
    // A load in which nothing can be copied also empties the list; the two pictures of the
    // previous load do not come back.
    EXPECT_TRUE(state.imagePaths().isEmpty());
    ASSERT_TRUE(state.error());
    EXPECT_EQ(state.error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    EXPECT_TRUE(state.importFeedback());

    // Fetched before the view is destroyed, as the state that knows the folder goes with it.
    const QString folder = state.copiesFolder();
    view.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    view = std::make_unique<LongImageView>(*m_history);
}

TEST_F(LongImageScreen, SeamShortcutsMovesAndRemovals)
{
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png"), Qt::red), photo(QStringLiteral("b.png"), Qt::green),
        photo(QStringLiteral("c.png"), Qt::blue), photo(QStringLiteral("d.png"))}));
    // The shortcut sets all seams at once to manual with an offset of 120, whatever they were
    // before.
    child<QAbstractButton>(QStringLiteral("long-image-crop-status-bars"))->click();
    EXPECT_EQ(state.seamChoices(), std::vector<Choice>(3, Choice::manual));
    EXPECT_EQ(state.seamOffsets(), std::vector<double>(3, 120));
    EXPECT_EQ(child<QLabel>(QStringLiteral("long-image-trim-0"))->text(),
        AppLocalization::format(QStringLiteral("long-image.trim.format"), {qint64(120)}));
    child<QAbstractButton>(QStringLiteral("long-image-all-automatic"))->click();
    EXPECT_EQ(state.seamChoices(), std::vector<Choice>(3, Choice::automatic));
    // Going back to automatic changes the choices and leaves the offsets alone, so 120 is still
    // there if a seam is made manual again.
    EXPECT_EQ(state.seamOffsets(), std::vector<double>(3, 120));

    // Gives the three seams three different choices. The offset 37.9 is cut to 37, not rounded to
    // 38, and the 120 still stored for the other two seams has no effect on their modes.
    state.setSeamChoice(0, Choice::manual);
    state.setSeamOffset(0, 37.9);
    state.setSeamChoice(1, Choice::preserve);
    const std::vector<LongImageSeamMode> modes = state.seamModes();
    EXPECT_EQ(modes,
        (std::vector<LongImageSeamMode> {
            LongImageSeamMode::offset(37), LongImageSeamMode::preserve(), LongImageSeamMode::automatic()}));
    // The slider moves in steps of 2 up to 600.
    auto *slider = child<QSlider>(QStringLiteral("long-image-seam-0-offset"));
    ASSERT_NE(slider, nullptr);
    // Moving the widget to its end must reach the model through the slider's signal; the value is
    // read back from the state and not from the slider.
    slider->setValue(slider->maximum());
    EXPECT_EQ(state.seamOffsets()[0], 600);

    // The first seam now asks for 600 although the pictures are only 200 high. The run must still
    // produce a result.
    ASSERT_NO_FATAL_FAILURE(stitch());
    ASSERT_TRUE(state.resultPath());
    // Rows: no up button on the first, no down button on the last.
    EXPECT_EQ(child(QStringLiteral("long-image-up-0")), nullptr);
    EXPECT_NE(child(QStringLiteral("long-image-down-0")), nullptr);
    EXPECT_EQ(child(QStringLiteral("long-image-down-3")), nullptr);
    // Taken after the run, so that the moves can be compared with the order the result was made
    // from.
    const QStringList before = state.imagePaths();
    child<QAbstractButton>(QStringLiteral("long-image-down-0"))->click();
    EXPECT_EQ(state.imagePaths()[1], before[0]);
    // Undoes the click on the button: moving index 1 up is the reverse of moving index 0 down.
    state.moveUp(1);
    EXPECT_EQ(state.imagePaths(), before);
    EXPECT_TRUE(state.resultPath());
    // Seam settings belong to a position and do not travel with the pictures: after the two moves
    // the second seam is still set to preserve.
    EXPECT_EQ(state.seamChoices()[1], Choice::preserve);

    child<QAbstractButton>(QStringLiteral("long-image-remove-2"))->click();
    EXPECT_EQ(state.imagePaths().size(), 3);
    // A removal resets all seams, not only those next to the picture. Three pictures leave two
    // seams, both automatic with offset 0, and the stored result is dropped too.
    EXPECT_EQ(state.seamChoices(), std::vector<Choice>(2, Choice::automatic));
    EXPECT_EQ(state.seamOffsets(), std::vector<double>(2, 0));
    EXPECT_FALSE(state.resultPath());
}

TEST_F(LongImageScreen, RowAndSeamButtonsNameWhatTheyActOn)
{
    // The expected names are written out in English, so the language is fixed before the rows are
    // built.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png"), Qt::red), photo(QStringLiteral("b.png"))}));
    QCoreApplication::processEvents();
    // The spoken name uses the file name of the screen's copy, not the name of the photo that was
    // picked.
    const QString second = QFileInfo(state.imagePaths().at(1)).fileName();
    // Object names count from 0 and spoken names from 1: long-image-up-1 is read as Image 2, and
    // seam 0 as Seam 1.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("long-image-down-0"),
            QStringLiteral("Move down: Image 1: ") + QFileInfo(state.imagePaths().at(0)).fileName()},
        {QStringLiteral("long-image-up-1"), QStringLiteral("Move up: Image 2: ") + second},
        {QStringLiteral("long-image-remove-1"), QStringLiteral("Remove: Image 2: ") + second},
        {QStringLiteral("long-image-seam-0-choice-0"), QStringLiteral("Seam 1: Smart")},
        {QStringLiteral("long-image-seam-0-choice-2"), QStringLiteral("Seam 1: Manual")},
    };
    for (const auto &[name, spoken] : cases)
        EXPECT_EQ(SpokenNames::name(child(name)), spoken) << name.toStdString();
}

TEST_F(LongImageScreen, RunsRecordAndChangesClearTheResult)
{
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("only.png"))}));
    EXPECT_TRUE(shown(QStringLiteral("long-image-list")));
    // A single picture has no neighbour and so no seam card, but the run button stays enabled.
    EXPECT_EQ(child(QStringLiteral("long-image-seam-0")), nullptr);
    auto *button = child<PrimaryToolActionButton>(QStringLiteral("long-image-run"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isActionDisabled());
    // Called directly because the wait indicator and the button title have to be checked while the
    // run is still going.
    state.stitch();
    EXPECT_TRUE(ToolWaitHost::anyWaiting(view.get()));
    // The button is looked up again by name, so the check does not rely on the earlier pointer
    // still being the one on screen.
    EXPECT_EQ(child<PrimaryToolActionButton>(QStringLiteral("long-image-run"))->titleText(),
        AppLocalization::string(QStringLiteral("long-image.processing")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isProcessing(); }, longImageRunTimeoutMs));
    ASSERT_TRUE(state.resultPath()) << (state.error() ? state.error()->what() : "");
    EXPECT_TRUE(QFileInfo(*state.resultPath()).fileName().startsWith(QStringLiteral("long-image-")));
    EXPECT_TRUE(shown(QStringLiteral("long-image-result")));
    ASSERT_EQ(m_history->items().size(), 1);
    EXPECT_EQ(m_history->items().first().toolID, QStringLiteral("long-image"));
    // Removing the only picture keeps the result.
    state.remove(0);
    EXPECT_TRUE(state.resultPath());

    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png")), photo(QStringLiteral("b.png"))}));
    ASSERT_NO_FATAL_FAILURE(stitch());
    ASSERT_TRUE(state.resultPath());
    // A change of direction makes the stored result out of date and clears it. The next result
    // carries the direction in its file name.
    state.setStitchMode(Mode::horizontal);
    EXPECT_FALSE(state.resultPath());
    ASSERT_NO_FATAL_FAILURE(stitch());
    ASSERT_TRUE(state.resultPath());
    EXPECT_TRUE(QFileInfo(*state.resultPath()).fileName().startsWith(QStringLiteral("long-image-horizontal-")));
    state.setSeamChoice(0, Choice::manual);
    EXPECT_FALSE(state.resultPath());
    // The runs so far were the single picture, the vertical pair and the horizontal pair. Clearing
    // a result does not take back its record.
    EXPECT_EQ(m_history->items().size(), 3);

    // A copy gone by run time is named; the screen is not left busy.
    ASSERT_TRUE(QFile::remove(state.imagePaths()[1]));
    // The missing copy does not prevent the start; it is noticed during the run, and the error
    // compared below carries the path of that copy.
    ASSERT_NO_FATAL_FAILURE(stitch());
    ASSERT_TRUE(state.error());
    EXPECT_EQ(*state.error(), ProcessingError::unreadableFile(state.imagePaths()[1]));
    EXPECT_FALSE(state.isBusy());
}

TEST_F(LongImageScreen, ARefusedRecordStillShowsTheResultAndSaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png")), photo(QStringLiteral("b.png"))}));
    // Writes are refused only after the load, so the stitching itself runs as usual and just its
    // record fails.
    ASSERT_NO_FATAL_FAILURE(refuseHistoryWrites(historyPath()));
    ASSERT_NO_FATAL_FAILURE(stitch());
    ASSERT_TRUE(state.resultPath());
    EXPECT_TRUE(QFileInfo::exists(*state.resultPath()));
    EXPECT_FALSE(state.error());
    // Without a record the file is unknown to TearDown, which goes by the history, so the test
    // deletes it itself.
    QFile::remove(*state.resultPath());
}

TEST_F(LongImageScreen, FollowUpsPushTheirScreensWithTheResult)
{
    // The screen as the window holds it: at the bottom of a navigation stack whose router builds
    // the registered tools' screens (not shown, so the redaction screen does not start detecting).
    ToolRegistry tools;
    PrivacyRedactionRegistration::add(tools);
    ImageAnnotationRegistration::add(tools);
    ImageToPDFRegistration::add(tools);
    QStringList routed;
    // The stack takes over the view, which leaves the fixture's pointer null. From here on child()
    // and shown() cannot be used and widgets are looked up through screen. The state reference
    // stays valid as long as the stack keeps the screen alive.
    auto stack = std::make_unique<ToolNavigationStack>(
        view.release(), nullptr, ToolNavigationStack::Frame {}, [&](const QString &toolID, QWidget *parent) {
            routed.append(toolID);
            // The router holds the registry and the routed list by reference, so both are declared
            // before the stack and outlive it.
            return tools.screen(toolID)(*m_history, parent);
        });
    auto *screen = static_cast<LongImageView *>(stack->top());
    ASSERT_NO_FATAL_FAILURE(load({photo(QStringLiteral("a.png"), Qt::red), photo(QStringLiteral("b.png"), Qt::blue)}));
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("long-image-follow-ups")), nullptr);
    // These values differ from the defaults, so that coming back from a follow-up can prove that
    // the screen kept its settings and was not rebuilt.
    state.setStitchMode(Mode::horizontal);
    state.setSeamChoice(0, Choice::manual);
    state.setSeamOffset(0, 120);
    ASSERT_NO_FATAL_FAILURE(stitch());
    ASSERT_TRUE(state.resultPath());
    const QString result = *state.resultPath();

    // Three links, in this order.
    QWidget *card = screen->findChild<QWidget *>(QStringLiteral("long-image-follow-ups"));
    ASSERT_NE(card, nullptr);
    QStringList names;
    for (const QAbstractButton *button : card->findChildren<QAbstractButton *>())
        names.append(button->objectName());
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("long-image-follow-up-redaction"), QStringLiteral("long-image-follow-up-markup"),
            QStringLiteral("long-image-follow-up-pdf")}));
    EXPECT_EQ(card->findChild<QAbstractButton *>(names[0])->text(),
        AppLocalization::string(QStringLiteral("long-image.follow-up.redact")));

    // Clicks a link and returns the screen that is now on top. The long-image screen stays in the
    // stack, hidden beneath the new one, which is why the depth is 2.
    const auto open = [&](const QString &name) {
        screen->findChild<QAbstractButton *>(name)->click();
        EXPECT_EQ(stack->depth(), 2);
        EXPECT_FALSE(screen->isVisibleTo(stack.get()));
        EXPECT_TRUE(stack->top()->isVisibleTo(stack.get()));
        return stack->top();
    };
    const auto back = [&] {
        // Back is refused while the pushed screen works on its input.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stack->pop(); }, longImageRunTimeoutMs));
        EXPECT_EQ(stack->depth(), 1);
        EXPECT_TRUE(screen->isVisibleTo(stack.get()));
        EXPECT_EQ(state.resultPath(), result);
        EXPECT_EQ(state.stitchMode(), Mode::horizontal);
        EXPECT_EQ(state.seamChoices(), std::vector<Choice> {Choice::manual});
        EXPECT_EQ(state.seamOffsets(), std::vector<double> {120});
        EXPECT_NE(screen->findChild<QWidget *>(QStringLiteral("long-image-follow-ups")), nullptr);
    };

    // The cast checks the type of the pushed screen: a link routed to another tool gives null and
    // stops the test.
    auto *redaction = qobject_cast<PrivacyRedactionView *>(open(names[0]));
    ASSERT_NE(redaction, nullptr);
    EXPECT_EQ(redaction->state().inputPath(), result);
    ASSERT_NO_FATAL_FAILURE(back());

    auto *markup = qobject_cast<ImageAnnotationView *>(open(names[1]));
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(markup->state().inputURL(), result);
    ASSERT_NO_FATAL_FAILURE(back());

    auto *pdf = qobject_cast<ImageToPDFView *>(open(names[2]));
    ASSERT_NE(pdf, nullptr);
    // The result must be the only page, and its display name is the name of the result file.
    EXPECT_EQ(pdf->state().pageList().paths(), QStringList {result});
    EXPECT_EQ(pdf->state().pageList().pages().first().displayName, QFileInfo(result).fileName());
    ASSERT_NO_FATAL_FAILURE(back());

    // Each link went through the router, and no input was left behind.
    EXPECT_EQ(routed,
        (QStringList {
            QStringLiteral("privacy-redaction"), QStringLiteral("image-annotation"), QStringLiteral("image-to-pdf")}));
    // Handed-over input can be consumed once. Finding none shows that each screen took its own, so
    // a later visit to the tool will not pick up an old result.
    for (const QString &toolID : routed)
        EXPECT_EQ(ToolInputHandoff::shared().consumeInput(toolID), std::nullopt) << toolID.toStdString();

    // A cleared result takes the card with it.
    state.setStitchMode(Mode::vertical);
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("long-image-follow-ups")), nullptr);
    // Destroys the long-image screen along with the stack, so the state reference must not be used
    // after this.
    stack.reset();
}

// Needs no fixture, because the raw values are reached through static functions without a screen.
TEST(LongImageStateTexts, RawValuesAndTitleKeys)
{
    // The locale is fixed because the raw value of a mode is the Simplified Chinese text whatever
    // language the app is using; it must not change with the language setting.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    EXPECT_EQ(LongImageState::rawValue(Mode::vertical),
        AppLocalization::string(QStringLiteral("long-image.mode-raw.vertical"), chinese));
    // The raw value of a seam choice is the last part of its text key, so renaming one without the
    // other would leave the button without a title.
    for (const Choice choice : {Choice::automatic, Choice::preserve, Choice::manual})
        EXPECT_TRUE(AppLocalization::tableKeys(QStringLiteral("en"))
                        .contains(QStringLiteral("long-image.seam-choice.") + LongImageState::rawValue(choice)));
}

} // namespace
