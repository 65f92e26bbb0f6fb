#pragma once

#include <QString>

// Copies of files handed over for a Live Photo, in the per-user scratch root. Each throws
// FileOperationError when the copy cannot be made, and refuses a received name that is empty,
// "." or "..".
namespace LivePhotoTransferImport {

// A bundle (a file, or a folder and the files directly in it) copied into a new folder
// "livephoto-<UUID>" under its own name; returns the copy.
QString importBundle(const QString &received);
// A movie copied as "live-video-<UUID>.<extension>" ("mov" without one); returns the copy.
QString importMovie(const QString &received);

} // namespace LivePhotoTransferImport
