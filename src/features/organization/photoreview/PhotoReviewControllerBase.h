#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "core/services/ProcessingError.h"
#include "features/organization/photolibrary/PhotoLibraryScanProgress.h"
#include "features/organization/photolibrary/PhotoLibraryScanProgressStore.h"
#include "features/organization/photoreview/PhotoReviewLibrary.h"

// The state a review screen shares with its scan, selection and deletion, on the GUI thread.
// A scan carries a generation number: answers of a scan that was replaced (by a rescan, or a
// pause followed by a new start) are dropped, so they write nothing.
class PhotoReviewControllerBase : public QObject
{
    Q_OBJECT

public:
    using Status = PhotoLibraryAuthorization::Status;

    ~PhotoReviewControllerBase() override;

    PhotoReviewLibrary &library() const { return *m_library; }
    const QString &storeFolder() const { return m_storeFolder; }

    Status authorization() const { return m_authorization; }
    bool allowsReading() const { return PhotoLibraryAuthorization::allowsReading(m_authorization); }
    const QSet<QString> &selectedIDs() const { return m_selectedIDs; }
    qint64 estimatedBytes() const { return m_estimatedBytes; }
    bool isDeleting() const { return m_isDeleting; }
    bool isScanning() const { return m_isScanning; }
    // A scan is held, asked to stop or not: it has not ended yet.
    bool hasScanTask() const { return m_hasScanTask; }
    bool isRestoringScan() const { return m_isRestoringScan; }
    bool isAutoSelecting() const { return m_isAutoSelecting; }
    // The size of the current selection is being measured.
    bool isMeasuringSelectedSize() const { return m_isMeasuring; }
    bool isBusy() const { return m_isDeleting || m_isScanning || m_isRestoringScan || m_isAutoSelecting; }
    const PhotoLibraryScanProgress &scanProgress() const { return m_scanProgress; }
    qint64 currentTotalCount() const { return m_currentTotalCount; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool showSafeDeleteBanner() const { return m_showSafeDeleteBanner; }
    int lastDeletedCount() const { return m_lastDeletedCount; }
    qint64 lastDeletedBytes() const { return m_lastDeletedBytes; }

    // Asks for access and stores the answer; nothing else follows.
    void requestAccess();
    // Pauses a running scan, else starts or resumes one.
    void startOrResume();
    // Asks the running scan to stop at its next check; the handle stays.
    void pause();
    virtual void scan() = 0;
    virtual void rescan() = 0;
    virtual void restoreSavedScan() = 0;

    void toggle(const QString &id);
    void setSelection(QSet<QString> ids);
    void clearSelection() { setSelection({}); }
    void dismissError();
    void dismissBanner();
    // The confirmation's message: the space the deletion frees, from the estimate.
    // `keys` names the pair of texts: "<keys>.release-space-unknown" and "<keys>.release-space.format".
    QString deleteMessage(const QString &keys = QStringLiteral("quality-review")) const;

signals:
    void listChanged();
    void selectionChanged();
    // Scan, deletion, counts, banner, estimate or error changed.
    void stateChanged();

protected:
    PhotoReviewControllerBase(std::unique_ptr<PhotoReviewLibrary> library, QString storeFolder);

    // The store of saved scans, one per operation.
    PhotoLibraryScanProgressStore store() const { return PhotoLibraryScanProgressStore(m_storeFolder); }
    static PhotoLibraryScanProgress freshProgress(qint64 count);
    static bool isComplete(const PhotoLibraryScanProgress &progress);
    // Starts a new scan generation and drops the old one's answers.
    int supersede();
    void endScan(int generation);
    void setError(ProcessingError error);
    // The deletion's answer applied to the counters, the selection and the notice; `remove`
    // takes the requested items out of the list (those left as changed too: the scan's view of
    // them no longer holds).
    void finishDelete(int requested, qint64 bytes, const PhotoLibraryDeleteResult &result,
        const std::exception_ptr &failure, const std::function<void()> &remove);

    std::unique_ptr<PhotoReviewLibrary> m_library;
    QString m_storeFolder;
    Status m_authorization;
    QSet<QString> m_selectedIDs;
    qint64 m_estimatedBytes = 0;
    bool m_isDeleting = false;
    bool m_isScanning = false;
    bool m_hasScanTask = false;
    bool m_isRestoringScan = false;
    bool m_isAutoSelecting = false;
    bool m_isMeasuring = false;
    PhotoLibraryScanProgress m_scanProgress = freshProgress(0);
    qint64 m_currentTotalCount = 0;
    std::optional<ProcessingError> m_error;
    bool m_showSafeDeleteBanner = false;
    int m_lastDeletedCount = 0;
    qint64 m_lastDeletedBytes = 0;
    int m_generation = 0;
    std::stop_source m_stop;
    int m_estimateSerial = 0;
    int m_restoreSerial = 0;
};
