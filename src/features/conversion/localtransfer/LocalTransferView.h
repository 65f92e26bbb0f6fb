#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/conversion/localtransfer/LocalTransferMediaItem.h"
#include "features/conversion/localtransfer/LocalTransferService.h"
#include "features/conversion/localtransfer/WindowScenePhase.h"
#include "platform/threading/CancellationToken.h"
#include "platform/ui/HapticFeedback.h"

class FileExportService;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ToolSurfaceCard;
class ToolWaitHost;

// The screen of the "local-transfer" tool: starts and stops the LAN transfer server, shows its
// address as text and QR code, and hosts the share box (files added from this computer, and
// uploads) and the list of received uploads. The server runs only while the screen is shown
// in an active window. Copies into the share box run off the GUI thread. When the screen
// closes, the copies added from this computer are removed, and the share box with them when
// nothing else is left; received uploads stay.
class LocalTransferView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "local-transfer";

    // One entry of the share box's listing; no date when it could not be read.
    struct ShareBoxEntry
    {
        QString path;
        std::optional<QDateTime> modified;
    };

    explicit LocalTransferView(QWidget *parent = nullptr);
    LocalTransferView(
        const FileExportService &exporter, LocalTransferService::Options options, QWidget *parent = nullptr);
    ~LocalTransferView() override;

    LocalTransferService &service() { return *m_service; }
    WindowScenePhase &scenePhase() { return *m_scenePhase; }
    const HapticFeedback &haptics() const { return m_haptics; }

    void startService();
    void stopService();
    void copyAddress();

    void refreshShareBox();
    void addFilesToShareBox(const QStringList &urls);
    void deleteSharedFile(const QString &url);
    void clearShareBox();
    // A new photo-picker selection; a non-empty one starts its import.
    void setPhotoSelections(const QList<LocalTransferMediaItem> &items);

    // Newest first; equal dates keep their order; undated entries last.
    static QStringList sortedListing(QList<ShareBoxEntry> entries);
    // The symbol of a file's icon, from its last extension in any letter case.
    static QString fileIconName(const QString &url);
    // The QR code of `text`, ×5; null for an empty text.
    static QImage generateQRCode(const QString &text);

    const QStringList &sharedFiles() const { return m_sharedFiles; }
    bool isImportingMedia() const { return m_isImportingMedia; }
    const QString &importProgressText() const { return m_importProgressText; }
    bool isBusy() const;
    bool hasStartedService() const { return m_hasStartedService; }
    bool userStoppedService() const { return m_userStoppedService; }
    int photoSelectionCount() const { return int(m_photoSelections.size()); }
    // The QR code shown now; null when none is shown.
    const QImage &shownQRCode() const { return m_shownQRCode; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    // The failure alert while it is shown.
    QMessageBox *failureAlert() const { return m_alert; }

    QSize sizeHint() const override { return {760, 900}; }

Q_SIGNALS:
    void importProgressTextChanged(const QString &text);
    void shareBoxRefreshed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct LocalCopies;

    // Removes one listed file: an upload to the trash, a copy for good.
    void removeSharedFile(const QString &url);
    void scenePhaseChanged(WindowScenePhase::Phase phase);
    void leave();
    void render();
    void showAlert();
    void setImporting(bool importing);
    void setImportProgressText(const QString &text);
    void finishFileCopies(const QStringList &failures, int total, bool cancelled);
    void importMediaItem(const QList<LocalTransferMediaItem> &items, int position);
    void finishMediaImport();
    void pickFiles();
    void pickPhotos();
    void preview(const QString &url);
    void share(const QString &url, QWidget *anchor);

    QWidget *serviceControlCard();
    QWidget *accessInfoCard();
    QWidget *sharedBoxSection();
    QWidget *sharedFileRow(const QString &url);
    QWidget *receivedFilesSection();
    QWidget *fileNameColumn(const QString &url, QWidget *parent);

    LocalTransferService *m_service = nullptr;
    WindowScenePhase *m_scenePhase = nullptr;
    HapticFeedback m_haptics;
    CancellationToken m_importCancel;
    // Its one copy job at a time; the screen waits for it as it closes.
    QThreadPool *m_pool = nullptr;
    std::shared_ptr<LocalCopies> m_localCopies;
    QString m_mediaScratch;
    QList<LocalTransferMediaItem> m_photoSelections;
    bool m_isImportingMedia = false;
    QString m_importProgressText;
    QStringList m_sharedFiles;
    bool m_hasStartedService = false;
    bool m_userStoppedService = false;
    QImage m_shownQRCode;

    ToolWaitHost *m_waitHost = nullptr;
    QLabel *m_statusTitle = nullptr;
    QLabel *m_statusHint = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    ToolSurfaceCard *m_controlCard = nullptr;
    QVBoxLayout *m_sections = nullptr;
    QPointer<QMessageBox> m_alert;
};
