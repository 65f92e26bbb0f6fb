/*
 * Steers a resumable scan that subclasses run through scan(). supersede() stops the old scan and
 * hands out a new generation number; endScan() takes that number back and clears the running flags
 * only while it is still the current one.
 */
#include "shared/photoreview/PhotoReviewScanController.h"

PhotoReviewScanController::PhotoReviewScanController(std::unique_ptr<PhotoReviewLibrary> library, QString storeFolder)
    : PhotoReviewControllerBase(std::move(library))
    , m_storeFolder(std::move(storeFolder))
{ }

PhotoReviewScanController::~PhotoReviewScanController()
{
    // The library waits for the page under way; a stop shortens it.
    m_stop.request_stop();
}

PhotoLibraryScanProgress PhotoReviewScanController::freshProgress(qint64 count)
{
    PhotoLibraryScanProgress progress;
    progress.totalCount = std::max<qint64>(count, 0);
    progress.processedCount = 0;
    progress.started = false;
    progress.unreadable = QSet<QString>();
    progress.failed = false;
    return progress;
}

bool PhotoReviewScanController::isComplete(const PhotoLibraryScanProgress &progress)
{
    // An empty library gives 0 >= 0, so there the started test alone decides.
    return progress.countsAsStarted() && progress.processedCount >= progress.totalCount;
}

void PhotoReviewScanController::startOrResume()
{
    if (m_isScanning) {
        pause();
        return;
    }
    scan();
}

void PhotoReviewScanController::pause()
{
    if (m_hasScanTask)
        m_stop.request_stop();
}

int PhotoReviewScanController::supersede()
{
    m_stop.request_stop();
    // A requested stop cannot be withdrawn: without a new source the next scan would be stopped
    // from its start.
    m_stop = std::stop_source();
    return ++m_generation;
}

void PhotoReviewScanController::endScan(int generation)
{
    // With generation 4 running, a late endScan(3) must not clear the flags of scan 4.
    if (generation != m_generation)
        return;
    m_isScanning = false;
    m_hasScanTask = false;
    emit stateChanged();
}

#include "moc_PhotoReviewScanController.cpp"
