#pragma once

#include <memory>

#include "platform/media/CameraBackend.h"

// The camera on Qt Multimedia, which lives in a module loaded with the first camera.
namespace CameraBackends {

struct Options
{
    // Without a camera device Qt's GStreamer backend plays a test pattern as if it were a camera;
    // it is refused unless a test asks for it.
    bool acceptsTestSource = false;
};

// The first back-facing camera, else the default one. When the module is missing, a backend
// without a camera.
std::unique_ptr<CameraBackend> create(const Options &options = {});

} // namespace CameraBackends

extern "C" {

using OrvantaCreateCameraBackend = CameraBackend *(*)(const CameraBackends::Options &options);
inline constexpr char orvantaCreateCameraBackendSymbol[] = "orvanta_create_camera_backend";

} // extern "C"
