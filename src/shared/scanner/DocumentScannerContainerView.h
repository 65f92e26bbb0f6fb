#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "shared/scanner/DocumentCameraSession.h"
#include "shared/scanner/DocumentScannerState.h"
#include "core/models/DocumentFilterMode.h"
#include "shared/scanner/QuadCropState.h"
#include "shared/scanner/QuadCropView.h"
#include "shared/scanner/ScanModeGroup.h"
#include "shared/scanner/ScannedDocumentPage.h"
#include "platform/media/CameraBackend.h"
#include "platform/ui/HapticFeedback.h"

class CameraPreviewView;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class ToolWaitHost;

// The camera scanner for documents of several pages: the live viewfinder with its outline, grid,
// torch and scan modes, the shutter and the album import, the crop editor for each photo, and the
// finished pages handed to the host. It writes no files and never closes itself: results leave
// through the callbacks. The camera starts when the screen is shown and stops when it is hidden.
class DocumentScannerContainerView final : public QWidget
{
    Q_OBJECT

public:
    using PagesCallback = std::function<void(const std::vector<ScannedDocumentPage> &)>;
    using ImagesCallback = std::function<void(const std::vector<QImage> &)>;
    using ErrorCallback = std::function<void(const std::exception_ptr &)>;

    // What the screen works with; tests and demonstrations drive the camera themselves.
    using Environment = DocumentScannerState::Environment;
    using State = DocumentScannerState::State;

    DocumentScannerContainerView(DocumentFilterMode initialFilter, PagesCallback onCompletePages,
        std::function<void()> onCancel, ErrorCallback onError, QWidget *parent = nullptr,
        Environment environment = Environment::standard());
    DocumentScannerContainerView(ImagesCallback onComplete, std::function<void()> onCancel, ErrorCallback onError,
        QWidget *parent = nullptr, Environment environment = Environment::standard());
    ~DocumentScannerContainerView() override;

    DocumentFilterMode initialFilter() const { return m_initialFilter; }
    void setInitialFilter(DocumentFilterMode filter) { m_initialFilter = filter; }
    void setOnCompletePages(PagesCallback callback) { m_onCompletePages = std::move(callback); }
    void setOnComplete(ImagesCallback callback) { m_onComplete = std::move(callback); }
    void setOnCancel(std::function<void()> callback) { m_onCancel = std::move(callback); }
    void setOnError(ErrorCallback callback) { m_onError = std::move(callback); }

    // What the screen knows and does.
    DocumentScannerState &scanner() { return m_scanner; }
    // The shutter.
    void captureAndProceed() { m_scanner.captureAndProceed(); }
    // Hands the pages to the host.
    void finishScanning();
    // Makes `mode` current; refused while busy.
    void selectScanMode(ScanMode mode) { m_scanner.selectScanMode(mode); }
    // An album photo picked by the user.
    void importPhoto(const QString &path) { m_scanner.importPhoto(path); }

    State state() const { return m_scanner.state(); }
    bool isBusy() const { return m_scanner.isBusy(); }
    // The camera session, made the first time the screen is shown.
    DocumentCameraSession *session() const { return m_scanner.session(); }
    const std::vector<ScannedDocumentPage> &scannedPages() const { return m_scanner.pages(); }
    const std::optional<QImage> &pendingCropImage() const { return m_scanner.pendingCropImage(); }
    const std::optional<DocumentQuad> &pendingInitialQuad() const { return m_scanner.pendingInitialQuad(); }
    ScanMode pendingCropScanMode() const { return m_scanner.pendingCropScanMode(); }
    ScanMode bookScanMode() const { return m_scanner.bookScanMode(); }
    ScanMode frameScanMode() const { return m_scanner.frameScanMode(); }
    bool isLoadingInput() const { return m_scanner.isLoadingInput(); }
    bool isShowingGrid() const { return m_scanner.isShowingGrid(); }
    bool hasRequestedPermission() const { return m_scanner.hasRequestedPermission(); }
    const HapticFeedback &haptics() const { return m_scanner.haptics(); }
    QuadCropView *cropEditor() const { return m_cropEditor; }
    CameraPreviewView *preview() const { return m_preview; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    DocumentScannerContainerView(DocumentFilterMode initialFilter, PagesCallback onCompletePages,
        ImagesCallback onComplete, std::function<void()> onCancel, ErrorCallback onError, QWidget *parent,
        Environment environment);

    // Layout, in DocumentScannerControls.cpp.
    QWidget *buildViewfinder();
    QWidget *buildTopBar();
    QWidget *buildScanModeToggle();
    QWidget *buildHint();
    QWidget *buildShutterBar();
    QWidget *buildPermissionView();
    QAbstractButton *modeButton(const QString &objectName, const QString &titleKey, const QString &symbol);
    void refreshControls();

    void pickPhoto();
    void openCropEditor();
    void closeCropEditor();
    void refresh();

    DocumentFilterMode m_initialFilter;
    PagesCallback m_onCompletePages;
    ImagesCallback m_onComplete;
    std::function<void()> m_onCancel;
    ErrorCallback m_onError;
    DocumentScannerState m_scanner;

    ToolWaitHost *m_waitHost = nullptr;
    QWidget *m_stack = nullptr;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_checking = nullptr;
    QWidget *m_permission = nullptr;
    CameraPreviewView *m_preview = nullptr;
    QPointer<QuadCropView> m_cropEditor;

    QWidget *m_topBar = nullptr;
    QAbstractButton *m_torchButton = nullptr;
    QAbstractButton *m_gridButton = nullptr;
    QWidget *m_modeToggle = nullptr;
    std::map<ScanModeGroup, QAbstractButton *> m_groupButtons;
    std::map<ScanMode, QAbstractButton *> m_modeButtons;
    std::map<ScanModeGroup, QWidget *> m_secondaryRows;
    QLabel *m_hintSymbol = nullptr;
    QLabel *m_hintText = nullptr;
    QWidget *m_shutterBar = nullptr;
    QAbstractButton *m_shutter = nullptr;
    QAbstractButton *m_finishButton = nullptr;
    QWidget *m_finishPlaceholder = nullptr;
    QLabel *m_thumbnail = nullptr;
    QLabel *m_badge = nullptr;
    QScrollArea *m_controlsScroll = nullptr;
};
