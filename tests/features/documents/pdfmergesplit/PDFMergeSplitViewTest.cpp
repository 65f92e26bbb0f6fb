// The merge-and-split screen on the offscreen platform, with real PDFs, the real engine, a real
// history file and real archives.
#include <QAccessible>
#include <QApplication>
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/MacFileImportInbox.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitView.h"
#include "shared/pdf/PDFSplitPagePreviewModal.h"
#include "features/documents/pdfmergesplit/PDFSplitPageStrip.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "support/ShownErrorAlert.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;
using Mode = PDFMergeSplitModel::Mode;

namespace {

// Drives the screen the way a user would: widgets are found by object name and clicked, and the
// outcome is read from both the widgets and the model behind them. Each test gets a new view over
// the fixture's history, with an output folder inside the temporary folder. Input normally enters
// through pick(), which answers the file dialog in advance, and work starts through runAndWait();
// both block on a model signal, because importing and processing finish later through the event
// loop. Those signals also arrive after failures, so a test has to check the error or the results
// itself.
class PDFMergeSplitViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        m_view = std::make_unique<PDFMergeSplitView>(
            *m_history, nullptr, &m_inbox, m_folder.filePath(QStringLiteral("out")));
        m_view->resize(820, 1400);
        m_view->show();
        // The window has to be really shown: isVisible() is false for every child of a hidden
        // window, and click() and many expectations depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Destroys the view while the inbox and the history it was given still exist, then delivers
    // pending deleteLater() calls, since no event loop runs between tests to do it.
    void TearDown() override
    {
        m_view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PDFMergeSplitModel &model() { return m_view->model(); }

    // Writes a fresh document into the test's folder and returns its path. Reusing a name
    // overwrites the earlier file.
    QString pdf(const QString &name, int pages)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, markedPagesPdf(pages));
        return path;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing
    // widget is therefore reported by name but still returned as null, and a caller that goes on
    // to use it must check first. For names that repeat on every row this gives just one match, so
    // such tests search by row or use findChildren().
    template <typename T = QWidget> T *named(const QString &name) const
    {
        auto *widget = m_view->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // The checks stop a click on a hidden or disabled button from passing as a silent no-op. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    void click(const QString &name)
    {
        auto *button = named<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks `paths` in the file dialog the import button opens, and waits for the copies.
    void pick(const QStringList &paths)
    {
        // wait() counts only signals that arrive after it starts, so this relies on the import
        // finishing after the click has returned, even when the import fails.
        QSignalSpy done(&model(), &PDFMergeSplitModel::imported);
        // The answer must be queued before the click, because the click is what opens the dialog.
        FileDialogs::queueFilesAnswer(paths);
        click(QStringLiteral("pdf-merge-select"));
        ASSERT_TRUE(done.wait(60000));
    }

    // Switches the mode before picking, so that the file goes to the split side. It can be called
    // repeatedly in one test: a new pick replaces the document, which the page count confirms.
    void splitOf(int pages)
    {
        click(QStringLiteral("pdf-merge-mode-split"));
        pick({pdf(QStringLiteral("doc-%1.pdf").arg(pages), pages)});
        ASSERT_EQ(model().splitPageCount(), pages);
    }

    // Returns once the run has ended, whether it succeeded or not; the damaged and protected file
    // tests use it for runs that fail.
    void runAndWait()
    {
        QSignalSpy done(&model(), &PDFMergeSplitModel::processed);
        click(QStringLiteral("pdf-merge-run"));
        ASSERT_TRUE(done.wait(60000));
    }

    PDFSplitPageStrip *strip() const { return m_view->findChild<PDFSplitPageStrip *>(); }

    // `page` counts from 1 while the strip's rows count from 0, so page 3 is row 2. With `preview`
    // the click lands on the cell's preview button, otherwise on the cell's centre, which toggles
    // the page.
    void tapCell(int page, bool preview = false)
    {
        PDFSplitPageStrip *pages = strip();
        ASSERT_NE(pages, nullptr);
        // Scrolling comes before cellRect(), because a cell's rectangle in the viewport moves with
        // the scroll position and a click outside the viewport would miss it.
        pages->scrollTo(pages->pages()->index(page - 1));
        const QRect cell = pages->cellRect(page);
        const QPoint at = preview ? PDFSplitPageDelegate::previewButtonRect(cell).center() : cell.center();
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, at);
    }

    QString fieldText() const { return named<QLineEdit>(QStringLiteral("pdf-merge-range-field"))->text(); }
    bool redLineShown() const { return named<QLabel>(QStringLiteral("pdf-merge-range-validation"))->isVisible(); }
    bool runDisabled() const
    {
        return named<PrimaryToolActionButton>(QStringLiteral("pdf-merge-run"))->isActionDisabled();
    }

    // Declared before m_view, so it is destroyed after the view that holds its address.
    MacFileImportInbox m_inbox;
    std::unique_ptr<PDFMergeSplitView> m_view;
};

} // namespace

TEST_F(PDFMergeSplitViewTest, QuickChoicesFollowThePageCount)
{
    struct Case
    {
        int pages;
        bool everyFive;
    };
    // 4 and 5 sit on either side of the point where the every-five choice appears. All three
    // documents go through the same view, so each pass also shows that a new document resets what
    // the previous one left in the field.
    for (const Case c : {Case {1, false}, Case {4, false}, Case {5, true}}) {
        SCOPED_TRACE(c.pages);
        splitOf(c.pages);
        EXPECT_EQ(named(QStringLiteral("pdf-merge-choose-every-5"))->isVisible(), c.everyFive);
        // A newly picked document starts with page 1 chosen, which is already enough to run.
        EXPECT_EQ(fieldText(), QStringLiteral("1"));
        EXPECT_FALSE(runDisabled());
        click(QStringLiteral("pdf-merge-choose-even"));
        // A one-page document has no even page, so the choice leaves the field empty. Empty is not
        // an error, hence no red line, but there is nothing to run. Four and five pages both give
        // "2, 4".
        EXPECT_EQ(fieldText(), c.pages == 1 ? QString() : QStringLiteral("2, 4"));
        EXPECT_FALSE(redLineShown());
        EXPECT_EQ(runDisabled(), c.pages == 1);
    }
}

TEST_F(PDFMergeSplitViewTest, TapsAndTypingKeepTheStripAndTheFieldInStep)
{
    splitOf(5);
    click(QStringLiteral("pdf-merge-choose-every-2"));
    EXPECT_EQ(fieldText(), QStringLiteral("1-2, 3-4, 5"));
    EXPECT_EQ(named<QLabel>(QStringLiteral("pdf-merge-selected-count"))->text(),
        AppLocalization::plural(QStringLiteral("pdf-merge.selected-count.format"), 5, {5, 5}));
    // Taking page 3 out of 1-2, 3-4, 5 leaves {1, 2, 4, 5}. The field is rebuilt from that set as
    // runs of consecutive pages, so 4 and 5, which came from different ranges, join into "4-5".
    tapCell(3);
    EXPECT_EQ(fieldText(), QStringLiteral("1-2, 4-5"));
    EXPECT_EQ(model().selectedPages(), QSet<int>({1, 2, 4, 5}));
    // A screen reader hears the chosen pages as checked.
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(named(QStringLiteral("pdf-merge-page-strip")));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->childCount(), 5);
    for (int page = 1; page <= 5; ++page) {
        const QAccessible::State state = strip->child(page - 1)->state();
        EXPECT_TRUE(state.checkable) << page;
        // Only page 3, just tapped off, may be unchecked.
        EXPECT_EQ(bool(state.checked), page != 3) << page;
    }

    // Ten pages make 11 the first number out of range for the checks below.
    splitOf(10);
    auto *field = named<QLineEdit>(QStringLiteral("pdf-merge-range-field"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("5-7, 1"));
    // Typed text stays exactly as typed, order included, although the model already holds the
    // sorted pages {1, 5, 6, 7}.
    EXPECT_EQ(fieldText(), QStringLiteral("5-7, 1"));
    EXPECT_EQ(model().selectedPages(), QSet<int>({1, 5, 6, 7}));
    // A tap, unlike typing, rewrites the field: adding 2 gives {1, 2, 5, 6, 7}, shown in ascending
    // order as "1-2, 5-7".
    tapCell(2);
    EXPECT_EQ(fieldText(), QStringLiteral("1-2, 5-7"));

    // Pasted at once, as typing passes through valid prefixes.
    for (const QString &text : {QStringLiteral("3-1"), QStringLiteral("0"), QStringLiteral("11")}) {
        // A reversed range, a page below the first and a page beyond the last. Each one blocks the
        // run but leaves the last valid selection in place, so the strip does not lose its pages
        // while the text is wrong.
        field->setText(text);
        EXPECT_TRUE(redLineShown()) << text.toStdString();
        EXPECT_TRUE(runDisabled()) << text.toStdString();
        EXPECT_EQ(model().selectedPages(), QSet<int>({1, 2, 5, 6, 7})) << text.toStdString();
    }
    // Clearing the field removes the warning but still leaves nothing to run.
    field->clear();
    EXPECT_FALSE(redLineShown());
    EXPECT_TRUE(runDisabled());
}

TEST_F(PDFMergeSplitViewTest, PreviewButtonOpensThePageSheet)
{
    splitOf(5);
    tapCell(4, true);
    // The sheet is polled for rather than expected right after the tap, so the test does not
    // depend on when it opens.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->preview() != nullptr; }, 60000));
    PDFSplitPagePreviewModal *sheet = m_view->preview();
    // The index counts from 0 and the title from 1: page 4 is index 3.
    EXPECT_EQ(sheet->pageIndex(), 3);
    EXPECT_EQ(sheet->titleText(), AppLocalization::format(QStringLiteral("pdf-merge.page-detail.format"), {4}));
    EXPECT_EQ(model().previewPageIndex(), std::optional<int>(3));
    // Still only the default page 1, so the preview button did not also toggle page 4.
    EXPECT_EQ(model().selectedPages(), QSet<int>({1}));
    const auto *image = sheet->findChild<QLabel *>(QStringLiteral("pdf-merge-page-preview-image"));
    // The sheet appears before its picture is drawn, so the pixmap is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([image] { return !image->pixmap().isNull(); }, 60000));
    EXPECT_FALSE(sheet->isUnavailable());
    QTest::mouseClick(
        sheet->findChild<QAbstractButton *>(QStringLiteral("pdf-merge-page-preview-done")), Qt::LeftButton);
    // Closing the sheet has to clear the model's preview page as well.
    EXPECT_FALSE(model().previewPageIndex().has_value());
}

TEST_F(PDFMergeSplitViewTest, MergeListsPickedNamesAndAModeChangeClearsTheResult)
{
    pick({pdf(QStringLiteral("alpha.pdf"), 1), pdf(QStringLiteral("beta.pdf"), 2)});
    // In merge mode a second pick adds to the list, whereas in split mode it replaces the
    // document.
    pick({pdf(QStringLiteral("gamma.pdf"), 3)});
    QStringList names;
    // Looks at visible labels only, since rows that were replaced can linger as hidden children
    // until their deferred deletion.
    for (const auto *label : m_view->findChildren<LineLimitedLabel *>(QStringLiteral("pdf-merge-file-name")))
        if (label->isVisible())
            names += label->fullText();
    EXPECT_EQ(
        names, QStringList({QStringLiteral("alpha.pdf"), QStringLiteral("beta.pdf"), QStringLiteral("gamma.pdf")}));
    EXPECT_EQ(named<QLabel>(QStringLiteral("pdf-merge-file-count"))->text(),
        AppLocalization::plural(QStringLiteral("pdf-merge.files-count.format"), 3));
    EXPECT_FALSE(runDisabled());

    runAndWait();
    ASSERT_EQ(model().resultPaths().size(), 1);
    // One, two and three pages add up to six, so every source went into the merged file.
    EXPECT_EQ(qtPdfPageCount(model().resultPaths().first()), 6);
    EXPECT_TRUE(named(QStringLiteral("pdf-merge-results"))->isVisible());
    EXPECT_EQ(named<ProcessingResultCard>(QStringLiteral("pdf-merge-result-card"))->paths(), model().resultPaths());
    // The archive is offered only for more than one result, and a merge gives one.
    EXPECT_FALSE(named(QStringLiteral("pdf-merge-zip"))->isVisible());

    // Switching mode drops the merge result from the screen. The run button goes too, because no
    // document has been picked for splitting yet.
    click(QStringLiteral("pdf-merge-mode-split"));
    EXPECT_EQ(model().mode(), Mode::split);
    EXPECT_FALSE(named(QStringLiteral("pdf-merge-results"))->isVisible());
    EXPECT_FALSE(named(QStringLiteral("pdf-merge-file-list"))->isVisible());
    EXPECT_FALSE(named(QStringLiteral("pdf-merge-run"))->isVisible());
}

// Space on a row's arrow or bin moves or removes the file and leaves the focus on that
// control of the moved file, or on the next one of its row when that control went.
TEST_F(PDFMergeSplitViewTest, TheFocusStaysOnTheRowControlThatActed)
{
    pick(
        {pdf(QStringLiteral("alpha.pdf"), 1), pdf(QStringLiteral("beta.pdf"), 1), pdf(QStringLiteral("gamma.pdf"), 1)});
    m_view->activateWindow();
    // QApplication::focusWidget() reports focus only within the active window, so the steps below
    // need the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    // The rows shown now (replaced ones wait for their deletion, hidden).
    const auto button = [this](int row, const char *name) -> QAbstractButton * {
        for (QWidget *line : m_view->findChildren<QWidget *>(QStringLiteral("pdf-merge-file-row-%1").arg(row))) {
            if (line->isVisible())
                return line->findChild<QAbstractButton *>(QString::fromLatin1(name));
        }
        return nullptr;
    };
    const auto names = [this] {
        QStringList list;
        for (const PDFMergeSplitSource &file : model().files())
            list += file.name;
        return list;
    };
    // Starts on gamma, the last of the three rows, with its upward arrow.
    QAbstractButton *start = button(2, "pdf-merge-move-up");
    ASSERT_NE(start, nullptr);
    start->setFocus(Qt::TabFocusReason);
    // Each entry gives the list after one press of Space, and the row and control that must then
    // hold the focus. Gamma moves up twice; at the top its up arrow cannot act, so focus passes to
    // the down arrow. Two moves down bring it to the bottom, where focus passes to the bin. The
    // last press removes gamma and focus lands on the bin of beta, now the last row.
    const struct
    {
        QStringList order;
        int row;
        const char *focused;
    } steps[] = {
        {{QStringLiteral("alpha.pdf"), QStringLiteral("gamma.pdf"), QStringLiteral("beta.pdf")}, 1,
            "pdf-merge-move-up"},
        {{QStringLiteral("gamma.pdf"), QStringLiteral("alpha.pdf"), QStringLiteral("beta.pdf")}, 0,
            "pdf-merge-move-down"},
        {{QStringLiteral("alpha.pdf"), QStringLiteral("gamma.pdf"), QStringLiteral("beta.pdf")}, 1,
            "pdf-merge-move-down"},
        {{QStringLiteral("alpha.pdf"), QStringLiteral("beta.pdf"), QStringLiteral("gamma.pdf")}, 2, "pdf-merge-remove"},
        {{QStringLiteral("alpha.pdf"), QStringLiteral("beta.pdf")}, 1, "pdf-merge-remove"},
    };
    for (const auto &step : steps) {
        // The key goes to whatever holds the focus, so each step starts where the previous one
        // ended and the entries cannot be reordered.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Space);
        // Lets queued events run before the order and the focus are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(names(), step.order);
        EXPECT_EQ(QApplication::focusWidget(), button(step.row, step.focused)) << step.row << ' ' << step.focused;
        // A screen reader hears which file the control acts on.
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(QAccessible::Description), step.order.at(step.row));
    }
}

TEST_F(PDFMergeSplitViewTest, TwoPartsOfferTheArchiveAndARerunDropsIt)
{
    // The default choice of page 1 makes a single part, so no archive is offered.
    splitOf(4);
    runAndWait();
    EXPECT_EQ(model().resultPaths().size(), 1);
    EXPECT_FALSE(named(QStringLiteral("pdf-merge-zip"))->isVisible());

    // Four pages in twos give the ranges 1-2 and 3-4, hence two files; the second one must be
    // listed with pages 3 and 4.
    click(QStringLiteral("pdf-merge-choose-every-2"));
    runAndWait();
    ASSERT_EQ(model().resultPaths().size(), 2);
    EXPECT_TRUE(named<QLabel>(QStringLiteral("pdf-merge-result-ranges"))
                    ->text()
                    .contains(AppLocalization::format(QStringLiteral("pdf-merge.result-range.format"),
                        {QFileInfo(model().resultPaths().at(1)).fileName(), 3, 4})));
    QSignalSpy zipped(&model(), &PDFMergeSplitModel::zipFinished);
    click(QStringLiteral("pdf-merge-zip"));
    ASSERT_TRUE(zipped.wait(60000));
    // This pointer is used again after the rerun, so the card has to be hidden then, not
    // destroyed.
    auto *zipCard = named<ProcessingResultCard>(QStringLiteral("pdf-merge-zip-card"));
    EXPECT_TRUE(zipCard->isVisible());
    ASSERT_EQ(zipCard->paths().size(), 1);
    EXPECT_TRUE(QFileInfo(zipCard->paths().first()).fileName().startsWith(QStringLiteral("archive-")));

    // The ranges are unchanged, yet the archive card must go, because it holds the files of the
    // previous run.
    runAndWait();
    EXPECT_EQ(model().resultPaths().size(), 2);
    EXPECT_FALSE(zipCard->isVisible());
}

TEST_F(PDFMergeSplitViewTest, CancelledPickerClearsTheErrorAndInboxFilesSwitchToMerge)
{
    // One spy serves both imports in this test; each wait() looks only for a new signal.
    QSignalSpy imported(&model(), &PDFMergeSplitModel::imported);
    // No file of this name was written, so the import ends with an error but still emits its
    // signal.
    FileDialogs::queueFilesAnswer({m_folder.filePath(QStringLiteral("missing.pdf"))});
    click(QStringLiteral("pdf-merge-select"));
    ASSERT_TRUE(imported.wait(60000));
    ASSERT_TRUE(model().error().has_value());
    EXPECT_NE(m_view->findChild<ProcessingErrorView *>(QStringLiteral("pdf-merge-split-error")), nullptr);

    // An empty answer stands for a cancelled dialog. The wait is for the error to clear, not for
    // an import signal.
    FileDialogs::queueFilesAnswer({});
    click(QStringLiteral("pdf-merge-select"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model().error().has_value(); }, 60000));
    // A widget released with deleteLater() can still be found until that deletion is delivered, so
    // it is flushed before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_view->findChild<ProcessingErrorView *>(QStringLiteral("pdf-merge-split-error")), nullptr);

    // Leaves merge mode first; otherwise the switch made by the inbox files would not show.
    click(QStringLiteral("pdf-merge-mode-split"));
    m_inbox.enqueue(
        {pdf(QStringLiteral("one.pdf"), 1), pdf(QStringLiteral("two.pdf"), 2)}, PDFMergeSplitView::toolID());
    ASSERT_TRUE(imported.wait(60000));
    EXPECT_EQ(model().mode(), Mode::merge);
    EXPECT_TRUE(named<QAbstractButton>(QStringLiteral("pdf-merge-mode-merge"))->isChecked());
    EXPECT_EQ(model().files().size(), 2);
}

TEST_F(PDFMergeSplitViewTest, AProtectedPickIsNamedInTheAlertWhenSplittingAndMerging)
{
    const QString locked
        = PdfToolsTestSupport::lockedCopy(pdf(QStringLiteral("plain.pdf"), 2), QStringLiteral("Locked report.pdf"));
    ASSERT_FALSE(locked.isEmpty());
    const QString expected = AppLocalization::format(QStringLiteral("error.pdf-password-protected-named.format"),
        {QStringLiteral("Locked report.pdf"), AppLocalization::string(QStringLiteral("tool.pdf-password.title"))});
    const QString alert = QStringLiteral("pdf-merge-split-error");

    // Splitting: picking it is enough to be told, and there is nothing to run.
    click(QStringLiteral("pdf-merge-mode-split"));
    pick({locked});
    EXPECT_EQ(shownErrorAlertText(*m_view, alert), expected);
    EXPECT_TRUE(runDisabled());
    // Dismissed so that the next expectation cannot read this alert in place of a new one.
    dismissShownErrorAlert(*m_view, alert);

    // Merging: it is listed beside a good file, and the run names it.
    click(QStringLiteral("pdf-merge-mode-merge"));
    pick({pdf(QStringLiteral("good.pdf"), 1), locked});
    // Merging reports nothing at the pick, unlike splitting; the alert comes only with the run.
    EXPECT_EQ(shownErrorAlertText(*m_view, alert), QString());
    runAndWait();
    EXPECT_EQ(shownErrorAlertText(*m_view, alert), expected);
    dismissShownErrorAlert(*m_view, alert);

    // A damaged file still reads as one that does not open, named too.
    click(QStringLiteral("pdf-merge-mode-split"));
    const QString damaged = m_folder.filePath(QStringLiteral("damaged.pdf"));
    writeFile(damaged, "%PDF-1.7 nothing");
    pick({damaged});
    EXPECT_EQ(shownErrorAlertText(*m_view, alert),
        AppLocalization::format(QStringLiteral("error.invalid-pdf-named.format"), {QStringLiteral("damaged.pdf")}));
}

TEST_F(PDFMergeSplitViewTest, DamagedFilesAreMarkedWhenAddedAndNamedByTheRun)
{
    const QString good = pdf(QStringLiteral("good.pdf"), 2);
    const QByteArray whole = markedPagesPdf(3);
    QByteArray noise(4000, '\0');
    // A fixed formula rather than random data, so each run of the test sees the same bytes: the
    // first is 13, the second (7919 + 13) % 251 = 151.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } damaged[] = {
        {"noise.pdf", noise},
        {"truncated.pdf", whole.left(whole.size() / 2)},
        {"invalid.pdf", QByteArray("%PDF-1.7 nothing")},
    };
    // The good file goes first, so row 0 is readable and rows 1 to 3 match the same indexes in
    // `paths`.
    QStringList paths {good};
    for (const auto &file : damaged) {
        paths += m_folder.filePath(QString::fromLatin1(file.name));
        writeFile(paths.last(), file.bytes);
    }
    pick(paths);
    // Damaged files are still listed, not dropped from the pick.
    ASSERT_EQ(model().files().size(), 4);
    // Returns an empty string for a missing row, a missing label or a hidden one, so comparing
    // with an empty string means that nothing is shown there.
    const auto rowText = [this](int row, const QString &label) {
        auto *line = m_view->findChild<QWidget *>(QStringLiteral("pdf-merge-file-row-%1").arg(row));
        auto *text = line ? line->findChild<QLabel *>(label) : nullptr;
        return text && text->isVisible() ? text->text() : QString();
    };
    EXPECT_EQ(rowText(0, QStringLiteral("pdf-merge-file-pages")),
        AppLocalization::format(QStringLiteral("result.page-count.format"), {2}));
    EXPECT_EQ(rowText(0, QStringLiteral("pdf-merge-file-unreadable")), QString());
    for (int row = 1; row <= 3; ++row) {
        const QString name = QFileInfo(paths.at(row)).fileName();
        EXPECT_EQ(rowText(row, QStringLiteral("pdf-merge-file-unreadable")),
            AppLocalization::format(QStringLiteral("error.invalid-pdf-named.format"), {name}));
        EXPECT_EQ(rowText(row, QStringLiteral("pdf-merge-file-pages")), QString()) << name.toStdString();
    }

    // The run stops at the first of them and names it.
    runAndWait();
    EXPECT_EQ(shownErrorAlertText(*m_view, QStringLiteral("pdf-merge-split-error")),
        AppLocalization::format(QStringLiteral("error.invalid-pdf-named.format"), {QStringLiteral("noise.pdf")}));
    // One readable file among them is not enough: nothing is written as a result.
    EXPECT_TRUE(model().resultPaths().isEmpty());
}

TEST_F(PDFMergeSplitViewTest, TheModePickerSpeaksTheInterfaceLanguage)
{
    // The language is set before the second view is built, as that view is the one whose labels
    // are checked.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    PDFMergeSplitView english(*m_history, nullptr, &m_inbox, m_folder.filePath(QStringLiteral("out")));
    // Comparing with the localized string alone would pass if the lookup itself returned Chinese
    // text, since both sides come from it. Looking for Han characters catches that.
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (const auto &[name, key] : {std::pair {"pdf-merge-mode-merge", "pdf-merge.mode.merge"},
             std::pair {"pdf-merge-mode-split", "pdf-merge.mode.split"}}) {
        // Searches `english` directly, because named() looks in m_view.
        auto *button = english.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), AppLocalization::string(key)) << name;
        EXPECT_FALSE(button->text().contains(han)) << name;
    }
}

TEST_F(PDFMergeSplitViewTest, WorkingCopiesGoWithTheScreen)
{
    pick({pdf(QStringLiteral("alpha.pdf"), 1)});
    // Copied out before the reset, since the model goes away with the view.
    const QString scratch = model().scratchFolder();
    ASSERT_FALSE(scratch.isEmpty());
    EXPECT_TRUE(QDir(scratch).exists());
    // TearDown() resets the pointer again, which does nothing once it is empty.
    m_view.reset();
    EXPECT_FALSE(QDir(scratch).exists());
}
