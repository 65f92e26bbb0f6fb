#pragma once

#include <QImage>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/LiveQuadTracker.h"
#include "shared/scanner/ScanModeBox.h"
#include "platform/media/CameraBackend.h"
#include "platform/threading/DedicatedThread.h"

// The live camera of the document scanner, on the GUI thread: access, set-up, start and stop,
// live page tracking on a thread of its own (stale and late results dropped), the torch and one
// photo at a time. changed() follows every published value; frameChanged() each new preview
// frame. Stops the camera when destroyed.
class DocumentCameraSession final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        LiveQuadTracker::Detect detect = LiveQuadTracker::pageDetector();
        LiveQuadTracker::Clock clock = LiveQuadTracker::steadyClock();
        // A photo that has not arrived by then ends absent.
        std::chrono::milliseconds captureLimit {10000};
    };
    using PhotoDone = std::function<void(std::optional<QImage>)>;

    explicit DocumentCameraSession(std::unique_ptr<CameraBackend> backend);
    DocumentCameraSession(std::unique_ptr<CameraBackend> backend, Options options, QObject *parent = nullptr);
    ~DocumentCameraSession() override;

    bool isRunning() const { return m_isRunning; }
    bool isAuthorized() const { return m_isAuthorized; }
    bool isTorchOn() const { return m_isTorchOn; }
    bool hasTorch() const { return m_hasTorch; }
    // The set-up answered, and whether it found and configured a camera.
    bool isSetUp() const { return m_isSetUp; }
    bool hasCamera() const { return m_hasCamera; }
    const std::optional<DocumentQuad> &detectedLiveQuad() const { return m_detectedLiveQuad; }
    double liveQuadAspect() const { return m_liveQuadAspect; }
    bool isCapturing() const { return m_isCapturing; }
    ScanMode scanMode() const { return m_scanMode; }
    // The same value again changes nothing; another one drops the live outline and restarts tracking.
    void setScanMode(ScanMode mode);
    // The latest frame for the preview.
    QImage previewFrame() const { return m_previewFrame; }
    // Live results that reached this thread, published or dropped.
    int liveResults() const { return m_liveResults; }

    // Reads the access state and, when granted, configures the camera; `done` runs on a later
    // turn of the event loop, once the check is over (the set-up may still be running).
    void checkPermissionAndSetup(std::function<void()> done);
    void start();
    void stop();
    void toggleTorch();
    // One photo: absent at once while another is being taken, absent on a failure or when the
    // camera has not answered within the limit; `done` runs once.
    void capturePhoto(PhotoDone done);

    CameraBackend &backend() const { return *m_backend; }

signals:
    void changed();
    void frameChanged();

private:
    struct FrameSlot;
    void invalidate(ScanMode mode);
    void offerFrame(const CameraFrame &frame);
    void deliver(const LiveQuadTracker::Result &result);
    void showFrame();

    std::unique_ptr<CameraBackend> m_backend;
    Options m_options;
    std::shared_ptr<ScanModeBox> m_box;
    std::shared_ptr<FrameSlot> m_slot;
    DedicatedThread m_thread {QStringLiteral("camera-tracking")};
    QObject *m_worker;
    std::shared_ptr<LiveQuadTracker> m_tracker;

    bool m_isRunning = false;
    bool m_isAuthorized = false;
    bool m_isTorchOn = false;
    bool m_hasTorch = false;
    bool m_isSetUp = false;
    bool m_hasCamera = false;
    std::optional<DocumentQuad> m_detectedLiveQuad;
    double m_liveQuadAspect = LiveQuadTracker::defaultAspect;
    bool m_isCapturing = false;
    ScanMode m_scanMode = ScanMode::document;
    ScanModeSnapshot m_activeModeSnapshot;
    bool m_acceptsLiveDetections = false;
    QImage m_previewFrame;
    int m_liveResults = 0;
};
