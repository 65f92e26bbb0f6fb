/*
 * Produces a still and a movie in the export folder from whichever shape a picked item can supply.
 * The item overload works through the shapes in turn, and each path ends in freshly named files
 * whose sizes are measured after writing. Resource lists and library identifiers meet in
 * fromResources(), while bundles and lone movies may take their still from the copied movie.
 */
#include "features/enhancement/livephoto/LivePhotoService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/services/processing/ProcessingError.h"
#include "core/services/media/VideoMediaExportService.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace {

using Type = LivePhotoResource::Type;

FileExportService resolve(const std::optional<FileExportService> &exporter)
{
    return exporter ? *exporter : FileExportService::live();
}

// A new UUID in each name keeps repeated exports of the same photo from colliding; the still and
// movie of one pair therefore carry different UUIDs.
QString outputPath(const FileExportService &exporter, const QString &stem, const QString &extension)
{
    return QDir(exporter.directoryPath())
        .filePath(stem + QLatin1Char('-') + ScratchSpace::newUUIDString() + QLatin1Char('.') + extension);
}

// The extension of a name, its letter case kept; `fallback` without one.
QString extensionOf(const QString &name, const QString &fallback)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.isEmpty() ? fallback : suffix;
}

// Only the last suffix counts and its case is ignored, so "IMG_1.MOV" matches "mov". The listed
// extensions must be lower case.
bool hasExtension(const QString &path, std::initializer_list<const char *> extensions)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char *extension : extensions) {
        if (suffix == QLatin1String(extension))
            return true;
    }
    return false;
}

bool isMovie(const QString &path)
{
    return hasExtension(path, {"mov", "mp4"});
}

bool isStill(const QString &path)
{
    return hasExtension(path, {"heic", "jpg", "jpeg", "png"});
}

// A missing path or a folder measures 0 instead of failing.
qint64 byteSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

LivePhotoComponents measured(const QString &still, const QString &movie)
{
    return {still, movie, byteSize(still), byteSize(movie)};
}

// The frame at 0 s of a copied movie, as the still.
QString frameStill(const FileExportService &exporter, const QString &movie)
{
    VideoMediaExportService frames(exporter);
    return frames.exportFrame(movie, {0}, [](double) {});
}

} // namespace

LivePhotoService::LivePhotoService(QString libraryFolder)
    : m_libraryFolder(std::move(libraryFolder))
{ }

LivePhotoComponents LivePhotoService::exportComponents(
    LivePhotoPickerItem &item, const std::optional<FileExportService> &given)
{
    // Resolved once and passed on, so every attempt below writes through the same exporter.
    const FileExportService exporter = resolve(given);
    if (const std::optional<QString> bundle = item.loadBundle()) {
        try {
            if (std::optional<LivePhotoComponents> components = extractComponents(*bundle, exporter))
                return *components;
        } catch (...) { }
    }
    if (const std::optional<std::vector<LivePhotoResource>> livePhoto = item.loadLivePhoto()) {
        // A failure here is swallowed so that the next shape gets its turn; the same holds for the
        // bundle above.
        try {
            return exportComponents(*livePhoto, exporter);
        } catch (...) { }
    }
    if (const std::optional<QString> movie = item.loadMovie()) {
        const QString copied
            = outputPath(exporter, QStringLiteral("live-photo-video"), extensionOf(*movie, QStringLiteral("mov")));
        // A movie that cannot be copied ends the whole operation.
        FileOperations::copyFile(*movie, copied);
        std::optional<QString> still;
        // Empty data counts as no data, which leaves the still unset and sends it to the frame of
        // the movie.
        if (const std::optional<QByteArray> data = item.loadData(); data && !data->isEmpty()) {
            still = outputPath(exporter, QStringLiteral("live-photo-still"), QStringLiteral("jpg"));
            // A failed write still names the still; its size then reads 0.
            QFile file(*still);
            // NewOnly refuses an existing file, and the permissions are narrowed to the owner
            // before any bytes are written.
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                file.write(*data);
            }
        }
        if (!still) {
            try {
                // Taken from the copy, not from the received movie. If this fails too, the still
                // remains unset and the identifier below is tried.
                still = frameStill(exporter, copied);
            } catch (...) { }
        }
        if (still)
            return measured(*still, copied);
    }
    // The last resort, so its exception is not caught: the caller sees the error naming this
    // identifier.
    if (const std::optional<QString> identifier = item.itemIdentifier())
        return exportComponents(*identifier, exporter);
    throw ProcessingError::unreadableFile(QStringLiteral("live-photo"));
}

std::optional<LivePhotoComponents> LivePhotoService::extractComponents(
    const QString &bundlePath, const std::optional<FileExportService> &given)
{
    const FileExportService exporter = resolve(given);
    const QFileInfo bundle(bundlePath);
    if (!bundle.exists())
        return std::nullopt;
    QStringList entries;
    if (bundle.isDir()) {
        // Sorting by name makes the choice repeatable: with "a.mov" and "b.mp4" in the folder,
        // "a.mov" is taken. Subfolders are not searched, and hidden files are included.
        for (const QFileInfo &entry :
            QDir(bundlePath).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
            entries << entry.filePath();
    } else {
        // A single file is treated as a folder with one entry; a movie then gets its still from
        // its own first frame, and a lone image gives nothing.
        entries << bundlePath;
    }
    const auto movie = std::find_if(entries.cbegin(), entries.cend(), isMovie);
    // Checked before any copying, so a bundle without a movie leaves no output behind.
    if (movie == entries.cend())
        return std::nullopt;
    const QString copiedMovie
        = outputPath(exporter, QStringLiteral("live-photo-video"), extensionOf(*movie, QStringLiteral("mov")));
    FileOperations::copyFile(*movie, copiedMovie);
    const auto still = std::find_if(entries.cbegin(), entries.cend(), isStill);
    QString copiedStill;
    if (still != entries.cend()) {
        copiedStill
            = outputPath(exporter, QStringLiteral("live-photo-still"), extensionOf(*still, QStringLiteral("jpg")));
        FileOperations::copyFile(*still, copiedStill);
    } else {
        // The frame is read from the exported movie, so the movie has to be copied first.
        copiedStill = frameStill(exporter, copiedMovie);
    }
    return measured(copiedStill, copiedMovie);
}

LivePhotoComponents LivePhotoService::exportComponents(
    const std::vector<LivePhotoResource> &livePhoto, const std::optional<FileExportService> &exporter)
{
    return fromResources(livePhoto, QStringLiteral("live-photo"), exporter);
}

LivePhotoComponents LivePhotoService::exportComponents(
    const QString &assetIdentifier, const std::optional<FileExportService> &exporter)
{
    // Identifiers resolve only through the index: absolute, escaping or unknown ones are refused.
    std::vector<LivePhotoResource> resources;
    try {
        PhotoLibraryIndex index(m_libraryFolder, PhotoLibraryIndex::standardIndexPath(m_libraryFolder));
        const std::optional<PhotoLibraryAsset> asset = index.asset(assetIdentifier);
        // The identifier must be that of the image; the identifier of the paired movie is refused
        // even though it belongs to the same Live Photo.
        if (asset && asset->kind == PhotoLibraryAsset::Kind::image && asset->livePairIdentifier) {
            const QString still = index.resolve(asset->identifier);
            const QString movie = index.resolve(*asset->livePairIdentifier);
            // A side that does not resolve is left out. With one side left, fromResources()
            // rejects the list with the same error and identifier as the empty case below.
            if (!still.isEmpty())
                resources.push_back({Type::photo, QFileInfo(still).fileName(), still});
            if (!movie.isEmpty())
                resources.push_back({Type::pairedVideo, QFileInfo(movie).fileName(), movie});
        }
    } catch (const std::exception &) { }
    if (resources.empty())
        throw ProcessingError::unreadableFile(assetIdentifier);
    return fromResources(resources, assetIdentifier, exporter);
}

LivePhotoComponents LivePhotoService::fromResources(const std::vector<LivePhotoResource> &resources,
    const QString &missingPath, const std::optional<FileExportService> &given)
{
    // The first match in list order wins, so a full-size photo is taken over a plain one only when
    // it is listed earlier. The movie is chosen the same way.
    const auto still = std::find_if(resources.cbegin(), resources.cend(), [](const LivePhotoResource &resource) {
        return resource.type == Type::photo || resource.type == Type::fullSizePhoto;
    });
    const auto movie = std::find_if(resources.cbegin(), resources.cend(), [](const LivePhotoResource &resource) {
        return resource.type == Type::pairedVideo || resource.type == Type::fullSizePairedVideo;
    });
    // Both parts must be present before the exporter is resolved or anything is copied, so an
    // incomplete list writes nothing.
    if (still == resources.cend() || movie == resources.cend())
        throw ProcessingError::unreadableFile(missingPath);
    const FileExportService exporter = resolve(given);
    // The extension comes from the recorded name, not from the path: "IMG_1.HEIC" gives ".HEIC",
    // and a name without a suffix gives ".jpg".
    const QString stillPath = outputPath(
        exporter, QStringLiteral("live-photo-still"), extensionOf(still->originalFilename, QStringLiteral("jpg")));
    const QString moviePath = outputPath(
        exporter, QStringLiteral("live-photo-video"), extensionOf(movie->originalFilename, QStringLiteral("mov")));
    FileOperations::copyFile(still->path, stillPath);
    FileOperations::copyFile(movie->path, moviePath);
    return measured(stillPath, moviePath);
}
