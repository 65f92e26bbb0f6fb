// The merge-and-split state and runs over real PDFs, a real history file and real archives.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitModel.h"
#include "support/LimitedRerun.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;
using Mode = PDFMergeSplitModel::Mode;

namespace {

// Upper bound for a single signal wait, so a run that never reports fails its test instead of
// hanging.
constexpr int mergeSplitTimeoutMs = 60000;

// Gives each test its own model over the fixture's history and an `out` folder inside the
// temporary one. The helpers that start work create their spy before the call, so a signal sent
// early is still counted. An ASSERT inside a helper ends only that helper: the test body goes on
// with the failure recorded.
class MergeSplitModel : public ScreenFixture
{
protected:
    std::unique_ptr<PDFMergeSplitModel> model;
    // Part index at which the split hook throws; the default of -1 lets a split run through.
    int failAtPart = -1;
    // Holds the first thumbnail preload until the test lets it go.
    QSemaphore preloadGate {1};

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        PDFMergeSplitModel::Hooks hooks;
        // The hook reads `failAtPart` when it is called, so a test can set it after the model has
        // been built.
        hooks.beforeSplitPart = [this](int index) {
            if (index == failAtPart)
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
        };
        // With the single permit free this passes straight through. While a test holds the permit
        // it blocks, and giving the permit back at once lets later preloads pass too.
        hooks.beforeThumbnails = [this] {
            preloadGate.acquire();
            preloadGate.release();
        };
        model = std::make_unique<PDFMergeSplitModel>(*m_history, outFolder(), hooks);
    }

    QString outFolder() const { return m_folder.filePath(QStringLiteral("out")); }

    QString writePdf(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // `inbox` sends the files in through deliverFiles, the way in from outside the screen, instead
    // of the picker's importPDFs.
    void import(const QStringList &paths, bool inbox = false)
    {
        QSignalSpy done(model.get(), &PDFMergeSplitModel::imported);
        ASSERT_TRUE(inbox ? model->deliverFiles(paths) : model->importPDFs(paths));
        ASSERT_TRUE(done.wait(mergeSplitTimeoutMs));
    }

    // The mode is set before the import, because in split mode an import keeps a single file and
    // sets up its page ranges.
    void splitOf(int pages)
    {
        model->setMode(Mode::split);
        import({writePdf(QStringLiteral("doc-%1.pdf").arg(pages), markedPagesPdf(pages))});
        ASSERT_EQ(model->splitPageCount(), pages);
    }

    // `processed` also arrives after a failed run, so returning from here doesn't mean success:
    // tests look at error() or resultPaths() themselves.
    void run()
    {
        QSignalSpy done(model.get(), &PDFMergeSplitModel::processed);
        ASSERT_TRUE(model->processAsync());
        ASSERT_TRUE(done.wait(mergeSplitTimeoutMs));
    }

    void zip()
    {
        QSignalSpy done(model.get(), &PDFMergeSplitModel::zipFinished);
        ASSERT_TRUE(model->createZipArchive());
        ASSERT_TRUE(done.wait(mergeSplitTimeoutMs));
    }

    // Hidden files and folders are listed as well, so a leftover working file counts as output.
    QStringList outputs() const
    {
        return QDir(outFolder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// A set has no order, so the formatter has to sort before it joins neighbours: {10, 1, 3, 2, 5, 8,
// 7} becomes 1-3, 5, 7-8, 10. A lone page is written as one number, and an empty set as empty
// text.
TEST(MergeSplitRanges, FormatsRunsOfPages)
{
    const QList<std::pair<QSet<int>, QString>> cases {
        {{}, QString()},
        {{4}, QStringLiteral("4")},
        {{2, 3}, QStringLiteral("2-3")},
        {{10, 1, 3, 2, 5, 8, 7}, QStringLiteral("1-3, 5, 7-8, 10")},
    };
    for (const auto &[pages, text] : cases)
        EXPECT_EQ(PDFMergeSplitModel::formatRanges(pages), text);
}

TEST_F(MergeSplitModel, QuickChoicesWriteTheirText)
{
    enum Choice { each, two, five, odd, even, all };
    struct Case
    {
        int pages;
        Choice choice;
        QString text;
        bool valid;
    };
    // Groups are cut from page 1 and the last takes what is left: 12 pages by five end in 11-12,
    // while 11 pages end in a lone 11. All-as-one keeps the range form even for one page, 1-1.
    // Even pages of a one-page file leave nothing to split, so the ranges are invalid.
    const QList<Case> cases {
        {1, each, QStringLiteral("1"), true},
        {1, two, QStringLiteral("1"), true},
        {1, odd, QStringLiteral("1"), true},
        {1, even, QString(), false},
        {1, all, QStringLiteral("1-1"), true},
        {5, five, QStringLiteral("1-5"), true},
        {11, five, QStringLiteral("1-5, 6-10, 11"), true},
        {12, five, QStringLiteral("1-5, 6-10, 11-12"), true},
        {5, two, QStringLiteral("1-2, 3-4, 5"), true},
        {4, each, QStringLiteral("1, 2, 3, 4"), true},
        {5, even, QStringLiteral("2, 4"), true},
    };
    // One model serves all the cases, so each import also has to replace the ranges left by the
    // case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        splitOf(c.pages);
        switch (c.choice) {
        case each:
            model->chooseEachPage();
            break;
        case two:
            model->chooseEvery(2);
            break;
        case five:
            model->chooseEvery(5);
            break;
        case odd:
            model->chooseOdd();
            break;
        case even:
            model->chooseEven();
            break;
        case all:
            model->chooseAllAsOne();
            break;
        }
        EXPECT_EQ(model->rangesText(), c.text);
        EXPECT_EQ(model->hasValidSplitRanges(), c.valid);
        if (c.choice == even && c.pages == 1) {
            EXPECT_TRUE(model->selectedPages().isEmpty());
        }
    }
}

// A tap toggles one page and then writes the text anew from the whole selection, so earlier
// grouping is lost. Five pages by two read 1-2, 3-4, 5; taking out page 3 leaves {1, 2, 4, 5},
// which reads 1-2, 4-5, with 5 now joined to 4.
TEST_F(MergeSplitModel, TapsRewriteTheTextFromTheSelection)
{
    splitOf(5);
    EXPECT_EQ(model->selectedPages(), QSet<int>({1}));
    model->chooseEvery(2);
    EXPECT_EQ(model->selectedPages().size(), 5);
    model->tapPage(3);
    EXPECT_EQ(model->rangesText(), QStringLiteral("1-2, 4-5"));

    splitOf(10);
    model->setRangesText(QStringLiteral("5-7, 1"));
    // Typed text stays as typed, order included; it is sorted only once a tap rewrites it.
    EXPECT_EQ(model->rangesText(), QStringLiteral("5-7, 1"));
    EXPECT_EQ(model->selectedPages(), QSet<int>({1, 5, 6, 7}));
    model->tapPage(2);
    EXPECT_EQ(model->rangesText(), QStringLiteral("1-2, 5-7"));
}

TEST_F(MergeSplitModel, RejectedTextKeepsTheSelectionAndDisablesTheRun)
{
    splitOf(10);
    model->setRangesText(QStringLiteral("2-3"));
    // A reversed range, a page below 1, a page past the tenth and empty text.
    for (const QString &text : {QStringLiteral("3-1"), QStringLiteral("0"), QStringLiteral("11"), QString()}) {
        model->setRangesText(text);
        EXPECT_EQ(model->selectedPages(), QSet<int>({2, 3})) << text.toStdString();
        EXPECT_FALSE(model->hasValidSplitRanges()) << text.toStdString();
    }

    // Overlapping ranges are accepted. The selection is their union, pages 1 to 4, but the run
    // follows the ranges: two parts, with pages 2 and 3 in both, and the second part three pages
    // long.
    model->setRangesText(QStringLiteral("1-3, 2-4"));
    EXPECT_EQ(model->selectedPages(), QSet<int>({1, 2, 3, 4}));
    run();
    ASSERT_EQ(model->resultPaths().size(), 2);
    EXPECT_EQ(model->processedRanges(), QList<PDFPageRange>({{1, 3}, {2, 4}}));
    EXPECT_EQ(qtPdfPageCount(model->resultPaths().at(1)), 3);
}

TEST_F(MergeSplitModel, EverySelectionChangeClearsResultsAndArchive)
{
    // Setting the same text again is in the list on purpose: it clears the results although the
    // ranges don't change.
    const QList<std::function<void(PDFMergeSplitModel &)>> actions {
        [](PDFMergeSplitModel &m) { m.tapPage(3); },
        [](PDFMergeSplitModel &m) { m.chooseOdd(); },
        [](PDFMergeSplitModel &m) { m.setRangesText(m.rangesText()); },
        [](PDFMergeSplitModel &m) { m.setMode(Mode::merge); },
    };
    for (const auto &action : actions) {
        // Each action wipes the results, so every pass needs a new import, run and archive. The
        // import also brings back split mode.
        splitOf(4);
        model->setRangesText(QStringLiteral("1, 2-4"));
        run();
        zip();
        ASSERT_FALSE(model->zipArchivePath().isEmpty());
        action(*model);
        EXPECT_TRUE(model->resultPaths().isEmpty());
        EXPECT_TRUE(model->processedRanges().isEmpty());
        EXPECT_TRUE(model->zipArchivePath().isEmpty());
    }
}

TEST_F(MergeSplitModel, MergesInOrderWithFormsIntact)
{
    import({writePdf(QStringLiteral("one.pdf"), markedPagesPdf(2))});
    // A merge of one file is a valid run and gives a copy with the same two pages.
    run();
    ASSERT_EQ(model->resultPaths().size(), 1);
    EXPECT_EQ(qtPdfPageCount(model->resultPaths().first()), 2);

    // Without this the first file would still be listed and the page and file counts below would
    // be off.
    model->clearFiles();
    const QString form = writePdf(QStringLiteral("form.pdf"), PdfToolsTestSupport::richPdf());
    import({form, form});
    ASSERT_EQ(model->files().size(), 2);
    run();
    ASSERT_FALSE(model->error());
    const QString merged = model->resultPaths().first();
    EXPECT_EQ(qpdfCheckProblems(merged), QString());
    const QJsonObject summary = PdfToolsTestSupport::documentSummary(merged);
    // The same form is merged with itself, so its pages are counted twice, and the merged file has
    // to list two form fields.
    EXPECT_EQ(summary.value(QStringLiteral("pages")).toInt(), 6);
    EXPECT_EQ(summary.value(QStringLiteral("fields")).toArray().size(), 2);
    // One record for each of the two runs.
    EXPECT_EQ(m_history->items().size(), 2);
}

TEST_F(MergeSplitModel, RowsShowPickedNamesAndSplitKeepsOnlyTheFirst)
{
    const QString a = writePdf(QStringLiteral("Invoice March.pdf"), markedPagesPdf(1));
    const QString b = writePdf(QStringLiteral("contract.pdf"), markedPagesPdf(2));
    import({a, b});
    ASSERT_EQ(model->files().size(), 2);
    EXPECT_EQ(model->files().at(0).name, QStringLiteral("Invoice March.pdf"));
    EXPECT_EQ(model->files().at(1).name, QStringLiteral("contract.pdf"));
    EXPECT_EQ(model->files().at(1).pageCount, 2);

    model->setMode(Mode::split);
    import({b, a});
    ASSERT_EQ(model->files().size(), 1);
    EXPECT_EQ(model->files().first().name, QStringLiteral("contract.pdf"));
    // Two files picked for the merge and two for the split leave three subfolders, not four.
    EXPECT_EQ(QDir(model->scratchFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);

    // Several files from outside while splitting: back to merge with all of them.
    import({a, b}, true);
    EXPECT_EQ(model->mode(), Mode::merge);
    EXPECT_EQ(model->files().size(), 2);
}

TEST_F(MergeSplitModel, AnInputThatDoesNotOpenIsNamedWithTheReason)
{
    const QString plain = writePdf(QStringLiteral("plain.pdf"), markedPagesPdf(2));
    const QString locked = PdfToolsTestSupport::lockedCopy(plain, QStringLiteral("Locked report.pdf"));
    ASSERT_FALSE(locked.isEmpty());
    const QList<std::pair<QString, ProcessingError>> cases {
        {locked, ProcessingError::passwordProtectedPDF(QStringLiteral("Locked report.pdf"))},
        {writePdf(QStringLiteral("broken.pdf"), QByteArray("not a pdf")),
            ProcessingError::invalidPDF(QStringLiteral("broken.pdf"))},
    };
    for (const auto &[path, expected] : cases) {
        const std::string what = path.toStdString();
        // Checks that the expected text holds the file name, so the comparisons below also prove
        // that the model names the file.
        ASSERT_TRUE(expected.errorDescription().contains(QFileInfo(path).fileName())) << what;

        // Nothing can be split out of it: the import says why, and the ranges stay invalid.
        model->setMode(Mode::split);
        import({path});
        // A page count of -1 marks a listed file that could not be opened; the row stays in the
        // list.
        EXPECT_EQ(model->files().first().pageCount, -1) << what;
        EXPECT_TRUE(model->selectedPages().isEmpty()) << what;
        EXPECT_FALSE(model->hasValidSplitRanges()) << what;
        ASSERT_TRUE(model->error()) << what;
        EXPECT_EQ(*model->error(), expected) << what;
        EXPECT_EQ(model->error()->errorDescription(), expected.errorDescription()) << what;
        // Cleared so that the next error can only come from processAsync.
        model->dismissError();
        // The call returns true, yet the error is read with no wait for `processed`: a split of an
        // unreadable input has to be reported before processAsync returns.
        ASSERT_TRUE(model->processAsync()) << what;
        ASSERT_TRUE(model->error()) << what;
        EXPECT_EQ(*model->error(), expected) << what;
        model->dismissError();

        // Listed for a merge beside a good file, it fails the run, which names it.
        model->setMode(Mode::merge);
        import({plain, path});
        run();
        ASSERT_TRUE(model->error()) << what;
        EXPECT_EQ(*model->error(), expected) << what;
        EXPECT_TRUE(model->resultPaths().isEmpty()) << what;
        model->dismissError();
    }
    // The failed merges leave nothing behind, not even pages of the good file listed first.
    EXPECT_TRUE(outputs().isEmpty());
}

TEST_F(MergeSplitModel, ArchivesTwoPartsAndARerunDropsTheArchive)
{
    splitOf(3);
    model->setRangesText(QStringLiteral("1, 2-3"));
    run();
    ASSERT_EQ(model->resultPaths().size(), 2);
    // The name of a part carries its range, here the single page 1.
    EXPECT_TRUE(QFileInfo(model->resultPaths().at(0)).fileName().startsWith(QStringLiteral("split-pages-1-")));
    zip();
    const QString archive = model->zipArchivePath();
    EXPECT_TRUE(QFileInfo(archive).fileName().startsWith(QStringLiteral("archive-")));
    // `unzip -t` reads every entry and checks its checksum, and exits with 0 only if all are
    // intact. The tool has to be installed where the tests run.
    EXPECT_EQ(PdfToolsTestSupport::run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}).exitCode, 0);
    // One success for the split and one for the archive.
    EXPECT_EQ(model->haptics().count(HapticFeedback::Event::success), 2);
    // The archive holds the parts of the earlier run, so a new run drops it, and the result list
    // is replaced, not extended.
    run();
    EXPECT_TRUE(model->zipArchivePath().isEmpty());
    EXPECT_EQ(model->resultPaths().size(), 2);
}

// A refused record is said beside the results, not as the screen's error; a cancelled import
// clears the error and leaves the results with their notice.
TEST_F(MergeSplitModel, RefusedRecordKeepsResultsWithTheirNoticeAndCancelClearsError)
{
    import({writePdf(QStringLiteral("one.pdf"), markedPagesPdf(1))});
    // Writes are refused only after the import, so the split between a good output and a failed
    // record shows up in the run alone.
    refuseHistoryWrites(m_folder.filePath(QStringLiteral("history.sqlite")));
    run();
    EXPECT_EQ(model->resultPaths().size(), 1);
    // The output exists, but no feedback is played, not even for success, when the record is
    // refused.
    EXPECT_EQ(model->haptics().total(), 0);
    EXPECT_FALSE(model->error());
    ASSERT_TRUE(model->resultNotice());
    EXPECT_EQ(*model->resultNotice(), RunCompletion::recordFailed());
    model->importerFailed();
    ASSERT_TRUE(model->error());
    model->importerCancelled();
    EXPECT_FALSE(model->error());
    EXPECT_EQ(model->resultPaths().size(), 1);
    EXPECT_EQ(model->resultNotice(), RunCompletion::recordFailed());
}

TEST_F(MergeSplitModel, FailedPartLeavesNoPart)
{
    splitOf(3);
    model->setRangesText(QStringLiteral("1, 2, 3"));
    failAtPart = 1;
    run();
    ASSERT_TRUE(model->error());
    // A split is all or nothing: when one part throws, no finished part, hidden file or folder
    // stays in the output folder.
    EXPECT_EQ(outputs(), QStringList());
    EXPECT_TRUE(model->resultPaths().isEmpty());
}

TEST_F(MergeSplitModel, ThumbnailsOfASupersededInputAreDropped)
{
    model->setDevicePixelRatio(2);
    model->setMode(Mode::split);
    QSignalSpy preloads(model.get(), &PDFMergeSplitModel::thumbnailsFinished);
    // Taking the only permit holds the first preload while the second import replaces its input.
    // Both imports still have to report `imported` meanwhile, or the helper would time out.
    preloadGate.acquire();
    import({writePdf(QStringLiteral("three.pdf"), markedPagesPdf(3))});
    import({writePdf(QStringLiteral("two.pdf"), markedPagesPdf(2))});
    preloadGate.release();
    // One wait can return after a single signal, so the loop goes on until both preloads have
    // reported.
    while (preloads.size() < 2)
        ASSERT_TRUE(preloads.wait(mergeSplitTimeoutMs));
    // The signal's flag is false for the preload whose input was replaced and true for the one
    // that still applies.
    EXPECT_FALSE(preloads.at(0).at(0).toBool());
    EXPECT_TRUE(preloads.at(1).at(0).toBool());
    EXPECT_EQ(model->thumbnailCount(), 2);
    // Indexes start at 0, so 2 would be the third page of the replaced file; the two-page file has
    // only 0 and 1.
    EXPECT_TRUE(model->thumbnail(2).isNull());
    const QImage first = model->thumbnail(0);
    // Thumbnails are 172 high in logical units, so a ratio of 2 gives 344 pixels.
    EXPECT_EQ(first.height(), 172 * 2);
    EXPECT_DOUBLE_EQ(first.devicePixelRatio(), 2.0);
}

// A split input of 20,000 pages at two pixels per point, in a process of at most 1 GB: every page
// is listed, and thumbnails are drawn for the pages the strip shows, within the budget.
TEST_F(MergeSplitModel, ThumbnailsOfAManyPageInputAreDrawnForThePagesShown)
{
    // The first process only starts this test again under the memory limit and checks that it
    // passes; the body below runs in that child.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 240);
        return;
    }
    constexpr int pageCount = 20000;
    model->setDevicePixelRatio(2);
    splitOf(pageCount);
    // The windows are ten pages each, 10000 to 10009 and 19990 to 19999, the last one ending on
    // the final index.
    for (const int shown : {pageCount / 2, pageCount - 10}) {
        model->showSplitThumbnails(PDFPageThumbnails::around(shown, shown + 9, pageCount));
        // Drawing goes on in the background, so the test keeps the event loop running until the
        // last page of the window has its picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->thumbnail(shown + 9).isNull(); }, 120000)) << shown;
    }
    // At most 999 pictures may be held for the 20,000 pages, so those of pages no longer shown
    // can't pile up without end.
    EXPECT_LT(model->thumbnailCount(), pageCount / 20);
}

// A page whose picture decodes to 1.6 GB, in a process of at most 1 GB: its thumbnail is named too
// large to draw, and the other page's is drawn.
TEST_F(MergeSplitModel, APageTooLargeToDrawIsNamedInTheThumbnails)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    model->setMode(Mode::split);
    // Created before the import, since the preload may finish while the import helper is still
    // waiting.
    QSignalSpy preloads(model.get(), &PDFMergeSplitModel::thumbnailsFinished);
    import({writePdf(QStringLiteral("huge.pdf"), hugePicturePdf({40000, 40000}, 0))});
    ASSERT_TRUE(preloads.wait(mergeSplitTimeoutMs));
    // The too-large mark tells this page from one that is just not drawn yet, as both have a null
    // thumbnail. Page 1 shows that one refused page doesn't stop the rest.
    EXPECT_TRUE(model->thumbnailTooLarge(0));
    EXPECT_TRUE(model->thumbnail(0).isNull());
    EXPECT_FALSE(model->thumbnailTooLarge(1));
    EXPECT_FALSE(model->thumbnail(1).isNull());
}

TEST_F(MergeSplitModel, PreviewDrawsTheChosenPage)
{
    splitOf(5);
    model->setPreviewPageIndex(3);
    QSignalSpy drawn(model.get(), &PDFMergeSplitModel::previewRendered);
    model->renderPreview(3);
    ASSERT_TRUE(drawn.wait(mergeSplitTimeoutMs));
    // The signal carries the page index first and the image second.
    EXPECT_EQ(drawn.at(0).at(0).toInt(), 3);
    EXPECT_EQ(drawn.at(0).at(1).value<QImage>().height(), 800);
    // Index 9 is past the five pages. The signal still comes, with a null image, so whoever waits
    // for the preview gets an answer.
    model->renderPreview(9);
    ASSERT_TRUE(drawn.wait(mergeSplitTimeoutMs));
    EXPECT_TRUE(drawn.at(1).at(1).value<QImage>().isNull());
    model->setPreviewPageIndex(std::nullopt);
    EXPECT_FALSE(model->previewPageIndex());
}

TEST_F(MergeSplitModel, CopiesGoWithTheModel)
{
    import({writePdf(QStringLiteral("one.pdf"), markedPagesPdf(1))});
    // Kept in a local because the model can't be asked for it once it is gone.
    const QString scratch = model->scratchFolder();
    // Neither the group nor other users may read the folder, as it holds copies of the user's
    // documents.
    EXPECT_EQ(QFileInfo(scratch).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Proves that the copy was there, so its absence below means it was removed.
    ASSERT_TRUE(QFileInfo::exists(model->files().first().path));
    model.reset();
    EXPECT_FALSE(QFileInfo::exists(scratch));
}

} // namespace
