// The page organizer's state, operations and export over real PDFs and a real history file.
#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"
#include "support/RefusedHistory.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;

namespace {

// Exercises the model without any widgets: documents are written to a temporary folder, loaded,
// rearranged and exported, and the page list is then compared as short strings. load() and
// exportAndWait() block on the model's signals, which also arrive after a failure, so the tests
// read error() or the result path afterwards. order() and selected() turn the current items into
// text, one by source page and the other by position. A semaphore shared with the thumbnail hook
// lets a test hold rendering back while it loads something else.
constexpr int pdfPageOrganizerModelTimeoutMs = 60000;

class OrganizerModel : public ScreenFixture
{
protected:
    std::unique_ptr<PDFPageOrganizerModel> model;
    // Holds thumbnail runs until the test lets them go.
    QSemaphore renderGate {1};

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("out"));
        PDFPageOrganizerModel::Hooks hooks;
        // Takes the only permit and gives it straight back, so runs pass freely unless a test
        // holds the permit. Without the release, the first run would block every later one.
        hooks.beforeThumbnails = [this] {
            renderGate.acquire();
            renderGate.release();
        };
        model = std::make_unique<PDFPageOrganizerModel>(*m_history, outFolder(), hooks);
    }

    QString outFolder() const { return m_folder.filePath(QStringLiteral("out")); }

    QString pdf(const QString &name, int pages)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, markedPagesPdf(pages));
        return path;
    }

    // Succeeds for files that cannot be opened too: importPDF() accepts the path and the failure
    // shows up in error() once the signal arrives.
    void load(const QString &path)
    {
        QSignalSpy done(model.get(), &PDFPageOrganizerModel::imported);
        ASSERT_TRUE(model->importPDF(path));
        ASSERT_TRUE(done.wait(pdfPageOrganizerModelTimeoutMs));
    }

    // Only says that the export ended. A failed one leaves its error in the model for the caller
    // to check.
    void exportAndWait()
    {
        QSignalSpy done(model.get(), &PDFPageOrganizerModel::exported);
        ASSERT_TRUE(model->exportAsync());
        ASSERT_TRUE(done.wait(pdfPageOrganizerModelTimeoutMs));
    }

    // The items as letters of their source pages ("A" is page 1), primes for copies.
    QString order() const
    {
        // Copies are recognised by position: the first item of a source page gets the plain letter
        // and later ones a prime, so A, B, C with A and C duplicated reads "AA'BCC'".
        QString text;
        QSet<qint64> seen;
        for (const PDFPageItem &item : model->items()) {
            text += QChar(u'A' + int(item.originalPageIndex));
            if (seen.contains(item.originalPageIndex))
                text += QLatin1Char('\'');
            seen.insert(item.originalPageIndex);
        }
        return text;
    }

    // Clears first because the loop toggles, which would otherwise switch off pages that were
    // already chosen. A letter matches every item of that source page, copies included.
    void select(const QString &letters)
    {
        model->clearSelection();
        for (const PDFPageItem &item : model->items()) {
            if (letters.contains(QChar(u'A' + int(item.originalPageIndex))))
                model->toggleSelection(item.id);
        }
    }

    // One character per item in list order, "x" for chosen and "." for not.
    QString selected() const
    {
        QString text;
        for (const PDFPageItem &item : model->items())
            text += model->isSelected(item.id) ? QStringLiteral("x") : QStringLiteral(".");
        return text;
    }
};

TEST_F(OrganizerModel, OnePageDocumentKeepsItsPage)
{
    load(pdf(QStringLiteral("one.pdf"), 1));
    EXPECT_EQ(model->originalPageCount(), 1);
    EXPECT_EQ(model->items().size(), 1);
    model->selectAll();
    EXPECT_TRUE(model->keepsNoPage());
    // Deleting every page is refused outright: the page stays and nothing is added to the
    // deletions that can be undone.
    model->deleteSelectedPages();
    EXPECT_EQ(model->items().size(), 1);
    EXPECT_TRUE(model->recentlyDeletedPages().isEmpty());
    model->selectOdd();
    EXPECT_EQ(selected(), QStringLiteral("x"));
    model->selectEven();
    EXPECT_EQ(selected(), QStringLiteral("."));
    // Four quarter turns come back to 0, not 360.
    for (int turn = 0; turn < 4; ++turn)
        model->rotatePage(0);
    EXPECT_EQ(model->items().first().rotationAngle, 0);
}

TEST_F(OrganizerModel, DuplicateDeleteUndoAndMove)
{
    load(pdf(QStringLiteral("five.pdf"), 3));
    select(QStringLiteral("AC"));
    model->duplicateSelectedPages();
    EXPECT_EQ(order(), QStringLiteral("AA'BCC'"));
    // The originals at positions 0 and 3 stay chosen; their copies are not.
    EXPECT_EQ(selected(), QStringLiteral("x..x."));
    // Counts the pages of the source document, not the items, which are now five.
    EXPECT_EQ(model->originalPageCount(), 3);

    load(pdf(QStringLiteral("five.pdf"), 5));
    select(QStringLiteral("BD"));
    model->deleteSelectedPages();
    EXPECT_EQ(order(), QStringLiteral("ACE"));
    EXPECT_TRUE(model->selectedPageIds().isEmpty());
    // Both pages deleted together return in one undo, but their selection does not.
    model->undoDeletion();
    EXPECT_EQ(order(), QStringLiteral("ABCDE"));
    EXPECT_EQ(selected(), QStringLiteral("....."));
    EXPECT_TRUE(model->recentlyDeletedPages().isEmpty());

    // Arguments are positions in the current list, so the second call removes B, which moved to 0
    // when A went. These are two separate deletions, and one undo restores only B.
    model->deletePages({0});
    model->deletePages({0});
    EXPECT_EQ(order(), QStringLiteral("CDE"));
    model->undoDeletion();
    EXPECT_EQ(order(), QStringLiteral("BCDE"));

    load(pdf(QStringLiteral("five.pdf"), 5));
    // Removing D leaves ABCE, and moving position 3 up gives ABEC. Undo puts D back at its old
    // position 3, wherever its former neighbours are now, giving ABEDC.
    model->deletePages({3});
    model->moveUp(3);
    EXPECT_EQ(order(), QStringLiteral("ABEC"));
    model->undoDeletion();
    EXPECT_EQ(order(), QStringLiteral("ABEDC"));

    // The target is a gap in the list as it was before the move, so 5 means after the last of five
    // items.
    model->movePages({0}, 5);
    EXPECT_EQ(order(), QStringLiteral("BEDCA"));
    // C and A are lifted out and placed before position 1, keeping their order: B, then C and A,
    // then E and D.
    model->movePages({3, 4}, 1);
    EXPECT_EQ(order(), QStringLiteral("BCAED"));
}

TEST_F(OrganizerModel, QuickSelectionAndRotation)
{
    load(pdf(QStringLiteral("four.pdf"), 4));
    model->invertSelection();
    EXPECT_EQ(selected(), QStringLiteral("xxxx"));
    model->invertSelection();
    EXPECT_EQ(selected(), QStringLiteral("...."));
    model->selectEven();
    EXPECT_EQ(selected(), QStringLiteral(".x.x"));
    // Pages 2 and 4 turn by 90, then all four turn by 90 more, so the turns add up to 90, 180, 90,
    // 180.
    model->rotateSelectedPages();
    model->rotateAllPages();
    QList<qint64> angles;
    for (const PDFPageItem &item : model->items())
        angles += item.rotationAngle;
    EXPECT_EQ(angles, QList<qint64>({90, 180, 90, 180}));
}

TEST_F(OrganizerModel, ImportsReplaceTheWorkAndFailuresKeepIt)
{
    load(pdf(QStringLiteral("three.pdf"), 3));
    model->setViewMode(OrganizerViewMode::list);
    exportAndWait();
    ASSERT_FALSE(model->resultPath().isEmpty());
    select(QStringLiteral("A"));
    // Leaves A and B, with C available to undo. Together with the selection of A, this is the work
    // that the failed imports must not touch.
    model->deletePages({2});
    select(QStringLiteral("A"));
    const QList<PDFPageItem> before = model->items();

    const QString damaged = m_folder.filePath(QStringLiteral("damaged.pdf"));
    writeFile(damaged, "not a pdf");
    const QString locked
        = PdfToolsTestSupport::lockedCopy(pdf(QStringLiteral("plain.pdf"), 2), QStringLiteral("locked.pdf"));
    ASSERT_FALSE(locked.isEmpty());
    const QList<std::pair<QString, ProcessingError>> failures {
        {damaged, ProcessingError::invalidPDF(QStringLiteral("damaged.pdf"))},
        {m_folder.filePath(QStringLiteral("missing.pdf")), ProcessingError::invalidPDF(QStringLiteral("missing.pdf"))},
        {locked, ProcessingError::passwordProtectedPDF(QStringLiteral("locked.pdf"))},
    };
    for (const auto &[path, expected] : failures) {
        load(path);
        ASSERT_TRUE(model->error());
        EXPECT_EQ(*model->error(), expected) << path.toStdString();
        EXPECT_EQ(model->items(), before);
        EXPECT_EQ(selected(), QStringLiteral("x."));
        // The deletion of C can still be undone after each failure.
        EXPECT_EQ(model->recentlyDeletedPages().size(), 1);
    }
    model->importerCancelled();
    EXPECT_FALSE(model->error());

    QSignalSpy done(model.get(), &PDFPageOrganizerModel::imported);
    // Two files are delivered but only the first is opened, as the organizer holds one document.
    ASSERT_TRUE(model->deliverFiles({pdf(QStringLiteral("two.pdf"), 2), pdf(QStringLiteral("four.pdf"), 4)}));
    ASSERT_TRUE(done.wait(pdfPageOrganizerModelTimeoutMs));
    EXPECT_EQ(model->items().size(), 2);
    EXPECT_EQ(model->inputName(), QStringLiteral("two.pdf"));
    EXPECT_TRUE(model->selectedPageIds().isEmpty());
    EXPECT_TRUE(model->recentlyDeletedPages().isEmpty());
    EXPECT_TRUE(model->resultPath().isEmpty());
    // The view mode outlives the import, while the selection, deletions and result are reset.
    EXPECT_EQ(model->viewMode(), OrganizerViewMode::list);
}

TEST_F(OrganizerModel, ExportsRecordEachRunAndKeepTheLastResult)
{
    load(pdf(QStringLiteral("three.pdf"), 3));
    QSignalSpy done(model.get(), &PDFPageOrganizerModel::exported);
    ASSERT_TRUE(model->exportAsync());
    // A second export is refused while the first is still running.
    EXPECT_FALSE(model->exportAsync());
    ASSERT_TRUE(done.wait(pdfPageOrganizerModelTimeoutMs));
    const QString first = model->resultPath();
    exportAndWait();
    EXPECT_NE(model->resultPath(), first);
    EXPECT_EQ(m_history->items().size(), 2);
    // Two files on disk show that the second export did not overwrite the first.
    EXPECT_EQ(QDir(outFolder()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(model->haptics().count(HapticFeedback::Event::success), 2);

    // A source gone after a success: the error, and the earlier card stays.
    const QString second = model->resultPath();
    QFile::remove(model->inputPath());
    exportAndWait();
    ASSERT_TRUE(model->error());
    EXPECT_EQ(model->error()->kind(), ProcessingError::Kind::invalidPDF);
    EXPECT_EQ(model->resultPath(), second);
}

// The written PDF stays in the output folder, unrecorded and not shown; the error says so.
TEST_F(OrganizerModel, RefusedRecordLeavesTheFileUnshownWithTheError)
{
    load(pdf(QStringLiteral("two.pdf"), 2));
    // Comes after the load and before the export, so that recording the run is the step that
    // fails.
    refuseHistoryWrites(m_folder.filePath(QStringLiteral("history.sqlite")));
    const QStringList before = QDir(outFolder()).entryList({QStringLiteral("*.pdf")});
    exportAndWait();
    ASSERT_TRUE(model->error());
    EXPECT_EQ(*model->error(), RunCompletion::recordFailed());
    EXPECT_TRUE(model->resultPath().isEmpty());
    EXPECT_EQ(QDir(outFolder()).entryList({QStringLiteral("*.pdf")}).size(), before.size() + 1);
    EXPECT_EQ(model->haptics().count(HapticFeedback::Event::success), 0);
}

TEST_F(OrganizerModel, PicturesOfASupersededFileAreDroppedAndArriveTogether)
{
    // Set before loading, because the pictures are rendered at this ratio.
    model->setDevicePixelRatio(2);
    QSignalSpy runs(model.get(), &PDFPageOrganizerModel::thumbnailsFinished);
    // With the permit held here, the first file's thumbnails cannot be drawn before the second
    // file replaces it.
    renderGate.acquire();
    load(pdf(QStringLiteral("three.pdf"), 3));
    load(pdf(QStringLiteral("two.pdf"), 2));
    EXPECT_EQ(model->thumbnailCount(), 0);
    renderGate.release();
    // Each load has its own run and one wait() may see only one of them end, so the loop continues
    // until both have reported.
    while (runs.size() < 2)
        ASSERT_TRUE(runs.wait(pdfPageOrganizerModelTimeoutMs));
    // The signal's argument tells whether the pictures were kept: false for the replaced file,
    // true for the current one.
    EXPECT_FALSE(runs.at(0).at(0).toBool());
    EXPECT_TRUE(runs.at(1).at(0).toBool());
    EXPECT_EQ(model->thumbnailCount(), 2);
    // Index 2 exists only in the three-page file, so a picture there would be a leftover from the
    // dropped run.
    EXPECT_TRUE(model->cachedThumbnail(2).isNull());
    // 160 is the height at ratio 1, so ratio 2 gives 320 pixels.
    EXPECT_EQ(model->cachedThumbnail(0).height(), 160 * 2);

    model->duplicateSelectedPages();
    model->selectAll();
    // Duplicating adds items but no pictures, because copies share the one drawn for their source
    // page.
    model->duplicateSelectedPages();
    EXPECT_EQ(model->thumbnailCount(), 2);
}

TEST_F(OrganizerModel, PreviewDrawsTheSourcePageAndCopiesGoWithTheModel)
{
    load(pdf(QStringLiteral("three.pdf"), 3));
    QSignalSpy drawn(model.get(), &PDFPageOrganizerModel::previewRendered);
    const PDFPageItem item = model->items().at(1);
    model->renderPreview(item);
    ASSERT_TRUE(drawn.wait(pdfPageOrganizerModelTimeoutMs));
    // The result carries the item's id, which ties the picture to the page that was asked for.
    EXPECT_EQ(drawn.at(0).at(0).value<QUuid>(), item.id);
    EXPECT_EQ(drawn.at(0).at(1).value<QImage>().height(), 800);

    const QString scratch = model->scratchFolder();
    // The working folder must not be readable by the group or by other users.
    EXPECT_EQ(QFileInfo(scratch).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    ASSERT_TRUE(QFileInfo::exists(model->inputPath()));
    // Destroying the model removes its working folder, so the path was copied out beforehand.
    model.reset();
    EXPECT_FALSE(QFileInfo::exists(scratch));
}

} // namespace
