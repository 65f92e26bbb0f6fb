// The Live Photo page of the asset preview: its load scripted by the test, its movie played
// through the player module.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "../photolibrary/PhotoLibraryFixture.h"
#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewView.h"
#include "shared/photolibraryviews/ZoomablePhotoLibraryAsset.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/VideoPlayback.h"

namespace {

// Replaces the image requests with a script, so each test decides when a still arrives, whether it
// is degraded and whether it fails, while the movie itself is really played. Showing the view
// starts a request, the script stores its handler, and answer() calls the newest one. A final
// image then makes the view swap its still for the movie view and raise the playback counter.
// Hiding cancels the request. These two maps are the usual answers: one marks a degraded image,
// the other a final one.
const QVariantMap photoLibraryLivePhotoPreviewViewDegraded {{PhotoImageManager::degradedKey, true}};
const QVariantMap photoLibraryLivePhotoPreviewViewFinal {{PhotoImageManager::degradedKey, false}};

QImage still()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Requests are kept until the test answers them; `nextID` 0 makes the manager refuse.
struct Script
{
    struct Pending
    {
        QString path;
        QSize size;
        PhotoImageManager::ResultHandler handler;
    };
    QList<Pending> pending;
    // The ids the view has given up, in order.
    QList<std::int32_t> cancelled;
    // While this is true a request gets the invalid id back and its handler is not stored.
    bool refuse = false;

    // Both functions point back to this object, so it has to outlive every view made with them.
    PhotoLibraryThumbnail::Requests requests()
    {
        return {[this](const QString &path, QSize size, PhotoImageManager::ResultHandler handler) {
                    if (refuse)
                        return PhotoImageManager::invalidRequestID;
                    pending.append({path, size, std::move(handler)});
                    // The id is the length of the list after appending, so the first request is 1
                    // and the second 2.
                    return std::int32_t(pending.size());
                },
            [this](std::int32_t id) { cancelled.append(id); }};
    }
    // Answers the newest request and keeps it in the list, so the same one can be answered again,
    // first degraded and then final. There must be at least one request.
    void answer(const QImage &image, const QVariantMap &info) { pending.last().handler(image, info); }
};

class PhotoLibraryLivePhotoPreviewViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.filePath(QStringLiteral("library"));
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/live.jpg"));
        PhotoLibraryFixture::writeVideo(root + QStringLiteral("/live.mov"), 1);
        // Has no movie of the same name, so it is the case without a pair.
        PhotoLibraryFixture::writeImage(root + QStringLiteral("/plain.jpg"));
        index = std::make_unique<PhotoLibraryIndex>(root, dir.filePath(QStringLiteral("index.sqlite")));
        index->refresh();
    }

    // Showing the view is what starts the load, so a request for a paired photo is already in the
    // script on return.
    std::unique_ptr<PhotoLibraryLivePhotoPreviewView> shown(const QString &identifier)
    {
        auto view = std::make_unique<PhotoLibraryLivePhotoPreviewView>(*index, identifier, nullptr, script.requests());
        view->resize(480, 360);
        view->show();
        return view;
    }

    QTemporaryDir dir;
    std::unique_ptr<PhotoLibraryIndex> index;
    Script script;
};

} // namespace

TEST_F(PhotoLibraryLivePhotoPreviewViewTest, PlaysOnceOnArrivalAndAgainOnEachTap)
{
    auto view = shown(QStringLiteral("live.jpg"));
    ASSERT_EQ(script.pending.size(), 1);
    EXPECT_TRUE(script.pending[0].path.endsWith(QStringLiteral("/live.jpg")));
    // The size asked for is fixed and does not follow the view's 480x360.
    EXPECT_EQ(script.pending[0].size, QSize(2048, 2048));
    EXPECT_TRUE(view->stillView()->isVisible());

    script.answer(still(), photoLibraryLivePhotoPreviewViewDegraded);
    EXPECT_FALSE(view->livePhoto().has_value()) << "a degraded answer never replaces the still";
    EXPECT_TRUE(view->isWaiting());
    script.answer(still(), photoLibraryLivePhotoPreviewViewFinal);
    ASSERT_TRUE(view->livePhoto().has_value());
    EXPECT_TRUE(view->livePhoto()->moviePath.endsWith(QStringLiteral("/live.mov")));
    LivePhotoRepresentableView *live = view->livePhotoView();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(view->stillView()->isVisible());
    EXPECT_EQ(view->playbackTrigger(), 1);
    EXPECT_EQ(live->playbackCount(), 1);
    ASSERT_NE(live->playback(), nullptr);
    // Waits for the start before waiting for the end; otherwise a movie that has not begun would
    // pass for one that has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->isMoviePlaying(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !live->isMoviePlaying(); }, 15000)) << "the still comes back";
    EXPECT_FALSE(live->playback()->frame().isNull());

    // A tap on the picture and a tap on the badge go the same way, each adding one: 1 on arrival,
    // then 2, then 3.
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(live->playbackCount(), 2);
    QTest::mouseClick(view->badge(), Qt::LeftButton);
    EXPECT_EQ(live->playbackCount(), 3);
    EXPECT_EQ(view->playbackTrigger(), 3);
    EXPECT_TRUE(live->playback()->isPlaying());

    // A counter that does not change never replays.
    live->setPlaybackTrigger(3);
    EXPECT_EQ(live->playbackCount(), 3);
}

TEST_F(PhotoLibraryLivePhotoPreviewViewTest, ABadgeTapBeforeArrivalPlaysOnceOnArrival)
{
    auto view = shown(QStringLiteral("live.jpg"));
    QTest::mouseClick(view->badge(), Qt::LeftButton);
    EXPECT_EQ(view->playbackTrigger(), 1);
    // The tap raises the counter although there is no movie view yet to play anything.
    EXPECT_EQ(view->livePhotoView(), nullptr);
    script.answer(still(), photoLibraryLivePhotoPreviewViewFinal);
    EXPECT_EQ(view->playbackTrigger(), 2);
    ASSERT_NE(view->livePhotoView(), nullptr);
    // The counter stands at 2, but the movie view is new and plays once for the value it is given,
    // not once for each step missed.
    EXPECT_EQ(view->livePhotoView()->playbackCount(), 1);
}

TEST_F(PhotoLibraryLivePhotoPreviewViewTest, LeavingCancelsTheRequestAndTheNextVisitStartsFresh)
{
    auto view = shown(QStringLiteral("live.jpg"));
    ASSERT_TRUE(view->isWaiting());
    // A copy of the handler, kept so that it can be called after the view has cancelled its
    // request.
    auto late = script.pending.last().handler;
    view->hide();
    EXPECT_FALSE(view->isWaiting());
    EXPECT_EQ(script.cancelled, QList<std::int32_t> {1});
    // Cancelling does not stop an answer already on its way, so the view itself has to ignore a
    // late one.
    late(still(), photoLibraryLivePhotoPreviewViewFinal);
    EXPECT_FALSE(view->livePhoto().has_value());

    view->show();
    // The second visit makes a request of its own instead of taking up the cancelled one.
    ASSERT_EQ(script.pending.size(), 2);
    script.answer(still(), photoLibraryLivePhotoPreviewViewFinal);
    EXPECT_TRUE(view->livePhoto().has_value());
}

TEST_F(PhotoLibraryLivePhotoPreviewViewTest, OnlyAFinalResultOrAMarkedFailureEndsTheWait)
{
    struct Case
    {
        const char *name;
        QVariantMap info;
        bool ends;
    };
    // An empty image alone does not end the wait; it takes a cancelled or error mark. In the last
    // row the degraded mark outweighs the error, because a degraded answer is not the last word.
    const QList<Case> cases = {
        {"no image, no mark", photoLibraryLivePhotoPreviewViewFinal, false},
        {"cancelled", {{PhotoLibraryLivePhotoPreviewView::cancelledKey, true}}, true},
        {"error", {{PhotoLibraryLivePhotoPreviewView::errorKey, QStringLiteral("gone")}}, true},
        {"degraded error", {{PhotoImageManager::degradedKey, true}, {PhotoLibraryLivePhotoPreviewView::errorKey, 1}},
            false},
    };
    for (const Case &c : cases) {
        // Each case gets its own view and so its own request, and answer() reaches the newest one.
        auto view = shown(QStringLiteral("live.jpg"));
        script.answer(QImage(), c.info);
        EXPECT_EQ(view->isWaiting(), !c.ends) << c.name;
        EXPECT_FALSE(view->livePhoto().has_value()) << c.name;
        EXPECT_TRUE(view->stillView()->isVisible()) << c.name;
    }
}

TEST_F(PhotoLibraryLivePhotoPreviewViewTest, ARefusedRequestOrAMissingMovieEndsAtOnce)
{
    // Set before the view is shown, as the request is made at that moment.
    script.refuse = true;
    auto refused = shown(QStringLiteral("live.jpg"));
    EXPECT_FALSE(refused->isWaiting());
    EXPECT_FALSE(refused->livePhoto().has_value());

    script.refuse = false;
    auto plain = shown(QStringLiteral("plain.jpg"));
    EXPECT_FALSE(plain->isWaiting());
    // Empty for both views: the refused request was not stored, and the photo without a movie made
    // none.
    EXPECT_TRUE(script.pending.isEmpty());

    // The manager's own answer for a still it cannot read ends the wait too.
    QFile::resize(dir.filePath(QStringLiteral("library/live.jpg")), 10);
    // Made without the script, so the requests are the real ones and the failure comes through the
    // event loop, which is why it is still waiting at first.
    PhotoLibraryLivePhotoPreviewView unreadable(*index, QStringLiteral("live.jpg"));
    unreadable.show();
    EXPECT_TRUE(unreadable.isWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unreadable.isWaiting(); }, 10000));
    EXPECT_FALSE(unreadable.livePhoto().has_value());
}
