/*
 * Holds the crop editor's data, that is the photo, outline, filter, rotation and spine points, and
 * runs detection, filter previews and the final crop in the background. Each change is stored
 * first and then announced by a signal, which the canvas answers by reading the state again.
 * Background work gets copies of what it needs, and its result comes back to a callback here.
 * Counters taken at the start tell that callback whether the result still fits: m_quadRevision for
 * the outline, m_previewGeneration for previews and m_appearance for the editor being left.
 */
#include "shared/scanner/QuadCropState.h"

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "shared/scanner/BookPageCropGuide.h"
#include "shared/scanner/DocumentPageTransformer.h"
#include "shared/scanner/DocumentRectangleDetector.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// Returns a reference into the given quad, so a caller can write through it; it is valid only as
// long as that quad.
QPointF &cornerOf(DocumentQuad &quad, QuadCropState::CornerPosition corner)
{
    switch (corner) {
    case QuadCropState::CornerPosition::topLeft:
        return quad.topLeft;
    case QuadCropState::CornerPosition::topRight:
        return quad.topRight;
    case QuadCropState::CornerPosition::bottomRight:
        return quad.bottomRight;
    case QuadCropState::CornerPosition::bottomLeft:
        break;
    }
    return quad.bottomLeft;
}

// Capped at 1 first, then anything below 0 or not a number raised to 0.
double cappedCoordinate(double value)
{
    // The order of the arguments matters: std::min returns its first one when it is not a number,
    // and the test below then turns that into 0. Otherwise 1.3 becomes 1 and -0.2 becomes 0.
    const double capped = std::min(value, 1.0);
    return capped >= 0 ? capped : 0.0;
}

} // namespace

QString QuadCropState::cornerTitle(CornerPosition corner)
{
    switch (corner) {
    case CornerPosition::topLeft:
        return AppLocalization::string(QStringLiteral("左上角"));
    case CornerPosition::topRight:
        return AppLocalization::string(QStringLiteral("右上角"));
    case CornerPosition::bottomRight:
        return AppLocalization::string(QStringLiteral("右下角"));
    case CornerPosition::bottomLeft:
        break;
    }
    return AppLocalization::string(QStringLiteral("左下角"));
}

// Supplies the working functions used by default. Filter and correct are copied into background
// work, so they must not depend on the state object; here each call builds its own transformer.
QuadCropState::Workers QuadCropState::Workers::standard()
{
    Workers workers;
    workers.detect = [](const QImage &image, ScanMode mode, QObject *receiver, DetectDone done) {
        DocumentRectangleDetector().detect(image, mode, receiver, std::move(done));
    };
    workers.filter = [](DocumentFilterMode mode, const QImage &image) {
        return DocumentPageTransformer().applyFilter(mode, image);
    };
    workers.correct = [](const QImage &image, const DocumentQuad &quad) {
        return DocumentPageTransformer().transform(image, quad, std::nullopt);
    };
    return workers;
}

QuadCropState::Opening QuadCropState::Opening::image(const QImage &image,
    const std::optional<DocumentQuad> &initialQuad, DocumentFilterMode filter, const QUuid &pageID, ScanMode scanMode,
    QImageIOHandler::Transformations orientation)
{
    Opening opening;
    opening.rawImage = ImageFileRenderer::normalizedImage(image, orientation);
    // Without an outline from the caller the guide's suggestion for the scan mode is shown until
    // detection finds a better one.
    opening.quad = initialQuad.value_or(BookPageCropGuide::suggestedQuad(scanMode));
    opening.filter = filter;
    opening.pageID = pageID;
    opening.scanMode = scanMode;
    opening.autoDetect = !initialQuad.has_value();
    return opening;
}

// Reopens a finished page for editing. Its raw photo is taken as already turned by its
// scanRotation, which is the form in which applyCropAndFinish() stores it.
QuadCropState::Opening QuadCropState::Opening::page(
    const ScannedDocumentPage &page, const std::optional<ScanMode> &scanMode)
{
    Opening opening;
    opening.rawImage = page.rawImage;
    opening.quad = page.quad;
    opening.filter = page.filterMode;
    opening.pageID = page.id;
    opening.scanMode = scanMode.value_or(page.scanMode);
    opening.scanRotation = ScannedDocumentPage::reducedRotation(page.scanRotation);
    return opening;
}

// The raw and the displayed photo begin as copies of one image with the same cache key, by which
// rotateImageClockwise() later recognises that no filtered photo is shown.
QuadCropState::QuadCropState(const Opening &opening, Callbacks callbacks, Workers workers, QObject *parent)
    : QObject(parent)
    , m_workers(std::move(workers))
    , m_callbacks(std::move(callbacks))
    , m_rawImage(opening.rawImage)
    , m_displayImage(opening.rawImage)
    , m_quad(opening.quad)
    , m_selectedFilter(opening.filter)
    , m_scanRotation(ScannedDocumentPage::reducedRotation(opening.scanRotation))
    , m_scanMode(opening.scanMode)
    , m_pageID(opening.pageID)
    , m_shouldAutoDetectOnAppear(opening.autoDetect)
{
    // The unfiltered photo shows at once; the filtered one follows from the pool.
    if (m_selectedFilter != DocumentFilterMode::original)
        updateFilterPreview(m_selectedFilter);
}

// The spine can be marked only on a single book page in its original orientation; after four
// quarter turns the rotation is 0 again and marking is possible once more.
bool QuadCropState::canMarkSpine() const
{
    return (m_scanMode == ScanMode::leftPage || m_scanMode == ScanMode::rightPage) && m_scanRotation == 0;
}

void QuadCropState::appeared()
{
    // A later appearance changes nothing, so automatic detection starts at most once and cannot
    // replace an outline when the editor is shown again.
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    if (m_shouldAutoDetectOnAppear)
        runAutoDetection();
}

void QuadCropState::disappeared()
{
    // Previews and detections still under way are not stopped; raising the counters makes their
    // results count as outdated.
    ++m_previewGeneration;
    ++m_appearance;
}

void QuadCropState::setDetecting(bool detecting)
{
    m_isDetecting = detecting;
    Q_EMIT stateChanged();
}

void QuadCropState::runAutoDetection()
{
    // Allows one detection at a time, and none while the final crop is being made.
    if (m_isDetecting || m_isApplyingCrop)
        return;
    setDetecting(true);
    // The values are taken now because the user may drag, rotate or leave before the result
    // arrives.
    const std::uint64_t startRevision = m_quadRevision;
    const int rotation = m_scanRotation;
    const std::uint64_t appearance = m_appearance;
    const QImage source = m_rawImage;
    // Detection sees the photo as it was taken.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [source, rotation] {
            const DocumentPageTransformer transformer;
            QImage turned = source;
            // Completes the full circle to undo the rotation: with 1 quarter turn it makes 3 more,
            // with 0 the modulo gives none.
            for (int i = 0; i < (4 - rotation) % 4; ++i)
                turned = transformer.rotateClockwise(turned);
            return turned;
        },
        [this, startRevision, rotation, appearance](const ProcessingOutcome<QImage> &outcome) {
            const QImage turned = outcome.valueOr(QImage());
            if (turned.isNull() || appearance != m_appearance) {
                // Also passes through finishDetection(), without an outline, so that the detecting
                // flag is cleared.
                finishDetection(std::nullopt, startRevision, rotation, appearance);
                return;
            }
            m_workers.detect(turned, m_scanMode, this,
                [this, startRevision, rotation, appearance](std::optional<DocumentQuad> found) {
                    finishDetection(found, startRevision, rotation, appearance);
                });
        });
}

void QuadCropState::finishDetection(
    std::optional<DocumentQuad> found, std::uint64_t startRevision, int rotation, std::uint64_t appearance)
{
    // An outline changed since the start wins over the detected one, and a result from before the
    // editor was left is dropped.
    if (found && appearance == m_appearance && m_quadRevision == startRevision) {
        DocumentQuad quad = *found;
        // Detection worked on the unturned photo, so its outline is turned to match the shown one.
        // The rotation from the start is still right here: a turn in between would have raised the
        // revision.
        for (int i = 0; i < rotation; ++i)
            quad = quad.rotatedClockwise();
        setQuad(quad, true);
        m_haptics.play(HapticFeedback::Event::medium);
    }
    setDetecting(false);
}

void QuadCropState::setQuad(const DocumentQuad &quad, bool animated)
{
    m_quad = quad;
    // Raised even if the outline is equal to the old one, so that choosing an outline by hand also
    // outdates a running detection.
    ++m_quadRevision;
    Q_EMIT quadChanged(animated);
}

QPointF QuadCropState::cornerPoint(const DocumentQuad &quad, CornerPosition corner)
{
    // A copy, because cornerOf() needs a quad it may change.
    DocumentQuad copy = quad;
    return cornerOf(copy, corner);
}

QPointF QuadCropState::pointForCorner(CornerPosition corner) const
{
    return cornerPoint(m_quad, corner);
}

void QuadCropState::updateCorner(CornerPosition corner, QPointF point)
{
    DocumentQuad moved = m_quad;
    cornerOf(moved, corner) = {cappedCoordinate(point.x()), cappedCoordinate(point.y())};
    // The move is tried on a copy, and a concave outline is dropped, so the corner stays at its
    // last accepted place. With the full photo as outline, the top left corner at (0.6, 0.6) lies
    // past the diagonal between its neighbours and is refused.
    if (!moved.isConvex())
        return;
    setQuad(moved, false);
}

void QuadCropState::beginCornerDrag(CornerPosition corner)
{
    // The canvas calls this on every move; only the first call of a drag sets the corner, plays
    // the haptic and emits the signal.
    if (m_activeCorner)
        return;
    m_activeCorner = corner;
    m_haptics.play(HapticFeedback::Event::light);
    Q_EMIT stateChanged();
}

void QuadCropState::endCornerDrag()
{
    if (!m_activeCorner)
        return;
    m_activeCorner.reset();
    m_haptics.play(HapticFeedback::Event::light);
    Q_EMIT stateChanged();
}

void QuadCropState::selectFilter(DocumentFilterMode mode)
{
    m_haptics.play(HapticFeedback::Event::light);
    // Choosing the current filter again gives the haptic but starts no new preview.
    if (mode == m_selectedFilter)
        return;
    m_selectedFilter = mode;
    Q_EMIT stateChanged();
    updateFilterPreview(mode);
}

void QuadCropState::updateFilterPreview(DocumentFilterMode mode)
{
    if (m_isApplyingCrop)
        return;
    // Each preview takes a new number, so when filters are chosen quickly only the last request
    // can still show its result.
    const std::uint64_t generation = ++m_previewGeneration;
    const QImage source = m_rawImage;
    // The filter function is copied into the work, which therefore does not reach into this object
    // from another thread.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [filter = m_workers.filter, mode, source] { return filter(mode, source); },
        [this, generation, mode, sourceKey = source.cacheKey()](const ProcessingOutcome<QImage> &outcome) {
            const QImage filtered = outcome.valueOr(QImage());
            // Drops a failed preview, an outdated one, one for another filter and one made from a
            // photo that has been replaced since. The photo shown so far then stays.
            if (filtered.isNull() || generation != m_previewGeneration || mode != m_selectedFilter
                || sourceKey != m_rawImage.cacheKey())
                return;
            m_displayImage = filtered;
            Q_EMIT displayImageChanged(true);
        });
}

void QuadCropState::rotateImageClockwise()
{
    // A preview under way has the old orientation and must not appear over the turned photo.
    ++m_previewGeneration;
    endSpineMarking();
    m_haptics.play(HapticFeedback::Event::light);
    const DocumentPageTransformer transformer;
    // Has to be compared before m_rawImage is replaced, because the turned photo gets a new cache
    // key.
    const bool showsRaw = m_displayImage.cacheKey() == m_rawImage.cacheKey();
    m_rawImage = transformer.rotateClockwise(m_rawImage);
    // A turned filtered photo looks like the filtered turned photo; the exact one follows.
    m_displayImage = showsRaw ? m_rawImage : transformer.rotateClockwise(m_displayImage);
    // Sent before the outline changes, so the canvas already uses the turned photo's proportions
    // when the new outline arrives.
    Q_EMIT displayImageChanged(false);
    // Counts quarter turns from 0 to 3; after 3 comes 0.
    m_scanRotation = (m_scanRotation + 1) % 4;
    setQuad(m_quad.rotatedClockwise(), true);
    if (m_selectedFilter != DocumentFilterMode::original)
        updateFilterPreview(m_selectedFilter);
    Q_EMIT stateChanged();
}

void QuadCropState::useFullBounds()
{
    endSpineMarking();
    setQuad(DocumentQuad::fullImage(), true);
    m_haptics.play(HapticFeedback::Event::light);
}

void QuadCropState::autoDetectPressed()
{
    // Leaves marking mode first, so a found outline does not arrive while the user is still
    // placing spine points. If a detection is already running, no second one starts.
    endSpineMarking();
    runAutoDetection();
}

void QuadCropState::cancel()
{
    ++m_previewGeneration;
    if (m_callbacks.onCancel)
        m_callbacks.onCancel();
}

void QuadCropState::retake()
{
    ++m_previewGeneration;
    if (m_callbacks.onRetake)
        m_callbacks.onRetake();
}

void QuadCropState::applyCropAndFinish()
{
    if (!canFinish())
        return;
    // A preview that finishes from now on is ignored, so the shown photo does not change while the
    // page is being made.
    ++m_previewGeneration;
    m_isApplyingCrop = true;
    m_error.reset();
    m_haptics.play(HapticFeedback::Event::medium);
    Q_EMIT stateChanged();

    // The work and the finished page use these same copies, so the page's photo, outline, filter
    // and rotation belong together.
    const QImage source = m_rawImage;
    const DocumentQuad quad = m_quad;
    const DocumentFilterMode filter = m_selectedFilter;
    const int rotation = m_scanRotation;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [correct = m_workers.correct, apply = m_workers.filter, source, quad, filter] {
            // A page that cannot be straightened is finished as it was photographed.
            const std::optional<QImage> corrected = correct(source, quad);
            // The filter is applied after straightening, so it works on the cropped page rather
            // than on the whole photo.
            return apply(filter, corrected && !corrected->isNull() ? *corrected : source);
        },
        [this, source, quad, filter, rotation](const ProcessingOutcome<QImage> &finished) {
            // Cleared on success and failure alike, so that the user can try again after an error.
            m_isApplyingCrop = false;
            if (!finished.hasValue() || finished.value().isNull()) {
                // The page could not be finished: say so and stay open.
                m_error = finished.isError() ? finished.error() : ProcessingError(ProcessingError::Kind::unableToWrite);
                m_haptics.play(HapticFeedback::Event::error);
                Q_EMIT stateChanged();
                return;
            }
            Q_EMIT stateChanged();
            const ScannedDocumentPage page(
                m_pageID, source, quad, filter, finished.value(), m_scanMode, rotation, false);
            // A callback may close the editor; keep what the second one needs.
            const auto onConfirm = m_callbacks.onConfirm;
            if (m_callbacks.onConfirmPage)
                m_callbacks.onConfirmPage(page);
            if (onConfirm)
                onConfirm(page.processedImage);
        });
}

void QuadCropState::endSpineMarking()
{
    // Returns without a signal when there is nothing to end, so callers can use it freely as a
    // first step.
    if (!m_isMarkingSpine && !m_markedSpineTop)
        return;
    m_isMarkingSpine = false;
    m_markedSpineTop.reset();
    Q_EMIT stateChanged();
}

void QuadCropState::toggleSpineMarking()
{
    if (!canMarkSpine() || isBusy())
        return;
    m_isMarkingSpine = !m_isMarkingSpine;
    // Marking starts and ends without a point, so a top left over from an earlier attempt is not
    // paired with a new tap.
    m_markedSpineTop.reset();
    // The outline itself is unchanged, but the new revision keeps a detection started earlier from
    // replacing it during marking.
    ++m_quadRevision;
    m_haptics.play(HapticFeedback::Event::light);
    Q_EMIT stateChanged();
}

// The first tap sets the top of the spine, the second the bottom, and the outline is then fitted
// to the line between them. Points are normalized, with y growing downwards.
void QuadCropState::markSpine(QPointF point)
{
    if (!canMarkSpine() || !m_isMarkingSpine || isBusy() || !BookPageCropGuide::isInsideImage(point))
        return;
    if (!m_markedSpineTop) {
        m_markedSpineTop = point;
        ++m_quadRevision;
        m_haptics.play(HapticFeedback::Event::light);
        Q_EMIT stateChanged();
        return;
    }
    const QPointF top = *m_markedSpineTop;
    // A second tap that is not far enough below the first is taken as a new top, so the user can
    // correct the first point by tapping again.
    if (!(point.y() > top.y() + BookPageCropGuide::minimumSpineDrop)) {
        m_markedSpineTop = point;
        Q_EMIT stateChanged();
        return;
    }
    // Tries the current outline first to keep the user's other corners, then the suggested one for
    // this page side.
    std::optional<DocumentQuad> adjusted = BookPageCropGuide::adjustedQuad(m_quad, m_scanMode, top, point);
    if (!adjusted)
        adjusted
            = BookPageCropGuide::adjustedQuad(BookPageCropGuide::suggestedQuad(m_scanMode), m_scanMode, top, point);
    if (!adjusted) {
        // Neither outline could be fitted: the outline stays as it is, marking stays on, and the
        // next tap sets a new top.
        m_markedSpineTop.reset();
        m_haptics.play(HapticFeedback::Event::error);
        Q_EMIT stateChanged();
        return;
    }
    // The new outline is set while marking is still on; endSpineMarking() then clears the points
    // and makes the canvas hide the tap area.
    setQuad(*adjusted, true);
    endSpineMarking();
    m_haptics.play(HapticFeedback::Event::medium);
}

#include "moc_QuadCropState.cpp"
