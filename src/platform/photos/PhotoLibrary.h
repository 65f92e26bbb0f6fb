#pragma once

#include <QString>
#include <QStringList>

// The photo library: a folder of image and video files, the user's Pictures folder unless
// the setting `folderSettingKey` names another. Callable from any thread.
namespace PhotoLibrary {

inline const QString folderSettingKey = QStringLiteral("photos.library.folder");

// The library folder now.
QString folder();

// Whether the file at `path` decodes as an image (its header is read, not the whole image).
bool isReadableImage(const QString &path);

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
