#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>

#include "features/conversion/localtransfer/LocalTransferMediaItem.h"
#include "features/conversion/localtransfer/LocalTransferService.h"
#include "platform/threading/CancellationToken.h"
#include "platform/ui/HapticFeedback.h"

class FileExportService;

// What the LAN transfer screen knows and does, without widgets: the server it starts and stops,
// the share box's listing, the copies and photo imports placed into it (one at a time, off the
// GUI thread, cancelled when the screen is left) and the feedback. GUI thread only. When it goes,
// the copies added from this computer are removed, and the share box with them when nothing else
// is left; received uploads stay.
class LocalTransferState final : public QObject
{
    Q_OBJECT

public:
    // One entry of the share box's listing; no date when it could not be read.
    struct ShareBoxEntry
    {
        QString path;
        std::optional<QDateTime> modified;
    };

    LocalTransferState(
        const FileExportService &exporter, LocalTransferService::Options options, QObject *parent = nullptr);
    ~LocalTransferState() override;

    LocalTransferService &service() const { return *m_service; }
    const HapticFeedback &haptics() const { return m_haptics; }

    void startService();
    void stopService();
    // Puts the server's address on the clipboard.
    void copyAddress();
    // The window left the active phase (the server stops) or came back to it (a server the user
    // started and did not stop starts again).
    void windowActivityChanged(bool active);
    // The screen was left: the import under way ends after its current item, the server stops.
    void leave();

    void refreshShareBox();
    void addFilesToShareBox(const QStringList &urls);
    void deleteSharedFile(const QString &url);
    void clearShareBox();
    // A new photo-picker selection; a non-empty one starts its import.
    void setPhotoSelections(const QList<LocalTransferMediaItem> &items);
    // Files picked in the photo picker: received into a private folder of this state, then imported.
    void importPickedPhotos(const QStringList &files);

    // Newest first; equal dates keep their order; undated entries last.
    static QStringList sortedListing(QList<ShareBoxEntry> entries);

    const QStringList &sharedFiles() const { return m_sharedFiles; }
    bool isImportingMedia() const { return m_isImportingMedia; }
    const QString &importProgressText() const { return m_importProgressText; }
    bool isBusy() const;
    bool hasStartedService() const { return m_hasStartedService; }
    bool userStoppedService() const { return m_userStoppedService; }
    int photoSelectionCount() const { return int(m_photoSelections.size()); }

Q_SIGNALS:
    // Any state changed; the screen redraws.
    void changed();
    void importProgressTextChanged(const QString &text);
    void shareBoxRefreshed();

private:
    struct LocalCopies;

    // Removes one listed file: an upload to the trash, a copy for good.
    void removeSharedFile(const QString &url);
    void setImporting(bool importing);
    void setImportProgressText(const QString &text);
    void finishFileCopies(const QStringList &failures, int total, bool cancelled);
    void importMediaItem(const QList<LocalTransferMediaItem> &items, int position);
    void finishMediaImport();

    LocalTransferService *m_service = nullptr;
    HapticFeedback m_haptics;
    CancellationToken m_importCancel;
    // Its one copy job at a time; the state waits for it as it goes.
    QThreadPool *m_pool = nullptr;
    std::shared_ptr<LocalCopies> m_localCopies;
    QString m_mediaScratch;
    QList<LocalTransferMediaItem> m_photoSelections;
    bool m_isImportingMedia = false;
    QString m_importProgressText;
    QStringList m_sharedFiles;
    bool m_hasStartedService = false;
    bool m_userStoppedService = false;
};
