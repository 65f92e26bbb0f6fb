#pragma once

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <stop_token>
#include <vector>

#include "shared/photolibrary/AlbumSceneAsset.h"
#include "shared/photolibrary/AlbumSceneFilter.h"
#include "shared/photolibrary/PhotoAnalysisBatch.h"
#include "shared/photolibrary/PhotoLibraryCandidate.h"
#include "shared/photolibrary/PhotoQualityInput.h"
#include "shared/photolibrary/SimilarPhotoGroup.h"

class PhotoLibraryIndex;
struct PhotoLibraryAsset;

// Reads the folder library page by page for the review tools. Keeps nothing between calls:
// every page is cut from the index as it is at that moment. Used on the thread that owns the
// index (a worker, never the GUI thread); `stop` ends a page early.
class PhotoLibraryAssetLoader final
{
public:
    // Thumbnail sides.
    static constexpr int qualityThumbnailSide = 256;
    static constexpr int fingerprintThumbnailSide = 72;
    static constexpr int recommendationThumbnailSide = 512;
    static constexpr int visionThumbnailSide = 720;

    // Called with (processed, total) for every examined asset.
    using ProgressSink = std::function<void(int processed, int total)>;

    struct PageWindow
    {
        int start = 0;
        int end = 0;
    };

    explicit PhotoLibraryAssetLoader(PhotoLibraryIndex &index);

    // Start clamped to 0 … count, at least one asset a page, no overflow for a huge limit.
    static PageWindow pageWindow(int startingAt, int limit, int count);

    // Which date a quality input carries: the listed one (which may be the file time), or only a
    // capture date read from the picture itself, as the rapid-shot grouping needs.
    enum class InputDate { listed, captured };

    // Images only; throws PhotoScanCancelled when stopped (the page is dropped).
    PhotoAnalysisBatch<PhotoQualityInput> qualityInputs(
        int startingAt, int limit, std::stop_token stop = {}, InputDate date = InputDate::listed);
    // Images only; stops early and answers what it has when stopped.
    PhotoAnalysisBatch<PhotoLibraryCandidate> similarPhotos(int startingAt, int limit, std::stop_token stop = {});
    // At most one identifier to keep per group.
    QSet<QString> recommendedSimilarPhotoIDs(const std::vector<SimilarPhotoGroup> &groups);
    // On-disk bytes (a Live Photo counts both files); unknown identifiers add nothing.
    qint64 byteCount(const QSet<QString> &identifiers);

    // The scene's members of one page; never throws.
    PhotoAnalysisBatch<AlbumSceneAsset> sceneAssets(AlbumSceneFilter filter, int startingAt, int limit,
        const ProgressSink &onProcessed = {}, std::stop_token stop = {});
    // How many assets a scan of the scene walks; nothing for the vision scenes.
    std::optional<int> sceneAssetCount(AlbumSceneFilter filter);
    // How many assets the scene would show, measured at `now`; nothing for the vision scenes.
    std::optional<int> sceneMemberCount(AlbumSceneFilter filter, const QDateTime &now);

    // What vision found in one image.
    struct SceneSignals
    {
        bool hasQRCode = false;
        bool hasDocumentText = false;
    };
    // One image of a vision scan, resolved before the lanes start.
    struct VisionItem
    {
        QString identifier;
        QString filePath;
        std::optional<QDateTime> creationDate;
        double duration = 0;
    };

    // The contiguous [begin, end) runs of the lanes for `count` identifiers: at most four, one
    // lane for none.
    static std::vector<std::pair<int, int>> laneRanges(int count);
    // Whether recognized lines ("\n" between them) hold a document keyword once joined by " "
    // and lower-cased.
    static bool holdsDocumentKeyword(const QString &recognizedLines);
    // Nothing when the image is null or a request fails (text without recognition data fails).
    static std::optional<SceneSignals> sceneSignals(const QImage &image, bool needsBarcode, bool needsText);
    // The lanes of a vision page. Answers only the examined prefix of the page, values in page
    // order; progress counts (examined, page length) across all lanes, rising by one.
    static PhotoAnalysisBatch<AlbumSceneAsset> scanVisionAssets(const std::vector<VisionItem> &items, bool needsBarcode,
        bool needsText, const ProgressSink &onProcessed, std::stop_token stop);

private:
    std::vector<PhotoLibraryAsset> sceneSource(AlbumSceneFilter filter);
    // An asset of a plain scene's source with the flags its album gives; no byte count.
    static AlbumSceneAsset sceneAsset(AlbumSceneFilter filter, const PhotoLibraryAsset &asset);
    qint64 resourceByteCount(const PhotoLibraryAsset &asset);
    QImage thumbnail(const PhotoLibraryAsset &asset, int side);

    PhotoLibraryIndex &m_index;
};
