// The split and merge screen on the offscreen platform with a real history file and real files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/RunCompletion.h"
#include "features/conversion/filesplitter/FileSplitterMergerView.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"
#include "support/TestTexts.h"

namespace {

using Model = FileSplitterMergerModel;
// Upper bound for each wait in milliseconds. A wait ends as soon as its condition holds, so a
// passing test does not spend this time.
constexpr int splitterViewWaitMs = 30'000;

class SplitMergeScreen : public ScreenFixture
{
protected:
    std::unique_ptr<FileSplitterMergerView> view;

    void SetUp() override
    {
        // outputs() lists this whole folder, so entries left by an earlier test would break the
        // checks that expect it to be empty.
        QDir(FileExportService::liveDirectoryPath()).removeRecursively();
        view = std::make_unique<FileSplitterMergerView>(*m_history);
        view->resize(900, 1100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The view was built on *m_history, so it is destroyed here while the base fixture still holds
    // that history.
    void TearDown() override { view.reset(); }

    Model &model() { return view->model(); }

    // Writes size identical bytes under m_folder and replaces a file of the same name. The cast to
    // int keeps sizes below 2 GiB.
    QString file(const QString &name, qint64 size)
    {
        const QString path = m_folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(int(size), 'z'));
        return path;
    }

    // qWaitFor runs the event loop while it polls. A failed ASSERT leaves this helper but not the
    // test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model().isProcessing(); }, splitterViewWaitMs));
    }

    // Hidden entries are listed too, so an unfinished dot folder counts as an output.
    QStringList outputs() const
    {
        return QDir(FileExportService::liveDirectoryPath())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Splits a 3 MiB file into 1 MiB parts.
    void splitThree()
    {
        model().setSplitSource(file(s("big.bin"), 3 * 1'048'576));
        model().setPreset(Model::PresetSize::custom);
        model().setCustomMBText(s("1"));
        model().executeSplit();
        // Checked before waiting, because waitIdle() would pass at once if the run had not
        // started.
        ASSERT_TRUE(model().isProcessing());
        ASSERT_NO_FATAL_FAILURE(waitIdle());
    }
};

} // namespace

TEST(SplitMergeSizes, CustomTextAndEstimate)
{
    // Text that does not read as a whole number gives 20 MiB, and numbers are clamped to 1 to
    // 4096. 9223372036854775808 is one above the qint64 maximum, so it counts as unreadable and
    // gives 20, not 4096.
    const std::vector<std::pair<QString, qint64>> cases = {
        {s(""), 20},
        {s("abc"), 20},
        {s("1.5"), 20},
        {s(" 5"), 20},
        {s("5 "), 20},
        {s("9223372036854775808"), 20},
        {s("0"), 1},
        {s("-3"), 1},
        {s("+7"), 7},
        {s("007"), 7},
        {s("5000"), 4096},
        {s("4096"), 4096},
    };
    for (const auto &[text, mib] : cases)
        EXPECT_EQ(Model::partSizeBytes(Model::PresetSize::custom, text), mib * 1'048'576) << text.toStdString();
    // A fixed preset ignores the custom text: "3" has no effect and the result is 50 * 1'048'576.
    EXPECT_EQ(Model::partSizeBytes(Model::PresetSize::mb50, s("3")), 52'428'800);
    // The count rounds up: exactly 25 MiB is one part and one byte more makes two. An empty file
    // still counts as one part.
    EXPECT_EQ(Model::estimatedParts(26'214'400, 26'214'400), 1);
    EXPECT_EQ(Model::estimatedParts(26'214'401, 26'214'400), 2);
    EXPECT_EQ(Model::estimatedParts(0, 26'214'400), 1);
}

TEST_F(SplitMergeScreen, TheShownSizeAndTheEstimateUseOneUnit)
{
    // shown is the expected size label, and parts the expected count at 25 MiB a part.
    struct Case
    {
        qint64 bytes;
        const char *shown;
        qint64 parts;
    };
    // 26,200,000 bytes is below 25 MB parts of 1,048,576-byte megabytes; 26.2 of them is above.
    const std::vector<Case> cases = {{26'200'000, "25 MB", 1}, {27'472'691, "26.2 MB", 2}, {26'214'400, "25 MB", 1}};
    for (const Case &c : cases) {
        const QString path = m_folder.filePath(QString::number(c.bytes) + s(".bin"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Only the length matters here, so the file is sized without writing any content.
        ASSERT_TRUE(out.resize(c.bytes));
        out.close();
        model().setSplitSource(path);
        model().setPreset(Model::PresetSize::mb25);
        const QString name = QFileInfo(path).fileName();
        // The labels are found by object name and read without running the event loop, so they
        // must be up to date when the model's setters return.
        const QLabel *shown = view->findChild<QLabel *>(s("split-file-size"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromLatin1(c.shown)) << c.bytes;
        EXPECT_EQ(view->findChild<QLabel *>(s("split-estimate"))->text(),
            AppLocalization::plural(s("split.estimate"), c.parts, {qlonglong(c.parts), name}))
            << c.bytes;
    }
}

TEST_F(SplitMergeScreen, ASplitAndAMergeAreRecorded)
{
    ASSERT_NO_FATAL_FAILURE(splitThree());
    // Three parts and the manifest.
    ASSERT_EQ(model().splitResults().size(), 4);
    ASSERT_TRUE(view->resultCard());
    EXPECT_EQ(view->resultCard()->paths(), model().splitResults());
    bool titled = false;
    // The card's title counts the 3 parts and leaves the manifest out, although paths() holds all
    // four files.
    for (const QLabel *label : view->resultCard()->findChildren<QLabel *>())
        titled = titled || label->text() == AppLocalization::plural(s("split.done"), 3);
    EXPECT_TRUE(titled);
    QList<ProcessedItem> items = m_history->items();
    // Each output file gets its own record, and the records of one run share a creation time.
    ASSERT_EQ(items.size(), 4);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, s("file-splitter-merger"));
        EXPECT_EQ(item.createdAt, items.front().createdAt);
    }
    // One signal for the whole run, not one for each file.
    EXPECT_EQ(view->haptics().count(HapticFeedback::Event::success), 1);

    // Changing the size hides the card; the merge records one item.
    model().setCustomMBText(s("2"));
    EXPECT_FALSE(view->resultCard());
    // The paths come from the history, which still has the four records after the card is gone.
    // They include the manifest that the merge needs.
    QStringList parts;
    for (const ProcessedItem &item : m_history->items())
        parts << item.filePath;
    model().setTab(Model::ActionTab::merge);
    model().setMergeSources(parts);
    model().executeMerge();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    ASSERT_TRUE(model().mergedResult());
    // Four records from the split and one from the merge.
    EXPECT_EQ(m_history->items().size(), 5);
    EXPECT_EQ(QFileInfo(*model().mergedResult()).size(), 3 * 1'048'576);
}

TEST_F(SplitMergeScreen, HandOversImporterCancelAndStartingTwice)
{
    const QString a = file(s("a.part001"), 1);
    const QString b = file(s("b.part002"), 1);
    MacFileImportInbox::shared().enqueue({a, b}, s("file-splitter-merger"));
    // The inbox delivers through the event loop, so the sources are awaited. The files land in the
    // merge list while the split tab stays selected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model().mergeSources().size() == 2; }, splitterViewWaitMs));
    EXPECT_EQ(model().tab(), Model::ActionTab::split);

    // The error is set first so that its clearing can be seen. The empty answer plays a dialog
    // closed without a choice.
    model().setError(ProcessingError(ProcessingError::Kind::noInput));
    FileDialogs::queueFilesAnswer({});
    view->chooseSplitFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model().error(); }, splitterViewWaitMs));

    model().setSplitSource(file(s("x.bin"), 3 * 1'048'576));
    model().setPreset(Model::PresetSize::custom);
    model().setCustomMBText(s("1"));
    model().executeSplit();
    // Both calls arrive while the first split is running and must be ignored. A second split would
    // have recorded four more items.
    model().executeSplit();
    model().executeMerge();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    EXPECT_EQ(m_history->items().size(), 4);
}

TEST_F(SplitMergeScreen, CancellingShowsNothingAndLeavesNothing)
{
    model().setSplitSource(file(s("c.bin"), 3 * 1'048'576));
    model().setPreset(Model::PresetSize::custom);
    model().setCustomMBText(s("1"));
    // The hook runs once the service has written its files, so this cancel has to discard a
    // finished result and not just stop the work.
    model().afterServiceReturned = [this] { model().cancel(); };
    model().executeSplit();
    EXPECT_TRUE(view->findChild<ToolWaitHost *>()->isWaiting());
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    EXPECT_FALSE(model().error());
    EXPECT_FALSE(view->errorView());
    EXPECT_TRUE(model().splitResults().isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SplitMergeScreen, ACancelledRunsFolderIsRemovedWithoutFollowingALink)
{
    // The new folder turns into a link to other files before the cancel removes it.
    QTemporaryDir outside;
    const QString kept = outside.filePath(s("kept.txt"));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
    keptFile.close();
    QString swapped;
    // A failed ASSERT only leaves this lambda, and then cancel() is not reached. The split would
    // finish normally and the checks after it would fail or mislead.
    model().afterServiceReturned = [&] {
        const QDir exports(FileExportService::liveDirectoryPath());
        const QStringList made = exports.entryList({s("split-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(made.size(), 1);
        swapped = exports.filePath(made.first());
        // The real folder moves away and a link to outside takes its exact path, so the removal
        // meets a link where it expects its own folder.
        ASSERT_TRUE(QDir().rename(swapped, m_folder.filePath(s("moved"))));
        ASSERT_TRUE(QFile::link(outside.path(), swapped));
        model().cancel();
    };
    ASSERT_NO_FATAL_FAILURE(splitThree());
    // Proves that the hook got as far as the swap. With an empty path the symlink check below
    // would pass without testing anything.
    EXPECT_FALSE(swapped.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo(swapped).isSymLink());
}

TEST_F(SplitMergeScreen, FailuresShowTheAlertAndARefusedRecordLeavesThePartsUnshown)
{
    model().setTab(Model::ActionTab::merge);
    // A single part without a manifest is enough to make the merge fail.
    model().setMergeSources({file(s("only.part001"), 5)});
    model().executeMerge();
    ASSERT_NO_FATAL_FAILURE(waitIdle());
    ASSERT_TRUE(model().error());
    EXPECT_EQ(model().error()->payload(), AppLocalization::string(s("split.manifest.required")));
    ASSERT_TRUE(view->errorView());
    // Cleared so that the error checked after the split can only come from the split.
    model().setError(std::nullopt);

    // From here on the split itself works but its history record cannot be written.
    refuseHistoryWrites(historyPath());
    model().setTab(Model::ActionTab::split);
    ASSERT_NO_FATAL_FAILURE(splitThree());
    ASSERT_TRUE(model().error());
    EXPECT_EQ(model().error()->errorDescription(), RunCompletion::recordFailed().errorDescription());
    EXPECT_TRUE(model().splitResults().isEmpty());
    // Unlike after a cancel, the written parts stay on disk when only the record failed.
    EXPECT_FALSE(outputs().isEmpty());
}
