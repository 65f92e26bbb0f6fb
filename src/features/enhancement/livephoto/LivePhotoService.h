#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/enhancement/livephoto/LivePhotoComponents.h"
#include "features/enhancement/livephoto/LivePhotoPickerItem.h"

// Takes Live Photos apart into a still ("live-photo-still-<UUID>.<ext>") and a movie
// ("live-photo-video-<UUID>.<ext>") in an export folder ("Processed Files" unless one is given),
// copied byte for byte, exclusively and mode 0600; a still that must come from the movie is its
// frame at 0 s ("video-frame-<UUID>.jpg"). Blocks the calling thread; keeps nothing between calls.
class LivePhotoService final
{
public:
    // `libraryFolder`: the library whose identifiers assets are looked up in.
    explicit LivePhotoService(QString libraryFolder);

    // Tries the item as a bundle, a Live Photo object, a movie with the still's bytes and a
    // library identifier, in that order. Throws ProcessingError(unreadableFile) naming the
    // identifier (or "live-photo") when none gives components, FileOperationError when the
    // received movie cannot be copied, and what opening the export folder throws.
    LivePhotoComponents exportComponents(LivePhotoPickerItem &item, const std::optional<FileExportService> &exporter);
    // Nothing when nothing is at the path or no movie is among its entries.
    std::optional<LivePhotoComponents> extractComponents(
        const QString &bundlePath, const std::optional<FileExportService> &exporter);
    LivePhotoComponents exportComponents(
        const std::vector<LivePhotoResource> &livePhoto, const std::optional<FileExportService> &exporter);
    // An identifier of the library's index; refused (unreadableFile) when it is not a Live pair.
    LivePhotoComponents exportComponents(
        const QString &assetIdentifier, const std::optional<FileExportService> &exporter);

private:
    LivePhotoComponents fromResources(const std::vector<LivePhotoResource> &resources, const QString &missingPath,
        const std::optional<FileExportService> &exporter);

    QString m_libraryFolder;
};
