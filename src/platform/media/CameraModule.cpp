// The camera on Qt Multimedia, built as a module of its own (see CameraBackends.h).
#include "platform/media/QtCameraBackend.h"

extern "C" Q_DECL_EXPORT CameraBackend *orvanta_create_camera_backend(const CameraBackends::Options &options)
{
    // GStreamer is the backend with the camera source Debian's Qt ships.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    return new QtCameraBackend(options);
}
