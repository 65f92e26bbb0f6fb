#pragma once

#include <QImage>

#include <functional>
#include <optional>

#include "platform/media/CameraFrame.h"

// The camera behind the document scanner. Calls are made on the GUI thread and never block;
// answers arrive later on the GUI thread, in the order the calls were made. Frames may arrive on
// any thread.
class CameraBackend
{
public:
    struct Setup
    {
        bool configured = false;
        bool hasTorch = false;
    };
    using FrameHandler = std::function<void(const CameraFrame &)>;
    using PhotoDone = std::function<void(std::optional<QImage>)>;

    virtual ~CameraBackend() = default;

    // Whether the camera may be used. There is no prompt on this platform: access is granted
    // unless the device refuses to open for lack of rights.
    virtual bool accessGranted() = 0;
    // Chooses and configures the camera; without one the answer is (false, false).
    virtual void configure(std::function<void(Setup)> done) = 0;
    // Starts the configured camera; the answer says whether it runs.
    virtual void start(std::function<void(bool running)> done) = 0;
    virtual void stop(std::function<void()> done) = 0;
    // Receives every frame from now on, on any thread; an empty handler ends delivery.
    virtual void setFrameHandler(FrameHandler handler) = 0;
    // One photo, upright, with the flash when `flash` and the camera has one. Answers absent on a
    // failure or while another photo is pending; a camera may also never answer, so callers bound
    // the wait.
    virtual void capture(bool flash, PhotoDone done) = 0;
    // Switches the torch; the state asked for when the camera took it, else false.
    virtual bool setTorch(bool enabled) = 0;
};
