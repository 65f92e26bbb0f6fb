/*
 * Tests photo loading at three levels: scripted deliveries fed straight into a PhotoRequestState,
 * real requests made through PhotoImageManager for files in a temporary directory, and
 * PhotoThumbnails on generated clips. The manager's answers need this thread's event loop, so a
 * blocking call is moved to another thread while this one keeps processing events, and callback
 * requests are awaited with qWaitFor. Cancellation is tried both before a request has an id and
 * while it is queued behind a blocked decoding thread.
 */
#include <QBuffer>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/image/ImageMetadata.h"
#include "platform/photos/PhotoImageManager.h"
#include "platform/photos/PhotoRequestState.h"
#include "platform/photos/PhotoThumbnails.h"
#include "support/TestClips.h"
#include "support/TestEnvironment.h"

namespace {

QImage filled(QColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Runs `work` on another thread while this one serves the manager's answers.
template <typename Work> auto offGuiThread(Work work)
{
    auto future = std::async(std::launch::async, work);
    // A zero timeout only polls the future, so the event loop keeps turning between checks.
    // Blocking here instead would hold back the answer that `work` is waiting for.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    return future.get();
}

} // namespace

TEST(PhotoRequestStateTest, ScriptedDeliveries)
{
    struct Delivery
    {
        QImage image;
        QVariantMap info;
    };
    const QImage red = filled(Qt::red);
    const QImage blue = filled(Qt::blue);
    const QVariantMap degraded {{PhotoImageManager::degradedKey, true}};
    const QVariantMap final {{PhotoImageManager::degradedKey, false}};
    struct Case
    {
        const char *name;
        std::vector<Delivery> script;
        std::optional<QImage> expected;
    };
    // The first delivery that carries an image or is final decides the result. A degraded image
    // therefore wins over the later final one, while an empty degraded delivery is passed over. An
    // empty final delivery, or one without the flag, ends with nothing. Only a real boolean true
    // counts as degraded: the string "true" and the number 1 would both convert to true, yet they
    // are taken as final.
    const std::vector<Case> cases {
        {"degraded image, then final", {{red, degraded}, {blue, final}}, red},
        {"degraded nothing, then final", {{QImage(), degraded}, {blue, final}}, blue},
        {"two finals", {{red, final}, {blue, final}}, red},
        {"no info map", {{QImage(), {}}}, std::nullopt},
        {"a non-boolean flag is final",
            {{QImage(), {{PhotoImageManager::degradedKey, QStringLiteral("true")}}}, {blue, final}}, std::nullopt},
        {"a number flag is final", {{QImage(), {{PhotoImageManager::degradedKey, 1}}}}, std::nullopt},
    };
    for (const Case &c : cases) {
        PhotoRequestState<QImage> state;
        int resumed = 0;
        std::optional<QImage> result;
        state.setContinuation([&](std::optional<QImage> value) {
            ++resumed;
            result = std::move(value);
        });
        for (const Delivery &delivery : c.script)
            PhotoImageManager::deliver(state, delivery.image, delivery.info);
        // Exactly one resume is required even when the script goes on delivering after the result
        // is settled.
        EXPECT_EQ(resumed, 1) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(PhotoRequestStateTest, CancelBeforeTheIdAndLateContinuation)
{
    PhotoRequestState<QImage> state;
    // Zero means that no request id has been stored yet, so there is nothing to cancel by id.
    EXPECT_EQ(state.markCancelled(), 0);
    // True reports that the cancellation came before the id; the id is kept all the same, as the
    // next call returns it.
    EXPECT_TRUE(state.storeRequestID(7));
    EXPECT_EQ(state.markCancelled(), 7);
    state.finish(filled(Qt::red)); // no continuation yet: dropped
    int resumed = 0;
    // Starts with a picture so that the empty result below can only come from the continuation's
    // own assignment.
    std::optional<QImage> result = filled(Qt::blue);
    state.setContinuation([&](std::optional<QImage> value) {
        ++resumed;
        result = value;
    });
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(result.has_value());
}

TEST(PhotoImageManagerTest, RealRequestsIdsAndCancellation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    QImage(800, 400, QImage::Format_RGB32).save(path);
    QThreadPool pool;
    // With a single thread, one blocking job is enough to hold up every later decode in this pool.
    pool.setMaxThreadCount(1);
    PhotoImageManager manager(&pool);

    EXPECT_EQ(manager.requestImage(QString(), QSize(10, 10), [](const QImage &, const QVariantMap &) {}), 0);
    EXPECT_EQ(offGuiThread([&] { return manager.thumbnail(QString(), QSize(10, 10)); }), std::nullopt);

    const auto image = offGuiThread([&] { return manager.thumbnail(path, QSize(100, 100)); });
    ASSERT_TRUE(image.has_value());
    // The larger of 100/800 and 100/400 is the scale, so 800 x 400 becomes 200 x 100: the square
    // is covered and the excess width is not cropped.
    EXPECT_EQ(image->size(), QSize(200, 100)); // aspect fill

    // Stopped before the request: nothing is asked for.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(
        offGuiThread([&] { return manager.thumbnail(path, QSize(100, 100), stopped.get_token()); }), std::nullopt);

    // Stopped while the request waits for a decoding thread: the wait ends with nothing and the
    // request never answers.
    QSemaphore blocker;
    // Takes the pool's only thread until the semaphore is released, so both requests below stay
    // queued.
    pool.start([&] { blocker.acquire(); });
    int answers = 0;
    const std::int32_t id
        = manager.requestImage(path, QSize(50, 50), [&](const QImage &, const QVariantMap &) { ++answers; });
    EXPECT_NE(id, 0);
    std::stop_source stop;
    // Started without offGuiThread because this thread has to go on and request the stop while the
    // call is pending.
    auto waiting
        = std::async(std::launch::async, [&] { return manager.thumbnail(path, QSize(100, 100), stop.get_token()); });
    stop.request_stop();
    // This blocks without processing events, so the stopped wait has to end without help from this
    // thread's event loop.
    EXPECT_EQ(waiting.get(), std::nullopt);
    // Cancelled while still queued; the blocker is released only afterwards, so the decode cannot
    // run ahead of the cancellation.
    manager.cancelImageRequest(id);
    blocker.release();
    pool.waitForDone();
    // Gives an answer posted to this thread the chance to arrive, without which a count of zero
    // would prove little.
    QTest::qWait(50);
    EXPECT_EQ(answers, 0);
}

TEST(PhotoImageManagerTest, OpportunisticRequestAnswersTheEmbeddedThumbnailFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    ASSERT_TRUE(photo.save(path));
    QByteArray thumbnail;
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    // Differs from the photo in size, so the two answers can be told apart by their dimensions
    // alone.
    filled(Qt::red).scaled(80, 60).save(&buffer, "JPEG");
    auto metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata.has_value());
    metadata->setValue(QStringLiteral("Exif.Image.Make"), QStringLiteral("Test"));
    metadata->setExifThumbnail(thumbnail);
    ASSERT_TRUE(metadata->writeTo(path));
    EXPECT_FALSE(ImageMetadata::read(path)->exifThumbnail().isEmpty());

    PhotoImageManager manager;
    std::vector<std::pair<QSize, bool>> answers;
    const auto handler = [&](const QImage &image, const QVariantMap &info) {
        answers.emplace_back(image.size(), PhotoImageManager::isDegraded(info));
    };
    EXPECT_NE(manager.requestImage(path, QSize(200, 200), handler, PhotoImageManager::DeliveryMode::opportunistic), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, TestEnvironment::eventWaitMs));
    // The embedded thumbnail comes at its own size, not scaled to the requested 200 x 200.
    EXPECT_EQ(answers[0], std::make_pair(QSize(80, 60), true));
    // Filling 200 x 200 from 640 x 480 scales by 200/480: the width is 266.7, rounded to 267.
    EXPECT_EQ(answers[1], std::make_pair(QSize(267, 200), false));

    // High quality: one final answer.
    answers.clear();
    manager.requestImage(path, QSize(200, 200), handler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, TestEnvironment::eventWaitMs));
    // Waits on after the first answer so that an unwanted second one would be counted.
    QTest::qWait(50);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].second);
}

TEST(PhotoThumbnails, AMovieStoredTurnedGivesItsUprightFirstPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Where the clip's red top-left quarter lands once the picture is upright (-1: bottom right).
    const struct
    {
        int turn;
        // Quarters count from 0 at the top left, 1 at the top right and 2 at the bottom left.
        int redQuarter;
    } cases[] = {{0, 0}, {90, 1}, {180, -1}, {270, 2}};
    for (const auto &c : cases) {
        const QString path = TestClips::clip(
            dir.path(), QStringLiteral("turn-%1.mov").arg(c.turn), {.clockwiseRotation = c.turn, .tone = false});
        ASSERT_FALSE(path.isEmpty()) << c.turn;
        const QImage picture = PhotoThumbnails::aspectFill(path, QSize(400, 400));
        const bool sideways = c.turn == 90 || c.turn == 270;
        // A quarter turn swaps the sides, and the 400 x 400 request does not enlarge the small
        // picture.
        EXPECT_EQ(picture.size(), sideways ? QSize(120, 160) : QSize(160, 120)) << c.turn;
        // The bottom right quarter is not sampled: for the half turn, -1 matches no index, so none
        // of these three may be red.
        for (int quarter = 0; quarter < 3; ++quarter)
            EXPECT_EQ(TestClips::isReddish(TestClips::quarterColour(picture, quarter)), quarter == c.redQuarter)
                << "turn " << c.turn << ", quarter " << quarter;
    }
}
