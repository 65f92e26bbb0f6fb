// The PDF-to-images screen on the offscreen platform, with real PDFs, the real engine and a
// real history file.
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/pdf/PDFPasswordService.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/pdftoimages/PDFToImagesState.h"
#include "features/documents/pdftoimages/PDFToImagesView.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/DesktopActivityRegistry.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolWaitOverlay.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;

namespace {

// The condition is tested before the first pause, so one that already holds returns at once. The
// time limit is looked at only after a failed test, and a timeout is reported as false for the
// caller to assert on.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // qWait keeps the event loop turning. A plain sleep would block the queued results that
        // the conditions wait for.
        QTest::qWait(10);
    }
    return true;
}

// Letter-sized pages: 1275 x 1650 pixels at 150 dpi, 2550 x 3300 at 300.
QByteArray letterPages(int count)
{
    // 612 x 792 points at 72 per inch is 8.5 x 11 inches, hence 8.5 x 150 = 1275 pixels across and
    // 11 x 300 = 3300 down.
    return sizedPagesPdf(QList<QSizeF>(count, QSizeF(612, 792)));
}

QStringList workFolders()
{
    // Without a scratch root there is nothing to list and the result is empty. The name pattern
    // limits the list to this tool's folders, so those of other tools do not disturb the checks.
    const auto root = ScratchSpace::userRoot();
    return root ? QDir(*root).entryList({QStringLiteral("pdf2img-*")}, QDir::Dirs | QDir::Hidden) : QStringList();
}

// The tests act on the real widget tree by object name and read the outcome from the view's state,
// the history and the export folder. SetUp builds the view without showing it, so a test can
// prepare input before calling showView.
class PDFToImagesViewTest : public ScreenFixture
{
protected:
    void SetUp() override
    {
        QDir(exportFolder()).removeRecursively();
        m_view = std::make_unique<PDFToImagesView>(*m_history, nullptr, &m_inbox);
        m_view->resize(760, 1100);
        m_view->setProperty("analyticsToolID", PDFToImagesView::toolID());
    }

    void TearDown() override
    {
        m_view.reset();
        // Objects handed to deleteLater are destroyed only when their event is delivered. Sending
        // those events here finishes them within this test, before the fixture's folder and
        // history go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString exportFolder() { return FileExportService::liveDirectoryPath(); }
    static QStringList exported() { return QDir(exportFolder()).entryList(QDir::Files | QDir::Hidden); }

    QString input(const QString &name, const QByteArray &data) const
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, data);
        return path;
    }

    // clickNamed demands visible buttons, so a test that clicks has to call this first.
    void showView()
    {
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Imports `path` as the user would and waits until the screen has checked it.
    void importAndWait(const QString &path)
    {
        // importPDF reports isImporting as soon as it returns, so the poll below cannot end before
        // the check of the file has begun.
        m_view->state().importPDF(path);
        ASSERT_TRUE(waitFor([this] { return !m_view->state().isImporting(); }));
    }

    void clickNamed(const QString &name)
    {
        auto *button = m_view->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // A synthetic click on a hidden or disabled button would do nothing and the test would
        // fail later for an unclear reason, so both are checked here with the button's name in the
        // message.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Also returns when a run is refused, since it waits for processing to end and not for a
    // result. Callers look at error() and resultPath() themselves.
    void runAndWait()
    {
        clickNamed(QStringLiteral("pdf-to-images-start"));
        ASSERT_TRUE(waitFor([this] { return !m_view->state().isProcessing(); }, 120000));
    }

    QLabel *pageCountLabel() const { return m_view->findChild<QLabel *>(QStringLiteral("pdf-to-images-page-count")); }

    // Declared before m_view because the view is given its address, and members are destroyed in
    // reverse order.
    MacFileImportInbox m_inbox;
    std::unique_ptr<PDFToImagesView> m_view;
};

// The two segments are the object names of the buttons to click. The extension is compared with
// the file suffix and also selects the image format expected from the reader.
struct OptionCase
{
    const char *formatSegment;
    const char *dpiSegment;
    const char *extension;
    QSize pixels;
};

TEST_F(PDFToImagesViewTest, ChosenFormatAndResolutionShapeTheSingleImageRecordedInHistory)
{
    // The four rows cover each format at each resolution. They run on one view with one import, so
    // every change of option has to take effect without loading the file again.
    const OptionCase cases[] = {
        {"pdf-to-images-format-JPG", "pdf-to-images-dpi-150", "jpg", QSize(1275, 1650)},
        {"pdf-to-images-format-PNG", "pdf-to-images-dpi-150", "png", QSize(1275, 1650)},
        {"pdf-to-images-format-JPG", "pdf-to-images-dpi-300", "jpg", QSize(2550, 3300)},
        {"pdf-to-images-format-PNG", "pdf-to-images-dpi-300", "png", QSize(2550, 3300)},
    };
    showView();
    // With two dots in the name, the check for "report.final-" further down shows that just the
    // last suffix is dropped from the output name.
    const QString source = input(QStringLiteral("report.final.pdf"), letterPages(1));
    const QByteArray sourceBytes = readFile(source);
    importAndWait(source);
    ASSERT_EQ(m_view->state().selectedPath(), source);
    EXPECT_EQ(pageCountLabel()->text(), AppLocalization::format(QStringLiteral("result.page-count.format"), {1}));

    // Counts the finished rounds. History is expected to grow by one entry per round, with the
    // newest entry first.
    int recorded = 0;
    for (const OptionCase &c : cases) {
        SCOPED_TRACE(std::string(c.formatSegment) + " " + c.dpiSegment);
        clickNamed(QLatin1String(c.formatSegment));
        clickNamed(QLatin1String(c.dpiSegment));
        runAndWait();
        ASSERT_FALSE(m_view->error()) << m_view->error()->errorDescription().toStdString();
        ASSERT_TRUE(m_view->state().resultPath());
        const QFileInfo result(*m_view->state().resultPath());
        EXPECT_EQ(result.absolutePath(), QDir(exportFolder()).absolutePath());
        EXPECT_TRUE(result.fileName().startsWith(QStringLiteral("report.final-")));
        EXPECT_EQ(result.suffix(), QLatin1String(c.extension));
        QImageReader reader(result.filePath());
        // Qt names the format "jpeg" where the file suffix is "jpg", hence the mapping. Wrapping
        // the literal in QByteArrayView compares the characters and not two pointers.
        EXPECT_EQ(reader.format(), QByteArray(c.extension == QByteArrayView("jpg") ? "jpeg" : "png"));
        EXPECT_EQ(reader.size(), c.pixels);

        const QList<ProcessedItem> items = m_history->items();
        ASSERT_EQ(items.size(), ++recorded);
        EXPECT_EQ(items.first().filePath, result.filePath());
        EXPECT_EQ(items.first().toolID, QStringLiteral("pdf-to-images"));
        auto *card = m_view->findChild<ProcessingResultCard *>();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->paths(), QStringList {result.filePath()});
    }
    // The input is read in place and never changed; no page image or work folder is left over.
    EXPECT_EQ(readFile(source), sourceBytes);
    // Looks in the input's own folder, since pages rendered next to the source would not appear in
    // the export folder.
    EXPECT_TRUE(QDir(m_folder.path())
                    .entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.zip")}, QDir::Files)
                    .isEmpty());
    // The four results share one source name, so four files here also mean that no round overwrote
    // an earlier one.
    EXPECT_EQ(exported().size(), recorded);
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(PDFToImagesViewTest, TwoPagesGiveOneArchiveRecordedOnceInHistory)
{
    showView();
    importAndWait(input(QStringLiteral("report.pdf"), letterPages(2)));
    EXPECT_EQ(m_view->state().pageCount(), 2);
    QSignalSpy progress(&m_view->state(), &PDFToImagesState::progressChanged);
    // Collects what the wait overlay shows at each signal, while the spy above collects what the
    // state sends. The two are compared separately.
    QList<std::optional<double>> shown;
    // Qt calls slots in the order they were connected. This one is added after the view was built,
    // so it reads the overlay once the view has dealt with the same signal.
    QObject::connect(&m_view->state(), &PDFToImagesState::progressChanged, m_view.get(),
        [this, &shown] { shown.append(m_view->waitHost()->overlay()->request().progress); });
    runAndWait();
    ASSERT_FALSE(m_view->error());
    ASSERT_EQ(progress.size(), 2);
    // One page of two gives 0.5 and two of two give 1.0.
    EXPECT_DOUBLE_EQ(progress.at(0).at(0).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(progress.at(1).at(0).toDouble(), 1.0);
    EXPECT_EQ(shown, (QList<std::optional<double>> {0.5, 1.0}));
    ASSERT_TRUE(m_view->state().resultPath());
    const QString archive = *m_view->state().resultPath();
    EXPECT_TRUE(QFileInfo(archive).fileName().startsWith(QStringLiteral("report-")));
    EXPECT_EQ(QFileInfo(archive).suffix(), QStringLiteral("zip"));
    // Comparing the whole listing shows that the single page images do not stay beside the
    // archive.
    EXPECT_EQ(exported(), QStringList {QFileInfo(archive).fileName()});

    const QList<ProcessedItem> items = m_history->items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().filePath, archive);
    EXPECT_EQ(items.first().toolID, QStringLiteral("pdf-to-images"));
    EXPECT_EQ(m_history->fileSize(items.first()), QFileInfo(archive).size());

    // Unpacks into a temporary folder of its own, so the extracted pages do not mix with the live
    // exports. The fixture does not know that folder, which is why it is removed by hand below.
    const ArchiveService archives(FileExportService::makeTemporary());
    const QDir unpacked(archives.extract(archive));
    // Entries carry the source name and a page number padded to three digits, so sorting by name
    // keeps page order. No option was clicked, so jpg at 150 dpi, 1275 x 1650 pixels, is the
    // default.
    EXPECT_EQ(unpacked.entryList(QDir::Files),
        (QStringList {QStringLiteral("report-001.jpg"), QStringLiteral("report-002.jpg")}));
    EXPECT_EQ(QImageReader(unpacked.filePath(QStringLiteral("report-002.jpg"))).size(), QSize(1275, 1650));
    QDir(archives.exporter().directoryPath()).removeRecursively();
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_EQ(m_view->findChild<ProcessingResultCard *>()->paths(), QStringList {archive});
}

TEST_F(PDFToImagesViewTest, FiftyOnePagesAreAcceptedThenRefusedBeforeAnythingIsWritten)
{
    showView();
    importAndWait(input(QStringLiteral("long.pdf"), letterPages(51)));
    // The import accepts the file and shows its count. The page limit is applied only when the run
    // starts.
    EXPECT_EQ(m_view->state().pageCount(), 51);
    EXPECT_EQ(pageCountLabel()->text(), AppLocalization::format(QStringLiteral("result.page-count.format"), {51}));
    runAndWait();

    ASSERT_TRUE(m_view->error());
    EXPECT_EQ(m_view->error()->kind(), ProcessingError::Kind::tooManyPages);
    auto *errorView = m_view->findChild<ProcessingErrorView *>();
    ASSERT_NE(errorView, nullptr);
    // The dialog may appear some turns of the event loop after the error is set, so its
    // presentation is awaited before its labels are read.
    ASSERT_TRUE(waitFor([errorView] { return errorView->isPresented(); }));
    bool shown = false;
    for (const QLabel *label : errorView->alert()->findChildren<QLabel *>())
        shown = shown || label->text() == AppLocalization::string(QStringLiteral("error.too-many-pages"));
    EXPECT_TRUE(shown);

    EXPECT_FALSE(m_view->state().resultPath());
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
    // Dismissing the dialog has to clear the view's error as well, or the screen would keep an
    // error the user has already closed.
    errorView->alert()->reject();
    EXPECT_TRUE(waitFor([this] { return !m_view->error(); }));
}

TEST_F(PDFToImagesViewTest, UnreadableOrLockedFileKeepsTheEarlierInputWithoutItsPageCount)
{
    showView();
    const QString good = input(QStringLiteral("good.pdf"), letterPages(1));
    // protect returns the path of a locked copy written through a temporary export service, so the
    // live folder stays free of it.
    const QString locked = PDFPasswordService(FileExportService::makeTemporary())
                               .protect(input(QStringLiteral("plain.pdf"), letterPages(2)), QStringLiteral("secret"));
    // A locked PDF is named as such, with the tool that removes its password.
    const std::pair<QString, ProcessingError> rejected[]
        = {{input(QStringLiteral("broken.pdf"), QByteArrayLiteral("%PDF-1.7 not really")),
               ProcessingError(ProcessingError::Kind::invalidPDF)},
            {locked, ProcessingError::passwordProtectedPDF()}};
    // Each round starts with a good import and a finished run, so there is a page count, a result
    // and a visible card for the rejected file to take away.
    for (const auto &[path, expected] : rejected) {
        SCOPED_TRACE(path.toStdString());
        importAndWait(good);
        runAndWait();
        ASSERT_TRUE(m_view->state().resultPath());

        importAndWait(path);
        ASSERT_TRUE(m_view->error());
        // Compares whole errors and not just kinds, so the locked file has to give the password
        // error and the broken one, despite its PDF header, the invalid PDF error.
        EXPECT_EQ(*m_view->error(), expected);
        EXPECT_EQ(m_view->state().selectedPath(), good);
        // The earlier path stays selected while its count and result are dropped, so the screen
        // shows a file without a page count.
        EXPECT_EQ(m_view->state().pageCount(), 0);
        EXPECT_FALSE(pageCountLabel()->isVisible());
        EXPECT_FALSE(m_view->state().resultPath());
        EXPECT_FALSE(m_view->findChild<ProcessingResultCard *>()->isVisible());
        // Clears the error so that the next round cannot pass on this round's.
        m_view->clearError();
    }

    clickNamed(QStringLiteral("pdf-to-images-clear"));
    EXPECT_FALSE(m_view->state().selectedPath());
    // The widgets still exist after clearing and are merely hidden, so findChild finds them and
    // visibility is what gets tested.
    for (const char *name : {"pdf-to-images-file-card", "pdf-to-images-options", "pdf-to-images-start"})
        EXPECT_FALSE(m_view->findChild<QWidget *>(QLatin1String(name))->isVisible()) << name;
}

TEST_F(PDFToImagesViewTest, RunShowsProgressWithCancelAndCancellingWritesNothing)
{
    showView();
    importAndWait(input(QStringLiteral("pages.pdf"), letterPages(5)));
    // The registry is shared by the whole process, so the test compares with the count before the
    // run and does not assume zero.
    const int activitiesBefore = DesktopActivityRegistry::shared().count();
    clickNamed(QStringLiteral("pdf-to-images-start"));
    ASSERT_TRUE(m_view->state().isProcessing());
    EXPECT_TRUE(m_view->waitHost()->isWaiting());
    EXPECT_TRUE(m_view->waitHost()->overlay()->showsCancelButton());
    // Exactly one more activity: a run registers itself once, which is also what lets cancelAll
    // reach it.
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), activitiesBefore + 1);
    // A second start while running is ignored.
    m_view->state().start();
    // Cancels through the registry and not through the overlay's button, so the run has to react
    // to a stop that does not come from its own screen.
    DesktopActivityRegistry::shared().cancelAll();
    ASSERT_TRUE(waitFor([this] { return !m_view->state().isProcessing(); }));

    // Cancelling is not a failure, so no error is raised for it.
    EXPECT_FALSE(m_view->error());
    EXPECT_FALSE(m_view->state().resultPath());
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_TRUE(m_history->items().isEmpty());
    EXPECT_FALSE(m_view->waitHost()->isWaiting());
    // Read straight after processing ends, so the run has to leave the registry no later than it
    // reports itself stopped.
    EXPECT_EQ(DesktopActivityRegistry::shared().count(), activitiesBefore);
}

TEST_F(PDFToImagesViewTest, HandedOverFilesImportOnlyTheFirst)
{
    const QString first = input(QStringLiteral("first.pdf"), letterPages(2));
    const QString second = input(QStringLiteral("second.pdf"), letterPages(1));
    // The view was already built in SetUp when the files are staged, so it has to pick them up
    // later than its construction.
    ToolInputHandoff::shared().stage({first, second}, PDFToImagesView::toolID());
    showView();
    ASSERT_TRUE(waitFor([this] { return m_view->state().selectedPath().has_value(); }));
    EXPECT_EQ(m_view->state().selectedPath(), first);
    EXPECT_EQ(m_view->state().pageCount(), 2);

    // The order is reversed, so taking the first file now means a change of selection, and the
    // page count tells the two apart: 2 for the first file, 1 for the second.
    m_inbox.enqueue({second, first}, PDFToImagesView::toolID());
    ASSERT_TRUE(waitFor([this, second] { return m_view->state().selectedPath() == second; }));
    // Read as soon as the path changes, so the path and the count have to be set in the same step.
    EXPECT_EQ(m_view->state().pageCount(), 1);
}

} // namespace
