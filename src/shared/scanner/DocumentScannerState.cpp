/*
 * Takes one photo at a time from camera or album to the crop editor and back, as a state machine
 * driven by signals. captureAndProceed and importPhoto raise m_isLoadingInput, do their slow work
 * through callbacks and meet in openCrop, which swaps that flag for a pending image. acceptPage
 * and closeCrop drop the image and restart an authorized camera. While either the flag or the
 * image is set, new photos are refused. appear has to come first, because it creates the session
 * the other operations need.
 */
#include "shared/scanner/DocumentScannerState.h"

#include <QImageReader>
#include <QPointer>

#include "core/services/processing/ProcessingOutcome.h"
#include "shared/scanner/BookPageCropGuide.h"
#include "platform/media/CameraBackends.h"
#include "platform/threading/BackgroundCall.h"

namespace {

QImage decodedUpright(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file's metadata, so a sideways phone photo arrives
    // upright. A file that cannot be read yields a null image, which importPhoto checks for.
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

DocumentScannerState::Environment DocumentScannerState::Environment::standard()
{
    Environment environment;
    environment.makeCamera = [] { return CameraBackends::create(); };
    return environment;
}

DocumentScannerState::DocumentScannerState(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{ }

DocumentScannerState::~DocumentScannerState() = default;

DocumentScannerState::State DocumentScannerState::state() const
{
    // Tested first because the session stays authorized while a photo is being edited, and would
    // otherwise report live.
    if (m_pendingCropImage)
        return State::editing;
    if (m_session && m_session->isAuthorized())
        return State::live;
    return m_hasRequestedPermission ? State::refused : State::checking;
}

bool DocumentScannerState::isBusy() const
{
    // The session's own flag covers the exposure alone; m_isLoadingInput also spans page detection
    // and album decoding.
    return m_isLoadingInput || (m_session && m_session->isCapturing());
}

void DocumentScannerState::appear()
{
    if (!m_session) {
        m_session = std::make_unique<DocumentCameraSession>(m_environment.makeCamera(), m_environment.session);
        connect(m_session.get(), &DocumentCameraSession::changed, this, &DocumentScannerState::changed);
        connect(m_session.get(), &DocumentCameraSession::frameChanged, this, &DocumentScannerState::frameChanged);
    }
    // The callback keeps this number. If appear gives 1, disappear 2 and the next appear 3, an
    // answer carrying 1 no longer matches and is dropped.
    const int appearance = ++m_appearance;
    QPointer<DocumentScannerState> state(this);
    m_session->checkPermissionAndSetup([state, appearance] {
        // Gone, or hidden meanwhile: this appearance is over.
        if (!state || state->m_appearance != appearance)
            return;
        if (state->m_session->isAuthorized() && !state->m_pendingCropImage)
            state->m_session->start();
        // Set before the signal, so listeners asking for state() get live or refused instead of
        // checking.
        state->m_hasRequestedPermission = true;
        Q_EMIT state->changed();
    });
}

void DocumentScannerState::disappear()
{
    ++m_appearance;
    if (m_session)
        m_session->stop();
}

void DocumentScannerState::captureAndProceed()
{
    if (isBusy() || m_pendingCropImage || !m_session)
        return;
    // Fixed at the shutter, so detection, the fallback outline and the editor all work with the
    // same mode.
    const ScanMode mode = m_session->scanMode();
    m_isLoadingInput = true;
    m_haptics.play(HapticFeedback::Event::heavy);
    Q_EMIT changed();
    QPointer<DocumentScannerState> state(this);
    m_session->capturePhoto([state, mode](std::optional<QImage> photo) {
        if (!state)
            return;
        if (!photo) {
            // Without this reset isBusy() would stay true and block further captures, imports and
            // mode changes.
            state->m_isLoadingInput = false;
            Q_EMIT state->changed();
            return;
        }
        const QImage image = *photo;
        state->m_environment.workers.detect(image, mode, state, [state, image, mode](std::optional<DocumentQuad> quad) {
            if (!state)
                return;
            state->m_session->stop();
            // When no page was found, the editor opens with an outline suggested for the mode.
            state->openCrop(image, quad ? *quad : BookPageCropGuide::suggestedQuad(mode), mode);
        });
    });
}

void DocumentScannerState::importPhoto(const QString &path)
{
    if (path.isEmpty() || !m_session)
        return;
    if (isBusy() || m_pendingCropImage)
        return;
    const ScanMode mode = m_session->scanMode();
    m_isLoadingInput = true;
    Q_EMIT changed();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path] { return decodedUpright(path); },
        [this, mode](const ProcessingOutcome<QImage> &decoded) {
            // A failed call and an undecodable file both end up as a null image, so one test
            // handles them.
            const QImage image = decoded.valueOr(QImage());
            if (image.isNull()) {
                m_isLoadingInput = false;
                Q_EMIT changed();
                return;
            }
            m_session->stop();
            openCrop(image, std::nullopt, mode);
        });
}

void DocumentScannerState::openCrop(const QImage &photo, const std::optional<DocumentQuad> &quad, ScanMode mode)
{
    // All pending values are stored before either signal, so slots can read a consistent photo,
    // outline and mode.
    m_pendingCropScanMode = mode;
    m_pendingInitialQuad = quad;
    m_pendingCropImage = photo;
    m_isLoadingInput = false;
    Q_EMIT cropOpened();
    Q_EMIT changed();
}

void DocumentScannerState::acceptPage(const ScannedDocumentPage &page)
{
    // Added before closeCrop, whose signals then reach listeners with the new page already in the
    // list.
    m_scannedPages.push_back(page);
    closeCrop();
}

void DocumentScannerState::closeCrop()
{
    m_pendingCropImage.reset();
    m_pendingInitialQuad.reset();
    Q_EMIT cropClosed();
    if (m_session && m_session->isAuthorized())
        m_session->start();
    Q_EMIT changed();
}

void DocumentScannerState::selectScanMode(ScanMode mode)
{
    if (isBusy() || !m_session)
        return;
    // Remembers the last choice per family. A mode in neither family still becomes current but
    // leaves both remembered modes alone.
    if (ScanModes::isPageMode(mode))
        m_bookScanMode = mode;
    else if (mode == ScanMode::screen || mode == ScanMode::object)
        m_frameScanMode = mode;
    m_session->setScanMode(mode);
    Q_EMIT changed();
}

void DocumentScannerState::toggleGrid()
{
    m_isShowingGrid = !m_isShowingGrid;
    Q_EMIT changed();
}

#include "moc_DocumentScannerState.cpp"
