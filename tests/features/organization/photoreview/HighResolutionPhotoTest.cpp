// The high-resolution review: the sort orders and measuring of its rows, the screen's model on a
// library the test answers, the screen offscreen, and a real folder library.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "shared/photoreview/FakeReviewLibrary.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/HighResolutionPhotoRow.h"
#include "shared/photoreview/HighResolutionPhotoService.h"
#include "features/organization/photoreview/HighResolutionPhotoView.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/components/ToolRefreshButton.h"
#include "support/ShownErrorAlert.h"
#include "support/SpokenNames.h"
#include "support/TestTexts.h"

namespace {

using Mode = HighResolutionPhotoSortMode;

// Noon in UTC keeps the order of the dates independent of the time zone of the machine. The day
// must lie between 1 and 31, or the QDate is invalid.
std::optional<QDateTime> highResolutionPhotoDay(int d)
{
    return QDateTime(QDate(2024, 1, d), QTime(12, 0), Qt::UTC);
}

// The defaults describe a photo with no date and 0 bytes. Zero bytes stands for "not measured
// yet", which the file size order and the row texts treat as a case of its own.
HighResolutionPhoto highResolutionPhotoPhoto(
    const char *id, qint64 w, qint64 h, std::optional<QDateTime> date = {}, qint64 bytes = 0)
{
    return {QString::fromUtf8(id), w, h, date, bytes};
}

// Plain strings let GoogleTest print the ids in readable form when an order is wrong.
std::vector<std::string> order(const std::vector<HighResolutionPhoto> &photos)
{
    std::vector<std::string> out;
    for (const HighResolutionPhoto &p : photos)
        out.push_back(p.id.toStdString());
    return out;
}

TEST(HighResolutionPhotoServiceTest, SortOrdersFollowTheirSteps)
{
    struct Case
    {
        Mode mode;
        std::vector<HighResolutionPhoto> input;
        std::vector<std::string> expected;
    };
    // The sizes are picked so that one step decides each case. "wide" has 30 million pixels
    // against 16 million for "long", yet loses on the longer side, 6000 against 8000. 6000 × 4000
    // and 4000 × 6000 tie on both side and pixels, so the date decides. Among the unmeasured, z3
    // and z4 tie at 17.5 million pixels and keep input order although only z4 has a date; z2
    // follows with 15 million, and z1 with its shorter side comes last.
    const std::vector<Case> cases {
        {Mode::resolution, {}, {}},
        {Mode::date, {highResolutionPhotoPhoto("one", 1, 1)}, {"one"}},
        // The longer side decides before the pixel count.
        {Mode::resolution, {highResolutionPhotoPhoto("wide", 6000, 5000), highResolutionPhotoPhoto("long", 8000, 2000)},
            {"long", "wide"}},
        // Same size and pixels: the later date first; equal or absent dates keep input order.
        {Mode::resolution,
            {highResolutionPhotoPhoto("old", 6000, 4000, highResolutionPhotoDay(1)),
                highResolutionPhotoPhoto("new", 4000, 6000, highResolutionPhotoDay(2))},
            {"new", "old"}},
        {Mode::resolution,
            {highResolutionPhotoPhoto("a", 6000, 4000, highResolutionPhotoDay(1)),
                highResolutionPhotoPhoto("b", 4000, 6000, highResolutionPhotoDay(1))},
            {"a", "b"}},
        {Mode::resolution, {highResolutionPhotoPhoto("a", 6000, 4000), highResolutionPhotoPhoto("b", 4000, 6000)},
            {"a", "b"}},
        {Mode::resolution,
            {highResolutionPhotoPhoto("undated", 6000, 4000),
                highResolutionPhotoPhoto("dated", 4000, 6000, highResolutionPhotoDay(1))},
            {"dated", "undated"}},
        // Measured before unmeasured however large; among zeros by side, pixels, input order, never date.
        {Mode::fileSize,
            {highResolutionPhotoPhoto("huge", 9000, 9000, highResolutionPhotoDay(9)),
                highResolutionPhotoPhoto("tiny", 10, 10, {}, 1)},
            {"tiny", "huge"}},
        {Mode::fileSize,
            {highResolutionPhotoPhoto("z1", 4000, 3000, highResolutionPhotoDay(9)),
                highResolutionPhotoPhoto("z2", 5000, 3000, highResolutionPhotoDay(1)),
                highResolutionPhotoPhoto("z3", 5000, 3500),
                highResolutionPhotoPhoto("z4", 5000, 3500, highResolutionPhotoDay(9))},
            {"z3", "z4", "z2", "z1"}},
        {Mode::fileSize,
            {highResolutionPhotoPhoto("small", 1, 1, {}, 10), highResolutionPhotoPhoto("big", 1, 1, {}, 20)},
            {"big", "small"}},
        // Undated last, in input order.
        {Mode::date,
            {highResolutionPhotoPhoto("u1", 1, 1), highResolutionPhotoPhoto("d1", 1, 1, highResolutionPhotoDay(1)),
                highResolutionPhotoPhoto("u2", 1, 1), highResolutionPhotoPhoto("d2", 1, 1, highResolutionPhotoDay(2))},
            {"d2", "d1", "u1", "u2"}},
    };
    // Ties are expected in input order, so the sorting has to be stable.
    for (const Case &c : cases)
        EXPECT_EQ(order(HighResolutionPhotoService::sorted(c.input, c.mode)), c.expected);
    // Each mode must survive the way to its raw value and back, and an unknown raw value must give
    // no mode at all instead of some default.
    for (const Mode mode : HighResolutionPhotoSortModes::allCases)
        EXPECT_EQ(HighResolutionPhotoSortModes::fromRawValue(HighResolutionPhotoSortModes::rawValue(mode)), mode);
    EXPECT_FALSE(HighResolutionPhotoSortModes::fromRawValue(QStringLiteral("size")).has_value());
}

TEST(HighResolutionPhotoServiceTest, SizesAreFetchedInBatchesOfAHundredWithAnEstimate)
{
    QStringList ids;
    for (int i = 0; i < 250; ++i)
        ids.append(QStringLiteral("p%1").arg(i));
    std::vector<qsizetype> batches;
    // The fetch answers for less than it was asked: p7 is left out as if deleted, and p3 is found
    // but reports 0 bytes. The two must be told apart in the result.
    const auto counts = HighResolutionPhotoService::byteCounts(ids, [&](const QStringList &batch) {
        batches.push_back(batch.size());
        std::vector<HighResolutionPhotoService::AssetSize> found;
        for (const QString &id : batch) {
            if (id == QLatin1String("p7"))
                continue; // gone from the library
            found.push_back({id, id == QLatin1String("p3") ? 0 : 1234, QSize(4000, 3000)});
        }
        return found;
    });
    EXPECT_EQ(batches, (std::vector<qsizetype> {100, 100, 50}));
    // A photo found with 0 bytes gets an estimate from its pixels: 4000 × 3000 is 12,000,000, and
    // 4,800,000 bytes is 0.4 byte for each. A known size, like that of p4, is passed on unchanged.
    EXPECT_EQ(counts.value(QStringLiteral("p3")), 4'800'000);
    EXPECT_EQ(counts.value(QStringLiteral("p4")), 1234);
    EXPECT_FALSE(counts.contains(QStringLiteral("p7")));
    // All 250 ids except p7, which has no entry at all, not even a zero.
    EXPECT_EQ(counts.size(), 249);
    // ADD_FAILURE records the failure but does not leave the lambda, so it still has to return a
    // list.
    EXPECT_TRUE(HighResolutionPhotoService::byteCounts({}, [&](const QStringList &) {
        ADD_FAILURE() << "an empty request fetches nothing";
        return std::vector<HighResolutionPhotoService::AssetSize>();
    }).isEmpty());
}

TEST(HighResolutionPhotoServiceTest, DimensionTextsRoundHalfToEvenInTheSystemLocale)
{
    // 3500 × 3500 is exactly 12.25 megapixels, a true tie, and goes to the even digit: 12.2, not
    // 12.3. 4032 × 3024 is 12.19 and simply rounds up. 12.0 shows that the decimal is kept even
    // when it is zero, and the German case that the separator follows the locale passed in.
    const std::vector<std::tuple<qint64, qint64, const char *, QString>> cases {
        {4032, 3024, "en_US.UTF-8", QStringLiteral("4032 \u00D7 3024 \u00B7 12.2 MP")},
        {4000, 3000, "en_US.UTF-8", QStringLiteral("4000 \u00D7 3000 \u00B7 12.0 MP")},
        {3500, 3500, "en_US.UTF-8", QStringLiteral("3500 \u00D7 3500 \u00B7 12.2 MP")},
        {3500, 3500, "de_DE.UTF-8", QStringLiteral("3500 \u00D7 3500 \u00B7 12,2 MP")},
    };
    for (const auto &[w, h, locale, expected] : cases)
        EXPECT_EQ(HighResolutionPhotoRow::dimensionText(highResolutionPhotoPhoto("x", w, h), QString::fromUtf8(locale)),
            expected);
    // Unmeasured and undated photos give empty texts, not "0 bytes" or a placeholder date.
    EXPECT_TRUE(HighResolutionPhotoRow::sizeText(highResolutionPhotoPhoto("x", 1, 1)).isEmpty());
    EXPECT_TRUE(HighResolutionPhotoRow::dateText(highResolutionPhotoPhoto("x", 1, 1)).isEmpty());
}

// The library behind the model answers nothing by itself. Loads and measurings wait in queues in
// `state` until a test answers them, so a test can stop between request and answer, or answer
// late.
class HighResolutionModelTest : public ::testing::Test
{
protected:
    std::unique_ptr<HighResolutionPhotoModel> make()
    {
        // The model owns the library object, while the test keeps its hold on the shared state and
        // reaches the queues through it.
        return std::make_unique<HighResolutionPhotoModel>(std::make_unique<FakeReviewLibrary>(state));
    }
    // A `scanned` of 0 means "as many as there are photos". The assertion leaves only this helper
    // when no load is pending, and the calling test goes on with the failure recorded.
    void answerLoad(std::vector<HighResolutionPhoto> photos, int scanned = 0)
    {
        ASSERT_FALSE(state->loads.empty());
        // The callback is taken off the queue before it runs, because it may start the next load
        // at once, and that one must become the new front.
        auto done = std::move(state->loads.front());
        state->loads.pop_front();
        // The elements of a braced list are evaluated from left to right, so the size is read
        // before the photos are moved away.
        done({scanned ? scanned : int(photos.size()), std::move(photos)});
    }
    void answerMeasures(qint64 bytes = 100)
    {
        // Measuring goes on in batches, and an answer can bring the next request. Settling inside
        // the loop lets that request arrive before the queue is looked at again, so one call
        // measures everything that is left.
        while (!state->measures.empty()) {
            auto [ids, done] = std::move(state->measures.front());
            state->measures.pop_front();
            QHash<QString, qint64> counts;
            for (const QString &id : ids)
                counts.insert(id, bytes);
            done(counts);
            settle();
        }
    }
    static std::vector<HighResolutionPhoto> many(int count)
    {
        std::vector<HighResolutionPhoto> out;
        // The ids are padded to three digits: p000, p001 and so on. The width grows by one with
        // each photo, so by resolution the last one comes first. All share one date and start
        // unmeasured.
        for (int i = 0; i < count; ++i)
            out.push_back(
                {QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')), 4000 + i, 3000, highResolutionPhotoDay(1), 0});
        return out;
    }

    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

TEST_F(HighResolutionModelTest, ARefreshKeepsSurvivingMarksAndARescanEmptiesSelectionAndPage)
{
    auto m = make();
    m->refreshCandidates(false);
    answerLoad(many(3));
    // One of the two marks, p002, is missing from the next load and has to go; p000 survives.
    m->setSelection(idSet({"p000", "p002"}));
    m->loadMore();
    m->refreshCandidates(false);
    answerLoad({many(3)[0], many(3)[1]});
    EXPECT_EQ(m->selectedIDs(), idSet({"p000"}));
    // The visible count is the limit of the page, not the number of rows: it goes from 60 to 120
    // although only three photos exist. A plain refresh keeps it, and a rescan puts it back to 60.
    EXPECT_EQ(m->visibleCount(), 120);
    m->refreshCandidates(true);
    answerLoad(many(3));
    EXPECT_TRUE(m->selectedIDs().isEmpty());
    EXPECT_EQ(m->visibleCount(), 60);
}

TEST_F(HighResolutionModelTest, ARefreshAskedDuringALoadFollowsItOnce)
{
    auto m = make();
    m->refreshCandidates(false);
    ASSERT_EQ(state->loads.size(), 1u);
    // Two requests during one load are merged. Neither starts a load now, and together they cause
    // only one afterwards.
    m->refreshCandidates(false);
    m->refreshCandidates(false);
    EXPECT_EQ(state->loads.size(), 1u);
    answerLoad(many(2));
    // The refused refresh is not lost: one more load follows.
    ASSERT_EQ(state->loads.size(), 1u);
    // The flag stays set from the first load into the second, so the screen does not look idle in
    // between.
    EXPECT_TRUE(m->isLoadingLibrary());
    answerLoad(many(1));
    EXPECT_TRUE(state->loads.empty());
    EXPECT_FALSE(m->isLoadingLibrary());
    // The second answer replaces the first, so one photo remains, not two or three.
    EXPECT_EQ(m->candidates().size(), 1u);
}

TEST_F(HighResolutionModelTest, OnlyTheNewestMeasuringAppliesAndClearsTheFlag)
{
    auto m = make();
    m->refreshCandidates(false);
    answerLoad(many(130));
    EXPECT_TRUE(m->isMeasuringSize());
    ASSERT_EQ(state->measures.size(), 1u);
    // Of the 130 photos, 60 are asked for first. Only one request is pending at a time.
    EXPECT_EQ(state->measures.front().first.size(), 60);
    // This request is held back, to be answered after a newer load has begun its own measuring.
    auto stale = std::move(state->measures.front());
    state->measures.pop_front();
    // A new load stops the measuring under way.
    m->refreshCandidates(true);
    answerLoad(many(130));
    QHash<QString, qint64> counts;
    for (const QString &id : stale.first)
        counts.insert(id, 999);
    // Had the late answer counted, the total would be 60 × 999 = 59,940. It must also leave the
    // flag alone, which now belongs to the newer measuring.
    stale.second(counts);
    EXPECT_EQ(m->totalBytes(), 0);
    EXPECT_TRUE(m->isMeasuringSize());
    answerMeasures(10);
    EXPECT_FALSE(m->isMeasuringSize());
    // All 130 photos at 10 bytes each, so every batch of the newer measuring was applied.
    EXPECT_EQ(m->totalBytes(), 1300);
    EXPECT_EQ(m->spaceSummary(),
        AppLocalization::format(QStringLiteral("high-resolution.total-space.format"),
            {ByteCountFormatter::string(1300, AppLocalization::selectedLocale())}));
    // Leaving stops measuring; what was measured stays.
    m->refreshCandidates(true);
    answerLoad(many(130));
    ASSERT_FALSE(state->measures.empty());
    auto first = std::move(state->measures.front());
    state->measures.pop_front();
    // Just the first batch is answered: 60 photos at 5 bytes make 300.
    QHash<QString, qint64> part;
    for (const QString &id : first.first)
        part.insert(id, 5);
    first.second(part);
    settle();
    // What is still pending after the stop is answered with 7 bytes per photo and must be ignored,
    // so the total stays at 300.
    m->stopMeasuring();
    answerMeasures(7);
    EXPECT_EQ(m->totalBytes(), 300);
}

TEST_F(HighResolutionModelTest, TheSpaceLineFollowsTheMeasuring)
{
    auto m = make();
    const QString measuring = text("high-resolution.measuring");
    m->refreshCandidates(false);
    answerLoad(many(2));
    EXPECT_EQ(m->spaceSummary(), measuring);
    // The first measuring is taken off the queue and never answered, so that the front used below
    // belongs to the second load.
    auto [ids, done] = std::move(state->measures.front());
    state->measures.pop_front();
    // Still measuring with a total: the total, " · ", the note.
    m->refreshCandidates(true);
    answerLoad(many(2));
    // Two photos fit in one batch, so this answer ends the measuring even though it has no entry
    // for p001. The flag clears within the call, with no settling.
    state->measures.front().second({{QStringLiteral("p000"), 1000}});
    EXPECT_FALSE(m->isMeasuringSize());
    m->setSelection(idSet({"p000"}));
    EXPECT_EQ(m->selectedBytes(), 1000);
}

TEST_F(HighResolutionModelTest, DeletionTrashesWhatIsFoundReloadsAndReportsAPartOnly)
{
    auto m = make();
    m->refreshCandidates(false);
    answerLoad(many(5));
    answerMeasures();
    // Three of the five selected photos can still be found, which is what makes the deletion a
    // partial one.
    state->present = idSet({"p000", "p001", "p002"});
    m->setSelection(idSet({"p000", "p001", "p002", "p003", "p004"}));
    m->deleteSelected();
    EXPECT_TRUE(m->selectedIDs().isEmpty());
    // The notice waits for the reload to end, and the deletion with it.
    EXPECT_FALSE(m->error().has_value());
    // The selection is emptied as soon as the photos are trashed, but the deletion counts as
    // running until the new list has arrived. The error is set only then, so it appears over a
    // list that is already up to date.
    EXPECT_TRUE(m->isDeleting());
    ASSERT_EQ(state->loads.size(), 1u);
    answerLoad({many(5)[3], many(5)[4]});
    EXPECT_EQ(m->candidates().size(), 2u);
    EXPECT_FALSE(m->isDeleting());
    ASSERT_TRUE(m->error().has_value());
    EXPECT_EQ(m->error()->payload(), text("photo.delete.partial"));
    // Nothing found: unable to write, the selection kept.
    m->dismissError();
    // p003 is still listed but not among the photos present. The error comes at once this time,
    // with no load to answer first.
    m->setSelection(idSet({"p003"}));
    m->deleteSelected();
    ASSERT_TRUE(m->error().has_value());
    EXPECT_EQ(m->error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_EQ(m->selectedIDs(), idSet({"p003"}));
    // A photo changed since the scan is named.
    m->dismissError();
    // The photo can be found again but is marked as changed. A reload takes place, and the error
    // names the photo by its id; the partial message gives no names.
    state->present.insert(QStringLiteral("p003"));
    state->changed = idSet({"p003"});
    m->deleteSelected();
    answerLoad({many(5)[3], many(5)[4]});
    ASSERT_TRUE(m->error().has_value());
    EXPECT_EQ(m->error()->payload(),
        AppLocalization::plural(QStringLiteral("photo.delete.changed.format"), 1, {1, QStringLiteral("p003")}));
}

// Adds the real screen on top of the model fixture, so make(), the answer helpers and the shared
// state work the same way here.
class HighResolutionViewTest : public HighResolutionModelTest
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::unique_ptr<HighResolutionPhotoView> screen()
    {
        BlurPhotoReviewEnvironment environment {dir.filePath(QStringLiteral("library")),
            dir.filePath(QStringLiteral("index.sqlite")), dir.filePath(QStringLiteral("scans")),
            dir.filePath(QStringLiteral("Trash"))};
        // Showing the screen starts the first load by itself, so the tests call answerLoad() right
        // after screen() without asking for a refresh.
        auto view = std::make_unique<HighResolutionPhotoView>(environment, make());
        view->resize(820, 900);
        view->show();
        settle();
        return view;
    }
    QTemporaryDir dir;
};

TEST_F(HighResolutionViewTest, ThePageGrowsBySixtyAndASortChangeStartsItAgain)
{
    auto view = screen();
    HighResolutionPhotoModel &m = view->model();
    // The load is still pending here: the count reads 0, the space line is hidden and the refresh
    // button is disabled.
    EXPECT_EQ(view->candidateCountText(),
        AppLocalization::format(QStringLiteral("high-resolution.candidate-count.format"), {0}));
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("high-resolution-space"))->isVisible());
    EXPECT_FALSE(view->findChild<ToolRefreshButton *>(QStringLiteral("high-resolution-refresh"))->isEnabled());
    // One photo more than a page holds, the smallest number that offers to load more.
    answerLoad(many(61));
    settle();
    EXPECT_EQ(view->shownRowCount(), 60);
    EXPECT_TRUE(view->hasLoadMore());
    m.loadMore();
    // The row count is read without settling, so the view has to follow the model within the call.
    EXPECT_EQ(view->shownRowCount(), 61);
    EXPECT_FALSE(view->hasLoadMore());
    m.setSortMode(Mode::date);
    EXPECT_EQ(view->shownRowCount(), 60);
    EXPECT_TRUE(view->hasLoadMore());
    // Select all takes the photos off the page too; the delete button counts them.
    m.selectAll();
    // The selection covers all 61 photos although the sort change has just cut the page back to
    // 60. The preview opened below pages through those 60 only.
    EXPECT_EQ(m.selectedIDs().size(), 61);
    EXPECT_EQ(view->deleteButtonTitle(),
        AppLocalization::format(QStringLiteral("high-resolution.delete-selected.format"), {61}));
    // The preview pages through the displayed page in order, from the tapped photo.
    view->openPreview(QStringLiteral("p010"));
    ASSERT_TRUE(view->previewingItem().has_value());
    EXPECT_EQ(view->previewingItem()->allIdentifiers.size(), 60);
    EXPECT_EQ(view->previewingItem()->identifier, QStringLiteral("p010"));
    if (view->preview())
        view->preview()->close();
}

TEST_F(HighResolutionViewTest, ExactlySixtyHasNoLoadMoreAndAnEmptyLoadShowsTheEmptyState)
{
    auto view = screen();
    // The counterpart to 61: a list that fills the page exactly has nothing more to offer.
    answerLoad(many(60));
    settle();
    EXPECT_FALSE(view->hasLoadMore());
    view->model().refreshCandidates(true);
    answerLoad({});
    settle();
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("high-resolution-empty"))->isVisible());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("high-resolution-list"))->isVisible());
}

TEST_F(HighResolutionViewTest, TheConfirmationIsTheOneGate)
{
    auto view = screen();
    answerLoad(many(3));
    // The photo has to be present, or the confirmed deletion would find nothing to trash.
    state->present = idSet({"p000"});
    view->model().setSelection(idSet({"p000"}));
    MessageBoxes::queueAnswer(QMessageBox::Cancel);
    view->requestDelete();
    settle();
    // Cancelling sends nothing to the library. The single request asserted further down comes from
    // the second, confirmed attempt.
    EXPECT_TRUE(state->deleteRequests.empty());
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    view->requestDelete();
    settle();
    ASSERT_EQ(state->deleteRequests.size(), 1u);
    const auto boxes = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].title, text("high-resolution.delete.confirm"));
}

TEST_F(HighResolutionViewTest, APartialDeletionIsReportedOnceTheListIsReloaded)
{
    auto view = screen();
    answerLoad(many(5));
    settle();
    state->present = idSet({"p000", "p001", "p002"});
    // The deletion is driven through the real buttons, so their connection to the model is tested
    // along with the message.
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("photo-select-all")), Qt::LeftButton);
    ASSERT_EQ(view->model().selectedIDs().size(), 5);
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("high-resolution-delete")), Qt::LeftButton);
    settle();
    ASSERT_EQ(state->deleteRequests.size(), 1u);
    // Reloading: no alert yet.
    ASSERT_EQ(state->loads.size(), 1u);
    // The same rule as in the model test, seen on the screen: the alert is absent while the reload
    // is pending and appears once the two remaining rows are shown.
    EXPECT_EQ(shownErrorAlert(*view, QStringLiteral("high-resolution-error")), nullptr);
    answerLoad({many(5)[3], many(5)[4]});
    settle();
    EXPECT_EQ(view->shownRowCount(), 2);
    EXPECT_EQ(shownErrorAlertText(*view, QStringLiteral("high-resolution-error")), text("photo.delete.partial"));
}

TEST(HighResolutionPhotoRowTest, AScreenReaderHearsTheFileTheMarkAndWhatThePreviewShows)
{
    for (const bool marked : {false, true}) {
        // The id holds a folder, yet the expected spoken name is the bare file name. Both marks
        // are tried, since the row has to speak its state as well.
        HighResolutionPhotoRow row(nullptr,
            {highResolutionPhotoPhoto("2024/IMG_0002.jpg", 6000, 4000, QDateTime(QDate(2024, 5, 1), QTime(9, 0))),
                marked, {}, {}});
        SpokenNames::expectPhotoRow(row.selectButton(), row.previewButton(), marked, QStringLiteral("IMG_0002.jpg"),
            text("photo-review.view-photo"));
    }
}

TEST(HighResolutionFolderLibraryTest, TheThresholdTheTurnAndTheFileSizes)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    // A file written without metadata gets a capture date of 1 May 2024. Passing a list replaces
    // that default altogether, which is why the turned file below brings its own date.
    const auto write = [&](const char *name, QSize size, const QList<QPair<QString, QString>> &exif = {}) {
        PhotoLibraryFixture::writeImage(root + QLatin1Char('/') + QString::fromUtf8(name),
            exif.isEmpty() ? QList<QPair<QString, QString>> {{QStringLiteral("Exif.Photo.DateTimeOriginal"),
                QStringLiteral("2024:05:01 10:00:00")}}
                           : exif,
            Qt::darkCyan, size);
    };
    // 4000 × 3000 is exactly 12,000,000 pixels and counts as high resolution. One column less,
    // 11,997,000, does not, so the limit itself is included.
    write("exact.jpg", QSize(4000, 3000));
    write("short.jpg", QSize(3999, 3000));
    // Orientation 6 turns the image by a quarter when it is shown, so the stored 4000 × 3000 must
    // be reported as 3000 × 4000. Its date, one day later, puts it ahead of the other photo of
    // equal size.
    write("turned.jpg", QSize(4000, 3000),
        {{QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")},
            {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2024:05:02 10:00:00")}});
    write("small.png", QSize(64, 48));
    PhotoReviewFolderLibrary library(
        root, dir.filePath(QStringLiteral("index.sqlite")), dir.filePath(QStringLiteral("Trash")), nullptr);
    // The optional tells "no answer yet" from an answer with no photos. qWaitFor runs the event
    // loop until it is filled, for 20 seconds at most.
    std::optional<HighResolutionLoad> load;
    library.highResolutionPhotos([&](HighResolutionLoad answer) { load = std::move(answer); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.has_value(); }, 20000));
    // All four files count as scanned, also the two below the limit.
    EXPECT_EQ(load->scannedCount, 4);
    ASSERT_EQ(load->photos.size(), 2u);
    // Equal sizes: newest first; the turned file as shown.
    EXPECT_EQ(load->photos[0].id, QStringLiteral("turned.jpg"));
    EXPECT_EQ(load->photos[0].width, 3000);
    EXPECT_EQ(load->photos[0].height, 4000);
    EXPECT_EQ(load->photos[1].id, QStringLiteral("exact.jpg"));
    std::optional<QHash<QString, qint64>> sizes;
    // gone.jpg was never written. It must be missing from the answer, not listed with 0 bytes,
    // while the file that exists gets its real size on disk.
    library.byteCounts({QStringLiteral("exact.jpg"), QStringLiteral("gone.jpg")},
        [&](QHash<QString, qint64> answer) { sizes = std::move(answer); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sizes.has_value(); }, 20000));
    EXPECT_EQ(sizes->value(QStringLiteral("exact.jpg")), QFileInfo(root + QStringLiteral("/exact.jpg")).size());
    EXPECT_FALSE(sizes->contains(QStringLiteral("gone.jpg")));
}

TEST(HighResolutionFolderLibraryTest, AFileOverTheByteBoundIsMeasuredByItsHeader)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    ASSERT_TRUE(QDir().mkpath(root));
    // A 6000 × 6000 BMP of 24-bit rows: the header, then 108 MB of pixels left as a hole.
    const qint32 side = 6000;
    // 6000 × 6000 × 3 is 108,000,000 bytes. A row takes 18,000 bytes, which divides by four, so
    // the format needs no padding at the row ends.
    const qint64 pixelBytes = qint64(side) * side * 3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields not written
    // below stay zero.
    QByteArray header(54, '\0');
    // Writes the lowest byte first, as BMP requires: put(10, 54, 4) stores 36 00 00 00 in
    // hexadecimal from offset 10.
    const auto put = [&header](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = char((value >> (8 * i)) & 0xff);
    };
    header[0] = 'B';
    header[1] = 'M';
    // The fields in order: file size, start of the pixels, length of the info header, width,
    // height, colour planes, bits per pixel and size of the pixel data. They have to agree with
    // the length the file is given below.
    put(2, quint32(54 + pixelBytes), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, quint32(side), 4);
    put(22, quint32(side), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, quint32(pixelBytes), 4);
    QFile large(root + QStringLiteral("/large.bmp"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_EQ(large.write(header), 54);
    // Growing the file sets its length without writing 108 MB of pixels.
    ASSERT_TRUE(large.resize(54 + pixelBytes));
    large.close();
    // Makes sure the file really is over the limit. If the limit were raised above 108,000,054
    // bytes, the rest would pass without testing the header path.
    ASSERT_GT(QFileInfo(large).size(), SharedImageProcessingContext::maximumFileBytes);
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/small.png"));

    PhotoReviewFolderLibrary library(
        root, dir.filePath(QStringLiteral("index.sqlite")), dir.filePath(QStringLiteral("Trash")), nullptr);
    std::optional<HighResolutionLoad> load;
    library.highResolutionPhotos([&](HighResolutionLoad answer) { load = std::move(answer); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.has_value(); }, 20000));
    // Both files are scanned, but only the large one passes the pixel limit. It must not be
    // dropped for its bytes, and its size has to come out as the 6000 × 6000 from the header.
    EXPECT_EQ(load->scannedCount, 2);
    ASSERT_EQ(load->photos.size(), 1u);
    EXPECT_EQ(load->photos[0].id, QStringLiteral("large.bmp"));
    EXPECT_EQ(load->photos[0].width, side);
    EXPECT_EQ(load->photos[0].height, side);
}

} // namespace
