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

#include "features/documents/scanner/DocumentCameraSession.h"
#include "core/models/DocumentFilterMode.h"
#include "features/documents/scanner/QuadCropState.h"
#include "features/documents/scanner/QuadCropView.h"
#include "features/documents/scanner/ScanModeGroup.h"
#include "features/documents/scanner/ScannedDocumentPage.h"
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
    struct Environment
    {
        std::function<std::unique_ptr<CameraBackend>()> makeCamera;
        DocumentCameraSession::Options session;
        // Detection of a captured photo and the crop editor's image work.
        QuadCropState::Workers workers = QuadCropState::Workers::standard();

        static Environment standard();
    };

    enum class State { checking, refused, live, editing };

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

    // The shutter.
    void captureAndProceed();
    // Hands the pages to the host.
    void finishScanning();
    // Makes `mode` current; refused while busy.
    void selectScanMode(ScanMode mode);
    // An album photo picked by the user.
    void importPhoto(const QString &path);

    State state() const;
    bool isBusy() const;
    // The camera session, made the first time the screen is shown.
    DocumentCameraSession *session() const { return m_session.get(); }
    const std::vector<ScannedDocumentPage> &scannedPages() const { return m_scannedPages; }
    const std::optional<QImage> &pendingCropImage() const { return m_pendingCropImage; }
    const std::optional<DocumentQuad> &pendingInitialQuad() const { return m_pendingInitialQuad; }
    ScanMode pendingCropScanMode() const { return m_pendingCropScanMode; }
    ScanMode bookScanMode() const { return m_bookScanMode; }
    ScanMode frameScanMode() const { return m_frameScanMode; }
    bool isLoadingInput() const { return m_isLoadingInput; }
    bool isShowingGrid() const { return m_isShowingGrid; }
    bool hasRequestedPermission() const { return m_hasRequestedPermission; }
    const HapticFeedback &haptics() const { return m_haptics; }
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

    void appear();
    void toggleGrid();
    void pickPhoto();
    void openCropEditor(const QImage &photo, const std::optional<DocumentQuad> &quad, ScanMode mode);
    void closeCropEditor();
    void refresh();

    DocumentFilterMode m_initialFilter;
    PagesCallback m_onCompletePages;
    ImagesCallback m_onComplete;
    std::function<void()> m_onCancel;
    ErrorCallback m_onError;
    Environment m_environment;

    std::unique_ptr<DocumentCameraSession> m_session;
    std::vector<ScannedDocumentPage> m_scannedPages;
    std::optional<QImage> m_pendingCropImage;
    std::optional<DocumentQuad> m_pendingInitialQuad;
    ScanMode m_pendingCropScanMode = ScanMode::document;
    ScanMode m_bookScanMode = ScanMode::leftPage;
    ScanMode m_frameScanMode = ScanMode::object;
    bool m_isLoadingInput = false;
    bool m_isShowingGrid = false;
    bool m_hasRequestedPermission = false;
    // Raised by every appearance and disappearance, so a late permission answer is ignored.
    int m_appearance = 0;
    HapticFeedback m_haptics;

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
