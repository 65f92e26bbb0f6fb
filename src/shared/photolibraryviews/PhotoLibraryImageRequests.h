#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

#include "platform/photos/PhotoImageManager.h"

// How the photo library views ask for images; the standard manager unless a caller brings its own.
struct PhotoLibraryImageRequests
{
    std::function<std::int32_t(const QString &path, QSize targetSize, PhotoImageManager::ResultHandler handler)>
        request;
    std::function<void(std::int32_t requestID)> cancel;
    static PhotoLibraryImageRequests standard();
};
