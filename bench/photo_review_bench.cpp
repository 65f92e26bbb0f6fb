// The blur review's scan of a folder library, from the command line, driven by
// photo_review_scan.sh; not run by ctest.
//
//   photo_review_bench scan LIBRARY
//     Builds the index, then times a whole blur scan through the review controller (pages,
//     analysis, saves).
//   photo_review_bench score LIBRARY THUMBNAILS
//     Writes each image's 256-pixel analysis thumbnail into THUMBNAILS as PNG and times the
//     scoring of those thumbnails alone (read from disk, as a peer reads them).
//   photo_review_bench saves CANDIDATES PAGES
//     Times what a scan of PAGES pages saves after each page: the progress and the result list
//     growing evenly to CANDIDATES entries.
// Prints "key=value" lines.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>

#include "shared/photolibrary/PhotoQualityAnalysisService.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoThumbnails.h"

namespace {

void waitFor(BlurReviewController &controller, const std::function<bool()> &done)
{
    QEventLoop loop;
    QObject::connect(&controller, &PhotoReviewControllerBase::stateChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (!done())
        loop.exec();
}

int scan(const QString &library)
{
    QTemporaryDir scratch;
    PhotoLibraryAuthorization::storeAnswer(true);
    BlurReviewController controller(BlurReviewPolicy {},
        std::make_unique<PhotoReviewFolderLibrary>(library, scratch.filePath(QStringLiteral("index.sqlite")),
            scratch.filePath(QStringLiteral("Trash")), nullptr),
        scratch.filePath(QStringLiteral("scans")));
    QElapsedTimer clock;
    clock.start();
    controller.restoreSavedScan();
    waitFor(controller, [&] { return controller.currentTotalCount() > 0; });
    const double indexSeconds = clock.nsecsElapsed() / 1e9;
    clock.restart();
    controller.scan();
    waitFor(controller, [&] { return !controller.hasScanTask(); });
    const double scanSeconds = clock.nsecsElapsed() / 1e9;
    const qint64 images = controller.scanProgress().totalCount;
    std::printf("images=%lld\nindex_seconds=%.3f\nscan_seconds=%.3f\ncandidates=%zu\npages=%lld\n", images,
        indexSeconds, scanSeconds, controller.items().size(),
        (images + BlurReviewPolicy::pageSize - 1) / BlurReviewPolicy::pageSize);
    return 0;
}

int score(const QString &library, const QString &thumbnails)
{
    // The analysis thumbnails, as the loader makes them.
    QDir().mkpath(thumbnails);
    const QStringList paths = PhotoLibrary::imagePaths(library);
    std::vector<std::pair<QString, QSize>> written;
    for (const QString &path : paths) {
        const QString out = QDir(thumbnails)
                                .filePath(QFileInfo(path).dir().dirName() + QLatin1Char('-')
                                    + QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
        if (PhotoThumbnails::aspectFill(path, QSize(256, 256)).save(out))
            written.emplace_back(out, QImageReader(path).size());
    }
    const PhotoQualityAnalysisService service;
    QElapsedTimer clock;
    clock.start();
    int flagged = 0;
    for (const auto &[path, size] : written) {
        PhotoQualityInput input;
        input.assetID = path;
        input.thumbnail = QImage(path);
        input.pixelSize = QSizeF(size);
        const PhotoQualityCandidate candidate = service.score(input);
        flagged += candidate.score.sharpness < PhotoQualityAnalysisService::sharpnessLimit(candidate.score) ? 1 : 0;
    }
    std::printf("thumbnails=%lld\nscore_seconds=%.3f\nscore_flagged=%d\n", qint64(written.size()),
        clock.nsecsElapsed() / 1e9, flagged);
    return 0;
}

int saves(int candidates, int pages)
{
    QTemporaryDir scratch;
    const PhotoLibraryScanProgressStore store(scratch.path());
    std::vector<PhotoQualityCandidate> all;
    for (int i = 0; i < candidates; ++i) {
        PhotoQualityCandidate candidate;
        candidate.assetID = QStringLiteral("2024/05/IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        candidate.score.sharpness = 0.001 * (i % 20);
        candidate.score.exposure = 0.01;
        candidate.creationDate = QDateTime::currentDateTimeUtc().addSecs(-60LL * i);
        all.push_back(candidate);
    }
    PhotoLibraryScanProgress progress;
    progress.totalCount = qint64(pages) * BlurReviewPolicy::pageSize;
    progress.started = true;
    progress.unreadable = QSet<QString>();
    progress.failed = false;
    QElapsedTimer clock;
    clock.start();
    for (int page = 1; page <= pages; ++page) {
        progress.processedCount = qint64(page) * BlurReviewPolicy::pageSize;
        store.save(progress, PhotoLibraryScanTask::blurryPhotos);
        const auto upTo = all.begin() + std::ptrdiff_t(qint64(candidates) * page / pages);
        store.saveResult(std::vector<PhotoQualityCandidate>(all.begin(), upTo), PhotoLibraryScanTask::blurryPhotos);
    }
    std::printf("save_seconds=%.3f\n", clock.nsecsElapsed() / 1e9);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("scan"))
        return scan(arguments[1]);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("score"))
        return score(arguments[1], arguments[2]);
    if (arguments.size() == 3 && arguments[0] == QLatin1String("saves"))
        return saves(arguments[1].toInt(), arguments[2].toInt());
    std::fprintf(
        stderr, "usage: photo_review_bench scan LIBRARY | score LIBRARY THUMBNAILS | saves CANDIDATES PAGES\n");
    return 2;
}
