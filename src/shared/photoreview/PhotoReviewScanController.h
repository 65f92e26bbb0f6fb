#pragma once

#include <QString>

#include <memory>
#include <stop_token>

#include "shared/photolibrary/PhotoLibraryScanProgress.h"
#include "shared/photolibrary/PhotoLibraryScanProgressStore.h"
#include "shared/photoreview/PhotoReviewControllerBase.h"

// The state a scanning review screen adds: its resumable scan, saved per operation.
// A scan carries a generation number: answers of a scan that was replaced (by a rescan, or a
// pause followed by a new start) are dropped, so they write nothing.
class PhotoReviewScanController : public PhotoReviewControllerBase
{
    Q_OBJECT

public:
    ~PhotoReviewScanController() override;

    const QString &storeFolder() const { return m_storeFolder; }
    bool isScanning() const { return m_isScanning; }
    // A scan is held, asked to stop or not: it has not ended yet.
    bool hasScanTask() const { return m_hasScanTask; }
    bool isRestoringScan() const { return m_isRestoringScan; }
    bool isAutoSelecting() const { return m_isAutoSelecting; }
    bool isBusy() const override { return m_isDeleting || m_isScanning || m_isRestoringScan || m_isAutoSelecting; }
    const PhotoLibraryScanProgress &scanProgress() const { return m_scanProgress; }
    qint64 currentTotalCount() const { return m_currentTotalCount; }

    // Pauses a running scan, else starts or resumes one.
    void startOrResume();
    // Asks the running scan to stop at its next check; the handle stays.
    void pause();
    virtual void scan() = 0;
    virtual void rescan() = 0;
    virtual void restoreSavedScan() = 0;

protected:
    PhotoReviewScanController(std::unique_ptr<PhotoReviewLibrary> library, QString storeFolder);

    // The store of saved scans, one per operation.
    PhotoLibraryScanProgressStore store() const { return PhotoLibraryScanProgressStore(m_storeFolder); }
    static PhotoLibraryScanProgress freshProgress(qint64 count);
    static bool isComplete(const PhotoLibraryScanProgress &progress);
    // Starts a new scan generation and drops the old one's answers.
    int supersede();
    void endScan(int generation);

    QString m_storeFolder;
    bool m_isScanning = false;
    bool m_hasScanTask = false;
    bool m_isRestoringScan = false;
    bool m_isAutoSelecting = false;
    PhotoLibraryScanProgress m_scanProgress = freshProgress(0);
    qint64 m_currentTotalCount = 0;
    int m_generation = 0;
    std::stop_source m_stop;
    int m_restoreSerial = 0;
};
