// The blur review screen and its rows, offscreen, over a library the test answers.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photoreview/FakeReviewLibrary.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "shared/photoreview/QualitySelectableRow.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ToolWaitHost.h"
#include "support/TestTexts.h"

namespace {

// Ids are padded to three digits, so 7 gives p007.jpg and text order matches number order up to
// 999. Sharpness rises with the index, from 0.0001 for 0 to 0.013 for 129, so no two candidates
// tie.
PhotoQualityCandidate blurPhotoReviewViewBlurry(int i)
{
    PhotoQualityCandidate candidate;
    candidate.assetID = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    candidate.score.sharpness = 0.0001 * (i + 1);
    return candidate;
}

// The state is shared with the fake library in each screen, so a test can deny access or answer a
// scan while the view is open. The temporary folder also carries saved scans from one screen()
// call to the next within a test.
class BlurPhotoReviewViewTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Built anew on each call but always with the same paths, so the store that saves a scan and
    // the controller that loads it meet in one folder.
    BlurPhotoReviewEnvironment environment() const
    {
        return {dir.filePath(QStringLiteral("library")), dir.filePath(QStringLiteral("index.sqlite")),
            dir.filePath(QStringLiteral("scans")), dir.filePath(QStringLiteral("Trash"))};
    }

    // A shown screen over a saved complete scan of `count` candidates; nothing saved for none.
    std::unique_ptr<BlurPhotoReviewView> screen(int count)
    {
        std::vector<PhotoQualityCandidate> saved;
        for (int i = 0; i < count; ++i) {
            saved.push_back(blurPhotoReviewViewBlurry(i));
            // Keeps the ids known to the fake library in step with the ids in the saved result.
            state->present.insert(saved.back().assetID);
        }
        // Matches the library's image count to the saved total, so that the scan counts as
        // covering everything.
        state->images = count;
        PhotoLibraryScanProgressStore store(environment().storeFolder);
        if (count > 0)
            store.save(startedProgress(count, count), PhotoLibraryScanTask::blurryPhotos);
        if (count > 0)
            store.saveResult(saved, PhotoLibraryScanTask::blurryPhotos);
        // Created only after the saves, so the controller can start from the finished scan.
        auto view = std::make_unique<BlurPhotoReviewView>(environment(),
            std::make_unique<BlurReviewController>(
                BlurReviewPolicy {}, std::make_unique<FakeReviewLibrary>(state), environment().storeFolder));
        view->resize(820, 900);
        view->show();
        settle();
        return view;
    }

    template <typename Widget> static Widget *part(const QWidget &view, const char *name)
    {
        return view.findChild<Widget *>(QString::fromUtf8(name));
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(BlurPhotoReviewViewTest, TheRowShowsOneStatusAndItsDate)
{
    struct Case
    {
        bool selected;
        bool recommended;
        QString status;
    };
    // Being marked for deletion wins over being recommended. Without the mark, a recommended photo
    // also gets the note about being the sharpest, and any other photo is only suggested for a
    // check.
    const Case cases[] = {
        {true, true, text("photo-review.status.delete")},
        {false, true, text("photo-review.status.keep-recommended") + QLatin1Char(' ') + text("photo-review.sharpest")},
        {false, false, text("photo-review.check-suggested")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QualitySelectableRow::statusText(c.selected, c.recommended), c.status);
    EXPECT_EQ(QualitySelectableRow::dateText(std::nullopt), text("photo-review.date-unknown"));
    // Compared only with the text for an unknown date, because the written form of a real date
    // depends on the locale.
    EXPECT_NE(
        QualitySelectableRow::dateText(QDateTime(QDate(2024, 3, 9), QTime(15, 45))), text("photo-review.date-unknown"));
}

TEST_F(BlurPhotoReviewViewTest, TheRowsThumbnailOnlyPreviewsAndTheRestOnlyToggles)
{
    auto view = screen(3);
    auto *list = part<QualityCandidateListView>(*view, "blur-review-list");
    ASSERT_NE(list, nullptr);
    // visualRect is in viewport coordinates and the delegate narrows it to the painted row, which
    // is why the clicks below go to the viewport and not to the list itself.
    const QRect first = QualityCandidateDelegate::rowRect(list->visualRect(list->model()->index(0, 0)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QualitySelectableRow::previewRect(first).center());
    ASSERT_TRUE(view->previewingItem().has_value());
    EXPECT_EQ(view->previewingItem()->allIdentifiers, QStringList {view->controller().items()[0].assetID});
    // The two areas must not overlap in effect: opening the preview leaves the photo unmarked.
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());
    // The preview is closed so that the second click is tried on the list alone.
    if (view->preview())
        view->preview()->close();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QualitySelectableRow::selectRect(first).center());
    EXPECT_EQ(view->controller().selectedIDs(), QSet<QString> {view->controller().items()[0].assetID});
}

TEST_F(BlurPhotoReviewViewTest, TheListGrowsBySixtyAndKeepsItsLengthOverARescan)
{
    auto view = screen(130);
    ASSERT_EQ(view->controller().items().size(), 130u);
    const auto format
        = [](const char *key, QVariantList values) { return AppLocalization::format(QString::fromUtf8(key), values); };
    struct Step
    {
        int shown;
        std::optional<int> more;
    };
    // The button offers the smaller of 60 and what is left. Of 130, 60 are shown and 60 of the
    // other 70 offered; then 120 are shown and 10 offered; then all are shown and the button goes
    // away.
    const Step steps[] = {{60, 60}, {120, 10}, {130, std::nullopt}};
    for (const Step &step : steps) {
        EXPECT_EQ(view->countText(), format("blur-review.found.format", {130, step.shown}));
        auto *more = part<QPushButton>(*view, "blur-review-load-more");
        EXPECT_EQ(more->isVisibleTo(view.get()), step.more.has_value());
        if (step.more) {
            EXPECT_EQ(more->text(), format("blur-review.load-more.format", {*step.more}));
            // Each click leads to the next step of the table, so the order of the steps matters.
            QTest::mouseClick(more, Qt::LeftButton);
        }
    }
    // This is the limit, not the number of rows: 60 plus two clicks of 60 makes 180, although only
    // 130 exist. A rescan must keep it, or the list would shrink under the user.
    EXPECT_EQ(view->visibleCandidateCount(), 180);
    view->controller().rescan();
    EXPECT_EQ(view->visibleCandidateCount(), 180);

    // Saves 40 candidates over the earlier scan in the same store. With fewer than 60 the limit
    // does not apply, so all are shown and no button is needed.
    auto few = screen(40);
    EXPECT_EQ(few->shownCount(), 40);
    EXPECT_FALSE(part<QPushButton>(*few, "blur-review-load-more")->isVisibleTo(few.get()));
}

TEST_F(BlurPhotoReviewViewTest, SelectAllCountsRowsNotShownAndTheBarMakesRoom)
{
    auto view = screen(130);
    auto *bar = part<PhotoLibraryFloatingDeleteBar>(*view, "photo-floating-delete-bar");
    EXPECT_FALSE(bar->isVisibleTo(view.get()));
    EXPECT_EQ(view->bottomSpace(), 60);
    view->controller().selectAll();
    // Only 60 rows are on display, yet all 130 candidates are selected, and the confirmation below
    // has to name that full number.
    EXPECT_EQ(view->controller().selectedIDs().size(), 130);
    EXPECT_TRUE(bar->isVisibleTo(view.get()));
    // The extra 60 keeps the last rows clear of the floating bar, which shows only while something
    // is selected.
    EXPECT_EQ(view->bottomSpace(), 120);

    MessageBoxes::takeAnsweredBoxes();
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    view->requestDelete();
    // requestDelete returns before the queued answer is handled, so the confirmation still counts
    // as open here and closes only after settling.
    EXPECT_TRUE(view->isShowingDeleteConfirmation());
    settle();
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, text("blur-review.delete-title"));
    EXPECT_EQ(boxes[0].buttonTitles,
        QStringList {AppLocalization::format(QStringLiteral("high-resolution.delete-count.format"), {130})});
    EXPECT_FALSE(view->isShowingDeleteConfirmation());
    // Cancel must not send any request to the library.
    EXPECT_TRUE(state->deleteRequests.empty());

    // Confirmed with nothing selected: the nothing-deleted error.
    view->controller().clearSelection();
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    view->requestDelete();
    settle();
    MessageBoxes::takeAnsweredBoxes();
    ASSERT_TRUE(view->controller().error().has_value());
    EXPECT_EQ(view->controller().error()->kind(), ProcessingError::Kind::unableToWrite);
}

TEST_F(BlurPhotoReviewViewTest, TheEmptyResultShowsOnlyWhenFullyAnalysedAndIdle)
{
    auto view = screen(0);
    auto *empty = part<QWidget>(*view, "blur-review-empty");
    EXPECT_FALSE(empty->isVisibleTo(view.get())); // never analysed
    // The answers below cover these 120 images in batches of 50, 50 and 20, and the empty result
    // may appear only after the last.
    state->images = 120;
    view->controller().scan();
    EXPECT_FALSE(empty->isVisibleTo(view.get()));
    answer(state->blur, std::vector<PhotoQualityCandidate>(), 50);
    EXPECT_FALSE(empty->isVisibleTo(view.get())); // running
    answer(state->blur, std::vector<PhotoQualityCandidate>(), 50);
    // Finished, though one item could not be read.
    answer(state->blur, std::vector<PhotoQualityCandidate>(), 20, idSet({"IMG_0001.HEIC"}));
    // The one unreadable image counts as handled, so the scan is complete and the message may
    // show.
    EXPECT_TRUE(empty->isVisibleTo(view.get()));
    EXPECT_EQ(part<QLabel>(*empty, "title")->text(), text("blur-review.empty.title"));
}

TEST_F(BlurPhotoReviewViewTest, TheErrorAlertShowsTheLatestErrorUntilDismissed)
{
    auto view = screen(3);
    // Denied only after the screen has loaded its saved scan, so the candidates are there and the
    // scan is what fails.
    state->status = PhotoLibraryAuthorization::Status::denied;
    view->controller().scan();
    view->controller().deleteSelected(); // nothing selected: a second error before the first is dismissed
    settle();
    // An alert that was replaced may still wait for deletion and would be found as a second one,
    // so pending deletions are carried out before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto alerts = view->findChildren<ProcessingErrorView *>(QStringLiteral("blur-review-error"));
    ASSERT_EQ(alerts.size(), 1);
    // The kind belongs to the empty deletion, which shows that the later error took the place of
    // the access error.
    EXPECT_EQ(alerts.first()->error().kind(), ProcessingError::Kind::unableToWrite);
    view->controller().dismissError();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view->findChildren<ProcessingErrorView *>(QStringLiteral("blur-review-error")).isEmpty());
}

TEST_F(BlurPhotoReviewViewTest, MarkingInThePreviewChangesTheRow)
{
    auto view = screen(3);
    const QString id = view->controller().items()[1].assetID;
    view->openPreview(id);
    ASSERT_NE(view->preview(), nullptr);
    EXPECT_EQ(view->previewingItem()->allIdentifiers, QStringList {id});
    auto *toggle = view->preview()->findChild<QPushButton *>(QStringLiteral("photo-mark-toggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_EQ(view->controller().selectedIDs(), QSet<QString> {id});
    auto *list = part<QualityCandidateListView>(*view, "blur-review-list");
    // Reads the mark through the list model, since the row is painted from it; the model's row 1
    // matches the controller's item 1.
    EXPECT_TRUE(list->model()->index(1, 0).data(QualityCandidateListModel::selectedRole).toBool());
    // The same button removes the mark, so a second click restores the empty selection.
    toggle->click();
    EXPECT_TRUE(view->controller().selectedIDs().isEmpty());
}

TEST_F(BlurPhotoReviewViewTest, TheWaitShowsProgressAndPauseOnlyWhileScanning)
{
    int paused = 0;
    const auto pause = [&] { ++paused; };
    // With a total of 0 there is no fraction to compute, so progress stays empty while the text
    // still reads "0 / 0" and pausing remains possible.
    const ToolWaitRequest empty = BlurPhotoReviewView::waitRequest(true, startedProgress(0, 0), pause);
    EXPECT_FALSE(empty.progress.has_value());
    EXPECT_EQ(empty.detail, QStringLiteral("0 / 0"));
    EXPECT_TRUE(empty.canPause());
    const ToolWaitRequest half = BlurPhotoReviewView::waitRequest(true, startedProgress(120, 60), pause);
    // 60 of 120 gives 0.5. The fallback of 0 turns missing progress into a failed check instead of
    // an exception.
    EXPECT_DOUBLE_EQ(half.progress.value_or(0), 0.5);
    EXPECT_EQ(half.detail, QStringLiteral("60 / 120"));
    // Cancelling a scan's wait calls the pause callback, so the scan is paused and not thrown
    // away.
    half.cancel();
    EXPECT_EQ(paused, 1);
    // The first argument is false for a deletion. The same progress is passed in but must be
    // ignored, and no button is offered because a deletion cannot be paused.
    const ToolWaitRequest deleting = BlurPhotoReviewView::waitRequest(false, startedProgress(120, 60), pause);
    EXPECT_FALSE(deleting.showsCancelButton());
    EXPECT_FALSE(deleting.progress.has_value());
    EXPECT_FALSE(deleting.showsDetail());
}

TEST_F(BlurPhotoReviewViewTest, WithoutAccessOnlyTheHeroExplanationAndAccessButtonShow)
{
    for (const auto status : {PhotoLibraryAuthorization::Status::denied, PhotoLibraryAuthorization::Status::restricted,
             PhotoLibraryAuthorization::Status::notDetermined, PhotoLibraryAuthorization::Status::limited}) {
        // A fresh state for each status, because screen() adds ids to it and the previous status
        // would otherwise carry over.
        state = std::make_shared<FakeReviewState>();
        state->status = status;
        auto view = screen(3);
        // Limited access is enough to work with, so it shows the body like full access; the other
        // three show the access button instead. The explanation stays in all four.
        const bool access = status == PhotoLibraryAuthorization::Status::limited;
        EXPECT_EQ(part<QWidget>(*view, "blur-review-access")->isVisibleTo(view.get()), !access);
        EXPECT_EQ(part<QWidget>(*view, "blur-review-body")->isVisibleTo(view.get()), access);
        EXPECT_TRUE(part<QWidget>(*view, "blur-review-explanation")->isVisibleTo(view.get()));
    }
}

} // namespace
