// The screenshot review's engine: the age filter at an injected moment, the widened album rule
// and the dates in screenshot names over a real folder library, and the model on a library the
// test answers.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "shared/photoreview/FakeReviewLibrary.h"
#include "core/localization/AppLocalization.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/ScreenshotReviewModel.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/ManualClock.h"
#include "platform/photos/ScreenshotFileName.h"
#include "support/TestTexts.h"

namespace {

using Filter = ScreenshotTimeFilter;
using Status = PhotoLibraryAuthorization::Status;

// Tests the screenshot review from its plain rules up to its model: the age filters, the names
// that make an image a screenshot and the dates read from them. The album tests write images to a
// temporary folder and read them back through an index. The model tests use a fake library whose
// state the fixture shares, so the test decides when a load or a held size is answered. There a
// model is made, asked to refresh and given its rows through answerLoad before selections and
// deletions are tried.
HighResolutionPhoto screenshotReviewShot(const char *id, std::optional<QDateTime> date)
{
    return {QString::fromUtf8(id), 1170, 2532, date, 0};
}

// Reduces rows to their ids in the order given, so a comparison checks the order as well and a
// failure prints readable names.
std::vector<std::string> screenshotReviewIds(const std::vector<HighResolutionPhoto> &rows)
{
    std::vector<std::string> out;
    for (const HighResolutionPhoto &row : rows)
        out.push_back(row.id.toStdString());
    return out;
}

// The past 30 days include their boundary, while the two older filters leave theirs out. A row
// without a date passes both older filters but not the recent one.
TEST(ScreenshotTimeFilterTest, ThresholdsAreInclusiveForThirtyDaysAndStrictForTheOthers)
{
    // A 31st is chosen on purpose: three months back there is no 31 February, so the clamping to
    // the month's last day comes into play.
    const QDateTime now(QDate(2024, 5, 31), QTime(10, 0), Qt::LocalTime);
    const std::vector<HighResolutionPhoto> rows {
        screenshotReviewShot("at-30-days", now.addDays(-30)),
        screenshotReviewShot("before-30-days", now.addDays(-30).addSecs(-1)),
        // 31 May − 3 months is 29 Feb, as the platform clamps.
        screenshotReviewShot("at-3-months", QDateTime(QDate(2024, 2, 29), QTime(10, 0), Qt::LocalTime)),
        screenshotReviewShot("before-3-months", QDateTime(QDate(2024, 2, 29), QTime(9, 59), Qt::LocalTime)),
        screenshotReviewShot("at-1-year", QDateTime(QDate(2023, 5, 31), QTime(10, 0), Qt::LocalTime)),
        screenshotReviewShot("undated", std::nullopt),
    };
    struct Case
    {
        Filter filter;
        std::vector<std::string> expected;
    };
    // A row may belong to none of the narrower filters: before-30-days is one second too old for
    // the first and far too young for the second, so it appears only under all. Exactly one year
    // old is not yet over a year, which leaves only the undated row in the last case.
    const std::vector<Case> cases {
        {Filter::all, {"at-30-days", "before-30-days", "at-3-months", "before-3-months", "at-1-year", "undated"}},
        {Filter::past30Days, {"at-30-days"}},
        {Filter::over3Months, {"before-3-months", "at-1-year", "undated"}},
        {Filter::over1Year, {"undated"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenshotReviewIds(ScreenshotTimeFilters::filtered(rows, c.filter, now)), c.expected);
    // An invalid moment filters nothing away.
    EXPECT_EQ(ScreenshotTimeFilters::filtered(rows, Filter::past30Days, QDateTime()).size(), rows.size());
    // The raw value is the Chinese label, whatever language is on display, so rewording that label
    // changes the raw value with it.
    EXPECT_EQ(ScreenshotTimeFilters::rawValue(Filter::past30Days),
        AppLocalization::string(
            QStringLiteral("screenshot-review.filter.past-30-days"), QLocale(QStringLiteral("zh_CN"))));
}

// A known screenshot word must be followed by a date and a time, or the file must lie in a folder
// named Screenshots. "Screenshot from 2024-05-01.png" has no time and stays out;
// "Screenshots/a.png" gets in by its folder, while "Screenshots-archive/b.png" does not.
TEST(ScreenshotAlbumTest, TheAlbumTakesTheNamesAndFoldersScreenshotsGet)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    // Paths relative to the library root, each with whether the album should hold it.
    const std::vector<std::pair<QString, bool>> files {
        {QStringLiteral("Screenshot from 2024-05-01 10-11-12.png"), true},
        {QStringLiteral("Screen Shot 2019-03-01 at 10.00.00.png"), true},
        {QStringLiteral("\u622A\u5C4F2024-05-01 10.11.12.png"), true},
        {QStringLiteral("Screenshot_20240501-101112_Maps.jpg"), true},
        {QStringLiteral("Screenshots/a.png"), true},
        {QStringLiteral("Bildschirmfoto vom 2024-03-02 11-12-13.png"), true},
        {QStringLiteral("Capture d’écran du 2024-03-02 11-12-13.png"), true},
        {QStringLiteral("Снимок экрана от 2024-03-02 11-12-13.png"), true},
        {QStringLiteral("スクリーンショット 2024-03-02 11-12-13.png"), true},
        {QStringLiteral("Captura de pantalla 2024-03-02 111213.png"), true},
        {QStringLiteral("Captura desde 2024-03-02 11-12-13.png"), true},
        {QStringLiteral("Istantanea_20240302_111213.png"), true},
        {QStringLiteral("Captura del atardecer.jpg"), false},
        {QStringLiteral("Istantanea di famiglia.jpg"), false},
        // A screenshot tool's word alone, or with a date but no time, is an everyday name.
        {QStringLiteral("Captura de tela\u00F1a.jpg"), false},
        {QStringLiteral("Schermata blu del mare.jpg"), false},
        {QStringLiteral("Screenshots of the trip.jpg"), false},
        {QStringLiteral("Screenshot from 2024-05-01.png"), false},
        {QStringLiteral("screenshot_1.png"), false},
        {QStringLiteral("\u622A\u56FE_1.png"), false},
        {QStringLiteral("my-screen.png"), false},
        {QStringLiteral("Screenshots-archive/b.png"), false},
    };
    // Every file is written before the refresh below, which is when the index reads the folder.
    for (const auto &[name, _] : files)
        PhotoLibraryFixture::writeImage(root + QLatin1Char('/') + name);
    // Its name says nothing of a screenshot, so only the comment in its metadata can bring it into
    // the album.
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/comment.jpg"),
        {{QStringLiteral("Exif.Photo.UserComment"), QStringLiteral("charset=Ascii Screenshot")}});
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    QSet<QString> album;
    // The identifiers are paths relative to the root, which is why they can be compared directly
    // with the names in the table, folder included.
    for (const PhotoLibraryAsset &asset : index.albumAssets(PhotoLibraryAsset::screenshotsSubtype))
        album.insert(asset.identifier);
    for (const auto &[name, expected] : files)
        EXPECT_EQ(album.contains(name), expected) << name.toStdString();
    EXPECT_TRUE(album.contains(QStringLiteral("comment.jpg")));
}

// A date is given only when the whole name fits a known pattern and the moment exists. 29 February
// 2023, month 13, hour 24 and minute 60 give none, and neither do a digit too many, a doubled word
// or an unknown first word.
TEST(ScreenshotFileNameTest, DesktopNamesGiveTheirLocalMomentAndImpossibleOnesNothing)
{
    const QDateTime fifthOfJanuary(QDate(2024, 1, 5), QTime(10, 0, 0), Qt::LocalTime);
    // Names with AM or PM are read on a 12-hour clock: 1.02.03 PM is 13:02:03 and 12.02.03 AM is
    // 0:02:03, while 13.02.03 PM is refused.
    const std::vector<std::pair<QString, std::optional<QDateTime>>> cases {
        {QStringLiteral("Screenshot from 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot From 2024-01-05 10-00-00-2.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot_20240105_100000.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot_2024-01-05_10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot_20240105-100000.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot_20240105-100000_Browser.jpg"), fifthOfJanuary},
        {QStringLiteral("Bildschirmfoto vom 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Bildschirmfoto_20240105_100000.png"), fifthOfJanuary},
        {QStringLiteral("Capture d’écran du 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Captura de pantalla de 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Captura desde 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Istantanea_20240105_100000.png"), fifthOfJanuary},
        {QStringLiteral("Captura del atardecer 2024-01-05.jpg"), std::nullopt},
        {QStringLiteral("Screenshot 2024-01-05 100000.png"), fifthOfJanuary},
        {QStringLiteral("Captura de pantalla 2024-01-05 100000.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot 2024-01-05 at 10.00.00.png"), fifthOfJanuary},
        {QStringLiteral("Screen Shot 2024-01-05 at 10.00.00 AM.png"), fifthOfJanuary},
        {QStringLiteral("Bildschirmfoto 2024-01-05 um 10.00.00.png"), fifthOfJanuary},
        {QStringLiteral("\u622A\u5C4F2024-01-05 10.00.00.png"), fifthOfJanuary},
        {QStringLiteral("Screen Shot 2024-01-05 at 1.02.03 PM.png"),
            QDateTime(QDate(2024, 1, 5), QTime(13, 2, 3), Qt::LocalTime)},
        {QStringLiteral("Screen Shot 2024-01-05 at 12.02.03 AM.png"),
            QDateTime(QDate(2024, 1, 5), QTime(0, 2, 3), Qt::LocalTime)},
        {QStringLiteral("Screen Shot 2024-01-05 at 13.02.03 PM.png"), std::nullopt},
        {QStringLiteral("Снимок экрана от 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("スクリーンショット 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("截图 2024-01-05 10-00-00.png"), fifthOfJanuary},
        {QStringLiteral("Screenshot_20231231_235959.png"),
            QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::LocalTime)},
        {QStringLiteral("Screenshot from 2023-02-29 10-00-00.png"), std::nullopt},
        {QStringLiteral("Screenshot_20241305_100000.png"), std::nullopt},
        {QStringLiteral("Screenshot_2024-01-05_24-00-00.png"), std::nullopt},
        {QStringLiteral("Screenshot_20240105-106000.png"), std::nullopt},
        {QStringLiteral("Screenshot_202401051_000000.png"), std::nullopt},
        {QStringLiteral("Screenshot_20240105_1000001.png"), std::nullopt},
        {QStringLiteral("Screenshot_20240105 100000.png"), std::nullopt},
        {QStringLiteral("Screenshot_1.png"), std::nullopt},
        {QStringLiteral("Holiday from 2024-01-05 10-00-00.png"), std::nullopt},
        {QStringLiteral("Bildschirmfoto vom vom 2024-01-05 10-00-00.png"), std::nullopt},
    };
    for (const auto &[name, expected] : cases) {
        const std::optional<QDateTime> date = ScreenshotFileName::creationDate(name);
        // Checked first because the date is dereferenced below. A mismatch ends the whole test, so
        // later names in the table are not tried.
        ASSERT_EQ(date.has_value(), expected.has_value()) << name.toStdString();
        if (expected) {
            // The table holds local moments, so the expected one is taken to UTC for the
            // comparison.
            EXPECT_EQ(*date, expected->toUTC()) << name.toStdString();
        }
    }
}

// The first image carries no date of its own and takes the one in its name. The second has a name
// from 2024 and an Exif date from 2022, so the result shows plainly which of them won.
TEST(ScreenshotFileNameTest, AFreshCopyIsDatedByItsNameAndAnExifDateStillWins)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("library"));
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/Screenshot from 2024-01-05 10-00-00.png"));
    PhotoLibraryFixture::writeImage(root + QStringLiteral("/Screenshot_20240105_100000.jpg"),
        {{QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2022:03:04 05:06:07")}});
    PhotoLibraryIndex index(root, dir.filePath(QStringLiteral("index.sqlite")));
    index.refresh();
    const auto named = index.asset(QStringLiteral("Screenshot from 2024-01-05 10-00-00.png"));
    // Tests two optionals in turn: that the index knows the file, and that the file has a creation
    // date.
    ASSERT_TRUE(named && named->creationDate);
    EXPECT_EQ(*named->creationDate, QDateTime(QDate(2024, 1, 5), QTime(10, 0), Qt::LocalTime).toUTC());
    const auto exif = index.asset(QStringLiteral("Screenshot_20240105_100000.jpg"));
    ASSERT_TRUE(exif && exif->creationDate);
    // The Exif text names no time zone and is taken as local time.
    EXPECT_EQ(*exif->creationDate, QDateTime(QDate(2022, 3, 4), QTime(5, 6, 7), Qt::LocalTime).toUTC());
    // Neither counts as made in the last year, though both files were written just now.
    EXPECT_EQ(index.countCreatedSince(QDateTime::currentDateTimeUtc().addYears(-1)), 0);
}

// Makes models over a fake library and a clock that is set by hand. Loads wait in a queue until
// answerLoad; sizes are answered at once unless the test holds them.
class ScreenshotReviewModelTest : public ::testing::Test
{
protected:
    // Sets the clock before the model is built, so the model starts at that moment. The fake
    // library moves into the model, but its state is shared, so the test can still reach the
    // requests.
    std::unique_ptr<ScreenshotReviewModel> make()
    {
        clock.setCurrentDateTime(QDateTime(QDate(2024, 5, 31), QTime(10, 0), Qt::LocalTime));
        return std::make_unique<ScreenshotReviewModel>(std::make_unique<FakeReviewLibrary>(state), clock);
    }
    // Answers the oldest waiting load. With none waiting, the ASSERT leaves only this helper and
    // the test carries on with a recorded failure.
    void answerLoad(std::vector<HighResolutionPhoto> rows)
    {
        ASSERT_FALSE(state->screenshotLoads.empty());
        // Taken out of the queue before it is called, because the answer may make the model start
        // another load, which is added to the same queue.
        auto done = std::move(state->screenshotLoads.front());
        state->screenshotLoads.pop_front();
        done(std::move(rows));
    }
    // Two screenshots in May and two in April, newest first, so a grouping by month gives two
    // groups.
    static std::vector<HighResolutionPhoto> rows()
    {
        return {screenshotReviewShot("may1", QDateTime(QDate(2024, 5, 20), QTime(9, 0))),
            screenshotReviewShot("may2", QDateTime(QDate(2024, 5, 2), QTime(9, 0))),
            screenshotReviewShot("apr1", QDateTime(QDate(2024, 4, 3), QTime(9, 0))),
            screenshotReviewShot("apr2", QDateTime(QDate(2024, 4, 1), QTime(9, 0)))};
    }
    // Enters all four rows as present, at 100 bytes each. Tests that want another size overwrite
    // it afterwards.
    void present()
    {
        for (const HighResolutionPhoto &row : rows()) {
            state->present.insert(row.id);
            state->sizes.insert(row.id, 100);
        }
    }

    ManualClock clock;
    std::shared_ptr<FakeReviewState> state = std::make_shared<FakeReviewState>();
};

// The refusal is in place before the model is made. No load may be requested by the refresh or by
// either of the two access requests, so the count stays 0.
TEST_F(ScreenshotReviewModelTest, RefusedAccessLoadsNothingAndAskingAgainChangesNothing)
{
    state->status = Status::denied;
    auto m = make();
    m->refreshCount();
    m->requestAccess();
    m->requestAccess();
    EXPECT_FALSE(m->allowsReading());
    EXPECT_TRUE(state->screenshotLoads.empty());
    EXPECT_EQ(m->screenshotCount(), 0);
}

// Each change of the selection starts a measurement of its own, and an answer counts only if it
// belongs to the latest one.
TEST_F(ScreenshotReviewModelTest, OnlyTheSizeOfTheCurrentSelectionLands)
{
    auto m = make();
    m->refreshCount();
    answerLoad(rows());
    present();
    // From here size requests are kept in a list and stay open until the test calls their
    // callbacks.
    state->holdSizes = true;
    m->toggle(QStringLiteral("may1"));
    EXPECT_TRUE(m->isMeasuringSelectedSize());
    m->toggle(QStringLiteral("may2"));
    ASSERT_EQ(state->sizeRequests.size(), 2u);
    // This answers the request for may1 alone, which the second toggle has overtaken. Its 100
    // bytes are dropped and the model goes on measuring.
    state->sizeRequests[0].second(100);
    EXPECT_TRUE(m->isMeasuringSelectedSize());
    EXPECT_EQ(m->estimatedBytes(), 0);
    state->sizeRequests[1].second(200);
    EXPECT_FALSE(m->isMeasuringSelectedSize());
    EXPECT_EQ(m->estimatedBytes(), 200);
    // An empty selection needs no answer: the size is 0 and measuring has ended although sizes are
    // still being held.
    m->setSelection({});
    EXPECT_EQ(m->estimatedBytes(), 0);
    EXPECT_FALSE(m->isMeasuringSelectedSize());
}

// Deletes the May part of a selection that also reaches into April, and follows the sizes: 700 +
// 100 + 100 = 900 for all three, 800 for May and 100 for what is left.
TEST_F(ScreenshotReviewModelTest, AMonthDeletionTakesOnlyItsOwnAndTheRestIsMeasuredAgain)
{
    auto m = make();
    m->refreshCount();
    answerLoad(rows());
    present();
    state->sizes.insert(QStringLiteral("may1"), 700);
    m->setSelection(idSet({"may1", "may2", "apr1"}));
    EXPECT_EQ(m->estimatedBytes(), 900);
    const auto groups = m->monthGroups();
    // Both months must be there before the first group is read; that group is May, the newest.
    ASSERT_EQ(groups.size(), 2u);
    QSet<QString> may;
    // A month's group holds its rows whether selected or not, so it is narrowed to the selected
    // ones before it is deleted.
    for (const PhotoLibraryCandidate &c : groups[0].candidates)
        if (m->selectedIDs().contains(c.id))
            may.insert(c.id);
    EXPECT_EQ(may, idSet({"may1", "may2"}));
    // The month's own size, not the whole selection's (mended).
    qint64 monthBytes = -1;
    // Sizes are not held in this test, so the callback has run by the time measure returns. The
    // initial -1 would remain if it had not.
    m->measure(may, [&](qint64 bytes) { monthBytes = bytes; });
    EXPECT_EQ(monthBytes, 800);
    // The measured size is passed in with the ids, and it is what the model later reports as
    // deleted.
    m->executeDelete(may, monthBytes);
    EXPECT_EQ(m->selectedIDs(), idSet({"apr1"}));
    // The rest is measured again rather than shown as 0 (mended).
    EXPECT_EQ(m->estimatedBytes(), 100);
    EXPECT_EQ(m->lastDeletedBytes(), 800);
    EXPECT_TRUE(m->showSafeDeleteBanner());
    // The deletion has asked for one reload, which is still unanswered. The selection and sizes
    // above were therefore right without waiting for it.
    ASSERT_EQ(state->screenshotLoads.size(), 1u);
}

// Follows one model through four deletion outcomes in a row. Each error is dismissed or replaced
// before the next is read, and the loads have to be answered in the order they arise.
TEST_F(ScreenshotReviewModelTest, PartialAndEmptyDeletionsAndGhostsOfAReload)
{
    auto m = make();
    m->refreshCount();
    answerLoad(rows());
    state->present = idSet({"may1", "may2", "apr1"});
    // Five ids are selected, but the library holds only three of them; x1 and x2 stand for files
    // that are gone.
    m->setSelection(idSet({"may1", "may2", "apr1", "x1", "x2"}));
    // Three of five are deleted, which is reported as partial. The count is 3, the success banner
    // stays away and the selection is emptied, the two missing ids included.
    m->executeDelete(m->selectedIDs(), 0);
    ASSERT_TRUE(m->error().has_value());
    EXPECT_EQ(m->error()->payload(), text("photo.delete.partial"));
    EXPECT_EQ(m->lastDeletedCount(), 3);
    EXPECT_FALSE(m->showSafeDeleteBanner());
    EXPECT_TRUE(m->selectedIDs().isEmpty());
    m->dismissError();
    // Nothing found: unable to write, the selection as it was.
    answerLoad({rows()[3]});
    // An id without a row is accepted here; the selection is compared with the rows only when a
    // load lands.
    m->setSelection(idSet({"gone"}));
    EXPECT_TRUE(m->selectedIDs().contains(QStringLiteral("gone")));
    // Unlike the partial case, nothing at all could be deleted. The error is of another kind and
    // the selection is kept.
    m->executeDelete(idSet({"gone"}), 0);
    ASSERT_TRUE(m->error().has_value());
    EXPECT_EQ(m->error()->kind(), ProcessingError::Kind::unableToWrite);
    EXPECT_EQ(m->selectedIDs(), idSet({"gone"}));
    // A reload drops identifiers that left the library (mended).
    m->refreshCount();
    answerLoad({rows()[3]});
    // The loaded rows hold only apr2, so "gone" falls out of the selection.
    EXPECT_TRUE(m->selectedIDs().isEmpty());
    // A screenshot changed since the scan is named.
    m->dismissError();
    state->present.insert(QStringLiteral("jun1"));
    // The file is present but marked as changed, so this outcome differs from the missing files
    // above.
    state->changed = idSet({"jun1"});
    m->executeDelete(idSet({"jun1"}), 0);
    ASSERT_TRUE(m->error().has_value());
    // The message is the plural form for one file and carries that file's name.
    EXPECT_EQ(m->error()->payload(),
        AppLocalization::plural(QStringLiteral("photo.delete.changed.format"), 1, {1, QStringLiteral("jun1")}));
}

// Three refreshes make one load at first. Its answer starts a single further load that stands for
// both refreshes made meanwhile, and the answer to that one starts nothing more.
TEST_F(ScreenshotReviewModelTest, ARefreshDuringALoadStartsNoneButOneFollows)
{
    auto m = make();
    m->refreshCount();
    m->refreshCount();
    m->refreshCount();
    EXPECT_EQ(state->screenshotLoads.size(), 1u);
    answerLoad(rows());
    // The queue held one load, answerLoad removed it, and the model added the follow-up while
    // being answered, so the size is 1 again.
    EXPECT_EQ(state->screenshotLoads.size(), 1u);
    answerLoad(rows());
    EXPECT_TRUE(state->screenshotLoads.empty());
    EXPECT_EQ(m->screenshotCount(), 4);
}

} // namespace
