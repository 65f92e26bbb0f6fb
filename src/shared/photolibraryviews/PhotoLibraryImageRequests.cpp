/*
 * Forwards image requests and cancellations to the shared PhotoImageManager, which is looked up at
 * each call rather than stored.
 */
#include "shared/photolibraryviews/PhotoLibraryImageRequests.h"

PhotoLibraryImageRequests PhotoLibraryImageRequests::standard()
{
    return {[](const QString &path, QSize size, PhotoImageManager::ResultHandler handler) {
                return PhotoImageManager::standard().requestImage(path, size, std::move(handler));
            },
        [](std::int32_t id) { PhotoImageManager::standard().cancelImageRequest(id); }};
}
