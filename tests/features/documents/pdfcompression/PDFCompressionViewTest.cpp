// The PDF compression screen on the offscreen platform, with a real history file and real PDFs.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "PdfCompressionTestFiles.h"
#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "core/services/processing/RunCompletion.h"
#include "features/documents/pdfcompression/PDFCompressionOptionsCard.h"
#include "features/documents/pdfcompression/PDFCompressionSavingsCard.h"
#include "features/documents/pdfcompression/PDFCompressionState.h"
#include "features/documents/pdfcompression/PDFCompressionView.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolWaitOverlay.h"
#include "support/ScreenFixture.h"

using PdfCompressionTestFiles::writePhotoPdf;
using PdfCompressionTestFiles::writePlainPdf;

namespace {

// Operates the compression screen as a user would, by mouse, keyboard, accessibility action, inbox
// and staged hand-off, and compares the widgets with the state behind them. Input enters through
// importPDF() or a hand-over, clickRun() starts a run, and runToEnd() also waits until processing
// stops. Results are checked in the card, in the live folder and in the history file. Focus,
// scrolling and alerts may follow after the run has ended, so they are waited for separately. The
// live folder is not emptied here, which is why tests compare it with an earlier listing.
constexpr int pdfCompressionViewRunTimeoutMs = 120'000;

class PDFCompressionScreen : public ScreenFixture
{
protected:
    QTemporaryDir inputs;
    MacFileImportInbox inbox;
    // Built as a member initialiser, so it relies on the base class having made m_history and on
    // inbox being declared above it. The view keeps working with both, and TearDown() therefore
    // destroys it first.
    std::unique_ptr<PDFCompressionView> view = std::make_unique<PDFCompressionView>(*m_history, nullptr, &inbox);

    void SetUp() override
    {
        view->resize(900, 1000);
        view->show();
        // The tests use isVisible() and real mouse events, which need a window that is on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override { view.reset(); }

    QString input(const QString &name) const { return inputs.filePath(name); }

    // Returns null when there is no such widget and reports no failure, so tests also use it to
    // show that a card or notice is absent.
    template <typename T = QWidget> T *child(const QString &name) const { return view->findChild<T *>(name); }

    // An ASSERT that fails in here ends this helper and not the test. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that they stop as well.
    void clickRun()
    {
        auto *run = child<QAbstractButton>(QStringLiteral("pdf-compression-run"));
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(run->isVisible());
        QTest::mouseClick(run, Qt::LeftButton);
    }

    // Ends when processing ends, whatever the outcome, so it serves successful and failing runs
    // alike; the caller checks the result or the error.
    void runToEnd()
    {
        ASSERT_NO_FATAL_FAILURE(clickRun());
        ASSERT_TRUE(view->state().isProcessing()) << "the run starts at once";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return bool(!view->state().isProcessing()); }, pdfCompressionViewRunTimeoutMs));
    }
};

// One preset chip, the level it must select, and the object name of the segment that must then be
// checked.
struct ChipCase
{
    PDFCompressionPreset preset;
    PDFCompressionLevel level;
    const char *segment;
};

} // namespace

TEST_F(PDFCompressionScreen, LevelChipsAndSegmentsSelectTheLevelAndHighlightTheirPreset)
{
    view->state().importPDF(writePlainPdf(input(QStringLiteral("a.pdf")), 1));
    PDFCompressionOptionsCard *options = view->optionsCard();
    EXPECT_EQ(view->state().compressionLevel(), PDFCompressionLevel::standard);
    EXPECT_TRUE(options->isHighlighted(PDFCompressionPreset::wechat));

    // The standard level comes last because it is the initial one. Clicked first, its chip would
    // change nothing and the checks would pass even if it did not work.
    const QList<ChipCase> cases {
        {PDFCompressionPreset::email, PDFCompressionLevel::strong, "pdf-level-strong"},
        {PDFCompressionPreset::hd, PDFCompressionLevel::light, "pdf-level-light"},
        {PDFCompressionPreset::wechat, PDFCompressionLevel::standard, "pdf-level-standard"},
    };
    for (const ChipCase &c : cases) {
        QTest::mouseClick(options->chip(c.preset), Qt::LeftButton);
        EXPECT_EQ(view->state().compressionLevel(), c.level) << PDFCompressionPresets::rawValue(c.preset).toStdString();
        // Goes through all presets, so a highlight left behind on the previous chip is caught as
        // well.
        for (PDFCompressionPreset other : PDFCompressionPresets::allCases())
            EXPECT_EQ(options->isHighlighted(other), other == c.preset);
        EXPECT_TRUE(child<QAbstractButton>(QLatin1String(c.segment))->isChecked());
        EXPECT_EQ(options->guidanceText(), PDFCompressionLevels::guidance(c.level));
    }
    // The picker leads to the same highlight.
    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("pdf-level-strong")), Qt::LeftButton);
    EXPECT_EQ(view->state().compressionLevel(), PDFCompressionLevel::strong);
    EXPECT_TRUE(options->isHighlighted(PDFCompressionPreset::email));
}

TEST_F(PDFCompressionScreen, ALevelChosenByKeyboardOrAccessibilityIsTheLevelOfTheNextRun)
{
    view->state().importPDF(writePlainPdf(input(QStringLiteral("a.pdf")), 1));
    PDFCompressionOptionsCard *options = view->optionsCard();
    // A widget has the keyboard focus only inside the active window, so the window is made active
    // before setFocus() and the check after it.
    QApplication::setActiveWindow(view.get());
    auto *standard = child<QAbstractButton>(QStringLiteral("pdf-level-standard"));
    standard->setFocus();
    ASSERT_TRUE(standard->hasFocus());

    // The arrow keys move the choice along the segments.
    QTest::keyClick(standard, Qt::Key_Right);
    EXPECT_TRUE(child<QAbstractButton>(QStringLiteral("pdf-level-strong"))->isChecked());
    EXPECT_EQ(view->state().compressionLevel(), PDFCompressionLevel::strong);
    EXPECT_TRUE(options->isHighlighted(PDFCompressionPreset::email));

    // A screen reader toggles a segment without clicking it.
    QAccessibleInterface *light
        = QAccessible::queryAccessibleInterface(child<QAbstractButton>(QStringLiteral("pdf-level-light")));
    // Both pointers are checked before use: a widget may have no accessible interface, and an
    // interface may offer no actions.
    ASSERT_TRUE(light && light->actionInterface());
    ASSERT_TRUE(light->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    light->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(view->state().compressionLevel(), PDFCompressionLevel::light);
    EXPECT_TRUE(options->isHighlighted(PDFCompressionPreset::hd));
    EXPECT_EQ(options->guidanceText(), PDFCompressionLevels::guidance(PDFCompressionLevel::light));
}

TEST_F(PDFCompressionScreen, ARunShowsPageProgressRecordsTheOutputAndShowsItInTheResultCard)
{
    const QString source = writePhotoPdf(input(QStringLiteral("scan.pdf")), 3);
    // The bytes are kept to prove after the run that the source file was read and not rewritten.
    const QByteArray sourceBytes = PdfTestSupport::readFile(source);
    // Other outputs may already be in the live folder; this listing is subtracted later to find
    // what the run added.
    const QStringList liveBefore = PdfCompressionTestFiles::liveEntries();
    view->state().importPDF(source);
    ASSERT_EQ(view->state().inputPath(), QFileInfo(source).absoluteFilePath());
    EXPECT_EQ(child<QLabel>(QStringLiteral("pdf-compression-file-name"))->text(), QStringLiteral("scan.pdf"));
    EXPECT_TRUE(child(QStringLiteral("pdf-compression-lossy-notice"))->isVisible());
    QTest::mouseClick(view->optionsCard()->chip(PDFCompressionPreset::email), Qt::LeftButton);

    QList<QPair<int, int>> pages;
    QList<double> overlayProgress;
    QStringList pageTexts;
    // The lambda runs inside each emission and samples the overlay and the page label at that
    // moment; after the run the intermediate values would be gone. Qt calls slots in the order
    // they were connected, so the widgets are read after slots connected earlier. A missing
    // overlay progress is stored as -1, which cannot pass for a real share.
    QObject::connect(&view->state(), &PDFCompressionState::progressChanged, [&](int done, int count) {
        pages.append({done, count});
        overlayProgress.append(view->waitHost()->overlay()->request().progress.value_or(-1));
        pageTexts.append(child<QLabel>(QStringLiteral("pdf-compression-page-progress"))->text());
    });
    ASSERT_NO_FATAL_FAILURE(clickRun());
    EXPECT_TRUE(view->waitHost()->isWaiting());
    EXPECT_FALSE(view->waitHost()->overlay()->request().progress) << "no progress before the first page";
    EXPECT_TRUE(child(QStringLiteral("pdf-compression-progress"))->isVisible());
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), 1) << "the run is registered while it lasts";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!view->state().isProcessing()); }, pdfCompressionViewRunTimeoutMs));

    EXPECT_EQ(pages, (QList<QPair<int, int>> {{1, 3}, {2, 3}, {3, 3}}));
    // The count is checked before elements 0 and 2 are read. The values are pages done divided by
    // page count, so the first of three pages gives 1/3 and the last gives 1.
    ASSERT_EQ(overlayProgress.size(), 3);
    EXPECT_DOUBLE_EQ(overlayProgress[0], 1.0 / 3);
    EXPECT_DOUBLE_EQ(overlayProgress[2], 1.0);
    // The three arguments are pages done, page count and percent: 3 of 3 is 100.
    EXPECT_EQ(pageTexts.last(), AppLocalization::format(QStringLiteral("pdf.page-progress"), {3LL, 3LL, 100LL}));
    EXPECT_FALSE(view->waitHost()->isWaiting());
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());
    ASSERT_FALSE(view->error()) << view->error()->errorDescription().toStdString();
    ASSERT_TRUE(view->state().result());

    // Recorded in the history file: read back through a second store on the same file.
    const QString output = view->state().result()->outputPath;
    // The new store reads the file itself, so an item held just in the memory of the first store
    // would not be found.
    const QList<ProcessedItem> items = ProcessingHistoryStore(historyPath()).items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].filePath, output);
    EXPECT_EQ(items[0].toolID, QStringLiteral("pdf-compress"));

    // Shown in the result card with the savings figures.
    ASSERT_NE(view->resultCard(), nullptr);
    EXPECT_EQ(view->resultCard()->paths(), QStringList {output});
    auto *savings = child<PDFCompressionSavingsCard>(QStringLiteral("pdf-compression-savings"));
    ASSERT_NE(savings, nullptr);
    // The expected percentage is worked out from the actual sizes, because the exact output size
    // depends on the PDF engine.
    const auto expected
        = PDFCompressionSavings::of(view->state().result()->originalSize, view->state().result()->outputSize);
    ASSERT_TRUE(expected);
    EXPECT_EQ(savings->percentText(),
        AppLocalization::format(QStringLiteral("pdf.saved-percent"), {qlonglong(expected->percent)}));
    // The savings card and the keep-original notice exclude each other; which one appears depends
    // on whether the output is smaller.
    EXPECT_EQ(child(QStringLiteral("pdf-compression-keep-original")), nullptr);
    auto *scroll = child<QScrollArea>(QStringLiteral("pdf-compression-scroll"));
    // Scrolling to the result can come after the end of the run, so a position above 0 is waited
    // for before the geometry is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(scroll->verticalScrollBar()->value() > 0); }, 20000));
    // Maps the card's lowest pixel row into the viewport. If that row is inside, the view has
    // scrolled far enough to show the bottom of the card and not just its top.
    EXPECT_TRUE(
        scroll->viewport()->rect().contains(savings->mapTo(scroll->viewport(), QPoint(0, savings->height() - 1))))
        << "the sizes saved are scrolled into view";

    // The user's file is read in place: unchanged, nothing beside it, no working copy among the outputs.
    EXPECT_EQ(PdfTestSupport::readFile(source), sourceBytes);
    EXPECT_EQ(PdfTestSupport::entriesIn(inputs.path()), QStringList {QStringLiteral("scan.pdf")});
    QStringList added = PdfCompressionTestFiles::liveEntries();
    // Each earlier name is taken out once. What remains must be exactly the new output, so a
    // leftover working copy would show up as an extra name.
    for (const QString &name : liveBefore)
        added.removeOne(name);
    EXPECT_EQ(added, QStringList {QFileInfo(output).fileName()});

    // A new level drops the result.
    view->state().setCompressionLevel(PDFCompressionLevel::standard);
    EXPECT_FALSE(view->state().result());
    EXPECT_EQ(view->resultCard(), nullptr);
}

TEST_F(PDFCompressionScreen, AnOutputThatIsNotSmallerIsRecordedAndShownWithTheKeepOriginalNotice)
{
    // The plain PDF gains nothing from compression, and the output has exactly the size of the
    // original. Equal sizes give no savings figures, so the screen takes the branch with the
    // notice.
    view->state().importPDF(writePlainPdf(input(QStringLiteral("plain.pdf")), 2));
    ASSERT_NO_FATAL_FAILURE(runToEnd());
    ASSERT_TRUE(view->state().result());
    EXPECT_EQ(view->state().result()->outputSize, view->state().result()->originalSize);
    ASSERT_NE(view->resultCard(), nullptr);
    auto *title = view->resultCard()->findChild<QLabel *>(QStringLiteral("result-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), AppLocalization::string(QStringLiteral("pdf-compression.no-smaller-copy")));
    EXPECT_NE(child(QStringLiteral("pdf-compression-keep-original")), nullptr);
    EXPECT_EQ(child(QStringLiteral("pdf-compression-savings")), nullptr);
    // The copy is recorded although it saved nothing, as it is still a finished output.
    EXPECT_EQ(m_history->items().size(), 1);
}

TEST_F(PDFCompressionScreen, ARunStartedFromTheKeyboardGivesTheFocusToTheResultCardAndNoOtherRunDoes)
{
    view->activateWindow();
    // Keyboard focus needs an active window; without this wait hasFocus() below could fail for
    // reasons that have nothing to do with the screen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->state().importPDF(writePlainPdf(input(QStringLiteral("plain.pdf")), 1));
    auto *run = child<QAbstractButton>(QStringLiteral("pdf-compression-run"));
    ASSERT_NE(run, nullptr);
    run->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(run->hasFocus());
    QTest::keyClick(run, Qt::Key_Space);
    ASSERT_TRUE(view->state().isProcessing()) << "Space on the focused button starts the run";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!view->state().isProcessing()); }, pdfCompressionViewRunTimeoutMs));
    ASSERT_NE(view->resultCard(), nullptr);
    // Kept in a pointer for the lambda below, which compares the focus with this card on every
    // turn of the wait.
    ProcessingResultCard *card = view->resultCard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 20000));
    // The focus may land on the card or on a widget inside it, and it may move after the card has
    // become visible, so either place is accepted and waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == card || card->isAncestorOf(focus));
        },
        20000))
        << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");

    // A run started while the focus is elsewhere leaves the focus there.
    QWidget *elsewhere = child(QStringLiteral("document-import-action"));
    ASSERT_NE(elsewhere, nullptr);
    elsewhere->setFocus(Qt::TabFocusReason);
    // click() triggers the button without moving the focus, whereas a simulated mouse click could
    // give the focus to the button and spoil the case.
    run->click();
    ASSERT_TRUE(view->state().isProcessing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!view->state().isProcessing()); }, pdfCompressionViewRunTimeoutMs));
    ASSERT_NE(view->resultCard(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->resultCard()->isVisible(); }, 20000));
    // A focus change still waiting in the queue is delivered first; otherwise the check below
    // could pass before the focus had moved.
    QApplication::processEvents();
    EXPECT_FALSE(view->resultCard()->isAncestorOf(QApplication::focusWidget()));
}

// The copy stays in the output folder, unrecorded and not shown; the alert says it is not in
// Recent Files.
TEST_F(PDFCompressionScreen, AFailedHistorySaveLeavesTheCopyUnshownAndSaysItIsNotInRecentFiles)
{
    // The trigger is added over a separate connection to the same history file and makes each
    // insert into processed_items abort. The compression itself succeeds, so the run fails exactly
    // at the step of recording it.
    SqliteDatabase(historyPath())
        .exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON processed_items BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    view->state().importPDF(writePlainPdf(input(QStringLiteral("plain.pdf")), 1));
    const QStringList before = QDir(FileExportService::liveDirectoryPath()).entryList({QStringLiteral("*.pdf")});
    ASSERT_NO_FATAL_FAILURE(runToEnd());
    EXPECT_FALSE(view->state().result());
    EXPECT_EQ(view->resultCard(), nullptr);
    // Compared with the count from before the run: the copy has been written and is kept although
    // it could not be recorded.
    EXPECT_GT(QDir(FileExportService::liveDirectoryPath()).entryList({QStringLiteral("*.pdf")}).size(), before.size());
    ASSERT_TRUE(view->error());
    EXPECT_EQ(*view->error(), RunCompletion::recordFailed());
    ASSERT_NE(view->errorView(), nullptr);
    EXPECT_EQ(view->errorView()->objectName(), QStringLiteral("pdf-compression-error"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(view->errorView()->isPresented()); }, 20000));
    // The refused item must not stay in the list held in memory either.
    EXPECT_TRUE(m_history->items().isEmpty());
}

TEST_F(PDFCompressionScreen, AFileThatIsNoPdfShowsInvalidPdfAndTheAlertClearsIt)
{
    const QString notPdf = input(QStringLiteral("notes.pdf"));
    PdfTestSupport::writeFile(notPdf, "just text");
    // The import takes the file without looking into it, so the error appears after the run and
    // not here.
    view->state().importPDF(notPdf);
    ASSERT_NO_FATAL_FAILURE(runToEnd());
    ASSERT_TRUE(view->error());
    EXPECT_EQ(*view->error(), ProcessingError(ProcessingError::Kind::invalidPDF));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(view->errorView() && view->errorView()->isPresented()); }, 20000));
    auto *dismiss
        = view->errorView()->alert()->findChild<QAbstractButton *>(QStringLiteral("processing-error-dismiss"));
    ASSERT_NE(dismiss, nullptr);
    dismiss->click();
    // The error is cleared through the dismissal of the alert, so the wait is for the view's own
    // value and not just for the alert to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!view->error()); }, 20000));
    EXPECT_EQ(view->state().inputPath(), QFileInfo(notPdf).absoluteFilePath()) << "the input stays";
}

TEST_F(PDFCompressionScreen, CancelFromTheWaitCardStopsTheRunWithoutResultErrorOrFile)
{
    // With 24 photo pages the run lasts long enough for the cancel button to appear and be pressed
    // before the last page.
    view->state().importPDF(writePhotoPdf(input(QStringLiteral("long.pdf")), 24));
    const QStringList liveBefore = PdfCompressionTestFiles::liveEntries();
    ASSERT_NO_FATAL_FAILURE(clickRun());
    auto *cancel = view->waitHost()->overlay()->findChild<QAbstractButton *>(QStringLiteral("tool-wait-cancel"));
    ASSERT_NE(cancel, nullptr);
    // The button exists before it is shown, so finding it is not enough; the user could press it
    // no sooner than this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cancel->isVisible()); }, 20000));
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!view->state().isProcessing()); }, pdfCompressionViewRunTimeoutMs));
    // Fewer pages than the file has shows that the run was really cut short and did not finish
    // with its result thrown away.
    EXPECT_LT(view->state().currentProcessingPage(), 24);
    EXPECT_FALSE(view->state().result());
    // A cancellation is the user's own wish and raises no error, so no alert may follow.
    EXPECT_FALSE(view->error());
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_EQ(PdfCompressionTestFiles::liveEntries(), liveBefore);
    EXPECT_TRUE(DesktopActivityRegistry::shared().isEmpty());
}

TEST_F(PDFCompressionScreen, AHandOverThroughTheInboxLoadsItsFirstFile)
{
    const QString first = writePlainPdf(input(QStringLiteral("first.pdf")), 1);
    const QString second = writePlainPdf(input(QStringLiteral("second.pdf")), 1);
    // The second argument names the tool the files are meant for, and it is the same ID under
    // which the runs are recorded.
    inbox.enqueue({first, second}, QStringLiteral("pdf-compress"));
    (void)QTest::qWaitFor(
        [&] { return view->state().inputPath() == std::optional<QString>(QFileInfo(first).absoluteFilePath()); },
        20000);
    // The result of the wait above is dropped on purpose: after a timeout this comparison fails
    // and reports both paths, which says more than a failed wait.
    ASSERT_EQ(view->state().inputPath(), std::optional<QString>(QFileInfo(first).absoluteFilePath()));
    EXPECT_EQ(view->state().inputSize(), QFileInfo(first).size());
    EXPECT_TRUE(child(QStringLiteral("pdf-compression-run"))->isVisible());
    // The screen says that one PDF was taken.
    auto *notice = child<QLabel>(QStringLiteral("pdf-compression-single-file-notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(),
        AppLocalization::format(QStringLiteral("pdf-compression.one-pdf-taken.format"), {QStringLiteral("first.pdf")}));
    // A single file needs no such word.
    view->state().importPDF(second);
    // The notice widget stays and is hidden, so the pointer found earlier can still be used here.
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(PDFCompressionScreen, AStagedHandOffIsTakenWhenTheScreenAppears)
{
    const QString staged = writePlainPdf(input(QStringLiteral("staged.pdf")), 1);
    // other.pdf is not created on disk. That does no harm as long as the screen takes the first
    // path alone, so a change that reads the others would show here.
    ToolInputHandoff::shared().stage({staged, input(QStringLiteral("other.pdf"))}, QStringLiteral("pdf-compress"));
    // A second view is needed because the fixture's own view was already shown before anything was
    // staged.
    PDFCompressionView other(*m_history, nullptr, &inbox);
    EXPECT_FALSE(other.state().inputPath());
    other.show();
    // There is no wait between show() and this line, so the hand-off has to be taken while the
    // view is being shown. Before that, the constructor must leave it alone.
    EXPECT_EQ(other.state().inputPath(), QFileInfo(staged).absoluteFilePath());
    EXPECT_FALSE(ToolInputHandoff::shared().consumeInput(QStringLiteral("pdf-compress"))) << "taken once";
}

TEST_F(PDFCompressionScreen, AMissingFileShowsUnreadableAndKeepsThePreviousInput)
{
    const QString kept = writePlainPdf(input(QStringLiteral("kept.pdf")), 1);
    view->state().importPDF(kept);
    const QString gone = input(QStringLiteral("gone.pdf"));
    // The missing file is noticed by the import itself, so the error is there at once without a
    // run or a wait.
    view->state().importPDF(gone);
    ASSERT_TRUE(view->error());
    // Compared with an error made for the same path, which is more exact than comparing the kind
    // alone.
    EXPECT_EQ(*view->error(), ProcessingError::unreadableFile(gone));
    EXPECT_EQ(view->state().inputPath(), QFileInfo(kept).absoluteFilePath());
}

TEST(PDFCompressionSymbols, EverySymbolOfTheScreenHasABreezeIcon)
{
    // Chosen before the loop, since the icons are to be looked up in the bundled theme and not in
    // whatever the machine provides.
    SystemSymbols::useBundledTheme();
    for (const char *symbol :
        {"arrow.down.right.and.arrow.up.left", "doc.badge.plus", "doc.fill", "exclamationmark.triangle.fill",
            "doc.text.magnifyingglass", "bolt.fill", "arrow.right", "doc.badge.exclamationmark"}) {
        // Two separate steps can fail: the symbol may have no theme name, or the theme may have no
        // icon under that name. Checking both tells them apart.
        EXPECT_FALSE(SystemSymbols::themeName(QLatin1String(symbol)).isEmpty()) << symbol;
        EXPECT_FALSE(SystemSymbols::icon(QLatin1String(symbol)).isNull()) << symbol;
    }
}
