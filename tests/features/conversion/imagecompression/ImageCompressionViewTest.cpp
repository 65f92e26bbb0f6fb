// The image compression screen on the offscreen platform, with a real history file and
// images made here: hand-over through the import inbox, a run, its records and its results.
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "../ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "features/conversion/imagecompression/ImageComparisonArea.h"
#include "features/conversion/imagecompression/ImageComparisonSlider.h"
#include "features/conversion/imagecompression/ImageCompressionState.h"
#include "features/conversion/imagecompression/ImageCompressionView.h"
#include "platform/image/ImageFormats.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

using namespace ImageTestSupport;

namespace {

constexpr int compressionWaitLimitMs = 120000;

// The limit holds for each call, not for a whole test. A timeout is returned as false, so the
// caller must check the result.
bool waitForCompression(const std::function<bool()> &condition, int timeoutMs = compressionWaitLimitMs)
{
    for (int waited = 0; !condition() && waited < timeoutMs; waited += 20)
        QTest::qWait(20);
    return condition();
}

// The view is given the address of the inbox, so the inbox is declared first: members are
// destroyed in reverse order, and the view goes before it. The history belongs to the base class
// and outlives both.
class CompressionScreen : public ScreenFixture
{
protected:
    MacFileImportInbox inbox;
    std::unique_ptr<ImageCompressionView> view;

    void SetUp() override
    {
        ImageFormats::ensureRegistered();
        view = std::make_unique<ImageCompressionView>(*m_history, nullptr, &inbox);
        // The folder is made before the card is pointed at it, and it lies inside the fixture's
        // own folder, so staged copies stay with the test's files.
        ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("staging"))));
        view->importCard()->setTemporaryRoot(m_folder.filePath(QStringLiteral("staging")));
        // A width of 1000 is above the 850 limit, so tests start in the two-column layout unless
        // they resize the view.
        view->resize(1000, 900);
        view->show();
    }

    // Photos drawn here; the first is stored sideways with an EXIF turn, as cameras do.
    QStringList photos(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            const QString path = m_folder.filePath(QStringLiteral("photo-%1.jpg").arg(i));
            // Each photo gets its own seed, so the files differ in content as well as in name.
            save(photoLike(QSize(320, 240), quint32(i + 1)), path, "jpeg", 95);
            // EXIF orientation 6 asks for a quarter turn clockwise: 320 × 240 stored pixels are
            // shown as 240 × 320.
            if (i == 0)
                addCameraExif(path, 6);
            paths << path;
        }
        return paths;
    }

    // expectedInputs is the total after the import, not the number handed over now: adding one
    // file to two needs 3. The wait also covers isLoading(), so totals are not read halfway
    // through an import. A failed ASSERT leaves only this helper, and the calling test goes on.
    void handOver(const QStringList &paths, qsizetype expectedInputs)
    {
        inbox.enqueue(paths, QStringLiteral("image-compress"));
        ASSERT_TRUE(waitForCompression(
            [&] { return view->state().inputURLs().size() == expectedInputs && !view->state().isLoading(); }));
    }

    // Ask for the button again after each change instead of keeping the pointer, since the view
    // may have put another in its place. The result is null if none is in use.
    PrimaryToolActionButton *runButton() const
    {
        // A replaced button lingers hidden until it is deleted.
        for (auto *button : view->findChildren<PrimaryToolActionButton *>(QStringLiteral("image-compress-run"))) {
            if (!button->isHidden())
                return button;
        }
        return nullptr;
    }

    // Clicks the real button, then follows the run to its end. Processing and the wait display
    // must both be on as soon as the click returns, before any events are run, and the display
    // must be off once processing reads false.
    void runAndWait()
    {
        PrimaryToolActionButton *button = runButton();
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->isActionDisabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(view->state().isProcessing());
        EXPECT_TRUE(view->waitHost()->isWaiting());
        ASSERT_TRUE(waitForCompression([&] { return !view->state().isProcessing(); }));
        EXPECT_FALSE(view->waitHost()->isWaiting());
    }

    // A missing label and a hidden one both give an empty string, so comparing with the expected
    // text also checks that the label has not been hidden.
    QString labelText(const QString &name) const
    {
        auto *label = view->findChild<QLabel *>(name);
        return label && !label->isHidden() ? label->text() : QString();
    }
};

} // namespace

TEST_F(CompressionScreen, ARunRecordsEveryOutputAndShowsTheResults)
{
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("image-compression-workspace"))->isVisible())
        << "nothing but the hero and the card before an import";
    const QStringList inputs = photos(3);
    handOver(inputs, 3);
    EXPECT_EQ(labelText(QStringLiteral("image-compression-selected-title")),
        AppLocalization::format(QStringLiteral("待压缩图片 (%lld 张)"), {qint64(3)}));
    EXPECT_EQ(runButton()->titleText(), AppLocalization::format(QStringLiteral("一键批量压缩 (%lld 张)"), {qint64(3)}));

    // Compares the count before and after instead of expecting zero, so activities registered
    // elsewhere do not matter; the run must take its own entry out again.
    const int registered = DesktopActivityRegistry::shared().count();
    runAndWait();
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), registered);
    EXPECT_FALSE(view->state().error().has_value());

    const ImageCompressionState &state = view->state();
    ASSERT_EQ(state.resultURLs().size(), 3);
    // Results are matched to their inputs by index, and the picker and the comparison further down
    // rely on this order.
    EXPECT_EQ(state.resultInputURLs(), state.inputURLs());
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 3);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, QStringLiteral("image-compress"));
        // Looks each path up in the whole list, so the test does not depend on the order in which
        // the history returns its items.
        EXPECT_TRUE(state.resultURLs().contains(item.filePath));
        EXPECT_TRUE(QFileInfo(item.filePath).isFile());
        EXPECT_EQ(item.createdAt, items.first().createdAt) << "one time for the whole run";
    }

    // Sizes, savings and the shared card.
    qint64 inputBytes = 0;
    qint64 outputBytes = 0;
    for (int i = 0; i < 3; ++i) {
        // The expected totals are added up from the files on disk, independently of the figures
        // the state keeps.
        inputBytes += QFileInfo(state.resultInputURLs()[i]).size();
        outputBytes += QFileInfo(state.resultURLs()[i]).size();
    }
    EXPECT_EQ(state.resultInputBytes(), inputBytes);
    EXPECT_EQ(state.totalOutputBytes(), outputBytes);
    // Uses the state's own rounding, so the label check below is about the wording and the number
    // passed to it, not the arithmetic.
    const qint64 percent = ImageCompressionState::savingsPercent(inputBytes, outputBytes);
    ASSERT_GE(percent, 1) << "photos saved at 95 come out smaller at the standard level";
    EXPECT_EQ(labelText(QStringLiteral("compression-savings")),
        AppLocalization::format(QStringLiteral("体积减小 %lld%%"), {percent}));
    auto *card = view->findChild<ProcessingResultCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->paths(), state.resultURLs());

    // One entry per pair; choosing one moves the comparison and keeps the divider.
    auto *picker = view->findChild<QComboBox *>(QStringLiteral("compression-pair-picker"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 3);
    // Entries are numbered from one, so index 2 reads as picture 3.
    EXPECT_EQ(picker->itemText(2), AppLocalization::format(QStringLiteral("第 %lld 张"), {qint64(3)}));
    ImageComparisonSlider *slider = view->comparisonSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->originalURL(), state.resultInputURLs()[0]);
    EXPECT_EQ(slider->compressedURL(), state.resultURLs()[0]);

    // The sideways photo: both cards give the upright size, the same way round.
    ASSERT_TRUE(slider->summary().has_value());
    // Both sizes must have the turn applied. If only the result were turned, the input would read
    // 320 × 240 and the two cards would disagree about the same photo.
    EXPECT_EQ(slider->summary()->inputPixelSize, QSizeF(240, 320));
    EXPECT_EQ(slider->summary()->resultPixelSize, QSizeF(240, 320));
    ASSERT_TRUE(waitForCompression([&] { return slider->comparisonArea()->hasImages(); }));

    // Changing the index from code sends the combo box's signal at once, so the state and the
    // slider can be checked without waiting. The slider must be the same object with a new pair,
    // which is how the divider keeps its place.
    picker->setCurrentIndex(1);
    EXPECT_EQ(state.comparisonIndex(), 1);
    EXPECT_EQ(view->comparisonSlider(), slider);
    EXPECT_EQ(slider->compressedURL(), state.resultURLs()[1]);
}

TEST_F(CompressionScreen, SettingsClearTheResultsAndKeepTheInputs)
{
    handOver(photos(2), 2);
    runAndWait();
    ASSERT_EQ(view->state().resultURLs().size(), 2);
    // Noted before the mode changes, to show below that the imported images are not touched.
    const qint64 inputBytes = view->state().totalInputBytes();

    // Switching to a target size clears the results, not the inputs.
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("compression-mode-target")), Qt::LeftButton);
    EXPECT_EQ(view->state().mode(), CompressionMode::targetSize);
    EXPECT_TRUE(view->state().resultURLs().isEmpty());
    EXPECT_EQ(view->state().totalInputBytes(), inputBytes);
    EXPECT_EQ(view->state().inputURLs().size(), 2);

    runAndWait();
    ASSERT_EQ(view->state().resultURLs().size(), 2);
    // The starting target is 500 KB, which is 500'000 bytes, and it limits each image on its own,
    // not the batch as a whole.
    for (const QString &output : view->state().resultURLs())
        EXPECT_LE(QFileInfo(output).size(), 500'000);
    // Choosing the current value again must not count as a change, or a stray click would throw
    // finished results away.
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("compression-chip-500kb")), Qt::LeftButton);
    EXPECT_EQ(view->state().resultURLs().size(), 2) << "the chip already chosen changes nothing";
    // This chip changes the text and the unit together, from 500 KB to 1 MB, and such a real
    // change does clear the results.
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("compression-chip-1mb")), Qt::LeftButton);
    EXPECT_EQ(view->state().targetKBText(), QStringLiteral("1"));
    EXPECT_EQ(view->state().targetUnit(), CompressionTargetUnit::megabytes);
    EXPECT_TRUE(view->state().resultURLs().isEmpty());
    // The slider goes with the results, so a pointer taken from comparisonSlider() must not be
    // kept across a change of settings.
    EXPECT_EQ(view->comparisonSlider(), nullptr);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("image-compression-results"))->isVisible());

    // An empty target: warning shown, run refused; preset mode runs again.
    auto *text = view->findChild<QLineEdit *>(QStringLiteral("compression-target-text"));
    ASSERT_NE(text, nullptr);
    // Clears the field with a key press, as a user would, so the field's edit signals are sent.
    text->selectAll();
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("compression-target-warning"))->isVisible());
    EXPECT_TRUE(runButton()->isActionDisabled());
    // The field stays empty. The warning and the disabled button depend on the mode as well as the
    // text, so leaving target mode lifts both.
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("compression-mode-preset")), Qt::LeftButton);
    EXPECT_FALSE(runButton()->isActionDisabled());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("compression-target-warning"))->isVisible());
}

TEST_F(CompressionScreen, AFailedHistorySaveSaysNothingWhileTheOutputsStayOnShow)
{
    handOver(photos(1), 1);
    EXPECT_EQ(runButton()->titleText(), AppLocalization::string(QStringLiteral("开始压缩")));
    // Set up before the run, so compression itself can succeed and only the saving of its records
    // fails.
    refuseHistoryWrites(historyPath());
    runAndWait();
    ASSERT_EQ(view->state().resultURLs().size(), 1);
    EXPECT_TRUE(QFileInfo(view->state().resultURLs()[0]).isFile());
    // Records that could not be saved must not remain in the list in memory either.
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_FALSE(view->state().error().has_value());
}

TEST_F(CompressionScreen, AHandOverAppendsAndTheLayoutSplitsAbove850)
{
    handOver(photos(2), 2);
    const qint64 firstBytes = view->state().totalInputBytes();
    // This file is already among the two inputs. It is added again as a third, so duplicates are
    // kept and their bytes count twice.
    handOver({m_folder.filePath(QStringLiteral("photo-1.jpg"))}, 3);
    EXPECT_GT(view->state().totalInputBytes(), firstBytes);
    EXPECT_EQ(view->state().totalInputBytes(), view->state().importedBytes());

    struct Case
    {
        int width;
        bool twoColumns;
    };
    // The limit is strict: 850 still gives one column and 851 gives two. The last case goes from
    // 1200 down to 600, so the way back to one column is covered as well.
    for (const Case c : {Case {850, false}, Case {851, true}, Case {1200, true}, Case {600, false}}) {
        SCOPED_TRACE(c.width);
        view->resize(c.width, 900);
        EXPECT_EQ(view->isTwoColumnLayout(), c.twoColumns);
        QWidget *controls = view->findChild<QWidget *>(QStringLiteral("image-compression-controls"));
        ASSERT_NE(controls, nullptr);
        // The choice of layout is checked right after the resize, but the widths settle only when
        // the layout has run, hence the wait. In two columns the controls have a fixed width; in
        // one they stretch beyond it.
        EXPECT_TRUE(waitForCompression([&] {
            return c.twoColumns ? controls->width() == ImageCompressionView::controlsWidth
                                : controls->width() > ImageCompressionView::controlsWidth;
        })) << controls->width();
    }
}
