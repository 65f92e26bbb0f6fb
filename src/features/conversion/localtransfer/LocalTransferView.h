#pragma once

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "features/conversion/localtransfer/LocalTransferRegistration.h"
#include "features/conversion/localtransfer/LocalTransferService.h"
#include "features/conversion/localtransfer/LocalTransferState.h"
#include "features/conversion/localtransfer/WindowScenePhase.h"

class FileExportService;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ToolSurfaceCard;
class ToolWaitHost;

// The screen of the "local-transfer" tool: starts and stops the LAN transfer server, shows its
// address as text and QR code, and hosts the share box (files added from this computer, and
// uploads) and the list of received uploads. The server runs only while the screen is shown
// in an active window. What it knows and does lives in its LocalTransferState; the screen
// builds widgets from it.
class LocalTransferView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto toolID = LocalTransferRegistration::id;

    explicit LocalTransferView(QWidget *parent = nullptr);
    LocalTransferView(
        const FileExportService &exporter, LocalTransferService::Options options, QWidget *parent = nullptr);
    ~LocalTransferView() override;

    LocalTransferState &state() const { return *m_state; }
    LocalTransferService &service() const { return m_state->service(); }
    WindowScenePhase &scenePhase() { return *m_scenePhase; }

    // The symbol of a file's icon, from its last extension in any letter case.
    static QString fileIconName(const QString &url);
    // The QR code of `text`, ×5; null for an empty text.
    static QImage generateQRCode(const QString &text);

    // The QR code shown now; null when none is shown.
    const QImage &shownQRCode() const { return m_shownQRCode; }
    ToolWaitHost *waitHost() const { return m_waitHost; }
    // The failure alert while it is shown.
    QMessageBox *failureAlert() const { return m_alert; }

    QSize sizeHint() const override { return {760, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void render();
    void showAlert();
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

    LocalTransferState *m_state = nullptr;
    WindowScenePhase *m_scenePhase = nullptr;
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
