// The session on the Qt Multimedia camera. There is no camera here: production settings find
// none, and a test switch accepts GStreamer's test source in its place.
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "shared/scanner/DocumentCameraSession.h"
#include "platform/media/CameraBackends.h"
#include "support/TestEnvironment.h"

namespace {

struct Detections
{
    std::mutex lock;
    // The tracker's time of each frame it analysed: the clock's answer just before the analysis.
    std::vector<double> times;
    double lastReading = 0;

    int count()
    {
        const std::lock_guard guard(lock);
        return int(times.size());
    }
};

std::unique_ptr<DocumentCameraSession> testSourceSession(
    const std::shared_ptr<Detections> &detections, std::chrono::milliseconds captureLimit)
{
    DocumentCameraSession::Options options;
    // The tracker reads the clock once per frame and decides by that reading; the analysis
    // records it, so the spacing checked is the tracker's own, not when the thread got to run.
    options.clock = [detections, clock = LiveQuadTracker::steadyClock()] {
        const double now = clock();
        const std::lock_guard guard(detections->lock);
        detections->lastReading = now;
        return now;
    };
    options.detect = [detections](const QImage &, ScanMode, bool) {
        const std::lock_guard guard(detections->lock);
        detections->times.push_back(detections->lastReading);
        return std::optional<DocumentQuad>();
    };
    options.captureLimit = captureLimit;
    return std::make_unique<DocumentCameraSession>(CameraBackends::create({.acceptsTestSource = true}), options);
}

void checkPermission(DocumentCameraSession &session)
{
    bool done = false;
    session.checkPermissionAndSetup([&done] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, TestEnvironment::eventWaitMs));
}

TEST(QtCameraSessionTest, WithoutACameraNothingIsConfiguredOrStarted)
{
    const std::unique_ptr<CameraBackend> camera = CameraBackends::create();
    int frames = 0;
    camera->setFrameHandler([&frames](const CameraFrame &) { ++frames; });
    std::optional<CameraBackend::Setup> setup;
    std::optional<bool> running;
    camera->configure([&setup](CameraBackend::Setup answer) { setup = answer; });
    camera->start([&running](bool answer) { running = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&running] { return running.has_value(); }, TestEnvironment::eventWaitMs));
    ASSERT_TRUE(setup);
    EXPECT_FALSE(setup->configured);
    EXPECT_FALSE(setup->hasTorch);
    EXPECT_FALSE(*running);
    QTest::qWait(100);
    EXPECT_EQ(frames, 0);
}

TEST(QtCameraSessionTest, TheTestSourceFeedsTrackingAndTakesOnePhotoAtATime)
{
    auto detections = std::make_shared<Detections>();
    // The capture limit stays above what a photo takes on a loaded machine, and below the wait.
    const std::unique_ptr<DocumentCameraSession> session
        = testSourceSession(detections, std::chrono::milliseconds(TestEnvironment::eventWaitMs / 2));
    checkPermission(*session);
    ASSERT_TRUE(session->isAuthorized());
    session->start();
    // Frames keep reaching the tracker, spaced by the analysis interval.
    ASSERT_TRUE(QTest::qWaitFor([&] { return detections->count() >= 3; }, TestEnvironment::eventWaitMs))
        << detections->count() << " frames reached the tracker";
    {
        const std::lock_guard guard(detections->lock);
        for (std::size_t i = 1; i < detections->times.size(); ++i)
            EXPECT_GT(detections->times[i] - detections->times[i - 1], LiveQuadTracker::analysisInterval);
    }
    EXPECT_TRUE(session->hasCamera());
    EXPECT_FALSE(session->hasTorch());
    EXPECT_FALSE(session->previewFrame().isNull());

    std::vector<std::optional<QImage>> first;
    std::vector<std::optional<QImage>> second;
    session->capturePhoto([&first](std::optional<QImage> image) { first.push_back(image); });
    session->capturePhoto([&second](std::optional<QImage> image) { second.push_back(image); });
    ASSERT_EQ(second.size(), 1U);
    EXPECT_FALSE(second.front());
    ASSERT_TRUE(QTest::qWaitFor([&first] { return !first.empty(); }, TestEnvironment::eventWaitMs));
    ASSERT_EQ(first.size(), 1U);
    ASSERT_TRUE(first.front());
    EXPECT_EQ(first.front()->size(), QSize(320, 240));

    session->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isRunning(); }, TestEnvironment::eventWaitMs));
    QSignalSpy frames(session.get(), &DocumentCameraSession::frameChanged);
    QTest::qWait(50);
    const qsizetype afterStop = frames.size();
    QTest::qWait(150);
    EXPECT_EQ(frames.size(), afterStop);
}

// Qt's preview sink ends the stream when handing a frame over takes more than 300 ms, so a slow
// frame handler must not hold up the hand-over, nor the GUI thread.
TEST(QtCameraSessionTest, FramesKeepComingPastAHandlerSlowerThanTheSinkWaits)
{
    const std::unique_ptr<CameraBackend> camera = CameraBackends::create({.acceptsTestSource = true});
    std::atomic<int> frames = 0;
    std::atomic<bool> onTheGuiThread = false;
    camera->setFrameHandler([&](const CameraFrame &) {
        onTheGuiThread = onTheGuiThread || QThread::currentThread() == qApp->thread();
        if (frames++ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
    });
    std::optional<bool> running;
    camera->configure([](CameraBackend::Setup) {});
    camera->start([&running](bool answer) { running = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&running] { return running.has_value(); }, TestEnvironment::eventWaitMs));
    ASSERT_TRUE(*running);
    // Frames that come while the handler sleeps give way to the latest, which is handled next.
    EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames >= 2; }, TestEnvironment::eventWaitMs))
        << frames << " frames";
    camera->setFrameHandler({});
    EXPECT_FALSE(onTheGuiThread);
}

// Holds up, once, the preview sink's hand-over of a frame.
class HandOverStaller : public QObject
{
    Q_OBJECT

public:
    std::atomic<bool> stalled = false;

public Q_SLOTS:
    void stall()
    {
        if (stalled.exchange(true))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
};

// That hold-up, at the first frame, outlasts the sink's wait, and Qt ends the stream without a
// word: the backend notices the silence and streams again.
TEST(QtCameraSessionTest, AStreamEndedByASlowHandOverStartsAgain)
{
    const std::unique_ptr<CameraBackend> camera = CameraBackends::create({.acceptsTestSource = true});
    std::atomic<int> frames = 0;
    camera->setFrameHandler([&frames](const CameraFrame &) { ++frames; });
    camera->configure([](CameraBackend::Setup) {});
    auto *backend = dynamic_cast<QObject *>(camera.get());
    ASSERT_NE(backend, nullptr);
    // The preview sink of the session now in use; a session made anew has a sink of its own.
    const auto currentSink = [backend]() -> QObject * {
        for (QObject *child : backend->findChildren<QObject *>()) {
            if (child->inherits("QMediaCaptureSession"))
                return child->property("videoOutput").value<QObject *>();
        }
        return nullptr;
    };
    HandOverStaller staller;
    QPointer<QObject> stalledSink;
    const auto stallTheCurrentSink = [&] {
        QObject *sink = currentSink();
        if (stalledSink && sink == stalledSink)
            return;
        ASSERT_TRUE(sink && sink->inherits("QVideoSink"));
        ASSERT_TRUE(QObject::connect(
            sink, SIGNAL(videoFrameChanged(QVideoFrame)), &staller, SLOT(stall()), Qt::DirectConnection));
        stalledSink = sink;
    };
    stallTheCurrentSink();

    std::optional<bool> running;
    camera->start([&running](bool answer) { running = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&running] { return running.has_value(); }, TestEnvironment::eventWaitMs));
    ASSERT_TRUE(*running);
    // A first frame slow to come on a loaded machine can have the session made anew already.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            stallTheCurrentSink();
            return staller.stalled.load();
        },
        TestEnvironment::eventWaitMs));
    // The test pattern runs ahead of the clock and then pauses for seconds, the more so on a
    // loaded machine, so one frame is what a started stream is sure to send.
    const int atTheStall = frames;
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > atTheStall; }, TestEnvironment::eventWaitMs))
        << frames - atTheStall << " frames after the stall";
    camera->setFrameHandler({});
}

// Run in a child process of its own, since the media backend is chosen once per process.
TEST(QtCameraSessionTest, UnderFfmpegACaptureEndsAbsentAtTheLimit)
{
    if (qEnvironmentVariableIsSet("ORVANTA_CAMERA_FFMPEG_CHILD")) {
        auto detections = std::make_shared<Detections>();
        const std::unique_ptr<DocumentCameraSession> session
            = testSourceSession(detections, std::chrono::milliseconds(500));
        checkPermission(*session);
        session->start();
        int answers = 0;
        std::optional<QImage> photo = QImage(1, 1, QImage::Format_RGB32);
        session->capturePhoto([&](std::optional<QImage> image) {
            ++answers;
            photo = image;
        });
        ASSERT_TRUE(QTest::qWaitFor([&answers] { return answers > 0; }, TestEnvironment::eventWaitMs));
        EXPECT_FALSE(photo);
        QTest::qWait(100);
        EXPECT_EQ(answers, 1);
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
    environment.insert(QStringLiteral("ORVANTA_CAMERA_FFMPEG_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=QtCameraSessionTest.UnderFfmpegACaptureEndsAbsentAtTheLimit")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace

#include "QtCameraSessionTest.moc"
