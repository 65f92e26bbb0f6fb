/*
 * Turns a library folder into ordered lists of file paths and copies new files into it. A listing
 * opens a PhotoLibraryIndex for that one call, refreshes it if asked, queries its assets and
 * resolves each identifier to a path. When the index throws PersistenceError, refreshedPaths scans
 * the folder itself, while knownPaths gives an empty list. Imports do not touch the index, so a
 * new copy shows up in it only after a later refresh.
 */
#include "platform/photos/PhotoLibrary.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/settings/Settings.h"

namespace PhotoLibrary {

QString folder()
{
    const QString chosen = Settings::standard().string(folderSettingKey);
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

bool isReadableImage(const QString &path)
{
    if (!SharedImageProcessingContext::isWithinFileLimit(path))
        return false;
    QImageReader reader(path);
    // A format that gives no size from its header yields an invalid QSize, so its file counts as
    // unreadable even when canRead() accepts it.
    return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
}

QStringList imagePaths(const QString &libraryFolder)
{
    return mediaPaths(libraryFolder, false);
}

QStringList mediaPaths(const QString &libraryFolder, bool includesVideos)
{
    return refreshedPaths(libraryFolder, includesVideos ? Listing::media : Listing::images);
}

QStringList livePhotoPaths(const QString &libraryFolder)
{
    return refreshedPaths(libraryFolder, Listing::livePhotos);
}

namespace {

// The listing's files, newest first, as `index` holds them.
QStringList listed(PhotoLibraryIndex &index, Listing listing)
{
    // The index leaves out videos paired with a still, so a Live pair appears in the media listing
    // once, as its still.
    std::vector<PhotoLibraryAsset> assets
        = index.assets(listing == Listing::videos ? PhotoLibraryAsset::Kind::video : PhotoLibraryAsset::Kind::image);
    if (listing == Listing::livePhotos)
        std::erase_if(assets, [](const PhotoLibraryAsset &asset) { return !asset.livePairIdentifier; });
    if (listing == Listing::media) {
        const std::vector<PhotoLibraryAsset> videos = index.assets(PhotoLibraryAsset::Kind::video);
        std::vector<PhotoLibraryAsset> merged;
        // Merging relies on both lists already being sorted newest first. On equal dates the image
        // goes first: images at 9:00 and 7:00 with videos at 9:00 and 8:00 give image 9:00, video
        // 9:00, video 8:00, image 7:00.
        std::merge(assets.begin(), assets.end(), videos.begin(), videos.end(), std::back_inserter(merged),
            [](const PhotoLibraryAsset &a, const PhotoLibraryAsset &b) { return a.creationDate > b.creationDate; });
        assets = std::move(merged);
    }
    QStringList paths;
    for (const PhotoLibraryAsset &asset : assets) {
        // Resolving gives an empty path for a file deleted since it was indexed, so stale rows
        // drop out here. Paths come back canonical, with links followed.
        const QString path = index.resolve(asset.identifier);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

} // namespace

QStringList knownPaths(const QString &libraryFolder, Listing listing)
{
    try {
        PhotoLibraryIndex index(libraryFolder, PhotoLibraryIndex::standardIndexPath(libraryFolder));
        return listed(index, listing);
    } catch (const PersistenceError &) {
        return {};
    }
}

QStringList refreshedPaths(
    const QString &libraryFolder, Listing listing, const std::function<void(int examined)> &examined)
{
    // Listed through the library's index, newest first; without an index the folder's own
    // files are listed by their file time.
    try {
        PhotoLibraryIndex index(libraryFolder, PhotoLibraryIndex::standardIndexPath(libraryFolder));
        // Only PersistenceError leads to the folder scan below; a cancellation thrown by
        // `examined` as another type passes through to the caller.
        index.refresh(examined);
        return listed(index, listing);
    } catch (const PersistenceError &) { }
    // Pairs are worked out only by the index, so the scan has nothing to offer here.
    if (listing == Listing::livePhotos)
        return {};
    QStringList patterns;
    if (listing != Listing::videos) {
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    if (listing == Listing::media || listing == Listing::videos) {
        for (const char *suffix : {"mp4", "mov", "m4v", "mkv", "webm", "avi"})
            patterns << QStringLiteral("*.") + QLatin1String(suffix);
    }
    // Unlike the index, this looks at the top level only. Hidden files stay out because
    // QDir::Hidden is not set, and the patterns match in any letter case.
    QFileInfoList files = QDir(libraryFolder).entryInfoList(patterns, QDir::Files | QDir::Readable);
    // Files with equal times are ordered by name, which keeps the order stable between calls.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime left = a.lastModified();
        const QDateTime right = b.lastModified();
        return left != right ? left > right : a.fileName() < b.fileName();
    });
    QStringList paths;
    for (const QFileInfo &file : files)
        paths << file.absoluteFilePath();
    return paths;
}

QString importCopy(const QString &path, const QString &libraryFolder)
{
    if (!QDir().mkpath(libraryFolder))
        throw FileOperationError(libraryFolder, EACCES, QStringLiteral("cannot create the folder"));
    const QFileInfo source(path);
    const QDir dir(libraryFolder);
    // Copied under a hidden temporary name, then renamed to the first free name.
    const QString partial = dir.filePath(QStringLiteral(".import-") + ScratchSpace::newUUIDString());
    // The copy is made inside the library folder, so the final step is a rename within one
    // directory and no half-written file appears under the final name.
    FileOperations::copyFile(path, partial, 0644);
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    try {
        for (int n = 1; n < 10000; ++n) {
            const QString name = n == 1 ? base + suffix : QStringLiteral("%1 %2%3").arg(base).arg(n).arg(suffix);
            const QString destination = dir.filePath(name);
            // This test only saves a futile move; moveNoReplace decides. A name taken in between
            // fails with EEXIST, and the loop tries the next number.
            if (FileOperations::exists(destination))
                continue;
            try {
                FileOperations::moveNoReplace(partial, destination);
                return destination;
            } catch (const FileOperationError &error) {
                if (error.errorNumber() != EEXIST)
                    throw;
            }
        }
        throw FileOperationError(path, EEXIST, QStringLiteral("no free name in the library"));
    } catch (...) {
        // A failed cleanup is swallowed so that the rethrow below still carries the original
        // error.
        try {
            FileOperations::remove(partial);
        } catch (const FileOperationError &) { }
        throw;
    }
}

QString importCopy(const QString &path)
{
    return importCopy(path, folder());
}

} // namespace PhotoLibrary
