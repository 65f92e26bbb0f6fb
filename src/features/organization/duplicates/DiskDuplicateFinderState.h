#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/organization/duplicates/DiskDuplicateFinderService.h"
#include "features/organization/duplicates/DuplicateSelection.h"
#include "platform/threading/CancellationToken.h"

class QThreadPool;

// What the duplicate finder's screen knows and does, without widgets: the chosen folder, the
// scan, the selection of copies and the trash run. A new folder or a rescan replaces a running
// scan, whose late progress and result are dropped. GUI thread only; the scan and the trash run
// go one at a time on a pool of one thread and come back queued.
class DiskDuplicateFinderState final : public QObject
{
    Q_OBJECT

public:
    explicit DiskDuplicateFinderState(
        DiskDuplicateFinderService service = DiskDuplicateFinderService(), QObject *parent = nullptr);
    ~DiskDuplicateFinderState() override;

    // Clears the results and texts and scans `folder`.
    void selectFolder(const QString &folder);
    // Scans `folder` again, keeping the results until new ones arrive.
    void startScan(const QString &folder);
    // Stops the running scan; what was there before it started stays.
    void cancelScan();
    // The folder of a standard location, when the system names one that exists; else nothing.
    void selectPreset(QStandardPaths::StandardLocation location);
    // A drop: refused without items; otherwise accepted, and the first local folder among them
    // is scanned.
    bool dropUrls(const QList<QUrl> &urls);
    // Moves the selection to the trash.
    void trashSelectedFiles();

    void selectKeepOldest();
    void selectKeepNewest();
    void selectKeepShortestPath();
    void clearSelection();
    void toggleSelection(const QString &fileID, const QString &groupID);

    const std::optional<QString> &targetFolder() const { return m_targetFolder; }
    const QString &folderName() const { return m_folderName; }
    bool hasCompletedScan() const { return m_hasCompletedScan; }
    bool isScanning() const { return m_isScanning; }
    bool isTrashing() const { return m_isTrashing; }
    double scanProgress() const { return m_scanProgress; }
    const QString &scanStatus() const { return m_scanStatus; }
    const QList<DuplicateGroup> &duplicateGroups() const { return m_duplicateGroups; }
    const QSet<QString> &selectedFileIDs() const { return m_selectedFileIDs; }
    qint64 selectedBytes() const;
    const std::optional<QString> &feedbackMessage() const { return m_feedbackMessage; }
    const std::optional<ProcessingError> &error() const { return m_error; }

signals:
    // The folder, the scan or the groups changed: the screen builds its sections again.
    void changed();
    // Only the running scan's fraction and status changed.
    void progressChanged();
    // Only the selection or the trash run's flag changed.
    void selectionChanged();
    // Only the feedback or error message changed.
    void messagesChanged();
    // A scan of the current generation ended (results, nothing or an error applied).
    void scanEnded();
    // A trash run ended and its outcome is applied.
    void trashEnded();

private:
    // What a trash run moved, and the links left pointing at moved files.
    struct Trashed
    {
        DiskDuplicateFinderService::TrashResult result;
        QStringList danglingLinks;
    };

    void applyProgress(quint64 generation, double fraction, const QString &status);
    void finishScan(quint64 generation, const ProcessingOutcome<QList<DuplicateGroup>> &outcome);
    void finishTrash(const ProcessingOutcome<Trashed> &outcome);
    void setSelection(QSet<QString> selection);

    DiskDuplicateFinderService m_service;
    QThreadPool *m_pool = nullptr;

    std::optional<QString> m_targetFolder;
    QString m_folderName;
    bool m_hasCompletedScan = false;
    bool m_isScanning = false;
    double m_scanProgress = 0;
    QString m_scanStatus;
    QList<DuplicateGroup> m_duplicateGroups;
    QSet<QString> m_selectedFileIDs;
    bool m_isTrashing = false;
    std::optional<QString> m_feedbackMessage;
    std::optional<ProcessingError> m_error;
    // Counts scan starts: only the latest scan may apply its progress and result.
    quint64 m_generation = 0;
    CancellationToken m_scanCancel;
};
