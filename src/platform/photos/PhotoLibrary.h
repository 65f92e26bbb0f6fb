#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The photo library: a folder of image and video files, the user's Pictures folder unless
// the setting `folderSettingKey` names another. Callable from any thread.
namespace PhotoLibrary {

inline const QString folderSettingKey = QStringLiteral("photos.library.folder");

// The library folder now.
QString folder();

// Whether the file at `path` decodes as an image (its header is read, not the whole image); a
// file past the picked-image size is not read and counts as unreadable.
bool isReadableImage(const QString &path);

// What a listing holds: the images, the images and videos, the stills of Live pairs, or the
// videos alone.
enum class Listing { images, media, livePhotos, videos };

// The files of a listing as the index holds them now, newest first; no file of the folder is
// read. Empty without an index.
QStringList knownPaths(const QString &libraryFolder, Listing listing);
// The same once the index is brought up to the folder (`PhotoLibraryIndex::refresh` with
// `examined`; an exception it throws ends the call). Without an index the folder's own files
// are listed by their file time. Slow on a large folder: call it off the GUI thread.
QStringList refreshedPaths(
    const QString &libraryFolder, Listing listing, const std::function<void(int examined)> &examined = {});

// The image files of `libraryFolder` as its index lists them: newest first (by capture date,
// else modification time, then by identifier); dot files and links out of the folder left out.
QStringList imagePaths(const QString &libraryFolder);
// The same with the library's videos (by extension) among them when `includesVideos`.
QStringList mediaPaths(const QString &libraryFolder, bool includesVideos);
// The stills of the library's Live pairs (a still with a same-stem movie beside it), in the
// same order; empty without an index.
QStringList livePhotoPaths(const QString &libraryFolder);

// Copies the file at `path` into `libraryFolder` (created when missing) under its own name,
// or "name 2.ext", "name 3.ext", ... when that is taken; never replaces a file. Returns the
// new path. Throws FileOperationError.
QString importCopy(const QString &path, const QString &libraryFolder);
QString importCopy(const QString &path);

} // namespace PhotoLibrary
