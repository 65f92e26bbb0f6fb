/*
 * Reads pages of the photo index and turns them into material for the quality, similarity and
 * scene reviews. One helper cuts the page, and the returned batch says how many assets were
 * examined so that the caller can continue from there. Scenes decided by index data are filtered
 * in a plain loop, while QR code and document scenes are decoded and analysed on up to four pool
 * lanes. On a stop request the quality scan throws away its page, whereas the similarity and scene
 * scans return what they finished.
 */
#include "shared/photolibrary/PhotoLibraryAssetLoader.h"

#include <QDateTime>
#include <QFileInfo>

#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "shared/photolibrary/ImagePerceptualHash.h"
#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "shared/photolibrary/PhotoScanCancelled.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/threading/ForkJoinLanes.h"
#include "platform/photos/PhotoThumbnails.h"
#include "platform/vision/Barcodes.h"
#include "platform/vision/TextRecognizer.h"

PhotoLibraryAssetLoader::PhotoLibraryAssetLoader(PhotoLibraryIndex &index)
    : m_index(index)
{ }

PhotoLibraryAssetLoader::PageWindow PhotoLibraryAssetLoader::pageWindow(int startingAt, int limit, int count)
{
    // Clamping lets a start beyond the library give an empty page. With 100 assets, start 95 and
    // limit 10 give 95 to 100; a limit of 0 or less still advances by one.
    const int start = std::clamp(startingAt, 0, std::max(count, 0));
    // start + limit could overflow; what remains after start cannot.
    const int end = start + std::min(std::max(limit, 1), count - start);
    return {start, end};
}

// Gives a null image when the index cannot resolve the asset; the scans record that as unreadable.
QImage PhotoLibraryAssetLoader::thumbnail(const PhotoLibraryAsset &asset, int side)
{
    const QString path = m_index.resolve(asset.identifier);
    if (path.isEmpty())
        return {};
    return PhotoThumbnails::aspectFill(path, QSize(side, side), PhotoThumbnails::FillExtent::whole);
}

PhotoAnalysisBatch<PhotoQualityInput> PhotoLibraryAssetLoader::qualityInputs(
    int startingAt, int limit, std::stop_token stop, InputDate date)
{
    const auto assets = m_index.assets(PhotoLibraryAsset::Kind::image);
    const PageWindow window = pageWindow(startingAt, limit, int(assets.size()));
    PhotoAnalysisBatch<PhotoQualityInput> batch;
    for (int i = window.start; i < window.end; ++i) {
        // Throwing discards the partly filled batch, so a caller never ranks an incomplete page.
        if (stop.stop_requested())
            throw PhotoScanCancelled();
        const PhotoLibraryAsset &asset = assets[std::size_t(i)];
        // Counted before decoding, so unreadable assets also move the caller's position forward.
        ++batch.attemptedCount;
        QImage image = thumbnail(asset, qualityThumbnailSide);
        if (image.isNull()) {
            batch.unreadableIDs.insert(asset.identifier);
            continue;
        }
        // Decoding can take a while, so a stop that arrived meanwhile is honoured before the image
        // is stored.
        if (stop.stop_requested())
            throw PhotoScanCancelled();
        // The file size is left at 0 here; the date is the capture or the creation date, as the
        // caller chose.
        batch.values.push_back({asset.identifier, std::move(image), QSizeF(asset.pixelSize),
            date == InputDate::captured ? asset.captureDate : asset.creationDate, 0, asset.burstIdentifier});
    }
    return batch;
}

PhotoAnalysisBatch<PhotoLibraryCandidate> PhotoLibraryAssetLoader::similarPhotos(
    int startingAt, int limit, std::stop_token stop)
{
    const auto assets = m_index.assets(PhotoLibraryAsset::Kind::image);
    const PageWindow window = pageWindow(startingAt, limit, int(assets.size()));
    PhotoAnalysisBatch<PhotoLibraryCandidate> batch;
    for (int i = window.start; i < window.end; ++i) {
        // Leaves with the finished part intact: attemptedCount then tells where the next call
        // should start.
        if (stop.stop_requested())
            break;
        const PhotoLibraryAsset &asset = assets[std::size_t(i)];
        const QImage image = thumbnail(asset, fingerprintThumbnailSide);
        std::optional<std::vector<std::uint8_t>> fingerprint;
        if (!image.isNull())
            fingerprint = ImagePerceptualHash::make(image);
        if (!fingerprint)
            batch.unreadableIDs.insert(asset.identifier);
        // An unreadable asset is still listed, only without a fingerprint, so values has one entry
        // per examined asset.
        batch.values.push_back({asset.identifier, asset.creationDate, 0, fingerprint, std::nullopt, 0});
        ++batch.attemptedCount;
    }
    return batch;
}

// Picks one photo to keep per group by ranking freshly decoded thumbnails. Members that have left
// the index or cannot be decoded are not ranked.
QSet<QString> PhotoLibraryAssetLoader::recommendedSimilarPhotoIDs(const std::vector<SimilarPhotoGroup> &groups)
{
    const PhotoQualityAnalysisService service;
    QSet<QString> result;
    for (const SimilarPhotoGroup &group : groups) {
        std::vector<PhotoQualityInput> inputs;
        for (const PhotoLibraryCandidate &candidate : group.candidates) {
            const auto asset = m_index.asset(candidate.id);
            if (!asset)
                continue;
            QImage image = thumbnail(*asset, recommendationThumbnailSide);
            if (image.isNull())
                continue;
            inputs.push_back({candidate.id, std::move(image), QSizeF(asset->pixelSize), asset->creationDate,
                candidate.byteCount, std::nullopt});
        }
        std::optional<QString> chosen;
        // The first member is the fallback, so a group that cannot be ranked still gets a
        // recommendation. Only an empty group contributes nothing.
        if (!group.candidates.empty())
            chosen = group.candidates.front().id;
        // A failure while ranking one group must not lose the choices made for the others, so the
        // fallback stands and the loop goes on.
        try {
            if (const auto best = service.recommendedAssetID(service.rankQualityCandidates(inputs)))
                chosen = best;
        } catch (const std::exception &) { }
        if (chosen)
            result.insert(*chosen);
    }
    return result;
}

// Adds the recorded sizes of the asset and its Live video, and estimates only when that sum is
// zero.
qint64 PhotoLibraryAssetLoader::resourceByteCount(const PhotoLibraryAsset &asset)
{
    qint64 sum = asset.size > 0 ? asset.size : 0;
    if (asset.livePairIdentifier) {
        if (const auto video = m_index.asset(*asset.livePairIdentifier); video && video->size > 0)
            sum += video->size;
    }
    if (sum != 0)
        return sum;
    // Durations below one second count as one: 0 s gives 300,000 bytes and 10 s gives 3,000,000.
    if (asset.kind == PhotoLibraryAsset::Kind::video)
        return qint64(std::max(asset.duration, 1.0) * 300000);
    // The width is converted to double first, so the product cannot overflow an int. A 4000 × 3000
    // photo gives 4,800,000 bytes.
    return qint64(double(asset.pixelSize.width()) * asset.pixelSize.height() * 0.4);
}

qint64 PhotoLibraryAssetLoader::byteCount(const QSet<QString> &identifiers)
{
    qint64 total = 0;
    for (const QString &identifier : identifiers) {
        // Identifiers the index does not know add nothing.
        if (const auto asset = m_index.asset(identifier))
            total += resourceByteCount(*asset);
    }
    return total;
}

namespace {

// The smart album a plain scene walks; nothing for the scenes drawn from a whole media kind.
std::optional<int> albumSubtype(AlbumSceneFilter filter)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return PhotoLibraryAsset::screenRecordingsSubtype;
    case AlbumSceneFilter::selfies:
        return PhotoLibraryAsset::selfPortraitsSubtype;
    case AlbumSceneFilter::recentScreenshots:
        return PhotoLibraryAsset::screenshotsSubtype;
    default:
        return std::nullopt;
    }
}

} // namespace

// Page positions refer to this list, so every page of one scene must be taken with the same
// filter.
std::vector<PhotoLibraryAsset> PhotoLibraryAssetLoader::sceneSource(AlbumSceneFilter filter)
{
    if (const auto subtype = albumSubtype(filter))
        return m_index.albumAssets(*subtype);
    return m_index.assets(
        filter == AlbumSceneFilter::shortVideos ? PhotoLibraryAsset::Kind::video : PhotoLibraryAsset::Kind::image);
}

// The size of the source list before the scene's own filter is applied, which can exceed the
// number of members. Scenes drawn from all images have no such count here.
std::optional<int> PhotoLibraryAssetLoader::sceneAssetCount(AlbumSceneFilter filter)
{
    if (const auto subtype = albumSubtype(filter))
        return m_index.albumCount(*subtype);
    if (filter == AlbumSceneFilter::shortVideos)
        return m_index.count(PhotoLibraryAsset::Kind::video);
    return std::nullopt;
}

std::optional<int> PhotoLibraryAssetLoader::sceneMemberCount(AlbumSceneFilter filter, const QDateTime &now)
{
    // Membership in these two scenes depends on image content, which the index data cannot answer.
    if (filter == AlbumSceneFilter::qrCodes || filter == AlbumSceneFilter::documents)
        return std::nullopt;
    const auto assets = sceneSource(filter);
    return int(std::count_if(assets.cbegin(), assets.cend(), [&](const PhotoLibraryAsset &asset) {
        return AlbumSceneFilters::includes(filter, sceneAsset(filter, asset), now);
    }));
}

// The three flags follow from the filter, not from the asset, so the asset must come from
// sceneSource for the same filter. An asset of the selfies album is marked a self portrait because
// it was found there.
AlbumSceneAsset PhotoLibraryAssetLoader::sceneAsset(AlbumSceneFilter filter, const PhotoLibraryAsset &asset)
{
    AlbumSceneAsset scene;
    scene.id = asset.identifier;
    scene.creationDate = asset.creationDate;
    scene.mediaKind = asset.kind == PhotoLibraryAsset::Kind::video ? PhotoMediaKind::video : PhotoMediaKind::photo;
    scene.duration = asset.duration;
    scene.isScreenRecording = filter == AlbumSceneFilter::screenRecordings;
    scene.isScreenshot = filter == AlbumSceneFilter::recentScreenshots;
    scene.isSelfPortrait = filter == AlbumSceneFilter::selfies;
    return scene;
}

PhotoAnalysisBatch<AlbumSceneAsset> PhotoLibraryAssetLoader::sceneAssets(
    AlbumSceneFilter filter, int startingAt, int limit, const ProgressSink &onProcessed, std::stop_token stop)
{
    const auto assets = sceneSource(filter);
    const PageWindow window = pageWindow(startingAt, limit, int(assets.size()));
    if (filter == AlbumSceneFilter::qrCodes || filter == AlbumSceneFilter::documents) {
        std::vector<VisionItem> items;
        for (int i = window.start; i < window.end; ++i) {
            const PhotoLibraryAsset &asset = assets[std::size_t(i)];
            // Paths are resolved here, before the lanes start, so the lanes work from plain items
            // and do not call the index.
            items.push_back({asset.identifier, m_index.resolve(asset.identifier), asset.creationDate, asset.duration});
        }
        // Exactly one of the two analyses is requested, so a QR code scan never pays for text
        // recognition.
        const bool barcode = filter == AlbumSceneFilter::qrCodes;
        return scanVisionAssets(items, barcode, !barcode, onProcessed, stop);
    }
    PhotoAnalysisBatch<AlbumSceneAsset> batch;
    const int pageLength = window.end - window.start;
    // Taken once, so every asset of the page is judged against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = window.start; i < window.end; ++i) {
        if (stop.stop_requested())
            break;
        const PhotoLibraryAsset &asset = assets[std::size_t(i)];
        ++batch.attemptedCount;
        AlbumSceneAsset scene = sceneAsset(filter, asset);
        // Photos keep 0; only videos have their size worked out.
        scene.byteCount = asset.kind == PhotoLibraryAsset::Kind::video ? resourceByteCount(asset) : 0;
        if (AlbumSceneFilters::includes(filter, scene, now))
            batch.values.push_back(std::move(scene));
        if (onProcessed)
            onProcessed(batch.attemptedCount, pageLength);
    }
    return batch;
}

// Splits count items into contiguous ranges without gaps or overlap, whose lengths differ by at
// most one. Ten items give 0–2, 2–5, 5–7 and 7–10, each end exclusive.
std::vector<std::pair<int, int>> PhotoLibraryAssetLoader::laneRanges(int count)
{
    // Fewer than four items get one lane each, and an empty page gets a single empty range.
    const int lanes = count <= 0 ? 1 : std::min(count, 4);
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < lanes; ++i)
        ranges.emplace_back(int(qint64(count) * i / lanes), int(qint64(count) * (i + 1) / lanes));
    return ranges;
}

// Looks for a keyword anywhere in the text, also inside a longer word: "Receipts" matches
// "receipt". The text is lowercased first, so a new Latin keyword must be written in lower case.
bool PhotoLibraryAssetLoader::holdsDocumentKeyword(const QString &recognizedLines)
{
    static const std::array<QString, 11> keywords {QStringLiteral("发票"), QStringLiteral("快递"),
        QStringLiteral("运单"), QStringLiteral("取件"), QStringLiteral("身份证"), QStringLiteral("收据"),
        QStringLiteral("订单"), QStringLiteral("invoice"), QStringLiteral("receipt"), QStringLiteral("tracking"),
        QStringLiteral("identity")};
    QString text = recognizedLines;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.toLower();
    return std::any_of(
        keywords.begin(), keywords.end(), [&](const QString &keyword) { return text.contains(keyword); });
}

// Nothing means the image could not be judged, which differs from a result with both signals
// false: the scan reports the first as unreadable and the second as a plain non-match.
std::optional<PhotoLibraryAssetLoader::SceneSignals> PhotoLibraryAssetLoader::sceneSignals(
    const QImage &image, bool needsBarcode, bool needsText)
{
    if (image.isNull())
        return std::nullopt;
    SceneSignals found;
    if (needsBarcode)
        found.hasQRCode = Barcodes::containsCode(image);
    if (needsText) {
        try {
            const QString lines = TextRecognizer::recognize(image, {QStringLiteral("chi_sim"), QStringLiteral("eng")});
            found.hasDocumentText = holdsDocumentKeyword(lines);
        } catch (const TextRecognitionError &) {
            // A failed recognition says nothing about the text, so it must not pass for a document
            // without keywords.
            return std::nullopt;
        }
    }
    return found;
}

namespace {

// Lanes keep their threads, so each keeps its recognition engine between pages.
QThreadPool &visionLanes()
{
    // Created on first use and never deleted, so no pool destructor has to wait for threads at
    // program exit. The limit of four equals the largest number of ranges laneRanges makes.
    static QThreadPool *pool = [] {
        auto *lanes = new QThreadPool;
        lanes->setMaxThreadCount(4);
        lanes->setExpiryTimeout(-1);
        return lanes;
    }();
    return *pool;
}

} // namespace

// Examines the items in parallel, then builds the batch on the calling thread in item order,
// whatever order the lanes finished in.
PhotoAnalysisBatch<AlbumSceneAsset> PhotoLibraryAssetLoader::scanVisionAssets(const std::vector<VisionItem> &items,
    bool needsBarcode, bool needsText, const ProgressSink &onProcessed, std::stop_token stop)
{
    enum class Outcome { notExamined, unreadable, negative, positive };
    const int total = int(items.size());
    // Both vectors get their full size up front. Each lane writes only the indices of its own
    // range, so these writes need no lock.
    std::vector<Outcome> outcomes(items.size(), Outcome::notExamined);
    std::vector<SceneSignals> found(items.size());
    std::mutex progressMutex;
    int examined = 0;

    const std::vector<std::pair<int, int>> ranges = laneRanges(total);
    ForkJoinLanes::runOn(visionLanes(), int(ranges.size()), [&](int lane) {
        const auto [begin, end] = ranges[std::size_t(lane)];
        for (int i = begin; i < end; ++i) {
            // Only this lane returns; its remaining items stay notExamined, and the others notice
            // the stop at their own next item.
            if (stop.stop_requested())
                return;
            const VisionItem &item = items[std::size_t(i)];
            const QImage image = item.filePath.isEmpty()
                ? QImage()
                : PhotoThumbnails::aspectFill(
                    item.filePath, QSize(visionThumbnailSide, visionThumbnailSide), PhotoThumbnails::FillExtent::whole);
            const auto signal = sceneSignals(image, needsBarcode, needsText);
            if (!signal)
                outcomes[std::size_t(i)] = Outcome::unreadable;
            else if (signal->hasQRCode || signal->hasDocumentText)
                outcomes[std::size_t(i)] = Outcome::positive;
            else
                outcomes[std::size_t(i)] = Outcome::negative;
            if (signal)
                found[std::size_t(i)] = *signal;
            // The lock covers the counter and the callback, so progress arrives one call at a time
            // with rising numbers. The callback runs on a lane's thread and holds up the other
            // lanes while it works.
            std::lock_guard guard(progressMutex);
            ++examined;
            if (onProcessed)
                onProcessed(examined, total);
        }
    });

    // Only the examined prefix is answered, so a resumed scan starts at the first gap.
    PhotoAnalysisBatch<AlbumSceneAsset> batch;
    // With eight items in ranges of two, a first lane that stops after item 0 gives attemptedCount
    // 1, even if other lanes finished theirs; those items are examined again by the next call.
    for (int i = 0; i < total && outcomes[std::size_t(i)] != Outcome::notExamined; ++i) {
        ++batch.attemptedCount;
        const VisionItem &item = items[std::size_t(i)];
        if (outcomes[std::size_t(i)] == Outcome::unreadable) {
            batch.unreadableIDs.insert(item.identifier);
        } else if (outcomes[std::size_t(i)] == Outcome::positive) {
            AlbumSceneAsset asset;
            asset.id = item.identifier;
            asset.creationDate = item.creationDate;
            asset.duration = item.duration;
            asset.hasQRCode = found[std::size_t(i)].hasQRCode;
            asset.hasDocumentText = found[std::size_t(i)].hasDocumentText;
            batch.values.push_back(std::move(asset));
        }
    }
    return batch;
}
