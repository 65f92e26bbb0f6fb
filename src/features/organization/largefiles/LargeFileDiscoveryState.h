#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStandardPaths>
#include <QString>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/organization/largefiles/LargeFileModel.h"
#include "features/organization/largefiles/LargeFileScan.h"
#include "platform/threading/CancellationToken.h"

class QThreadPool;

// What the large-file screen knows and does, without widgets: the chosen folder, the scan
// handing over batches, the filters, the selection and the move to the trash. GUI thread only;
// the walk and the moves run on a pool and come back queued. A replaced scan's batches and end
// are dropped.
class LargeFileDiscoveryState final : public QObject
{
    Q_OBJECT

public:
    explicit LargeFileDiscoveryState(LargeFileScan::Hooks hooks = {}, QObject *parent = nullptr);
    ~LargeFileDiscoveryState() override;

    // Cancels a running scan, clears the list, selection, count and error, and scans `folder`.
    void startScan(const QString &folder);
    // Stops the running scan; what it found stays listed.
    void stopScan();
    // Asks the running scan to stop; it ends (and hands over what it found) on its own.
    void cancelScan() { m_scanCancel.cancel(); }
    // The folder dialog's answer: a folder starts a scan, nothing changes nothing.
    void handlePickerResult(const std::optional<QString> &folder);
    // Scans the standard location when it exists; otherwise asks for the picker.
    void selectQuickTarget(QStandardPaths::StandardLocation location);
    // Moves the selected files that are still listed to the trash, off the GUI thread.
    void deleteSelected();

    void setSelectedKind(FileKind kind);
    void setSelectedSizeTier(FileSizeTier tier);
    void setSelectedAgeFilter(FileAgeFilter filter);
    void toggleSelection(const QString &url);
    void selectAllFiltered();
    void deselectAll();
    void dismissBanner();

    // The listed files that pass the three filters, in list order.
    QList<FileSpaceItem> displayed(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    qint64 selectedBytes() const;
    qint64 totalBytes() const;
    // The kinds that have a chip: `all`, and each kind some listed file has.
    QList<FileKind> visibleKinds() const;
    // The text of the delete bar and of the confirmation's button.
    QString selectionCountText() const;

    const std::optional<QString> &rootURL() const { return m_rootURL; }
    const QList<FileSpaceItem> &items() const { return m_items; }
    bool isScanning() const { return m_isScanning; }
    bool isDeleting() const { return m_isDeleting; }
    int scanProgress() const { return m_scanProgress; }
    FileKind selectedKind() const { return m_selectedKind; }
    FileSizeTier selectedSizeTier() const { return m_selectedSizeTier; }
    FileAgeFilter selectedAgeFilter() const { return m_selectedAgeFilter; }
    const QSet<QString> &selectedIDs() const { return m_selectedIDs; }
    bool showDeleteSuccessBanner() const { return m_showDeleteSuccessBanner; }
    int lastDeletedCount() const { return m_lastDeletedCount; }
    const std::optional<ProcessingError> &error() const { return m_error; }

    // The failure notice for failed names: the prefix, up to three names joined by "、" and the
    // "etc." suffix beyond three.
    static QString failureMessage(const QStringList &failedNames);

signals:
    // Any state changed; the screen redraws.
    void changed();
    // Only the selection changed.
    void selectionChanged();
    // A batch arrived: `scanProgress` now reads `found`.
    void handedOver(int found);
    void scanFinished();
    void deleteFinished();
    // A quick target's folder is missing: the screen opens the folder picker.
    void pickerRequested();

private:
    void applyBatch(quint64 generation, const QList<FileSpaceItem> &batch, int found);
    void applyDeletion(const LargeFileScan::TrashOutcome &outcome);

    LargeFileScan::Hooks m_hooks;
    QThreadPool *m_pool = nullptr;
    std::optional<QString> m_rootURL;
    QList<FileSpaceItem> m_items;
    bool m_isScanning = false;
    bool m_isDeleting = false;
    int m_scanProgress = 0;
    FileKind m_selectedKind = FileKind::all;
    FileSizeTier m_selectedSizeTier = FileSizeTier::all;
    FileAgeFilter m_selectedAgeFilter = FileAgeFilter::all;
    QSet<QString> m_selectedIDs;
    bool m_showDeleteSuccessBanner = false;
    int m_lastDeletedCount = 0;
    std::optional<ProcessingError> m_error;
    quint64 m_generation = 0;
    CancellationToken m_scanCancel;
};
