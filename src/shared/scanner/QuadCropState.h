#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/models/DocumentFilterMode.h"
#include "core/services/processing/ProcessingError.h"
#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/ScanMode.h"
#include "shared/scanner/ScannedDocumentPage.h"
#include "platform/ui/HapticFeedback.h"

// Everything the page crop editor knows and every rule it follows, without widgets: the photo
// and its outline, the filter and its preview, rotation, automatic detection, book-spine
// marking and the final correction. Lives on the GUI thread; image work runs on the thread pool
// and its results are taken only while the outline revision or preview generation they were
// started under is still current.
class QuadCropState final : public QObject
{
    Q_OBJECT

public:
    enum class CornerPosition { topLeft, topRight, bottomRight, bottomLeft };
    static constexpr std::array<CornerPosition, 4> allCorners {
        CornerPosition::topLeft, CornerPosition::topRight, CornerPosition::bottomRight, CornerPosition::bottomLeft};
    static QString cornerTitle(CornerPosition corner);
    static QPointF cornerPoint(const DocumentQuad &quad, CornerPosition corner);

    // The image work, replaceable by tests. `detect` answers on the receiver's thread, and not
    // at all once the receiver is gone; `filter` and `correct` run on the thread pool.
    struct Workers
    {
        using DetectDone = std::function<void(std::optional<DocumentQuad>)>;
        std::function<void(const QImage &, ScanMode, QObject *receiver, DetectDone)> detect;
        std::function<QImage(DocumentFilterMode, const QImage &)> filter;
        std::function<std::optional<QImage>(const QImage &, const DocumentQuad &)> correct;

        // The page detector and the page transformer.
        static Workers standard();
    };

    // What the editor opens on.
    struct Opening
    {
        QImage rawImage;
        DocumentQuad quad;
        DocumentFilterMode filter = DocumentFilterMode::original;
        QUuid pageID;
        ScanMode scanMode = ScanMode::document;
        int scanRotation = 0;
        bool autoDetect = false;

        // An image stored with `orientation`; without an outline the scan mode's default one is
        // shown and detection runs when the editor appears.
        static Opening image(const QImage &image, const std::optional<DocumentQuad> &initialQuad,
            DocumentFilterMode filter, const QUuid &pageID, ScanMode scanMode,
            QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone);
        // A page to edit again, in `scanMode` when one is given.
        static Opening page(const ScannedDocumentPage &page, const std::optional<ScanMode> &scanMode);
    };

    struct Callbacks
    {
        std::function<void(const QImage &)> onConfirm;
        std::function<void(const ScannedDocumentPage &)> onConfirmPage;
        std::function<void()> onRetake;
        std::function<void()> onCancel;
    };

    QuadCropState(
        const Opening &opening, Callbacks callbacks, Workers workers = Workers::standard(), QObject *parent = nullptr);

    const QImage &rawImage() const { return m_rawImage; }
    const QImage &displayImage() const { return m_displayImage; }
    const DocumentQuad &quad() const { return m_quad; }
    std::optional<CornerPosition> activeCorner() const { return m_activeCorner; }
    bool isDetecting() const { return m_isDetecting; }
    bool isApplyingCrop() const { return m_isApplyingCrop; }
    bool isBusy() const { return m_isDetecting || m_isApplyingCrop; }
    DocumentFilterMode selectedFilter() const { return m_selectedFilter; }
    std::uint64_t quadRevision() const { return m_quadRevision; }
    std::uint64_t previewGeneration() const { return m_previewGeneration; }
    int scanRotation() const { return m_scanRotation; }
    bool isMarkingSpine() const { return m_isMarkingSpine; }
    std::optional<QPointF> markedSpineTop() const { return m_markedSpineTop; }
    ScanMode scanMode() const { return m_scanMode; }
    const QUuid &pageID() const { return m_pageID; }
    bool shouldAutoDetectOnAppear() const { return m_shouldAutoDetectOnAppear; }
    bool hasRetake() const { return static_cast<bool>(m_callbacks.onRetake); }
    bool canMarkSpine() const;
    bool canFinish() const { return !m_isMarkingSpine && !isBusy(); }
    // The failure of the last final step, if any.
    const std::optional<ProcessingError> &error() const { return m_error; }
    HapticFeedback &haptics() { return m_haptics; }
    const HapticFeedback &haptics() const { return m_haptics; }

    // The editor appeared: detection runs once when it opened without an outline.
    void appeared();
    // The editor went away: a preview or detection still running is dropped.
    void disappeared();

    void runAutoDetection();
    QPointF pointForCorner(CornerPosition corner) const;
    // Moves one corner, clamped into the image; a move that would make the outline cross itself
    // or fold is refused.
    void updateCorner(CornerPosition corner, QPointF point);
    void beginCornerDrag(CornerPosition corner);
    void endCornerDrag();

    void selectFilter(DocumentFilterMode mode);
    void updateFilterPreview(DocumentFilterMode mode);
    void rotateImageClockwise();
    void useFullBounds();
    void autoDetectPressed();
    void cancel();
    void retake();
    void applyCropAndFinish();

    void toggleSpineMarking();
    void markSpine(QPointF point);

signals:
    // The outline changed; `animated` when the change should glide rather than jump.
    void quadChanged(bool animated);
    // The shown photo changed; `animated` for a filter preview fading in.
    void displayImageChanged(bool animated);
    // Any other part of the state changed (busy, filter, spine marking, rotation, error).
    void stateChanged();

private:
    void setQuad(const DocumentQuad &quad, bool animated);
    void setDetecting(bool detecting);
    void endSpineMarking();
    void finishDetection(
        std::optional<DocumentQuad> found, std::uint64_t startRevision, int rotation, std::uint64_t appearance);

    Workers m_workers;
    Callbacks m_callbacks;
    HapticFeedback m_haptics;

    QImage m_rawImage;
    QImage m_displayImage;
    DocumentQuad m_quad;
    std::optional<CornerPosition> m_activeCorner;
    bool m_isDetecting = false;
    DocumentFilterMode m_selectedFilter;
    bool m_isApplyingCrop = false;
    std::uint64_t m_quadRevision = 0;
    std::uint64_t m_previewGeneration = 0;
    int m_scanRotation = 0;
    bool m_isMarkingSpine = false;
    std::optional<QPointF> m_markedSpineTop;
    const ScanMode m_scanMode;
    const QUuid m_pageID;
    const bool m_shouldAutoDetectOnAppear;
    bool m_hasAppeared = false;
    // Advances when the editor goes away, so detection started before is dropped.
    std::uint64_t m_appearance = 0;
    std::optional<ProcessingError> m_error;
};
