#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shared/scanner/DocumentCameraSession.h"
#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/QuadCropState.h"
#include "shared/scanner/ScanMode.h"
#include "shared/scanner/ScannedDocumentPage.h"
#include "platform/media/CameraBackend.h"
#include "platform/ui/HapticFeedback.h"

// What the camera scanner screen knows and does, without widgets: the camera session, the pages
// scanned so far, the photo waiting in the crop editor with its outline and mode, the book and
// frame modes last chosen, the grid, and whether a photo is being taken or decoded. A taken
// photo is searched for its page and an album photo decoded off the GUI thread, then offered to
// the crop editor (`cropOpened`); the editor's answer comes back through acceptPage or closeCrop.
class DocumentScannerState final : public QObject
{
    Q_OBJECT

public:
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

    explicit DocumentScannerState(Environment environment, QObject *parent = nullptr);
    ~DocumentScannerState() override;

    const Environment &environment() const { return m_environment; }
    State state() const;
    bool isBusy() const;
    // The camera session, made at the first appearance.
    DocumentCameraSession *session() const { return m_session.get(); }
    const std::vector<ScannedDocumentPage> &pages() const { return m_scannedPages; }
    const std::optional<QImage> &pendingCropImage() const { return m_pendingCropImage; }
    const std::optional<DocumentQuad> &pendingInitialQuad() const { return m_pendingInitialQuad; }
    ScanMode pendingCropScanMode() const { return m_pendingCropScanMode; }
    ScanMode bookScanMode() const { return m_bookScanMode; }
    ScanMode frameScanMode() const { return m_frameScanMode; }
    bool isLoadingInput() const { return m_isLoadingInput; }
    bool isShowingGrid() const { return m_isShowingGrid; }
    bool hasRequestedPermission() const { return m_hasRequestedPermission; }
    const HapticFeedback &haptics() const { return m_haptics; }

    // The screen was shown: the session is made if need be, asks for the camera and starts.
    void appear();
    // The screen was hidden: the camera stops and a late permission answer is ignored.
    void disappear();
    // The shutter.
    void captureAndProceed();
    // An album photo picked by the user.
    void importPhoto(const QString &path);
    // Makes `mode` current; refused while busy.
    void selectScanMode(ScanMode mode);
    void toggleGrid();
    // The crop editor's answers: a finished page, or leaving without one.
    void acceptPage(const ScannedDocumentPage &page);
    void closeCrop();

Q_SIGNALS:
    void changed();
    // The camera shows a new picture.
    void frameChanged();
    // A photo waits in the crop editor (pendingCropImage and its outline and mode).
    void cropOpened();
    // The crop editor is done with its photo.
    void cropClosed();

private:
    void openCrop(const QImage &photo, const std::optional<DocumentQuad> &quad, ScanMode mode);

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
};
