// The background replacement screen offscreen, over a real history file, real photos and the real
// cut-out: its two phases, the style chips, the live preview, the export button and the result card.
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/backgroundreplacement/BackgroundLivePreview.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementState.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementView.h"
#include "features/enhancement/backgroundreplacement/BackgroundStyleChip.h"
#include "app/ToolDestinationRouter.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ProcessingResultCardContent.h"
#include "shared/components/ToolWaitHost.h"

#include "DiscPhoto.h"
#include "support/ScreenFixture.h"

namespace {

// A ceiling for waits on the real cut-out and on decoding; a wait ends as soon as its condition is
// met.
constexpr int backgroundReplacementScreenTimeoutMs = 60'000;

QString localized(const char *key)
{
    // Expected texts go through the same lookup as the screen, so the comparisons do not depend on
    // the language in use.
    return AppLocalization::string(QString::fromUtf8(key));
}

// Fixture for one screen over the history it inherits. Call open() before any other helper,
// because the rest dereference the view. An ASSERT inside a helper leaves only that helper, which
// is why tests wrap such calls in ASSERT_NO_FATAL_FAILURE.
class BackgroundScreen : public ScreenFixture
{
protected:
    QTemporaryDir files;
    QString exportFolder;
    std::unique_ptr<BackgroundReplacementView> view;

    void SetUp() override
    {
        exportFolder = FileExportService::liveDirectoryPath();
        // Exports go to a shared location outside the temporary folder, so it is emptied before
        // and after each test.
        QDir(exportFolder).removeRecursively();
    }
    void TearDown() override
    {
        if (view) {
            // Alerts that are still open are dismissed while the view exists. alert() is null for
            // an error view that shows none.
            for (auto *error : view->findChildren<ProcessingErrorView *>())
                if (error->alert())
                    error->alert()->reject();
        }
        // The view was built on a reference to the history, so it must be destroyed before the
        // history.
        view.reset();
        m_history.reset();
        QDir(exportFolder).removeRecursively();
    }

    // Without a path the screen starts with choosing a photo; with one it treats the file as a
    // finished cut-out and starts at the replacement card.
    void open(const std::optional<QString> &preloaded = std::nullopt)
    {
        view = std::make_unique<BackgroundReplacementView>(*m_history, preloaded);
        view->resize(900, 1400);
        view->show();
        // Later checks grab pixels and test visibility, so the window has to be exposed first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    BackgroundReplacementState &state() const { return view->state(); }
    void settle() const
    {
        // Returns at once when nothing is running, so the job has to be started before this is
        // called.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().isBusy(); }, backgroundReplacementScreenTimeoutMs));
    }

    // Gives null when the name is unknown or when the widget has another type, so callers check it
    // or rely on the widget being there.
    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }
    bool shown(const QString &name) const
    {
        QWidget *widget = child(name);
        return widget && widget->isVisibleTo(view.get());
    }
    void click(const QString &name) const
    {
        auto *button = child<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        // Runs the click handlers before it returns, and does nothing on a disabled button.
        button->click();
    }
    // Picks `path` through the picker named `pickerName` and waits until the load has ended.
    void pick(const QString &pickerName, const QString &path) const
    {
        // The paths before the click are remembered because "not busy" alone would already be true
        // before the load begins. The wait ends when one of them changes or an error is set.
        // Picking the same file again would therefore run into the timeout, and an error left from
        // earlier would end the wait too soon.
        const auto input = state().inputPath();
        const auto background = state().backgroundPath();
        // The answer must be in the queue before the click that asks for it.
        PhotoPickerDialog::queueAnswer({path});
        ASSERT_NO_FATAL_FAILURE(click(pickerName));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !state().isBusy()
                    && (state().inputPath() != input || state().backgroundPath() != background || state().error());
            },
            backgroundReplacementScreenTimeoutMs));
    }
    QString resultTitle() const
    {
        auto *card = child<ProcessingResultCard>(QStringLiteral("background-replacement-result"));
        // An empty string stands for a missing card as well as a hidden one, so tests can check
        // for "no result" with isEmpty().
        return card && card->isVisibleTo(view.get()) ? card->content()->titleText() : QString();
    }
    BackgroundLivePreview *preview() const
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // timeout the returned pointer may be null or refer to a hidden widget.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("background-replacement-live-preview")); },
            backgroundReplacementScreenTimeoutMs));
        return child<BackgroundLivePreview>(QStringLiteral("background-replacement-live-preview"));
    }

    QString photo(const QString &name) const
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(discPhoto().save(path, "PNG"));
        return path;
    }
    QString picture(const QString &name, const QColor &colour) const
    {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // A ready cut-out: transparent, with an opaque red square in its middle.
    QString cutout() const
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is saved. The square covers x 15 to 24 and y 10 to 19, which includes the
        // centre at (20, 15).
        QPainter(&image).fillRect(QRect(15, 10, 10, 10), Qt::red);
        const QString path = files.filePath(QStringLiteral("ready.png"));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};

} // namespace

TEST_F(BackgroundScreen, CutoutThenStylesExportsAndChoosingTheSubjectAgain)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // A fresh screen: the picker card only.
    auto *picker = child<PhotoPickerCard>(QStringLiteral("background-replacement-picker"));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titleText(), localized("image-compress.select"));
    // None of the later parts may be visible before a photo is chosen.
    for (const char *name : {"background-replacement-input-preview", "background-replacement-start",
             "background-replacement-card", "background-replacement-result"})
        EXPECT_FALSE(shown(QLatin1String(name))) << name;

    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("background-replacement-picker"), photo(QStringLiteral("in.png"))));
    // Kept so that the end of the test can show that the same photo is still selected.
    const std::optional<QString> input = state().inputPath();
    ASSERT_TRUE(input);
    EXPECT_EQ(picker->titleText(), localized("image-compress.replace"));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-input-preview")));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-tip")));
    auto *start = child<PrimaryToolActionButton>(QStringLiteral("background-replacement-start"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->titleText(), localized("background-replacement.start-cutout"));

    // While the cut-out runs: the running title on a disabled button, under the wait overlay.
    start->click();
    // Checked straight after the click, with no event processing in between: the state must turn
    // to processing within the click itself.
    ASSERT_TRUE(state().isProcessing());
    // Looked up again, so the test does not assume that the button survived the change of state.
    start = child<PrimaryToolActionButton>(QStringLiteral("background-replacement-start"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->titleText(), localized("background-removal.processing"));
    EXPECT_TRUE(start->isActionDisabled());
    EXPECT_TRUE(ToolWaitHost::anyWaiting(view.get()));
    ASSERT_NO_FATAL_FAILURE(settle());
    // Should the cut-out fail, the error's own text is printed with the assertion.
    ASSERT_TRUE(state().cutoutPath()) << (state().error() ? state().error()->what() : "");
    EXPECT_FALSE(ToolWaitHost::anyWaiting(view.get()));

    // The replacement card: transparent chosen, the checkerboard, the PNG hint, no export button,
    // and the cut-out as the result.
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-picker")));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-card")));
    // Transparent is the style chosen on arrival, without any click.
    EXPECT_TRUE(child<QAbstractButton>(BackgroundStyleChip::nameOf(BackgroundStyle::transparent))->isChecked());
    EXPECT_EQ(preview()->style(), BackgroundStyle::transparent);
    EXPECT_EQ(child<QLabel>(QStringLiteral("background-replacement-hint"))->text(),
        localized("background-replacement.hint.transparent"));
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-export")));
    EXPECT_EQ(resultTitle(), localized("background-replacement.transparent-result"));
    // The cut-out is recorded in the history on its own, before any export.
    EXPECT_EQ(m_history->items().size(), 1);

    // White hides the result and offers the export; exporting shows the running title, then the composite.
    ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(BackgroundStyle::white)));
    // The cut-out does not count as the result of a style with a background, so the title stays
    // empty until an export has run.
    EXPECT_TRUE(resultTitle().isEmpty());
    // The chosen chip stays chosen when clicked again.
    ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(BackgroundStyle::white)));
    EXPECT_TRUE(child<QAbstractButton>(BackgroundStyleChip::nameOf(BackgroundStyle::white))->isChecked());
    EXPECT_EQ(child<QLabel>(QStringLiteral("background-replacement-hint"))->text(),
        localized("background-replacement.hint.composite"));
    auto *exportButton = child<PrimaryToolActionButton>(QStringLiteral("background-replacement-export"));
    ASSERT_TRUE(exportButton);
    EXPECT_EQ(exportButton->titleText(), localized("smart-erase.export"));
    EXPECT_FALSE(exportButton->isActionDisabled());
    // As with the cut-out, the button has to change within the click, before settle() lets the
    // export finish.
    exportButton->click();
    exportButton = child<PrimaryToolActionButton>(QStringLiteral("background-replacement-export"));
    ASSERT_TRUE(exportButton);
    EXPECT_EQ(exportButton->titleText(), localized("background-replacement.exporting"));
    EXPECT_TRUE(exportButton->isActionDisabled());
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(resultTitle(), localized("background-replacement.result-title"));
    // The composite is a JPEG, which has no transparency; the white background has filled what the
    // cut-out left clear.
    EXPECT_TRUE(state().resultPath()->endsWith(QStringLiteral(".jpg")));
    // One entry for the cut-out and one for the composite.
    EXPECT_EQ(m_history->items().size(), 2);

    // Transparent again: the cut-out is the result, and the export button goes.
    ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(BackgroundStyle::transparent)));
    // Going back reuses the existing cut-out file as the result, with no new export needed.
    EXPECT_EQ(state().resultPath(), state().cutoutPath());
    EXPECT_EQ(resultTitle(), localized("background-replacement.transparent-result"));
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-export")));

    // Choosing the subject again returns to the input phase with the same photo.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("background-replacement-reselect")));
    // Only the cut-out is dropped; the input path survives, so the cut-out can be started again
    // without another pick.
    EXPECT_FALSE(state().cutoutPath());
    EXPECT_EQ(state().inputPath(), input);
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-picker")));
    EXPECT_EQ(picker->titleText(), localized("image-compress.replace"));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-input-preview")));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-start")));
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-card")));
    EXPECT_TRUE(resultTitle().isEmpty());
}

TEST_F(BackgroundScreen, APreloadedCutoutAndThePhotoStyle)
{
    ASSERT_NO_FATAL_FAILURE(open(cutout()));
    // The replacement card at once, its result without an input.
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-picker")));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-card")));
    auto *card = child<ProcessingResultCard>(QStringLiteral("background-replacement-result"));
    ASSERT_TRUE(card);
    // A preloaded cut-out has no original photo, so the result card has no input to show beside
    // it.
    EXPECT_FALSE(card->content()->inputPath());

    // The photo style without a photo: no result, the placeholder, "choose" and no export.
    ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(BackgroundStyle::photo)));
    EXPECT_TRUE(resultTitle().isEmpty());
    EXPECT_TRUE(preview()->showsPlaceholder());
    auto *photoPicker = child<QPushButton>(QStringLiteral("background-photo-picker"));
    ASSERT_TRUE(photoPicker);
    EXPECT_EQ(photoPicker->text(), localized("background-replacement.photo.choose"));
    // The export button is present but disabled here, unlike in the transparent style, where it is
    // not shown at all.
    EXPECT_TRUE(child<PrimaryToolActionButton>(QStringLiteral("background-replacement-export"))->isActionDisabled());

    // A photo: "change", export allowed, and the preview shows it behind the cut-out.
    ASSERT_NO_FATAL_FAILURE(
        pick(QStringLiteral("background-photo-picker"), picture(QStringLiteral("green.png"), Qt::green)));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("background-photo-picker"))->text(),
        localized("background-replacement.photo.change"));
    EXPECT_FALSE(child<PrimaryToolActionButton>(QStringLiteral("background-replacement-export"))->isActionDisabled());
    // The path is set before the picture is drawn, so the grab has to wait until the placeholder
    // is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview()->showsPlaceholder(); }, backgroundReplacementScreenTimeoutMs));
    // This point near the top left lies outside the red square, where the cut-out is clear, so the
    // photo's plain green must come through unchanged.
    EXPECT_EQ(preview()->grab().toImage().pixel(30, 3), qRgb(0, 255, 0));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("background-replacement-export")));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(resultTitle(), localized("background-replacement.result-title"));
    // Another photo hides the result until the next export.
    ASSERT_NO_FATAL_FAILURE(
        pick(QStringLiteral("background-photo-picker"), picture(QStringLiteral("blue.png"), Qt::blue)));
    // The exported file still shows the green photo, so it no longer matches the choice and must
    // not be offered as the result.
    EXPECT_TRUE(resultTitle().isEmpty());

    // Choosing the subject again, with no photo of its own: the picker card only.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("background-replacement-reselect")));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-picker")));
    // With no input path there is nothing to preview or to cut out, so the input phase shrinks to
    // its picker.
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-input-preview")));
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-start")));
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-card")));
}

TEST_F(BackgroundScreen, TheLivePreviewDrawsEachBackground)
{
    ASSERT_NO_FATAL_FAILURE(open(cutout()));
    // The gradient's two colours are taken from the model that defines the style, while the flat
    // colours below are written out as fixed expectations.
    const QColor gradientTop = BackgroundStyles::replacementModel(BackgroundStyle::gradient).color;
    const QColor gradientBottom = BackgroundStyles::replacementModel(BackgroundStyle::gradient).endColor;
    const struct
    {
        BackgroundStyle style;
        // Expected colours near the upper and lower edge; they are equal for a flat style.
        QColor top;
        QColor bottom;
    } cases[] = {
        {BackgroundStyle::white, Qt::white, Qt::white},
        {BackgroundStyle::blue, QColor::fromRgbF(0.26f, 0.53f, 0.96f), QColor::fromRgbF(0.26f, 0.53f, 0.96f)},
        {BackgroundStyle::red, QColor::fromRgbF(0.88f, 0.18f, 0.22f), QColor::fromRgbF(0.88f, 0.18f, 0.22f)},
        // On screen the gradient runs from top to bottom.
        {BackgroundStyle::gradient, gradientTop, gradientBottom},
    };
    // Allows a difference of 6 per channel, for rounding and because a gradient sampled slightly
    // inside its edge has already moved off its end colour. A component of 0.26 is about 66 of
    // 255, so 60 to 72 pass.
    const auto near = [](QRgb pixel, const QColor &expected) {
        return std::abs(qRed(pixel) - expected.red()) <= 6 && std::abs(qGreen(pixel) - expected.green()) <= 6
            && std::abs(qBlue(pixel) - expected.blue()) <= 6;
    };
    for (const auto &c : cases) {
        // Each style is chosen through its chip, so the loop tests the path from the click to the
        // drawing and not just the drawing.
        ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(c.style)));
        EXPECT_TRUE(child<QAbstractButton>(BackgroundStyleChip::nameOf(c.style))->isChecked());
        BackgroundLivePreview *shownPreview = preview();
        ASSERT_TRUE(shownPreview);
        // Renders the widget into an image directly, without reading the screen.
        const QImage drawn = shownPreview->grab().toImage();
        // Measured from the frame and not from the widget's height, so the sample stays just
        // inside the drawn area.
        const int bottom = int(shownPreview->frameRect().bottom()) - 2;
        // Column 30 is away from the red square in the middle, so only the background is sampled.
        EXPECT_TRUE(near(drawn.pixel(30, 2), c.top)) << int(c.style);
        EXPECT_TRUE(near(drawn.pixel(30, bottom), c.bottom)) << int(c.style);
        // The same colour across a row: not a diagonal.
        EXPECT_EQ(drawn.pixel(30, 2), drawn.pixel(drawn.width() - 30, 2)) << int(c.style);
        // The cut-out's opaque middle lies over the background.
        EXPECT_TRUE(near(drawn.pixel(drawn.width() / 2, BackgroundLivePreview::previewHeight / 2), Qt::red))
            << int(c.style);
    }
    // Transparent: the checkerboard's white and grey squares side by side.
    ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(BackgroundStyle::transparent)));
    const QImage board = preview()->grab().toImage();
    // The two samples are 16 pixels apart in one row and must fall into neighbouring squares.
    EXPECT_EQ(board.pixel(24, 24), qRgb(255, 255, 255));
    // Asks only that the second square is not white and leaves its exact shade open.
    EXPECT_NE(board.pixel(40, 24), qRgb(255, 255, 255));
}

TEST_F(BackgroundScreen, AnEmptyPhotoShowsTheErrorAndKeepsTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QFile empty(files.filePath(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Closing without a write leaves an existing file of zero bytes, so the failure comes from the
    // content and not from a missing path.
    empty.close();
    // Neither path changes here; the wait inside pick() ends because the error is set.
    ASSERT_NO_FATAL_FAILURE(pick(QStringLiteral("background-replacement-picker"), empty.fileName()));
    ASSERT_TRUE(state().error());
    EXPECT_EQ(state().error()->kind(), ProcessingError::Kind::mediaNotAvailable);
    auto *error = view->findChild<ProcessingErrorView *>();
    ASSERT_TRUE(error);
    // The alert can appear later than the error in the state, so it is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->alert() != nullptr; }, backgroundReplacementScreenTimeoutMs));
    error->alert()->reject();
    // Dismissing the alert must also clear the error in the state, or the screen would remain in
    // its failed condition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().error(); }, backgroundReplacementScreenTimeoutMs));
    // The empty file was never taken as input, so the screen is back where it started.
    EXPECT_FALSE(state().inputPath());
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-picker")));
}

TEST_F(BackgroundScreen, BothIdentifiersOpenTheScreenWithoutACutout)
{
    for (const char *id : {"background-replacement", "image-background-removal"}) {
        // The test owns the widget from here on, and each one is destroyed at the end of its pass
        // through the loop.
        std::unique_ptr<QWidget> screen(ToolDestinationRouter::destination(QLatin1String(id), m_history.get()));
        auto *opened = qobject_cast<BackgroundReplacementView *>(screen.get());
        ASSERT_TRUE(opened) << id;
        EXPECT_FALSE(opened->state().cutoutPath()) << id;
        EXPECT_FALSE(opened->state().resultPath()) << id;
        // Both identifiers report under one name, so the second acts as an alias and not as a tool
        // of its own.
        EXPECT_EQ(screen->property("analyticsToolID").toString(), QStringLiteral("background-replacement")) << id;
    }
    // Every symbol the screen draws comes from the bundled theme.
    for (const char *symbol : {"person.crop.rectangle.fill", "person.crop.rectangle", "circle.dotted", "photo.fill",
             "photo", "square.and.arrow.down"})
        EXPECT_FALSE(SystemSymbols::themeName(QLatin1String(symbol)).isEmpty()) << symbol;
}

TEST_F(BackgroundScreen, ACutoutThatIsNoPictureLeavesOutOnlyThePreview)
{
    // A file with a PNG name and text inside: the path is accepted as a cut-out and only decoding
    // it fails.
    const QString broken = files.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    ASSERT_NO_FATAL_FAILURE(open(broken));
    // White is chosen because the transparent style shows no export button, which is checked
    // below.
    ASSERT_NO_FATAL_FAILURE(click(BackgroundStyleChip::nameOf(BackgroundStyle::white)));
    // The decode has ended and its answer has arrived.
    BackgroundCall::sharedPool().waitForDone();
    // Delivery has to follow the drained pool. The other way round, an answer posted by a job
    // still running would be missed and the preview would be judged too early.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-card")));
    // Only the preview depends on the decoded picture, so it alone is hidden while the chips, the
    // hint and the export button stay.
    EXPECT_FALSE(shown(QStringLiteral("background-replacement-live-preview")));
    EXPECT_TRUE(shown(BackgroundStyleChip::nameOf(BackgroundStyle::photo)));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-hint")));
    EXPECT_TRUE(shown(QStringLiteral("background-replacement-export")));
}
