/*
 * Runs the overview screen over a temporary library of real files and checks that its numbers
 * follow from those files. Consent comes first, either stored directly or given through a queued
 * message box answer. After that a counting run finishes through the event loop, and the tests
 * read both the view's getters and the labels found by object name. Consent and language live in
 * process-wide settings, so the fixture resets them around each test, while the files, the index
 * database and the clock belong to the fixture instance.
 */
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "shared/photolibrary/PhotoLibraryFixture.h"
#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"
#include "shared/components/ToolScreenHero.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/ManualClock.h"
#include "platform/ui/MessageBoxes.h"
#include "support/TestEnvironment.h"

namespace {

// Tests build their view as a local variable, so it is destroyed before the clock and the
// temporary folder that the environment refers to.
class PhotoLibraryOverviewViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no stored answer the status reads notDetermined, which the first test depends on;
        // an answer left from an earlier test would skip that state.
        Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
        // The badge and title checks compare literal Chinese text, so the language is pinned here
        // and does not depend on the machine.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
        root = dir.filePath(QStringLiteral("library"));
        const QString date = QStringLiteral("Exif.Photo.DateTimeOriginal");
        // The clock stands at 2026-01-31 12:00 local time: the cutoff is 2026-01-01 12:00.
        PhotoLibraryFixture::writeImage(
            root + QStringLiteral("/at-cutoff.jpg"), {{date, QStringLiteral("2026:01:01 12:00:00")}});
        // One second before the cutoff. Together with the file above it pins the boundary as
        // inclusive: 12:00:00 counts as recent, 11:59:59 does not.
        PhotoLibraryFixture::writeImage(
            root + QStringLiteral("/before.jpg"), {{date, QStringLiteral("2026:01:01 11:59:59")}});
        PhotoLibraryFixture::writeImage(
            root + QStringLiteral("/old.jpg"), {{date, QStringLiteral("2020:05:01 08:00:00")}});
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/clip.mp4"), 1);
        // Thirty days back from this moment is 2026-01-01 12:00, the cutoff that the image dates
        // above are built around.
        clock.setCurrentDateTime(QDateTime(QDate(2026, 1, 31), QTime(12, 0)));
        // The environment keeps the address of the clock, not a copy, so the fixture has to
        // outlive any view made from it.
        environment = {root, dir.filePath(QStringLiteral("index.sqlite")), &clock};
    }

    void TearDown() override
    {
        // These keys outlast the fixture, so they are removed again for whatever test runs next.
        Settings::standard().remove(PhotoLibraryAuthorization::consentSettingKey);
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    // Finds the row by the scene's raw value, then the label inside it. Null means that the row or
    // its badge is absent, which is how a test tells that nothing has been counted yet.
    static QLabel *badge(QWidget &view, AlbumSceneFilter filter)
    {
        QWidget *row = view.findChild<QWidget *>(QStringLiteral("scene-") + AlbumSceneFilters::rawValue(filter));
        return row ? row->findChild<QLabel *>(QStringLiteral("badge")) : nullptr;
    }

    // A missing tile gives a null string, so a comparison with an expected number fails instead of
    // crashing. A tile that is found must contain a label named "value".
    static QString tileValue(QWidget &view, const char *name)
    {
        QWidget *tile = view.findChild<QWidget *>(QString::fromLatin1(name));
        return tile ? tile->findChild<QLabel *>(QStringLiteral("value"))->text() : QString();
    }

    QTemporaryDir dir;
    QString root;
    ManualClock clock;
    PhotoLibraryOverviewEnvironment environment;
};

} // namespace

TEST_F(PhotoLibraryOverviewViewTest, UndeterminedShowsTheAllowButtonAndCountsNothing)
{
    PhotoLibraryOverviewView view(environment);
    view.show();
    EXPECT_EQ(view.authorization(), PhotoLibraryAuthorization::Status::notDetermined);
    EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("photo-library-allow")), nullptr);
    EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("photo-library-footnote")), nullptr);
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("photo-library-stats")), nullptr);
    // False means that no run was started, because access has not been granted; the photo count
    // therefore stays at 0.
    EXPECT_FALSE(view.refreshCounts());
    EXPECT_FALSE(view.isLoadingLibrary());
    EXPECT_EQ(view.photoCount(), 0);

    // Declined: still the allow button.
    MessageBoxes::queueAnswer(QMessageBox::No);
    // The answer has to be queued before this call. The status changes only once the event loop
    // has run, hence the wait that follows.
    view.requestAccess();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.authorization() != PhotoLibraryAuthorization::Status::notDetermined; },
            TestEnvironment::eventWaitMs));
    EXPECT_EQ(view.authorization(), PhotoLibraryAuthorization::Status::denied);
    EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("photo-library-allow")), nullptr);
    EXPECT_FALSE(view.isLoadingLibrary());
    // Takes the recorded box off the shared list so that a later test does not read it as its own.
    MessageBoxes::takeAnsweredBoxes();
}

TEST_F(PhotoLibraryOverviewViewTest, GrantedCountsLibraryAndScenes)
{
    PhotoLibraryOverviewView view(environment);
    // Before consent no scene has a badge at all, as opposed to a badge showing zero.
    for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases)
        EXPECT_EQ(badge(view, filter), nullptr);
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    int refreshed = 0;
    QObject::connect(&view, &PhotoLibraryOverviewView::countsRefreshed, [&] { ++refreshed; });
    view.requestAccess();
    // Waiting for the run to start matters: before that, the refresh below could be refused for
    // lack of access and would prove nothing about overlapping runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isLoadingLibrary(); }, TestEnvironment::eventWaitMs));
    // A refresh while one runs is dropped, not queued.
    EXPECT_FALSE(view.refreshCounts());
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed == 1; }, 20000));
    // Gives a wrongly queued second run time to report. The counter still being 1 afterwards shows
    // that the refused refresh was dropped.
    QTest::qWait(50);
    EXPECT_EQ(refreshed, 1);
    MessageBoxes::takeAnsweredBoxes();

    EXPECT_EQ(view.authorization(), PhotoLibraryAuthorization::Status::authorized);
    // The three photos are the ones at the cutoff, one second before it, and from 2020; the clip
    // is counted apart from them.
    EXPECT_EQ(view.photoCount(), 3);
    EXPECT_EQ(view.videoCount(), 1);
    // The photo exactly at the cutoff and the video (dated by its file time) are recent.
    EXPECT_EQ(view.recentCount(), 2);
    EXPECT_EQ(tileValue(view, "photo-count"), QStringLiteral("3"));
    EXPECT_EQ(tileValue(view, "recent-count"), QStringLiteral("2"));
    // One entry for each scene, including those without a number, whose value is an empty
    // optional.
    EXPECT_EQ(view.sceneCounts().size(), 6u);

    struct Case
    {
        AlbumSceneFilter filter;
        QString text;
        bool muted;
    };
    // The scenes that need recognition invite a click instead of giving a number. The one-second
    // clip makes one short video, and its name does not make it a screen recording. Both the
    // invitation and a zero are muted; only a positive count stands out.
    for (const Case &c : {Case {AlbumSceneFilter::qrCodes, QStringLiteral("点入识别"), true},
             Case {AlbumSceneFilter::documents, QStringLiteral("点入识别"), true},
             Case {AlbumSceneFilter::shortVideos, QStringLiteral("1 项"), false},
             Case {AlbumSceneFilter::screenRecordings, QStringLiteral("0 项"), true}}) {
        QLabel *label = badge(view, c.filter);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->property("muted").toBool(), c.muted);
    }

    // A scene entry opens its clean-up destination.
    QWidget *row = view.findChild<QWidget *>(QStringLiteral("scene-documents"));
    row->findChild<QPushButton *>(QStringLiteral("scene-link"))->click();
    // The cast gives null for any other kind of screen, so this also checks the type of what was
    // opened.
    auto *scene = qobject_cast<AlbumSceneCleanupView *>(view.openedScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->filter(), AlbumSceneFilter::documents);
    EXPECT_EQ(scene->findChild<ToolScreenHero *>(QStringLiteral("album-scene-hero"))->titleText(),
        QStringLiteral("票据与证件"));
    // The opened scene sees the consent given on the overview, so the user is not asked twice.
    EXPECT_EQ(scene->controller().library().authorization(), PhotoLibraryAuthorization::Status::authorized);
}

TEST_F(PhotoLibraryOverviewViewTest, LanguageChangeTranslatesTheTitles)
{
    // Storing the answer directly grants access without a message box.
    PhotoLibraryAuthorization::storeAnswer(true);
    PhotoLibraryOverviewView view(environment);
    // Collects one label per scene in the order of allCases, so the expected lists and the numeric
    // indexes below depend on that order.
    const auto texts = [&](const char *name) {
        QStringList result;
        for (const AlbumSceneFilter filter : AlbumSceneFilters::allCases) {
            QWidget *row = view.findChild<QWidget *>(QStringLiteral("scene-") + AlbumSceneFilters::rawValue(filter));
            result << row->findChild<QLabel *>(QString::fromLatin1(name))->text();
        }
        return result;
    };
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    view.rebuild();
    // Old rows waiting for deleteLater would still be children of the view, and findChild could
    // return one in the previous language. No event loop runs here, so pending deletions are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList subtitles = texts("subtitle");
    EXPECT_EQ(texts("title"),
        (QStringList {QStringLiteral("录屏"), QStringLiteral("超短视频"), QStringLiteral("二维码和条码"),
            QStringLiteral("票据与证件"), QStringLiteral("自拍"), QStringLiteral("近 30 天截图")}));
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    view.rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(texts("title"),
        (QStringList {QStringLiteral("Screen Recordings"), QStringLiteral("Very Short Videos"),
            QStringLiteral("QR Codes and Barcodes"), QStringLiteral("Receipts and IDs"), QStringLiteral("Selfies"),
            QStringLiteral("Screenshots of the Last 30 Days")}));
    // The link's accessible name is set apart from the visible title, so it is checked separately
    // for the new language.
    QWidget *row
        = view.findChild<QWidget *>(QStringLiteral("scene-") + AlbumSceneFilters::rawValue(AlbumSceneFilter::selfies));
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("scene-link"))->accessibleName(), QStringLiteral("Selfies"));
    const QStringList english = texts("subtitle");
    // Compares each subtitle with its Chinese counterpart, which catches a single one left
    // untranslated.
    for (int i = 0; i < subtitles.size(); ++i)
        EXPECT_NE(english[i], subtitles[i]);
    // Index 1 is the short video scene, second in allCases.
    EXPECT_EQ(english[1], QStringLiteral("Find short videos of 5 seconds or less"));
    EXPECT_EQ(badge(view, AlbumSceneFilter::qrCodes)->text(), QStringLiteral("Click to scan"));
}

TEST_F(PhotoLibraryOverviewViewTest, EachBadgeCountsWhatItsSceneShows)
{
    const QString scenes = dir.filePath(QStringLiteral("scenes"));
    ASSERT_TRUE(QDir().mkpath(scenes));
    // The length goes into the file name in its shortest form, giving clip-5, clip-8.96 and
    // clip-20. The 5.0 case sits exactly on the limit and has to count as short.
    for (const double seconds : {5.0, 8.96, 20.0})
        PhotoLibraryFixture::writeVideo(scenes + QStringLiteral("/clip-%1.mp4").arg(seconds), seconds);
    // Counts in two scenes at once: as a screen recording by its name and as a short video by its
    // 3 seconds.
    PhotoLibraryFixture::writeVideo(scenes + QStringLiteral("/Screen Recording 1.mp4"), 3);
    const QString date = QStringLiteral("Exif.Photo.DateTimeOriginal");
    // Key of the lens model tag, used for the front camera and the back camera image alike; only
    // the value tells them apart.
    const QString front = QStringLiteral("Exif.Photo.LensModel");
    // The clock stands at 2026-01-31 12:00: screenshots from 2026-01-01 12:00 on are recent.
    PhotoLibraryFixture::writeImage(
        scenes + QStringLiteral("/Screenshot_20260120_090000.jpg"), {{date, QStringLiteral("2026:01:20 09:00:00")}});
    // The file name says nothing about a screenshot, so only the comment can identify it. The
    // charset prefix is Exiv2 notation for the encoding and not part of the text.
    PhotoLibraryFixture::writeImage(scenes + QStringLiteral("/marked.jpg"),
        {{date, QStringLiteral("2026:01:30 09:00:00")},
            {QStringLiteral("Exif.Photo.UserComment"), QStringLiteral("charset=Ascii Screenshot")}});
    PhotoLibraryFixture::writeImage(
        scenes + QStringLiteral("/Screenshot_20251101_090000.jpg"), {{date, QStringLiteral("2025:11:01 09:00:00")}});
    // Dated 2019 yet still expected in the selfie count: that scene has no 30-day limit.
    PhotoLibraryFixture::writeImage(scenes + QStringLiteral("/selfie.jpg"),
        {{date, QStringLiteral("2019:06:01 10:00:00")}, {front, QStringLiteral("iPhone front camera")}});
    PhotoLibraryFixture::writeImage(
        scenes + QStringLiteral("/landscape.jpg"), {{front, QStringLiteral("back camera")}});
    // Changed before the view is built, together with a separate index file, so nothing indexed
    // from the SetUp library can enter these counts.
    environment.root = scenes;
    environment.indexPath = dir.filePath(QStringLiteral("scenes.sqlite"));
    PhotoLibraryAuthorization::storeAnswer(true);
    PhotoLibraryOverviewView view(environment);
    int refreshed = 0;
    QObject::connect(&view, &PhotoLibraryOverviewView::countsRefreshed, [&] { ++refreshed; });
    // Consent is already stored, so the run starts at once and the call returns true.
    ASSERT_TRUE(view.refreshCounts());
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed == 1; }, 60000));

    // An empty optional means that the number is not known without recognition, which is different
    // from a count of 0.
    const std::pair<AlbumSceneFilter, std::optional<int>> expected[] {
        {AlbumSceneFilter::screenRecordings, 1},
        // 5.0 s and the 3 s recording; not 8.96 s nor 20 s.
        {AlbumSceneFilter::shortVideos, 2},
        {AlbumSceneFilter::qrCodes, std::nullopt},
        {AlbumSceneFilter::documents, std::nullopt},
        {AlbumSceneFilter::selfies, 1},
        // By name and by comment; not the one from November.
        {AlbumSceneFilter::recentScreenshots, 2},
    };
    // Checks the number and then its badge against badgeText, so the label cannot drift from the
    // count it stands for.
    for (const auto &[filter, count] : expected) {
        EXPECT_EQ(view.sceneCounts().at(filter), count) << AlbumSceneFilters::rawValue(filter).toStdString();
        ASSERT_NE(badge(view, filter), nullptr);
        EXPECT_EQ(badge(view, filter)->text(), PhotoLibraryOverviewView::badgeText(count));
    }
}
