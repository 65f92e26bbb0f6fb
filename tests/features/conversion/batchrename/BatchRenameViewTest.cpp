// The batch rename screen over a real history file, real files and the real engine.
#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

#include "platform/threading/BackgroundCall.h"
#include "BatchRenameTestFiles.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/batchrename/BatchRenameScreenRules.h"
#include "features/conversion/batchrename/BatchRenameView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "support/ScreenFixture.h"

namespace {

// Clicks and types in a shown BatchRenameView, then compares its widgets, found by object name,
// with the state behind it and with the files on disk. Tests either use the widgets or call the
// state directly, and wait for the preview or the run before reading what it produced. Where the
// moment during a run matters, a service hook holds the worker thread so that the main thread can
// look at the screen. The fixture keeps the view alive until background work has ended, except in
// the test that destroys it on purpose.
constexpr int renameViewTimeoutMs = 60000;

class BatchRenameScreen : public ScreenFixture
{
protected:
    QTemporaryDir dir;
    QString exportFolder;
    // Null once a test has destroyed the screen itself, so TearDown checks it before use.
    std::unique_ptr<BatchRenameView> view;

    void SetUp() override
    {
        // Set before the view is built, because tests compare English texts such as "Numbered" and
        // the default prefix "File".
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        exportFolder = FileExportService::liveDirectoryPath();
        QDir(exportFolder).removeRecursively();
        view = std::make_unique<BatchRenameView>(*m_history);
        view->resize(800, 1400);
        view->show();
    }
    void TearDown() override
    {
        if (view) {
            // A test may end with an error alert still open, so it is rejected before the wait and
            // before the view goes. The error view or its alert may also be missing, hence both
            // checks.
            if (auto *errorView = view->findChild<ProcessingErrorView *>(); errorView && errorView->alert())
                errorView->alert()->reject();
        }
        // Runs the event loop until background work has ended, while the view still exists to
        // receive its results.
        ASSERT_TRUE(QTest::qWaitFor([] { return DesktopActivityRegistry::shared().isEmpty(); }, renameViewTimeoutMs));
        view.reset();
        QDir(exportFolder).removeRecursively();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    QStringList writeAll(const QStringList &names) { return writeBatchRenameFiles(dir, names); }
    QStringList listing() const { return batchRenameListing(dir); }
    void waitPreview()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isPreviewing(); }, renameViewTimeoutMs));
    }
    // Waits for the run first and the preview second, so a preview started by the end of the run
    // is waited for as well.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->state().isProcessing(); }, renameViewTimeoutMs));
        waitPreview();
    }
    // The lookup matches both type and name and gives null if either differs. Callers that use the
    // result directly rely on the widget being there.
    template <typename T> T *named(const QString &name) const { return view->findChild<T *>(name); }
    // Counts the rows that would show if the view is shown, so rows that are hidden and rows that
    // do not exist count the same.
    int visibleFileRows() const
    {
        int shown = 0;
        for (QWidget *row : view->findChildren<QWidget *>(QStringLiteral("batch-rename-file-row")))
            shown += row->isVisibleTo(view.get()) ? 1 : 0;
        return shown;
    }
    // A widget that does not exist counts as not shown. A false result therefore does not prove
    // that the name is right; a true one does.
    bool shows(const QString &name) const
    {
        auto *widget = named<QWidget>(name);
        return widget && widget->isVisibleTo(view.get());
    }
    // The copy is changed and set in one call, so one lambda causes one settings change, even when
    // it sets several fields.
    void configure(const std::function<void(BatchRenameConfiguration &)> &change)
    {
        BatchRenameConfiguration config = view->state().config();
        change(config);
        view->state().setConfig(config);
    }
};

TEST_F(BatchRenameScreen, CollapsedListShowsFourRowsAndCountsTheRest)
{
    // One input and what the list must show for it: the number of visible rows and the number of
    // files left out of them.
    struct Case
    {
        int files;
        bool expanded;
        int rows;
        int remaining;
    };
    // Four files just fit, so nothing remains. Five files collapsed give 4 rows and 1 remaining;
    // expanded, they give 5 rows and 0 remaining.
    for (const Case &entry : {Case {4, false, 4, 0}, Case {5, false, 4, 1}, Case {5, true, 5, 0}}) {
        SCOPED_TRACE(entry.files);
        QStringList names;
        for (int i = 0; i < entry.files; ++i)
            names.append(QStringLiteral("f%1.txt").arg(i));
        // Later cases write the same names again, which replaces the contents and adds no second
        // file.
        view->state().setFiles(writeAll(names));
        view->state().setFileListExpanded(entry.expanded);
        // Gives posted events a chance to run before the rows are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(visibleFileRows(), entry.rows);
        EXPECT_EQ(shows(QStringLiteral("batch-rename-remaining")), entry.remaining > 0);
        if (entry.remaining > 0) {
            EXPECT_EQ(named<QLabel>(QStringLiteral("batch-rename-remaining"))->text(),
                AppLocalization::plural(QStringLiteral("batch-rename.remaining-count.format"), entry.remaining));
        }
        // Checked in the four-file case too, where nothing is left to expand, because the text
        // follows the expanded flag and not the file count.
        EXPECT_EQ(named<QPushButton>(QStringLiteral("batch-rename-expand"))->text(),
            AppLocalization::string(entry.expanded ? QStringLiteral("batch-rename.files.collapse")
                                                   : QStringLiteral("batch-rename.files.show-all")));
        waitPreview();
        EXPECT_EQ(view->state().namePreview().size(), entry.files) << "the preview has no row limit";
    }
    view->state().clearAll();
    EXPECT_TRUE(shows(QStringLiteral("batch-rename-hint")));
    EXPECT_FALSE(shows(QStringLiteral("batch-rename-files")));
}

TEST_F(BatchRenameScreen, SortsByNameWithNumbersByValue)
{
    const QStringList paths
        = writeAll({QStringLiteral("IMG_10.jpg"), QStringLiteral("img_2.jpg"), QStringLiteral("IMG_1.jpg")});
    view->state().setFiles(paths);
    named<QPushButton>(QStringLiteral("batch-rename-sort-ascending"))->click();
    // Ascending order is IMG_1, img_2, IMG_10, which is input positions 2, 1, 0. Comparing
    // character by character would put IMG_10 before img_2, and a case-sensitive order would put
    // img_2 last. The check follows the click directly, so sorting must be done when the click
    // returns.
    EXPECT_EQ(view->state().urls(), (QStringList {paths.at(2), paths.at(1), paths.at(0)}));
    named<QPushButton>(QStringLiteral("batch-rename-sort-descending"))->click();
    EXPECT_EQ(view->state().urls(), (QStringList {paths.at(0), paths.at(1), paths.at(2)}));
}

TEST_F(BatchRenameScreen, StartNumberTextBecomesTheStartNumber)
{
    view->state().setFiles(writeAll({QStringLiteral("a.txt")}));
    const QString noInput = ProcessingError(ProcessingError::Kind::noInput).errorDescription();
    // Leading zeros and a sign are accepted. Text that is not a whole number in plain digits gives
    // 0: empty text, a lone sign, a leading space, a trailing letter, a full-width digit. The last
    // case has twenty digits, more than qint64 can hold, and gives 0 too.
    const QList<std::pair<QString, qint64>> cases {
        {QStringLiteral("007"), 7},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("-3"), -3},
        {QString(), 0},
        {QStringLiteral("+"), 0},
        {QStringLiteral(" 5"), 0},
        {QStringLiteral("5a"), 0},
        {QStringLiteral("５"), 0},
        {QStringLiteral("99999999999999999999"), 0},
    };
    auto *field = named<QLineEdit>(QStringLiteral("batch-rename-start"));
    auto *run = named<PrimaryToolActionButton>(QStringLiteral("batch-rename-run"));
    auto *errorLine = named<InlineErrorCard>(QStringLiteral("batch-rename-preview-error"));
    for (const auto &[text, number] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(BatchRenameScreenRules::startNumber(text), number);
        // setText sends textChanged but not textEdited, so the number must follow changes made by
        // code as well as typing.
        field->setText(text);
        EXPECT_EQ(view->state().config().startAt, number);
        // The text is kept as typed: "007" gives the number 7 but stays "007" in the state.
        EXPECT_EQ(view->state().startAtString(), text);
        waitPreview();
        const std::optional<ProcessingError> &previewError = view->state().previewError();
        // Numbers below 1 are refused whether the text was unreadable (0) or a valid negative
        // (-3). They give the same error as missing input, and the two checks after this one
        // expect it on the error card and expect the run button to be disabled.
        EXPECT_EQ(previewError ? previewError->errorDescription() : QString(), number < 1 ? noInput : QString());
        EXPECT_EQ(errorLine->isHidden(), number >= 1);
        EXPECT_EQ(errorLine->textLabel()->text(), number < 1 ? noInput : QString());
        EXPECT_EQ(run->isActionDisabled(), number < 1);
    }
}

TEST_F(BatchRenameScreen, SwitchingModesKeepsTypedValuesAndTheSwitchShowsTheWarning)
{
    view->state().setFiles(writeAll({QStringLiteral("a.txt")}));
    // The modes read in the interface language, on the screen and to assistive tools.
    const QStringList modes {QStringLiteral("Numbered"), QStringLiteral("Keep Name"), QStringLiteral("Find & Replace")};
    for (int i = 0; i < modes.size(); ++i) {
        auto *segment = named<QAbstractButton>(QStringLiteral("batch-rename-mode-%1").arg(i));
        EXPECT_EQ(segment->accessibleName(), modes.at(i));
        // "&" shows as itself, not as a mnemonic mark.
        EXPECT_EQ(segment->text(), QString(modes.at(i)).replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("batch-rename-prefix"))->text(), QStringLiteral("File"));
    named<QAbstractButton>(QStringLiteral("batch-rename-mode-1"))->click();
    auto *prefix = named<QLineEdit>(QStringLiteral("batch-rename-prefix-text"));
    ASSERT_TRUE(prefix->isVisibleTo(view.get()));
    prefix->setText(QStringLiteral("2026_"));
    // The same field pointer is used after switching away and back, so the field must be hidden
    // and not rebuilt, or the pointer would dangle.
    named<QAbstractButton>(QStringLiteral("batch-rename-mode-0"))->click();
    EXPECT_EQ(view->state().config().mode, BatchRenameMode::sequence);
    EXPECT_FALSE(prefix->isVisibleTo(view.get()));
    named<QAbstractButton>(QStringLiteral("batch-rename-mode-1"))->click();
    EXPECT_EQ(prefix->text(), QStringLiteral("2026_"));
    EXPECT_EQ(view->state().config().prefixText, QStringLiteral("2026_"));
    waitPreview();
    // This mode keeps the name and puts the typed text before it: "a.txt" becomes "2026_a.txt".
    EXPECT_EQ(view->state().namePreview(), QStringList {QStringLiteral("2026_a.txt")});

    EXPECT_FALSE(shows(QStringLiteral("batch-rename-in-place-warning")));
    // A click toggles the box, so this one turns renaming in place on and the next turns it off
    // again.
    named<QCheckBox>(QStringLiteral("batch-rename-in-place"))->click();
    EXPECT_TRUE(view->state().config().inPlace);
    EXPECT_TRUE(shows(QStringLiteral("batch-rename-in-place-warning")));
    named<QCheckBox>(QStringLiteral("batch-rename-in-place"))->click();
    EXPECT_FALSE(shows(QStringLiteral("batch-rename-in-place-warning")));
}

TEST_F(BatchRenameScreen, OnlyTheNewestPreviewLands)
{
    // Thirty "a" followed by "b" make the pattern below slow: the "b" keeps "$" from matching
    // after the run of "a", so a backtracking engine tries a huge number of ways to split that run
    // between the nested repeats.
    view->state().setFiles(writeAll({QString(30, QLatin1Char('a')) + QStringLiteral("b.txt")}));
    waitPreview();
    // The first settings run into the regular-expression budget and fail after 0.1 s;
    // the newer ones finish first, and the old failure must not replace them.
    configure([](BatchRenameConfiguration &c) {
        c.mode = BatchRenameMode::findReplace;
        c.useRegex = true;
        c.findText = QStringLiteral("(a+)+$");
    });
    // Set without waiting, so that this preview starts while the slow one may still be running.
    configure([](BatchRenameConfiguration &c) {
        c.useRegex = false;
        c.findText = QStringLiteral("b");
        c.replaceText = QStringLiteral("c");
    });
    EXPECT_TRUE(view->state().namePreview().isEmpty()) << "no names while the new preview runs";
    EXPECT_TRUE(named<PrimaryToolActionButton>(QStringLiteral("batch-rename-run"))->isActionDisabled());
    waitPreview();
    // The first preview's job has ended and its outcome has come back.
    BackgroundCall::sharedPool().waitForDone();
    // The old job may have queued its outcome for this thread. Handling it here gives a late
    // failure the chance to replace the new names; without this step the checks below could pass
    // too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->state().previewError().has_value());
    EXPECT_EQ(view->state().namePreview(), QStringList {QString(30, QLatin1Char('a')) + QStringLiteral("c.txt")});
}

TEST_F(BatchRenameScreen, CopyRunRecordsEveryOutputAtOneTimeAndInPlaceRunNone)
{
    const QStringList paths = writeAll({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
    view->state().setFiles(paths);
    waitPreview();
    view->state().rename();
    waitIdle();
    ASSERT_EQ(view->state().results().size(), 3);
    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 3);
    for (const ProcessedItem &item : items) {
        EXPECT_EQ(item.toolID, QStringLiteral("batch-rename"));
        // Comparing with the first item shows that the time is taken once for the run and not once
        // per file.
        EXPECT_EQ(item.createdAt, items.first().createdAt);
    }
    EXPECT_TRUE(view->state().undoRenamed().isEmpty());
    EXPECT_EQ(listing(), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));

    named<QCheckBox>(QStringLiteral("batch-rename-in-place"))->click();
    waitPreview();
    view->state().rename();
    waitIdle();
    // Still the three entries of the copy run, so the rename in place added none.
    EXPECT_EQ(m_history->items().size(), 3);
    EXPECT_EQ(view->state().urls(), view->state().undoRenamed());
    EXPECT_EQ(view->state().results(), view->state().urls());
    EXPECT_TRUE(shows(QStringLiteral("batch-rename-undo")));
    // Taken from the date in the settings and not from the clock, so the expected names match the
    // run even around midnight. Files are numbered in list order from 1 with four digits: a.txt
    // gets 0001 and c.txt gets 0003.
    const QString date = BatchRenameService::dateText(view->state().config().date);
    // The default prefix reads in the interface language.
    EXPECT_EQ(listing(),
        (QStringList {QStringLiteral("File-%1-0001.txt").arg(date), QStringLiteral("File-%1-0002.txt").arg(date),
            QStringLiteral("File-%1-0003.txt").arg(date)}));
    EXPECT_FALSE(shows(QStringLiteral("batch-rename-undone")));
    named<QAbstractButton>(QStringLiteral("batch-rename-undo"))->click();
    waitIdle();
    EXPECT_EQ(view->state().urls(), paths);
    EXPECT_FALSE(shows(QStringLiteral("batch-rename-undo")));
    // A successful undo says so, until the next run.
    EXPECT_TRUE(shows(QStringLiteral("batch-rename-undone")));
    EXPECT_EQ(named<QLabel>(QStringLiteral("batch-rename-undone"))->text(),
        AppLocalization::plural(QStringLiteral("batch-rename.undone.format"), 3));
    EXPECT_EQ(listing(), (QStringList {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    view->state().rename();
    // Checked before waiting, so the undo message must go as soon as the new run starts and not
    // when it ends.
    EXPECT_FALSE(shows(QStringLiteral("batch-rename-undone")));
    waitIdle();
}

TEST_F(BatchRenameScreen, CountsOnlyTheNamesThatChangedAndKeepsInPlaceFilesOutOfProcessedFiles)
{
    // Find and replace changes two names of five; the others keep theirs.
    const QStringList paths = writeAll({QStringLiteral("IMG_1.pdf"), QStringLiteral("IMG_2.pdf"),
        QStringLiteral("notes.pdf"), QStringLiteral("plan.pdf"), QStringLiteral("list.pdf")});
    view->state().setFiles(paths);
    configure([](BatchRenameConfiguration &config) {
        config.mode = BatchRenameMode::findReplace;
        config.findText = QStringLiteral("IMG_");
        config.replaceText = QStringLiteral("Trip_");
    });
    waitPreview();
    // The order matters. The copy run leaves the five originals as they are, so the run in place
    // finds "IMG_" in the same two names. The other way round, the second run would start from
    // "Trip_" names and change none.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        configure([&](BatchRenameConfiguration &config) { config.inPlace = inPlace; });
        waitPreview();
        view->state().rename();
        waitIdle();
        // Results hold all five files, including the three whose names stay the same, while
        // renamedCount and the title count two.
        ASSERT_EQ(view->state().results().size(), 5);
        EXPECT_EQ(view->state().renamedCount(), 2);
        // Looked up again in each round, since the second run may show its result in other
        // widgets.
        auto *result = named<QWidget>(QStringLiteral("batch-rename-result"));
        ASSERT_NE(result, nullptr);
        auto *title = result->findChild<QLabel *>(QStringLiteral("result-title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), AppLocalization::plural(QStringLiteral("batch-rename.result-count.format"), 2));
        // Copies go to Processed Files; files renamed in place stay in their own folder.
        EXPECT_EQ(result->findChild<QLabel *>(QStringLiteral("result-storage-hint")) != nullptr, !inPlace);
    }
    named<QAbstractButton>(QStringLiteral("batch-rename-undo"))->click();
    waitIdle();
    // The last run was the one in place, so there is something to undo. The message counts the two
    // names that changed back, not the five files.
    EXPECT_EQ(named<QLabel>(QStringLiteral("batch-rename-undone"))->text(),
        AppLocalization::plural(QStringLiteral("batch-rename.undone.format"), 2));
}

TEST_F(BatchRenameScreen, UndoOfChangedFilesKeepsTheButtonAndShowsWhy)
{
    view->state().setFiles(writeAll({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    named<QCheckBox>(QStringLiteral("batch-rename-in-place"))->click();
    waitPreview();
    view->state().rename();
    waitIdle();
    // The list already holds the new paths, so this opens the second file under its new name.
    // Appending makes the file longer, so the change does not depend on the file time alone.
    QFile edited(view->state().urls().at(1));
    ASSERT_TRUE(edited.open(QIODevice::Append));
    edited.write("changed");
    // Closing writes the buffered bytes out, so the undo finds the changed file on disk.
    edited.close();
    view->state().undoRename();
    waitIdle();
    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(
        view->error()->errorDescription(), AppLocalization::string(QStringLiteral("batch-rename.error.undo-changed")));
    EXPECT_TRUE(shows(QStringLiteral("batch-rename-undo")));
    // The undo list still matches the input list, so the refused undo left both on the new names
    // and can be tried again.
    EXPECT_EQ(view->state().undoRenamed(), view->state().urls());
}

// Space on the run button renames, and the focus stays with the run: on cancel while it
// works, then back on the run button.
TEST_F(BatchRenameScreen, TheFocusStaysWithTheRunThroughARename)
{
    view->state().setFiles(writeAll({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    waitPreview();
    view->activateWindow();
    // A widget gets the application's keyboard focus only in an active window, so the focus checks
    // below would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Starts with no permits, so the hook stops the worker at the first file until the test
    // releases it.
    QSemaphore gate;
    // Set on the worker thread and read on the main thread, so it has to be atomic.
    std::atomic_bool waiting = false;
    BatchRenameService::Hooks hooks;
    hooks.beforeFileStep = [&](const QString &, const QString &) {
        waiting = true;
        gate.acquire();
    };
    view->state().setServiceHooks(hooks);
    auto *run = named<PrimaryToolActionButton>(QStringLiteral("batch-rename-run"));
    run->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), run);
    QTest::keyClick(run, Qt::Key_Space);
    // The main thread keeps handling events while the worker is held, which lets the screen move
    // the focus to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(waiting); }, renameViewTimeoutMs));
    EXPECT_EQ(QApplication::focusWidget(), named<QWidget>(QStringLiteral("batch-rename-cancel")));
    // Two files mean two hook calls and so two permits. With one, the second file would wait
    // forever and waitIdle would time out.
    gate.release(2);
    waitIdle();
    EXPECT_EQ(view->state().results().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), run);
}

TEST_F(BatchRenameScreen, TheCancelButtonShowsOnlyDuringARename)
{
    view->state().setFiles(writeAll({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    named<QCheckBox>(QStringLiteral("batch-rename-in-place"))->click();
    waitPreview();
    // A flag fits better than counted permits here: once set, it lets every later step of the
    // round through, however many there are.
    std::atomic_bool release = false;
    std::atomic_bool waiting = false;
    BatchRenameService::Hooks hooks;
    hooks.beforeFileStep = [&](const QString &, const QString &) {
        waiting = true;
        while (!release)
            QThread::msleep(5);
    };
    view->state().setServiceHooks(hooks);
    // The rename has to come first, because the undo works on the files it renamed.
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo);
        // Both flags are reset before the work starts. An old "release" would let the worker run
        // through, and an old "waiting" would end the wait below before this round has reached a
        // file.
        release = false;
        waiting = false;
        undo ? view->state().undoRename() : view->state().rename();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(waiting); }, renameViewTimeoutMs));
        EXPECT_TRUE(shows(QStringLiteral("batch-rename-progress")));
        // A rename can be cancelled and an undo cannot, so this is the one check in the round
        // whose answer depends on the direction.
        EXPECT_EQ(shows(QStringLiteral("batch-rename-cancel")), !undo);
        EXPECT_EQ(named<PrimaryToolActionButton>(QStringLiteral("batch-rename-run"))->titleText(),
            AppLocalization::string(QStringLiteral("batch-rename.generating")));
        // Settings are locked while the files move, but the preview stays on screen.
        EXPECT_FALSE(named<QWidget>(QStringLiteral("batch-rename-settings"))->isEnabled());
        EXPECT_TRUE(shows(QStringLiteral("batch-rename-preview")));
        release = true;
        waitIdle();
        EXPECT_FALSE(shows(QStringLiteral("batch-rename-progress")));
    }
}

TEST_F(BatchRenameScreen, LeavingMidRunRestoresEveryName)
{
    const QStringList names {
        QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    view->state().setFiles(writeAll(names));
    named<QCheckBox>(QStringLiteral("batch-rename-in-place"))->click();
    waitPreview();
    int moves = 0;
    BatchRenameService::Hooks hooks;
    // The view is destroyed on the main thread while the worker waits, so the third move goes on
    // after the screen is gone. The call is made on qApp, which outlives the view. "a", "b" and
    // "c" then move back, giving 3 + 3 = 6 calls, and "d" and "e" are not reached.
    hooks.beforeFileStep = [&](const QString &, const QString &) {
        // The screen goes away while the third file moves.
        if (++moves == 3)
            QMetaObject::invokeMethod(
                qApp, [&] { view.reset(); }, Qt::BlockingQueuedConnection);
    };
    view->state().setServiceHooks(hooks);
    view->state().rename();
    // waitIdle reads the view, which is gone by then, so this waits on the registry instead. The
    // hook refers to local variables, so the test must not return before the moves back have
    // ended.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !view && DesktopActivityRegistry::shared().isEmpty(); }, renameViewTimeoutMs));
    EXPECT_EQ(moves, 6) << "three moves and three moves back";
    // The names were written in sorted order, so they can be compared with the sorted listing
    // directly.
    EXPECT_EQ(listing(), names);
}

} // namespace
