/*
 * Turns the path of a picked still into a library identifier once, at construction, and looks that
 * identifier up again on each load. The object, movie and data loaders all go through pair(),
 * which opens the index anew, so they give nothing once the still or its movie no longer resolves.
 * The identifier itself is handed out without that check.
 */
#include "features/enhancement/livephoto/LibraryLivePhotoItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "features/enhancement/livephoto/LivePhotoTransferImport.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace {

// The largest still read into memory.
constexpr qint64 largestStill = 256 * 1024 * 1024;

} // namespace

LibraryLivePhotoItem::LibraryLivePhotoItem(QString libraryFolder, const QString &stillPath)
    : m_libraryFolder(std::move(libraryFolder))
{
    const QString relative = QDir(m_libraryFolder).relativeFilePath(stillPath);
    // When the index does not accept the relative path as well formed, the identifier stays unset
    // and pair() stops before opening the index. Normalizing to NFC gives an accented name one
    // spelling, whether its accents arrived composed or as separate marks.
    if (PhotoLibraryIndex::isWellFormedIdentifier(relative))
        m_identifier = relative.normalized(QString::NormalizationForm_C);
}

std::optional<std::pair<QString, QString>> LibraryLivePhotoItem::pair() const
{
    if (!m_identifier)
        return std::nullopt;
    try {
        PhotoLibraryIndex index(m_libraryFolder, PhotoLibraryIndex::standardIndexPath(m_libraryFolder));
        const std::optional<PhotoLibraryAsset> asset = index.asset(*m_identifier);
        if (!asset || !asset->livePairIdentifier)
            return std::nullopt;
        const QString still = index.resolve(asset->identifier);
        const QString movie = index.resolve(*asset->livePairIdentifier);
        // Half a pair counts as none, so callers can use both paths without checking them.
        if (still.isEmpty() || movie.isEmpty())
            return std::nullopt;
        return std::pair {still, movie};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QString> LibraryLivePhotoItem::loadBundle()
{
    return std::nullopt;
}

std::optional<std::vector<LivePhotoResource>> LibraryLivePhotoItem::loadLivePhoto()
{
    const auto files = pair();
    if (!files)
        return std::nullopt;
    return std::vector<LivePhotoResource> {
        {LivePhotoResource::Type::photo, QFileInfo(files->first).fileName(), files->first},
        {LivePhotoResource::Type::pairedVideo, QFileInfo(files->second).fileName(), files->second},
    };
}

std::optional<QString> LibraryLivePhotoItem::loadMovie()
{
    const auto files = pair();
    if (!files)
        return std::nullopt;
    try {
        return LivePhotoTransferImport::importMovie(files->second);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> LibraryLivePhotoItem::loadData()
{
    const auto files = pair();
    if (!files)
        return std::nullopt;
    QFile file(files->first);
    // The size is checked before opening, so an oversized still is never read; exactly 256 MiB
    // still passes.
    if (file.size() > largestStill || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> LibraryLivePhotoItem::itemIdentifier() const
{
    return m_identifier;
}
