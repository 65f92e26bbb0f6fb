// The camera session on a camera driven by the test, with a scripted detector and test clock.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "QuadTestSupport.h"
#include "shared/scanner/DocumentCameraSession.h"
#include "platform/media/FakeCameraBackend.h"

namespace {

// The outline the scripted detector reports unless a test replaces it; left, top, right and bottom
// are shares of the frame.
const DocumentQuad documentCameraSessionFound = rectangle(0.2, 0.1, 0.8, 0.9);

// Ties a session to a fake camera, a clock and a detector that the test controls. The session owns
// the backend, so `camera` is a plain pointer that is valid only while `session` lives.
struct CameraRig
{
    explicit CameraRig(
        FakeCameraBackend::Options options = {}, std::chrono::milliseconds captureLimit = std::chrono::seconds(10))
    {
        auto backend = std::make_unique<FakeCameraBackend>(options);
        // The pointer has to be taken before the backend is moved into the session further down;
        // afterwards `backend` is null.
        camera = backend.get();
        DocumentCameraSession::Options sessionOptions;
        // Every frame is analysed: the clock moves on by 0.2 s per reading.
        sessionOptions.clock = [clock = std::make_shared<double>(10.0)] { return *clock += 0.2; };
        // The lambda holds a copy of the shared pointer, not of the outline, so a test can write
        // to `*rig.answer` after construction and the next detection returns the new value.
        sessionOptions.detect = [answer = answer](const QImage &, ScanMode, bool) { return *answer; };
        sessionOptions.captureLimit = captureLimit;
        session = std::make_unique<DocumentCameraSession>(std::move(backend), sessionOptions);
    }

    // Waits in the event loop, because the answer to the permission check may come later. The
    // ASSERT leaves only this helper, so a timeout is recorded as a failure while the calling test
    // runs on.
    void checkPermission()
    {
        bool done = false;
        session->checkPermissionAndSetup([&done] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
    }

    // Hands in one frame and waits until its result reached the session.
    void frame(const QSize &size = QSize(64, 48))
    {
        // The count is read before the delivery; read afterwards, it could already include the new
        // result and the wait would time out. The count also rises for results the session doesn't
        // publish, which is why frames can be handed in while it is stopped.
        const int before = session->liveResults();
        camera->deliver(QImage(size, QImage::Format_RGB32));
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->liveResults() > before; }, 5000));
    }

    // Has its initialiser here so that it is set before the constructor body copies it into the
    // detector.
    std::shared_ptr<std::optional<DocumentQuad>> answer
        = std::make_shared<std::optional<DocumentQuad>>(documentCameraSessionFound);
    FakeCameraBackend *camera = nullptr;
    std::unique_ptr<DocumentCameraSession> session;
};

TEST(DocumentCameraSessionTest, ADeniedCameraIsNeverStarted)
{
    CameraRig rig({.accessGranted = false, .configured = true, .hasTorch = false});
    rig.checkPermission();
    EXPECT_FALSE(rig.session->isAuthorized());
    rig.session->start();
    // Gives a start that was merely queued the chance to reach the camera before the counter is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.camera->starts(), 0);
    EXPECT_FALSE(rig.session->isRunning());
}

TEST(DocumentCameraSessionTest, PublishesLiveResultsOnlyBetweenStartAndStop)
{
    CameraRig rig;
    rig.checkPermission();
    ASSERT_TRUE(rig.session->isAuthorized());
    // The result of this frame arrives, as the helper waits for it, but must not be published
    // since nothing was started.
    rig.frame();
    EXPECT_FALSE(rig.session->detectedLiveQuad());

    rig.session->start();
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.session->isRunning(); }, 5000));
    rig.frame();
    ASSERT_TRUE(rig.session->detectedLiveQuad());
    EXPECT_EQ(*rig.session->detectedLiveQuad(), documentCameraSessionFound);

    rig.session->stop();
    // Checked before the event loop runs again: stop() itself clears the outline and doesn't wait
    // for the camera to end.
    EXPECT_FALSE(rig.session->detectedLiveQuad());
    ASSERT_TRUE(QTest::qWaitFor([&rig] { return !rig.session->isRunning(); }, 5000));
    // A frame that still comes in after the stop must not bring the outline back.
    rig.frame();
    EXPECT_FALSE(rig.session->detectedLiveQuad());

    // A new start tracks afresh.
    rig.session->start();
    rig.frame();
    EXPECT_TRUE(rig.session->detectedLiveQuad());
}

TEST(DocumentCameraSessionTest, TheSameModeAgainKeepsTheOutlineAndANewOneClearsIt)
{
    CameraRig rig;
    rig.checkPermission();
    rig.session->start();
    rig.frame();
    ASSERT_TRUE(rig.session->detectedLiveQuad());
    // The spy is attached after the first outline arrived, so the signals for that one are not
    // counted.
    QSignalSpy changes(rig.session.get(), &DocumentCameraSession::changed);
    // The session begins in document mode, so this sets the value it already has and must not emit
    // anything.
    rig.session->setScanMode(ScanMode::document);
    EXPECT_EQ(changes.size(), 0);
    EXPECT_TRUE(rig.session->detectedLiveQuad());
    // The outline belongs to the old mode and goes at once, without waiting for a frame; the next
    // frame then publishes one again.
    rig.session->setScanMode(ScanMode::leftPage);
    EXPECT_FALSE(rig.session->detectedLiveQuad());
    EXPECT_EQ(rig.session->scanMode(), ScanMode::leftPage);
    rig.frame();
    EXPECT_TRUE(rig.session->detectedLiveQuad());
}

TEST(DocumentCameraSessionTest, UpdatesTheAspectWithResultsWithoutAnOutline)
{
    CameraRig rig;
    *rig.answer = std::nullopt;
    rig.checkPermission();
    rig.session->start();
    // The value before the first frame. The aspect is width by height, so 64 by 36 gives about
    // 1.78, and 30 by 40 leads back to 0.75.
    EXPECT_DOUBLE_EQ(rig.session->liveQuadAspect(), 0.75);
    rig.frame(QSize(64, 36));
    EXPECT_DOUBLE_EQ(rig.session->liveQuadAspect(), 64.0 / 36.0);
    EXPECT_FALSE(rig.session->detectedLiveQuad());
    rig.frame(QSize(30, 40));
    EXPECT_DOUBLE_EQ(rig.session->liveQuadAspect(), 0.75);
}

TEST(DocumentCameraSessionTest, ASecondCaptureWhileOneRunsIsAbsentAtOnce)
{
    CameraRig rig;
    // A silent camera keeps the photo back until answerPendingPhoto(), which holds the first
    // capture open for as long as the test needs.
    rig.camera->setSilent(true);
    rig.camera->setPhoto(QImage(32, 24, QImage::Format_RGB32));
    rig.checkPermission();
    // Lists instead of single values, so that a callback that was never called, one called with no
    // image and one called twice can be told apart.
    std::vector<std::optional<QImage>> first;
    std::vector<std::optional<QImage>> second;
    rig.session->capturePhoto([&first](std::optional<QImage> image) { first.push_back(image); });
    EXPECT_TRUE(rig.session->isCapturing());
    rig.session->capturePhoto([&second](std::optional<QImage> image) { second.push_back(image); });
    // No event loop runs in between, so the refusal has to come from within capturePhoto() itself,
    // and the camera sees one request only.
    ASSERT_EQ(second.size(), 1U);
    EXPECT_FALSE(second.front());
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(rig.camera->captures(), 1);

    rig.camera->answerPendingPhoto();
    // The photo is passed on directly within answerPendingPhoto(), again without a turn of the
    // event loop.
    ASSERT_EQ(first.size(), 1U);
    ASSERT_TRUE(first.front());
    EXPECT_EQ(first.front()->size(), QSize(32, 24));
    EXPECT_FALSE(rig.session->isCapturing());
}

TEST(DocumentCameraSessionTest, ASilentCaptureEndsAbsentAtTheLimitOnce)
{
    // The limit of 30 ms replaces the default of ten seconds, which would outlast the wait of five
    // seconds below.
    CameraRig rig({}, std::chrono::milliseconds(30));
    rig.camera->setSilent(true);
    rig.camera->setPhoto(QImage(32, 24, QImage::Format_RGB32));
    rig.checkPermission();
    int answers = 0;
    std::optional<QImage> photo;
    rig.session->capturePhoto([&](std::optional<QImage> image) {
        ++answers;
        photo = image;
    });
    ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers > 0; }, 5000));
    EXPECT_FALSE(photo);
    EXPECT_FALSE(rig.session->isCapturing());
    // The late answer finds the capture over.
    rig.camera->answerPendingPhoto();
    // Runs whatever the late photo may have queued; without it a second answer could go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
}

TEST(DocumentCameraSessionTest, TheTorchFollowsWhatTheCameraTook)
{
    struct Case
    {
        bool hasTorch;
        // The expected torch state after each toggle in turn. Without a torch it stays off both
        // times; with one it goes on and then off.
        std::vector<bool> states;
    };
    for (const Case &c : {Case {false, {false, false}}, Case {true, {true, false}}}) {
        CameraRig rig({.accessGranted = true, .configured = true, .hasTorch = c.hasTorch});
        rig.checkPermission();
        // The camera may become known only after the permission answer, and the torch can't be
        // judged before that.
        ASSERT_TRUE(QTest::qWaitFor([&rig] { return rig.session->hasCamera(); }, 5000));
        EXPECT_EQ(rig.session->hasTorch(), c.hasTorch);
        for (const bool state : c.states) {
            rig.session->toggleTorch();
            EXPECT_EQ(rig.session->isTorchOn(), state) << c.hasTorch;
        }
    }
}

} // namespace
