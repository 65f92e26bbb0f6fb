#include "platform/media/CameraBackends.h"

#include <QObject>
#include <QTimer>

#include "platform/modules/ModuleLibrary.h"

namespace CameraBackends {

namespace {

// Stands in when the camera module cannot be loaded: access granted, no camera.
class AbsentCamera final : public QObject, public CameraBackend
{
public:
    bool accessGranted() override { return true; }
    void configure(std::function<void(Setup)> done) override
    {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
    }
    void start(std::function<void(bool)> done) override
    {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
    }
    void stop(std::function<void()> done) override
    {
        QTimer::singleShot(0, this, [done = std::move(done)] {
            if (done)
                done();
        });
    }
    void setFrameHandler(FrameHandler) override { }
    void capture(bool, PhotoDone done) override
    {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
    }
    bool setTorch(bool) override { return false; }
};

} // namespace

std::unique_ptr<CameraBackend> create(const Options &options)
{
    const auto make = ModuleLibrary::function<OrvantaCreateCameraBackend>(
        QStringLiteral("liborvanta-camera.so"), orvantaCreateCameraBackendSymbol);
    if (make)
        return std::unique_ptr<CameraBackend>(make(options));
    return std::make_unique<AbsentCamera>();
}

} // namespace CameraBackends
