// The result card and its previews on the offscreen platform: the card's states, the
// compare switch, Quick Look, saving copies, sharing and the previews' background loading.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "../ResultTestFiles.h"
#include "core/PdfTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/pdf/PdfViewDocument.h"
#include "platform/settings/Settings.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PdfPagesView.h"
#include "platform/ui/QuickLookPreview.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/components/AudioResultPreview.h"
#include "shared/components/MacResultQuickLookSheet.h"
#include "shared/components/PDFPreview.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ProcessingResultCardContent.h"
#include "shared/components/ResultActionButton.h"
#include "shared/components/ResultCompareSwitch.h"
#include "shared/components/ResultFileStore.h"
#include "shared/components/ResultGridView.h"
#include "shared/components/ResultNotice.h"
#include "shared/components/ResultPDFSheet.h"
#include "shared/components/ResultSinglePreview.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/TappableImagePreview.h"
#include "shared/components/TappablePDFThumbnailPreview.h"
#include "support/FakeOpener.h"
#include "support/LayoutSettling.h"
#include "support/LimitedRerun.h"
#include "support/TestEnvironment.h"
#include "support/TestTexts.h"

namespace {

// A card in a window of a tool screen's width, shown.
struct ShownCard
{
    // Owns the card and everything below it as Qt parent, so the whole tree goes when the struct
    // leaves its scope; the card pointer beside it deletes nothing.
    QWidget window;
    ProcessingResultCard *card;
    // Counts the calls of the retry action and, below, of the image export, so that a test can
    // tell one click from none or two.
    int retries = 0;
    int imageExports = 0;

    // Without actions the card gets empty functions instead of callbacks and then shows neither
    // button. The optional input is the original that a single result can be compared with.
    ShownCard(const QStringList &paths, const std::optional<QString> &input = std::nullopt, bool withActions = true)
    {
        auto *layout = new QVBoxLayout(&window);
        // The callbacks capture this struct. That holds because its QWidget member allows neither
        // copying nor moving, so the address stays the same.
        card = new ProcessingResultCard(paths, QStringLiteral("tool.image-compress.title"), input,
            withActions ? std::function<void()>([this] { ++retries; }) : std::function<void()>(),
            withActions ? std::function<void()>([this] { ++imageExports; }) : std::function<void()>(), &window);
        layout->addWidget(card);
        // The stretch takes the spare height of the window, so the card keeps the height it asks
        // for.
        layout->addStretch(1);
        window.resize(720, 1200);
        window.show();
    }

    // Asked of the card on each call instead of being stored, because new paths replace the
    // content widget.
    ProcessingResultCardContent *content() const { return card->content(); }

    // Searches the current content by object name and type and gives nullptr when there is no such
    // child. Tests use that to show that a button or hint was never made, so a mistyped name would
    // pass such a check unnoticed.
    template <typename T> T *find(const char *name) const
    {
        return card->content()->findChild<T *>(QLatin1String(name));
    }
};

// Waits up to 20 seconds for the background jobs of the store, which all cards and previews share,
// and then lets the GUI thread handle what they posted. Use it before claiming that something did
// not appear.
void waitForStore()
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(ResultFileStore::shared().isIdle()); }, 20000));
    QCoreApplication::processEvents();
}

// Removes the contents deleted later (a rebuilt card's old content, closed sheets).
void flushDeletes()
{
    // processEvents alone does not carry out deleteLater when no event loop is running, so these
    // events are sent by name first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// --- states ------------------------------------------------------------------------------

TEST(ProcessingResultCard, EmptyShowsHeadingAndStatusAndDisablesQuickLook)
{
    ShownCard shown({});
    ProcessingResultCardContent *content = shown.content();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->objectName(), QStringLiteral("processing-result-card"));
    EXPECT_EQ(shown.find<QLabel>("result-title")->text(), text("tool.image-compress.title"));
    EXPECT_EQ(shown.find<QLabel>("result-status")->text(), text("result.ready-to-share"));
    EXPECT_EQ(content->compareSwitch(), nullptr);
    // No result is shown as a grid without cells, the same view as for several results, so the
    // share button says "all" here too.
    auto *grid = qobject_cast<ResultGridView *>(content->preview());
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->cells().isEmpty());
    EXPECT_FALSE(shown.find<QAbstractButton>("result-quicklook")->isEnabled());
    EXPECT_EQ(shown.find<QLabel>("result-storage-hint"), nullptr);
    // The export action was passed in, yet its button is missing: it also needs a document among
    // the results. Retry needs only its action.
    EXPECT_EQ(shown.find<QAbstractButton>("result-export-images"), nullptr);
    EXPECT_NE(shown.find<QAbstractButton>("result-retry"), nullptr);
    EXPECT_EQ(shown.find<ResultActionButton>("result-share")->titleText(), text("result.share-all"));
    EXPECT_FALSE(content->message().has_value());
}

TEST(ProcessingResultCard, OneResultWithAnInputSwitchesToTheOriginalWithItsOwnHeight)
{
    QTemporaryDir dir;
    // The two files differ in shape and size, so the preview's height and summary tell which of
    // them is shown.
    const QString result = ResultTestFiles::image(dir.filePath(QStringLiteral("result.png")), QSize(600, 600));
    const QString input = ResultTestFiles::image(dir.filePath(QStringLiteral("original.jpg")), QSize(400, 300));
    ShownCard shown({result}, input);
    ProcessingResultCardContent *content = shown.content();
    ASSERT_NE(content->compareSwitch(), nullptr);
    EXPECT_FALSE(content->showsOriginal());
    auto *single = qobject_cast<ResultSinglePreview *>(content->preview());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->path(), result);
    (void)QTest::qWaitFor([&] { return single->previewHeight() == 420; }, 20000);
    // The wait above gives no verdict of its own. If it times out, this comparison fails and
    // prints the height that was reached.
    ASSERT_EQ(single->previewHeight(), 420);
    EXPECT_EQ(shown.find<ResultActionButton>("result-share")->titleText(), text("result.share"));

    QTest::mouseClick(content->compareSwitch()->originalSegment(), Qt::LeftButton);
    EXPECT_TRUE(content->showsOriginal());
    // The preview is fetched again after each switch, so the test does not depend on whether the
    // card keeps the widget or makes a new one.
    single = qobject_cast<ResultSinglePreview *>(content->preview());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->path(), input);
    (void)QTest::qWaitFor([&] { return single->previewHeight() == 255; }, 20000);
    ASSERT_EQ(single->previewHeight(), 255);
    // The summary is read in the background and may come later than the height. 400 is the width
    // of the original, which the 600 pixel result cannot supply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(single->summaryText().contains(QStringLiteral("400"))); }, 20000));

    QTest::mouseClick(content->compareSwitch()->effectSegment(), Qt::LeftButton);
    EXPECT_FALSE(content->showsOriginal());
    EXPECT_EQ(qobject_cast<ResultSinglePreview *>(content->preview())->path(), result);
}

TEST(ProcessingResultCard, OneResultWithoutAnInputHasNoSwitch)
{
    QTemporaryDir dir;
    // The ending is in capitals on purpose of the check below: the kind must be recognised
    // whatever the case of the letters.
    const QString result = ResultTestFiles::pdf(dir.filePath(QStringLiteral("scan.PDF")), {{595, 842}});
    ShownCard shown({result});
    ProcessingResultCardContent *content = shown.content();
    EXPECT_EQ(content->compareSwitch(), nullptr);
    // Looks for the widget itself as well, so a switch that was made but only hidden would be
    // found.
    EXPECT_EQ(content->findChild<ResultCompareSwitch *>(), nullptr);
    auto *single = qobject_cast<ResultSinglePreview *>(content->preview());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->kind(), ProcessingResultKind::pdf);
    (void)QTest::qWaitFor([&] { return single->previewHeight() == 481; }, 20000);
    ASSERT_EQ(single->previewHeight(), 481);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!single->summaryText().isEmpty()); }, 20000));
    // A PDF counts as a document, and this one property brings both the storage hint and the image
    // export button.
    EXPECT_TRUE(content->hasDocumentResult());
    EXPECT_NE(shown.find<QLabel>("result-storage-hint"), nullptr);
    EXPECT_NE(shown.find<QAbstractButton>("result-export-images"), nullptr);
    auto *pages = single->findChild<PDFPreview *>();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(pages->document() != nullptr); }, 20000));

    // "Open preview" opens the card's PDF sheet for this file.
    auto *open = single->findChild<QPushButton *>(QStringLiteral("result-open-preview"));
    ASSERT_NE(open, nullptr);
    open->click();
    // The request and the sheet go together: the click sets the file being previewed and opens the
    // sheet, and closing the sheet must clear it again, or the card would still count as
    // previewing.
    ASSERT_TRUE(content->previewingPDF().has_value());
    EXPECT_EQ(content->previewingPDF()->path, result);
    ASSERT_NE(content->pdfSheet(), nullptr);
    EXPECT_EQ(content->pdfSheet()->windowTitle(), QStringLiteral("scan.PDF"));
    content->pdfSheet()->doneButton()->click();
    EXPECT_FALSE(content->previewingPDF().has_value());
}

// The second page's one small picture declares 40000 x 40000 pixels: a renderer that decoded it
// whole would take gigabytes. The preview names that page and shows the others.
TEST(ProcessingResultCard, APdfPreviewNamesAPageTooLargeToDrawAndShowsTheOthersWithinAGigabyte)
{
    // The test has two passes. The outer one only starts the same test again in a child under a
    // memory limit of 1 << 30 bytes and returns; the body below runs in that child, so the limit
    // does not touch the other tests.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    QTemporaryDir dir;
    // Three pages, with the huge picture on index 1. Indexes count from 0, so this is the page a
    // reader calls the second.
    const QString result = ResultTestFiles::write(
        dir.filePath(QStringLiteral("huge.pdf")), PdfTestSupport::bluePagesWithHugePicture(3, 1));
    ShownCard shown({result});
    auto *single = qobject_cast<ResultSinglePreview *>(shown.content()->preview());
    ASSERT_NE(single, nullptr);
    auto *pages = single->findChild<PDFPreview *>();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->document() != nullptr; }, 20000));
    EXPECT_EQ(pages->document()->pageCount(), 3);
    PdfPagesView *view = pages->view();
    // Both conditions are needed: the page must have left the waiting state, and no drawing may be
    // under way, since another page could still be in work when this one is done.
    const auto drawnOrNamed = [view](int index) {
        return QTest::qWaitFor(
            [&] { return view->pageState(index) != PdfPagesView::PageState::waiting && view->drawingCount() == 0; },
            20000);
    };
    ASSERT_TRUE(drawnOrNamed(1));
    EXPECT_EQ(view->pageState(0), PdfPagesView::PageState::drawn);
    // The page's rectangle is used directly as a position in the grabbed viewport. Pure blue at
    // its centre shows that the page was really painted and not just marked as drawn.
    EXPECT_EQ(view->viewport()->grab().toImage().pixel(view->pageRect(0).center()), qRgb(0, 0, 255));
    ASSERT_EQ(view->pageState(1), PdfPagesView::PageState::failed);
    // The text counts pages from 1, so index 1 is named as page 2.
    EXPECT_EQ(view->failedPageText(1),
        AppLocalization::format(QStringLiteral("result.page-too-large.format"), {qlonglong(2)}));
    // The page after it is drawn when it comes into view.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // The page is drawn only after scrolling, so the wait has to follow the new scroll position.
    ASSERT_TRUE(drawnOrNamed(2));
    EXPECT_EQ(view->pageState(2), PdfPagesView::PageState::drawn);
    // The last page may be only partly in view. Its own centre could then lie outside the grabbed
    // picture, so the centre of the visible part is taken.
    EXPECT_EQ(
        view->viewport()->grab().toImage().pixel(view->pageRect(2).intersected(view->viewport()->rect()).center()),
        qRgb(0, 0, 255));
}

// One row of the table below: how many results there are, whether an original is given, and
// whether the switch must then exist.
struct SwitchCase
{
    int results;
    bool withInput;
    bool shows;
};

// Adds nothing to the base class; it gives the parameterised tests their suite name and the type
// of their parameter.
class CompareSwitch : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P(CompareSwitch, ShowsOnlyForOneResultWithAnInput)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < GetParam().results; ++i)
        paths << ResultTestFiles::image(dir.filePath(QStringLiteral("r%1.png").arg(i)), QSize(20, 20));
    std::optional<QString> input;
    // The original is written and passed only when the row asks for it; otherwise the optional
    // stays empty, which the card takes as nothing to compare with.
    if (GetParam().withInput)
        input = ResultTestFiles::image(dir.filePath(QStringLiteral("in.png")), QSize(20, 20));
    ShownCard shown(paths, input);
    EXPECT_EQ(shown.content()->compareSwitch() != nullptr, GetParam().shows);
}

// Only one result with an original shows the switch. The rows on both sides of it, none and two
// results with an original, keep the condition from turning into "at least one" or "at most one".
INSTANTIATE_TEST_SUITE_P(Table, CompareSwitch,
    ::testing::Values(SwitchCase {0, true, false}, SwitchCase {1, true, true}, SwitchCase {1, false, false},
        SwitchCase {2, true, false}, SwitchCase {3, false, false}));

TEST(ProcessingResultCard, AMixedGridNumbersItsTilesAndOpensPdfs)
{
    QTemporaryDir dir;
    // One file of each sort. The movie and the archive hold no real data, so their symbols below
    // can only come from the file names.
    const QStringList paths {ResultTestFiles::image(dir.filePath(QStringLiteral("a.png")), QSize(300, 200)),
        ResultTestFiles::pdf(dir.filePath(QStringLiteral("b.pdf")), {{595, 842}, {595, 842}, {595, 842}}),
        ResultTestFiles::write(dir.filePath(QStringLiteral("c.mov")), "not really a movie"),
        ResultTestFiles::write(dir.filePath(QStringLiteral("d.zip")), QByteArray(1500, 'z'))};
    ShownCard shown(paths);
    ProcessingResultCardContent *content = shown.content();
    auto *grid = qobject_cast<ResultGridView *>(content->preview());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->tileWidth(), 96);
    ASSERT_EQ(grid->cells().size(), 4);
    EXPECT_NE(grid->cells()[0]->findChild<TappableImagePreview *>(), nullptr);
    // A PDF's cell is itself the thumbnail widget and writes its own position with a full stop,
    // "2.". The other cells carry a separate label with the bare number, but all four share one
    // count.
    auto *thumbnail = qobject_cast<TappablePDFThumbnailPreview *>(grid->cells()[1]);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->positionText(), QStringLiteral("2."));
    for (int i : {0, 2, 3}) {
        auto *number = grid->cells()[i]->findChild<QLabel *>(QStringLiteral("result-grid-number"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), QString::number(i + 1));
    }
    EXPECT_EQ(grid->cells()[2]->findChild<QWidget *>(QStringLiteral("result-grid-symbol"))->accessibleName(),
        QStringLiteral("video"));
    EXPECT_EQ(grid->cells()[3]->findChild<QWidget *>(QStringLiteral("result-grid-symbol"))->accessibleName(),
        QStringLiteral("doc"));
    // Columns: as many 96-point ones as fit.
    EXPECT_EQ(grid->columnCount(96), 1);
    // Four columns would take 4 * 96 = 384 of the 400, but the three gaps between them no longer
    // fit into the remaining 16, so there are three.
    EXPECT_EQ(grid->columnCount(400), 3);
    EXPECT_TRUE(content->hasDocumentResult());
    EXPECT_NE(shown.find<QLabel>("result-storage-hint"), nullptr);
    EXPECT_EQ(shown.find<ResultActionButton>("result-share")->titleText(), text("result.share-all"));

    (void)QTest::qWaitFor(
        [&] { return thumbnail->thumbnailState() == TappablePDFThumbnailPreview::ThumbnailState::ready; }, 20000);
    ASSERT_EQ(thumbnail->thumbnailState(), TappablePDFThumbnailPreview::ThumbnailState::ready);
    // The page count is awaited separately, as a finished thumbnail does not mean that the count
    // has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!thumbnail->pageCountText().isEmpty()); }, 20000));
    EXPECT_EQ(thumbnail->pageCountText(), AppLocalization::format(QStringLiteral("result.page-count.format"), {3}));
    // The point lies near the tile's upper left corner; a click on the tile opens the sheet for
    // the second path, the only PDF.
    QTest::mouseClick(thumbnail, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(content->previewingPDF().has_value());
    EXPECT_EQ(content->previewingPDF()->path, paths[1]);
    content->pdfSheet()->close();

    // Each button must reach its own callback exactly once, which the two separate counters show.
    shown.find<QAbstractButton>("result-retry")->click();
    shown.find<QAbstractButton>("result-export-images")->click();
    EXPECT_EQ(shown.retries, 1);
    EXPECT_EQ(shown.imageExports, 1);
}

// What the card says beside outputs that stand, such as a history that missed them: made from
// the notice, again after a language switch, and gone with a new run's outputs.
TEST(ProcessingResultCard, ANoticeIsSaidBesideTheResultsInTheLanguageOfTheMomentUntilANewRun)
{
    // Set explicitly because the expected sentences are literal English and Chinese, and removed
    // again at the end of the test.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    QTemporaryDir dir;
    const QString first = ResultTestFiles::image(dir.filePath(QStringLiteral("first.png")), QSize(60, 40));
    const QString second = ResultTestFiles::image(dir.filePath(QStringLiteral("second.png")), QSize(60, 40));
    ShownCard shown({first});
    // Looks the notice up on every call. A pointer kept from the start would belong to the old
    // content once new outputs have rebuilt the card.
    const auto notice = [&] { return shown.find<ResultNotice>("result-card-notice"); };
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->isVisible()) << "nothing to say";

    // The card is given the notice itself and not a finished text, which lets it write the
    // sentence again in another language.
    shown.card->setNotice(RunCompletion::recordFailed());
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->textLabel()->text(), s("The result was saved, but it could not be added to Recent Files."));
    // The accessible name has to follow the visible text, here and after the language switch, or a
    // screen reader would announce an outdated sentence.
    EXPECT_EQ(notice()->accessibleName(), notice()->textLabel()->text());
    EXPECT_TRUE(notice()->textLabel()->wordWrap());
    EXPECT_TRUE(shown.content()->isAncestorOf(notice()));

    // Changing the setting is all that happens: the notice on screen must retranslate itself, at
    // once and without another call on the card.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    EXPECT_EQ(notice()->textLabel()->text(), s("结果已保存，但未能加入最近文件。"));
    EXPECT_EQ(notice()->accessibleName(), notice()->textLabel()->text());
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));

    shown.card->setPaths({first});
    EXPECT_TRUE(notice()->isVisible()) << "the same outputs keep their notice";
    shown.card->setPaths({second});
    // Lets the replaced content be destroyed before the notice of the new one is looked up.
    flushDeletes();
    EXPECT_FALSE(shown.card->notice());
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->isVisible()) << "a new run's outputs come without it";
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST(ProcessingResultCard, ImagesAndMediaAloneHaveNoStorageHint)
{
    QTemporaryDir dir;
    // A single byte under the name of a movie is enough, since only the kind of file matters here.
    // Retry is not looked at, but the export button stays away although its action was given.
    ShownCard shown({ResultTestFiles::write(dir.filePath(QStringLiteral("clip.mp4")), "x")});
    EXPECT_FALSE(shown.content()->hasDocumentResult());
    EXPECT_EQ(shown.find<QLabel>("result-storage-hint"), nullptr);
    EXPECT_EQ(shown.find<QAbstractButton>("result-export-images"), nullptr);
}

TEST(ProcessingResultCard, OtherFilesShowTheirNameAndSize)
{
    QTemporaryDir dir;
    // 1500 bytes of one letter under a picture's name: the card cannot show a picture and tells
    // name and size instead. The 1500 bytes are written as 2 KB.
    const QString archive = ResultTestFiles::write(dir.filePath(QStringLiteral("bundle.webp")), QByteArray(1500, 'z'));
    ShownCard shown({archive}, std::nullopt, false);
    auto *single = qobject_cast<ResultSinglePreview *>(shown.content()->preview());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->summaryText(), QStringLiteral("bundle.webp · 2 KB"));
    // A file that does not exist has the size "0 KB", not an empty text or an error.
    EXPECT_EQ(ProcessingResultCardContent::fileSize(dir.filePath(QStringLiteral("gone.zip"))), QStringLiteral("0 KB"));
    EXPECT_EQ(shown.find<QAbstractButton>("result-retry"), nullptr);
    EXPECT_EQ(shown.find<QAbstractButton>("result-export-images"), nullptr);
}

TEST(ProcessingResultCard, AudioShowsItsPlayingTime)
{
    QTemporaryDir dir;
    const QString sound = ResultTestFiles::wav(dir.filePath(QStringLiteral("voice.wav")), 2.0);
    const QString fake = ResultTestFiles::write(dir.filePath(QStringLiteral("fake.mp3")), "no audio here");
    // The same steps run for a real recording of two seconds and for a text file with a sound's
    // name; an empty optional stands for a length that cannot be read.
    for (const auto &[path, seconds] :
        {std::pair {sound, std::optional<double>(2.0)}, std::pair {fake, std::optional<double>()}}) {
        ShownCard shown({path});
        auto *audio = shown.content()->findChild<AudioResultPreview *>();
        ASSERT_NE(audio, nullptr);
        // The summary is empty until the file has been read in the background, so text in it marks
        // the end of that work, also for the file without sound.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!audio->summaryText().isEmpty()); }, 20000));
        // The dereference happens only when there is a length; otherwise the text for an unknown
        // duration goes into the same summary.
        const QString duration = seconds
            ? AppLocalization::format(QStringLiteral("result.audio-duration.format"), {*seconds})
            : text("result.audio-duration-unknown");
        EXPECT_EQ(
            audio->summaryText(), AppLocalization::format(QStringLiteral("result.audio-summary.format"), {duration}));
    }
}

// --- Quick Look --------------------------------------------------------------------------

TEST(ProcessingResultCard, QuickLookListsEveryResultAndStartsOnTheFirst)
{
    QTemporaryDir dir;
    const QStringList paths {ResultTestFiles::image(dir.filePath(QStringLiteral("a.png")), QSize(30, 30)),
        ResultTestFiles::image(dir.filePath(QStringLiteral("b.png")), QSize(30, 30)),
        ResultTestFiles::write(dir.filePath(QStringLiteral("c.txt")), "hello")};
    ShownCard shown(paths);
    ProcessingResultCardContent *content = shown.content();
    shown.find<QAbstractButton>("result-quicklook")->click();
    ASSERT_TRUE(content->isShowingQuickLook());
    MacResultQuickLookSheet *sheet = content->quickLookSheet();
    // Lower bounds only, so the sheet may be made larger without touching the test.
    EXPECT_GE(sheet->minimumWidth(), 600);
    EXPECT_GE(sheet->minimumHeight(), 450);
    ASSERT_EQ(sheet->itemMenu()->count(), 3);
    // The menu counts from 1 for the reader, while selection and currentIndex count from 0: "3 /
    // 3" is index 2.
    EXPECT_EQ(sheet->itemMenu()->itemText(0), QStringLiteral("1 / 3 · a.png"));
    EXPECT_EQ(sheet->itemMenu()->itemText(1), QStringLiteral("2 / 3 · b.png"));
    EXPECT_EQ(sheet->itemMenu()->itemText(2), QStringLiteral("3 / 3 · c.txt"));
    EXPECT_EQ(sheet->selection(), 0);
    EXPECT_EQ(sheet->preview()->currentIndex(), 0);
    // Choosing in the menu must move both the sheet's selection and the preview behind it. The
    // third file is plain text, so the kind of body shows that the preview really changed.
    sheet->itemMenu()->setCurrentIndex(2);
    EXPECT_EQ(sheet->selection(), 2);
    EXPECT_EQ(sheet->preview()->currentBodyKind(), QuickLookPreview::BodyKind::text);
    sheet->doneButton()->click();
    // The sheet may be deleted only later, so pending deletions are carried out before the card is
    // asked.
    flushDeletes();
    EXPECT_FALSE(content->isShowingQuickLook());
}

TEST(TappableImagePreview, AClickOpensQuickLookForThatOneImage)
{
    QTemporaryDir dir;
    const QString path = ResultTestFiles::image(dir.filePath(QStringLiteral("only.PNG")), QSize(120, 80));
    QWidget window;
    auto *preview = new TappableImagePreview(path, ResultImagePreview::ContentMode::fit, &window);
    preview->setGeometry(0, 0, 200, 150);
    window.resize(200, 150);
    window.show();
    EXPECT_TRUE(preview->usesTransparencyBackdrop());
    // The click has to wait for the picture: a preview without one opens nothing, as the next test
    // shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(preview->hasPicture()); }, 20000));
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_TRUE(preview->previewingImage().has_value());
    EXPECT_EQ(preview->previewingImage()->path, path);
    ASSERT_NE(preview->quickLookSheet(), nullptr);
    // The sheet lists just this image, with the position "1 / 1", even where a preview is part of
    // a larger set.
    ASSERT_EQ(preview->quickLookSheet()->itemMenu()->count(), 1);
    EXPECT_EQ(preview->quickLookSheet()->itemMenu()->itemText(0), QStringLiteral("1 / 1 · only.PNG"));
    preview->quickLookSheet()->close();
    EXPECT_FALSE(preview->previewingImage().has_value());
}

TEST(TappableImagePreview, AFileThatIsNoImageShowsNothingToClick)
{
    QTemporaryDir dir;
    QWidget window;
    auto *preview = new TappableImagePreview(ResultTestFiles::write(dir.filePath(QStringLiteral("fake.jpg")), "no"),
        ResultImagePreview::ContentMode::fit, &window);
    preview->setGeometry(0, 0, 100, 100);
    window.show();
    waitForStore();
    // Checked only after the store is idle. Earlier, a missing picture could simply mean that
    // loading had not finished.
    EXPECT_FALSE(preview->hasPicture());
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_FALSE(preview->previewingImage().has_value());
    // The size comes from the file and not from its picture, so it can be told even when decoding
    // fails.
    EXPECT_FALSE(ProcessingResultCardContent::fileSize(dir.filePath(QStringLiteral("fake.jpg"))).isEmpty());
}

TEST(TappableImagePreview, AHugePngIsDecodedSmallAndOffTheGuiThread)
{
    SharedImageProcessingContext::configureDecoding();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    {
        // 9000 x 9000 pixels of one byte are 81,000,000 bytes when decoded, yet a single grey
        // compresses to a small file. The block ends the writer and frees the picture before the
        // card reads the file.
        QImage huge(9000, 9000, QImage::Format_Grayscale8);
        huge.fill(128);
        QImageWriter writer(path, "png");
        writer.setCompression(9);
        ASSERT_TRUE(writer.write(huge));
    }
    // The store and its counter are shared by the whole process, so only the difference from here
    // on says something about this card. At least two jobs must follow, one for the picture and
    // one for the facts.
    const int before = ResultFileStore::shared().startedJobCount();
    ShownCard shown({path});
    auto *single = qobject_cast<ResultSinglePreview *>(shown.content()->preview());
    ASSERT_NE(single, nullptr);
    auto *preview = single->findChild<TappableImagePreview *>();
    ASSERT_NE(preview, nullptr);
    // Shown, yet nothing was decoded on this thread: the picture and the facts are under way.
    EXPECT_FALSE(preview->hasPicture());
    EXPECT_GE(ResultFileStore::shared().startedJobCount(), before + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(preview->hasPicture()); }, 60000));
    // The bound follows from the preview's size and the screen's pixel ratio, so the check holds
    // on screens of any density.
    const QSize bound = ResultFileStore::pictureBound(QSizeF(preview->size()), preview->devicePixelRatioF());
    EXPECT_LE(preview->picture().width(), bound.width());
    EXPECT_LE(preview->picture().height(), bound.height());
    (void)QTest::qWaitFor([&] { return single->previewHeight() == 420; }, 20000);
    // As high as the 600 x 600 picture further up: both are square, and the far larger number of
    // pixels adds nothing to the height.
    ASSERT_EQ(single->previewHeight(), 420);
    // The summary tells the size of the file's picture, not that of the reduced one on screen.
    EXPECT_TRUE(single->summaryText().contains(QStringLiteral("9000")));
}

// --- PDF thumbnails ----------------------------------------------------------------------

TEST(TappablePDFThumbnailPreview, DropsAPageDrawnForAFileItNoLongerShows)
{
    QTemporaryDir dir;
    // The two files differ only in colour, so one pixel tells whose page is shown.
    const QString red = ResultTestFiles::pdf(dir.filePath(QStringLiteral("red.pdf")), {{595, 842}}, Qt::red);
    const QString blue = ResultTestFiles::pdf(dir.filePath(QStringLiteral("blue.pdf")), {{595, 842}}, Qt::blue);
    // The blue page is known already; the red one is drawn in the background.
    {
        // This first widget is gone before the real test begins; what stays is the drawn page,
        // kept outside the widget and so ready for the next one.
        QWidget warm;
        auto *blueFirst = new TappablePDFThumbnailPreview(blue, 0, {}, &warm);
        blueFirst->resize(96, 160);
        warm.show();
        (void)QTest::qWaitFor(
            [&] { return blueFirst->thumbnailState() == TappablePDFThumbnailPreview::ThumbnailState::ready; }, 20000);
        ASSERT_EQ(blueFirst->thumbnailState(), TappablePDFThumbnailPreview::ThumbnailState::ready);
    }
    QWidget window;
    auto *thumbnail = new TappablePDFThumbnailPreview(red, 0, {}, &window);
    thumbnail->resize(96, 160);
    window.show();
    // Checked straight after showing, before any wait gives the red page a chance to come in.
    EXPECT_EQ(thumbnail->thumbnailState(), TappablePDFThumbnailPreview::ThumbnailState::loading);
    EXPECT_TRUE(thumbnail->isSpinnerVisible());
    thumbnail->setPath(blue);
    // Ready without waiting, because the blue page was drawn before. The job for the red page may
    // still be running at this point, which is the situation under test.
    ASSERT_EQ(thumbnail->thumbnailState(), TappablePDFThumbnailPreview::ThumbnailState::ready);
    // The red page arrives late and is dropped.
    waitForStore();
    // Read after the store has finished: had the late red page been accepted, it would now have
    // replaced the blue one.
    const QImage page = thumbnail->thumbnail();
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::blue));
}

TEST(TappablePDFThumbnailPreview, ADamagedPdfShowsAStillPlaceholder)
{
    QTemporaryDir dir;
    // The file begins like a PDF but has no pages, so a check of the first bytes alone would
    // accept it.
    const QString broken = ResultTestFiles::write(dir.filePath(QStringLiteral("broken.pdf")), "%PDF-1.4\nnot really");
    QWidget window;
    bool opened = false;
    auto *thumbnail = new TappablePDFThumbnailPreview(
        broken, 0, [&opened] { opened = true; }, &window);
    thumbnail->resize(96, 160);
    window.show();
    (void)QTest::qWaitFor(
        [&] { return thumbnail->thumbnailState() == TappablePDFThumbnailPreview::ThumbnailState::unavailable; }, 20000);
    ASSERT_EQ(thumbnail->thumbnailState(), TappablePDFThumbnailPreview::ThumbnailState::unavailable);
    // The placeholder must stand still: a spinner left running would promise a page that never
    // comes.
    EXPECT_FALSE(thumbnail->isSpinnerVisible());
    waitForStore();
    // Empty even after all jobs have ended, so the missing count is the final state and not a
    // delay. The position is known without the file and is shown all the same.
    EXPECT_TRUE(thumbnail->pageCountText().isEmpty());
    EXPECT_EQ(thumbnail->positionText(), QStringLiteral("1."));
    QTest::mouseClick(thumbnail, Qt::LeftButton, {}, QPoint(20, 20));
    // The click reaches the callback for a damaged file too; the thumbnail leaves it to its owner
    // what to do with such a file.
    EXPECT_TRUE(opened);
}

TEST(PDFPreview, SwitchesItsLayoutWithoutOpeningTheFileAgain)
{
    QTemporaryDir dir;
    const QString first = ResultTestFiles::pdf(dir.filePath(QStringLiteral("one.pdf")), {{595, 842}, {595, 842}});
    const QString second = ResultTestFiles::pdf(dir.filePath(QStringLiteral("two.pdf")), {{842, 595}});
    QWidget window;
    auto *preview = new PDFPreview(first, PDFDisplayMode::singlePage, &window);
    preview->resize(400, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(preview->document() != nullptr); }, 20000));
    // Kept to compare identity. After the second path is set it is only compared and never
    // followed, as the document behind it may be gone by then.
    const PdfViewDocument *opened = preview->document();
    EXPECT_EQ(opened->pageCount(), 2);
    EXPECT_EQ(preview->view()->pageMode(), PdfPagesView::PageMode::single);
    preview->setDisplayMode(PDFDisplayMode::singlePageContinuous);
    EXPECT_EQ(preview->view()->pageMode(), PdfPagesView::PageMode::continuous);
    // The same pointer after the change of layout shows that the file was not opened again.
    EXPECT_EQ(preview->document(), opened);
    preview->setPath(second);
    // Two conditions, because the preview may have no document for a while between the two files:
    // a null pointer differs from the first document as well.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bool(preview->document() != opened && preview->document() != nullptr); }, 20000));
    EXPECT_EQ(preview->document()->pageCount(), 1);
    // Preview and view must hold one and the same document, or the pages on screen could belong to
    // another file than the one reported.
    EXPECT_EQ(preview->view()->document().get(), preview->document());
}

TEST(PDFPreview, DrawsALonePageFittedToItsWidth)
{
    QTemporaryDir dir;
    // A colour that differs clearly in all three channels from white and grey, so neither the
    // paper nor the background can pass for the page.
    const QColor ink(200, 40, 60);
    const QString single = ResultTestFiles::pdf(dir.filePath(QStringLiteral("single.pdf")), {{595, 842}}, ink);
    QWidget window;
    auto *preview = new PDFPreview(single, PDFDisplayMode::singlePageContinuous, &window);
    preview->resize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(preview->document() != nullptr); }, 20000));
    // Grabs the view anew on each call and compares a pixel in the middle of its width, a third of
    // the way down. Each channel may be off by less than 12, for rounding in the drawing.
    auto showsInk = [&] {
        const QImage drawn = preview->view()->viewport()->grab().toImage();
        const QRgb centre = drawn.pixel(drawn.width() / 2, drawn.height() / 3);
        return std::abs(qRed(centre) - ink.red()) < 12 && std::abs(qGreen(centre) - ink.green()) < 12
            && std::abs(qBlue(centre) - ink.blue()) < 12;
    };
    // Drawn small first, then laid out again, as in a screen that grows around it.
    ASSERT_TRUE(QTest::qWaitFor(showsInk, 10000));
    // The page has to be drawn again for the new size; the wait below polls until the colour is
    // there.
    preview->resize(340, 480);
    EXPECT_TRUE(QTest::qWaitFor(showsInk, 10000));
    // A lone page fitted to the width needs no scroll bar, so the layout settles.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview->view()->verticalScrollBar()->isVisible());

    // A file that does not open leaves the view empty.
    preview->setPath(ResultTestFiles::write(dir.filePath(QStringLiteral("damaged.pdf")), "%PDF-1.7 damaged"));
    // Waits for the store and not for an empty document: the document could be null while loading
    // still runs, and the checks would then pass too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ResultFileStore::shared().isIdle(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->document(), nullptr);
    EXPECT_EQ(preview->view()->document(), nullptr);
    // The notice takes the view's place, so exactly one of the two may be visible.
    EXPECT_TRUE(preview->unavailableNotice()->isVisible());
    EXPECT_FALSE(preview->view()->isVisible());
    // A good file after a damaged one must bring the view back. The notice has to be gone as soon
    // as the document is there, while the view may take a moment longer.
    preview->setPath(single);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->document() != nullptr; }, 20000));
    EXPECT_FALSE(preview->unavailableNotice()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->view()->isVisible(); }, TestEnvironment::eventWaitMs));
}

// Pages fitted to the width get shorter when the scroll bar takes some of it: at the heights
// between the two, the pages would need the bar only while it is hidden.
TEST(PDFPreview, SettlesWhereTheScrollBarDecidesWhetherThePagesFit)
{
    // Runs the body in a child under a limit of 2 << 30 bytes, so that a layout which keeps
    // switching the scroll bar on and off cannot take the other tests down with it.
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(2) << 30, 60);
        return;
    }
    QTemporaryDir dir;
    // Fitted to a width, the two pages together are (595 + 535) / 595, about 1.9 times as high as
    // wide. Each pixel that a bar takes from the width therefore costs nearly two of height.
    const QString two = ResultTestFiles::pdf(dir.filePath(QStringLiteral("two.pdf")), {{595, 595}, {595, 535}});
    QWidget window;
    auto *preview = new PDFPreview(two, PDFDisplayMode::singlePageContinuous, &window);
    constexpr int width = 243;
    preview->resize(width, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->document() != nullptr; }, 20000));
    const QScrollBar *bar = preview->view()->verticalScrollBar();
    // About 450 px of pages at this width, 30 px less beside a bar.
    for (int height = 400; height <= 500; height += 2) {
        // The steps of 2 from 400 to 500 cross the whole doubtful range, from heights where the
        // bar is surely needed to heights where it is surely not.
        preview->resize(width, height);
        // Each height must come to rest before the next one is set, otherwise a later resize could
        // hide an endless change.
        ASSERT_TRUE(LayoutSettling::settles()) << height;
        // Nothing is cut off where the bar is hidden.
        EXPECT_TRUE(bar->isVisible() || bar->maximum() == 0) << height;
    }
}

// --- saving copies -----------------------------------------------------------------------

TEST(ProcessingResultCard, SavingIntoAFolderWithTheSameNameKeepsBoth)
{
    QTemporaryDir source;
    QTemporaryDir target;
    const QString result = ResultTestFiles::image(source.filePath(QStringLiteral("result.png")), QSize(40, 40));
    // Same name, different content: the text lets the test tell the older file from the copy.
    ResultTestFiles::write(target.filePath(QStringLiteral("result.png")), "already here");
    ShownCard shown({result});
    ProcessingResultCardContent *content = shown.content();

    // The answer is queued before the click and stands in for the user's choice, so no dialog has
    // to be operated.
    FileDialogs::queueFolderAnswer(target.path());
    shown.find<QAbstractButton>("result-save-to-disk")->click();
    // Already true when click() returns, while copying goes on in the background; the message
    // below marks its end.
    EXPECT_TRUE(content->isShowingExportPicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(content->message().has_value()); }, 20000));
    EXPECT_EQ(*content->message(), text("result.saved-to-disk"));
    EXPECT_TRUE(content->isSaved());
    EXPECT_FALSE(content->isShowingExportPicker());
    EXPECT_TRUE(shown.find<QWidget>("result-message")->isVisible());
    EXPECT_EQ(shown.find<QLabel>("result-message-text")->text(), text("result.saved-to-disk"));
    QFile older(target.filePath(QStringLiteral("result.png")));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    // The older file must keep its content, and the copy moves aside to "result 2.png".
    EXPECT_EQ(older.readAll(), "already here");
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("result 2.png"))));
    // Hidden files are counted too, so a temporary file left behind by the copying would make this
    // fail.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Saving copies the result and does not move it; the card still needs the file for its preview
    // and for later saves.
    EXPECT_TRUE(QFile::exists(result));

    // Cancelling a later save changes nothing.
    FileDialogs::queueFolderAnswer(std::nullopt);
    shown.find<QAbstractButton>("result-save-to-disk")->click();
    // A cancelled save brings no new message to wait for, so the end of the picker is awaited
    // instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!content->isShowingExportPicker()); }, 20000));
    EXPECT_EQ(*content->message(), text("result.saved-to-disk"));
    EXPECT_TRUE(content->isSaved());

    // New results start over: the message goes.
    const QString next = ResultTestFiles::image(source.filePath(QStringLiteral("next.png")), QSize(40, 40));
    // Other paths mean a new run: the content is rebuilt and starts without the message and the
    // saved mark of the old one.
    shown.card->setPaths({next});
    flushDeletes();
    EXPECT_NE(shown.content(), content);
    EXPECT_FALSE(shown.content()->message().has_value());
    EXPECT_FALSE(shown.find<QWidget>("result-message")->isVisible());
}

TEST(ProcessingResultCard, CancellingASaveShowsNothing)
{
    QTemporaryDir source;
    const QString result = ResultTestFiles::image(source.filePath(QStringLiteral("result.png")), QSize(40, 40));
    ShownCard shown({result});
    FileDialogs::queueFolderAnswer(std::nullopt);
    shown.find<QAbstractButton>("result-save-to-disk")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!shown.content()->isShowingExportPicker()); }, 20000));
    // Unlike in the test above there was no earlier save, so any message here could only come from
    // the cancelling.
    EXPECT_FALSE(shown.content()->message().has_value());
    EXPECT_FALSE(shown.content()->isSaved());
    EXPECT_FALSE(shown.find<QWidget>("result-message")->isVisible());
}

TEST(ProcessingResultCard, SavingIntoAFolderThatCannotBeWrittenSaysSo)
{
    QTemporaryDir source;
    const QString result = ResultTestFiles::image(source.filePath(QStringLiteral("result.png")), QSize(40, 40));
    ShownCard shown({result});
    // /proc refuses new files, even to root.
    FileDialogs::queueFolderAnswer(QStringLiteral("/proc"));
    shown.find<QAbstractButton>("result-save-to-disk")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(shown.content()->message().has_value()); }, 20000));
    // The failure is told in the same message place as success, but the result does not count as
    // saved.
    EXPECT_EQ(*shown.content()->message(), text("result.save-failed"));
    EXPECT_FALSE(shown.content()->isSaved());
    // The button must work again after a failure, so that another folder can be chosen.
    EXPECT_TRUE(shown.find<QAbstractButton>("result-save-to-disk")->isEnabled());
}

// --- share and reveal --------------------------------------------------------------------

TEST(ProcessingResultCard, ShareOpensTheShareMenuForEveryResult)
{
    QTemporaryDir dir;
    const QStringList paths {ResultTestFiles::image(dir.filePath(QStringLiteral("a.png")), QSize(20, 20)),
        ResultTestFiles::image(dir.filePath(QStringLiteral("b.png")), QSize(20, 20))};
    ShownCard shown(paths);
    shown.find<QAbstractButton>("result-share")->click();
    ShareSheet *menu = shown.content()->shareMenu();
    ASSERT_NE(menu, nullptr);
    // The menu gets all results in the card's order, not only the first or a selected one.
    EXPECT_EQ(menu->paths(), paths);
    EXPECT_EQ(menu->openAction()->text(), text("share.open"));
    EXPECT_TRUE(menu->emailAction()->isEnabled());
    menu->close();
}

TEST(ProcessingResultCard, RevealShowsTheFirstResultsFolderAndWithoutResultsNothing)
{
    // No session bus here: the reveal falls back to opening the folder.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // Set up before the first click, since it records what is opened from then on.
    const FakeOpener opener;
    QTemporaryDir dir;
    const QString first = ResultTestFiles::image(dir.filePath(QStringLiteral("a.png")), QSize(20, 20));
    {
        // The card without results comes first and in a block of its own. Anything it opened would
        // stand in the same record and break the comparison at the end.
        ShownCard empty({});
        empty.find<QAbstractButton>("result-reveal-finder")->click();
    }
    ShownCard shown({first});
    shown.find<QAbstractButton>("result-reveal-finder")->click();
    // Opening may come some time after the click, so the record is polled instead of being read at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.opened().isEmpty(); }, TestEnvironment::eventWaitMs));
    // The empty card opened nothing: the only folder opened is the result's.
    EXPECT_EQ(opener.opened(), QStringList {dir.path()});
}

TEST(Symbols, EverySymbolOfTheResultCardHasABreezeIcon)
{
    // With the bundled theme the outcome does not depend on the icons installed on the machine.
    SystemSymbols::useBundledTheme();
    for (const char *symbol : {"checkmark.seal.fill", "checkmark.circle.fill", "info.circle.fill", "eye",
             "square.and.arrow.down", "square.and.arrow.up", "arrow.clockwise", "photo.stack", "folder", "photo",
             "doc.richtext", "video", "waveform", "doc", "arrow.up.left.and.arrow.down.right", "play.fill",
             "pause.fill", "doc.on.clipboard", "envelope", "arrow.up.forward.app"}) {
        const QString name = QLatin1String(symbol);
        // Two separate steps can fail: the symbol may have no name in the theme, or the theme may
        // have no icon of that name. Both are checked, and the symbol is printed to tell which one
        // it was.
        EXPECT_FALSE(SystemSymbols::themeName(name).isEmpty()) << symbol;
        EXPECT_FALSE(SystemSymbols::icon(name).isNull()) << symbol;
    }
}
