// The similar-photo scan from the command line, driven by similar_photos.sh; not run by ctest.
//
//   similar_photos_bench scan LIBRARY PAIRS
//     Builds the index, then times a whole similar-photo scan through the review controller
//     (pages, fingerprints, merge, saves, regrouping) and sums the bytes written by the saves of
//     every page; writes each pair of photos grouped together, as file names, into PAIRS.
//   similar_photos_bench overhead CANDIDATES
//     Times what one page adds besides reading images when CANDIDATES are already saved: the
//     merge of 500 new candidates, the saves of progress and result, and their grouping.
// Prints "key=value" lines.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include "shared/photolibrary/PhotoLibraryAnalysisService.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"

namespace {

using Controller = PhotoReviewController<SimilarReviewPolicy>;

// Runs a nested event loop and tests the condition again at each state change. The condition is
// also tested before exec(), since a quit() sent earlier would be lost and no further signal might
// come. There is no time limit, so the condition has to become true along with a stateChanged
// signal. The connection ends with the local loop.
void waitFor(Controller &controller, const std::function<bool()> &done)
{
    QEventLoop loop;
    QObject::connect(&controller, &PhotoReviewControllerBase::stateChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (!done())
        loop.exec();
}

// Drives the controller as a screen would: restore first, which is timed as the index stage, then
// scan, then read the groups from its items. Returns 1 only when the pairs file cannot be opened.
int scan(const QString &library, const QString &pairsPath)
{
    // Holds the index, the trash and the saved scans, so each run starts with none of them.
    // Declared before the controller, it is deleted after it.
    QTemporaryDir scratch;
    PhotoLibraryAuthorization::storeAnswer(true);
    const QString scans = scratch.filePath(QStringLiteral("scans"));
    Controller controller(SimilarReviewPolicy {},
        std::make_unique<PhotoReviewFolderLibrary>(library, scratch.filePath(QStringLiteral("index.sqlite")),
            scratch.filePath(QStringLiteral("Trash")), nullptr),
        scans);
    QElapsedTimer clock;
    clock.start();
    controller.restoreSavedScan();
    // Both parts matter: the total must be known and the restore finished before the scan starts.
    // The library therefore needs at least one photo.
    waitFor(controller, [&] { return controller.currentTotalCount() > 0 && !controller.isRestoringScan(); });
    const double indexSeconds = clock.nsecsElapsed() / 1e9;
    // Opened on the controller's own scan folder, only to learn the names of the files it saves.
    const PhotoLibraryScanProgressStore store(scans);
    qint64 written = 0;
    qint64 lastProcessed = 0;
    QObject::connect(&controller, &PhotoReviewControllerBase::stateChanged, &controller, [&] {
        // Each page saves its progress and the whole result once.
        if (controller.scanProgress().processedCount == lastProcessed)
            return;
        // The state also changes for other reasons, so a page is counted only when the processed
        // count moves. Sizes are added up page by page: results of 1 MB, 2 MB and 3 MB count as 6
        // MB written, not 3.
        lastProcessed = controller.scanProgress().processedCount;
        written += QFileInfo(QDir(scans).filePath(store.progressName(PhotoLibraryScanTask::similarPhotos))).size()
            + QFileInfo(QDir(scans).filePath(store.resultName(PhotoLibraryScanTask::similarPhotos))).size();
    });
    clock.restart();
    controller.scan();
    waitFor(controller, [&] { return !controller.hasScanTask(); });
    const double scanSeconds = clock.nsecsElapsed() / 1e9;
    const qint64 images = controller.scanProgress().totalCount;
    // Rounds up, so a part page counts as one: with pages of 500, 1001 images give 3 and 1000 give
    // 2.
    const qint64 pages = (images + SimilarReviewPolicy::pageSize - 1) / SimilarReviewPolicy::pageSize;
    QFile pairs(pairsPath);
    if (!pairs.open(QIODevice::WriteOnly))
        return 1;
    // Each pair is written once, with the earlier group member first, so a group of 4 gives 6
    // lines. Only file names are kept, so they should be unique across the library's folders.
    qint64 pairCount = 0;
    for (const SimilarPhotoGroup &group : controller.items())
        for (std::size_t a = 0; a < group.candidates.size(); ++a)
            for (std::size_t b = a + 1; b < group.candidates.size(); ++b) {
                pairs.write(QFileInfo(group.candidates[a].id).fileName().toUtf8() + ' '
                    + QFileInfo(group.candidates[b].id).fileName().toUtf8() + '\n');
                ++pairCount;
            }
    std::printf("images=%lld\nindex_seconds=%.3f\nscan_seconds=%.3f\ngroups=%zu\npairs=%lld\npages=%lld\n"
                "bytes_written=%lld\n",
        images, indexSeconds, scanSeconds, controller.items().size(), pairCount, pages, written);
    return 0;
}

// Makes candidates without any image files. The offset continues both the numbering and the dates,
// one minute back per photo: offset 500 starts at IMG_000500.jpg, 500 minutes before the start.
// Taking the generator by reference lets a second batch continue its sequence instead of repeating
// the first fingerprints.
std::vector<PhotoLibraryCandidate> candidates(int count, int offset, QRandomGenerator &random)
{
    // A fixed time rather than the current one, so each run gets the same dates.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1714550400, Qt::UTC);
    std::vector<PhotoLibraryCandidate> out;
    for (int i = 0; i < count; ++i) {
        PhotoLibraryCandidate candidate;
        candidate.id = QStringLiteral("DCIM/100/IMG_%1.jpg").arg(offset + i, 6, 10, QLatin1Char('0'));
        candidate.creationDate = start.addSecs(-qint64(offset + i) * 60);
        std::vector<std::uint8_t> print(8);
        for (std::uint8_t &byte : print)
            byte = std::uint8_t(random.bounded(256));
        candidate.fingerprint = print;
        out.push_back(candidate);
    }
    return out;
}

// Times the three steps one after another on made-up candidates, restarting the clock before each
// so that the preparation between them is not counted.
int overhead(int count)
{
    QTemporaryDir scratch;
    QRandomGenerator random(7);
    const std::vector<PhotoLibraryCandidate> saved = candidates(count, 0, random);
    // Numbered from count onwards, so no new candidate has the id of a saved one.
    const std::vector<PhotoLibraryCandidate> page = candidates(SimilarReviewPolicy::pageSize, count, random);
    const SimilarReviewPolicy policy;
    const QString scans = scratch.filePath(QStringLiteral("scans"));
    const PhotoLibraryScanProgressStore store(scans);
    QElapsedTimer clock;
    clock.start();
    const std::vector<PhotoLibraryCandidate> merged = policy.merge(saved, page);
    const double mergeMs = clock.nsecsElapsed() / 1e6;
    PhotoLibraryScanProgress progress;
    // Describes a scan that is half done: 10,000 saved and 500 new candidates, all kept by the
    // merge, give 10,500 processed of 21,000.
    progress.totalCount = qint64(merged.size()) * 2;
    progress.processedCount = qint64(merged.size());
    progress.started = true;
    progress.unreadable = QSet<QString>();
    progress.failed = false;
    clock.restart();
    store.save(progress, PhotoLibraryScanTask::similarPhotos);
    store.saveResult(merged, PhotoLibraryScanTask::similarPhotos);
    const double saveMs = clock.nsecsElapsed() / 1e6;
    auto grouping = policy.grouping();
    // Fills the grouping with the saved candidates outside the timing; its result is not needed.
    // The timed call below then measures only what adding one page costs.
    policy.displayed(grouping, saved);
    clock.restart();
    const auto groups = policy.displayed(grouping, page);
    const double groupMs = clock.nsecsElapsed() / 1e6;
    std::printf("candidates=%zu\nmerge_ms=%.2f\nsave_ms=%.2f\ngroup_ms=%.2f\nresult_bytes=%lld\ngroups=%zu\n",
        merged.size(), mergeMs, saveMs, groupMs,
        QFileInfo(QDir(scans).filePath(store.resultName(PhotoLibraryScanTask::similarPhotos))).size(), groups.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("scan"))
        return scan(arguments[1], arguments[2]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("overhead"))
        return overhead(arguments[1].toInt());
    std::fprintf(stderr, "usage: similar_photos_bench scan LIBRARY PAIRS | overhead CANDIDATES\n");
    return 2;
}
