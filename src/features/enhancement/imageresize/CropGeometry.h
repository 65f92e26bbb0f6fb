#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

#include "features/enhancement/imageresize/SocialCropPreset.h"

enum class CropCornerHandle { topLeft, topRight, bottomLeft, bottomRight };

// Where the inline preview and the full-screen editor differ.
struct CropGeometryPolicy
{
    // Inline: without a picture the fit places (0.05, 0.05, 0.9, 0.9); editor: the fit changes nothing.
    bool fitWithoutPictureUsesDefaultBox = true;
    // Inline: panning only above zoom 1.05; editor: at every zoom.
    bool panNeedsZoom = true;
    double panOverscroll = 50.0;
    // Inline: the fields fall back to the source size and set the update guard; editor: neither.
    bool fieldsFallBackToSourceSize = true;
    bool fieldsSetUpdateGuard = true;

    static CropGeometryPolicy inlinePreview() { return {}; }
    static CropGeometryPolicy fullScreenEditor() { return {false, false, 60.0, false, false}; }
};

// The crop box, zoom, pan and size fields of a crop canvas, without any widget.
// The box is normalized to the displayed (turned) picture, origin top left.
class CropGeometry
{
public:
    static constexpr double minimumSide = 0.08;
    static constexpr double minimumZoom = 1.0;
    static constexpr double maximumZoom = 4.0;
    static constexpr int maximumPixels = 4096;

    explicit CropGeometry(CropGeometryPolicy policy = CropGeometryPolicy::inlinePreview());

    QPointF cropNormalizedOrigin {0.05, 0.05};
    QSizeF cropNormalizedSize {0.9, 0.9};
    double zoomScale = 1.0;
    std::optional<double> pinchStartScale;
    QPointF panOffset;
    QPointF lastPanOffset;
    bool isInteractingWithCropBox = false;
    bool isUpdatingDimensionsFromCrop = false;
    std::optional<QPointF> dragStartOrigin;
    std::optional<QPointF> resizeStartOrigin;
    std::optional<QSizeF> resizeStartSize;
    bool keepsAspectRatio = true;
    QString width;
    QString height;
    SocialCropPreset socialPreset = SocialCropPreset::threeByFour;
    // Pixel size of the displayed picture; empty when none.
    QSizeF displayedSize;
    // Editor only: the picture used when nothing is displayed.
    QSizeF fallbackPictureSize;
    std::optional<QSizeF> sourceSize;

    const CropGeometryPolicy &policy() const { return m_policy; }

    // Canvas geometry.
    static QSizeF fittedSize(const QSizeF &picture, const QSizeF &canvas);
    QSizeF renderedSize(const QSizeF &picture, const QSizeF &canvas) const;
    QRectF cropBoxRect(const QSizeF &picture, const QSizeF &canvas) const;

    // Box move and corner drags; translations in canvas points.
    void moveBox(const QPointF &translation, const QSizeF &renderedSize);
    void endMove();
    void onHandleDragChanged(CropCornerHandle handle, const QPointF &translation, const QSizeF &renderedSize);
    void endHandleDrag();

    void applyTargetAspectRatio(qint64 targetWidth, qint64 targetHeight);
    // Writes the fields from the box; returns whether they were written. When the policy sets the
    // guard, the caller clears isUpdatingDimensionsFromCrop once the field change handlers have run.
    bool updateDimensionFieldsFromCrop();
    bool isOriginalRatio() const;
    // Pixel size covered by the box on a picture, rounded and clamped to 1 … 4096.
    QSize boxPixelSize(const QSizeF &picture) const;

    void pinchChanged(double magnification);
    // Returns whether the zoom sprang back to 1.
    bool pinchEnded();
    bool isPanActive() const;
    void panChanged(const QPointF &translation);
    void panEnded(const QSizeF &renderedSize, const QSizeF &canvasSize);
    void doubleTap();
    bool canZoomOut() const { return zoomScale > 1.01; }
    bool canZoomIn() const { return zoomScale < 3.99; }
    bool canResetZoom() const { return zoomScale > 1.01 || !panOffset.isNull(); }
    void zoomOut();
    void zoomIn();
    void resetZoom();
    void fillWholePicture();
    // Zoom 1, no pan, then the fit to the size fields (1000 where a field is not a whole number).
    void refit();

    // Presets, size fields, rotation and print resolution.
    int rotationTurns = 0;
    // Size of the unturned preview; the displayed size follows it through the turns.
    QSizeF previewSize;
    void applySocialPreset(SocialCropPreset preset);
    // Fields w x h, ratio locked, box fitted to them; the preset stays.
    void applyFixedSize(qint64 w, qint64 h);
    // Fields and box from the displayed picture's own size; false without a picture.
    bool applyOriginalRatio();
    // Locked on the preset with both fields reading its output size exactly.
    bool isPresetSelected(SocialCropPreset preset) const;
    // Locked on a shape of the size fields' own (1:1, the original's) rather than the preset's:
    // that ratio in lowest terms; none when unlocked, when the fields hold the preset's ratio or
    // when they are no positive whole numbers.
    std::optional<QSize> lockedRatioApartFromPreset() const;
    // A size field changed by the user: nothing while guarded or during a gesture; locked, the
    // other field follows the box; unlocked, the box takes the typed shape.
    void widthFieldChanged();
    void heightFieldChanged();
    void updateHeight();
    void updateWidth();
    void rotateClockwise();
    void resetRotation();
    // Estimated print resolution of a locked ID-photo preset, given the file's upright pixel size.
    std::optional<qint64> effectivePrintDPI(const std::optional<QSizeF> &originalPixelSize) const;
    enum class PrintQuality { sufficient, somewhatLow, tooLow };
    static PrintQuality printQuality(qint64 dpi);

    // A decimal integer with an optional sign, digits only, within 64 bits.
    static std::optional<qint64> parseWholeNumber(const QString &text);
    // A finite real number, or none.
    static std::optional<double> parseRealNumber(const QString &text);

private:
    QSizeF picture() const;
    void fitTypedFields();
    void syncOtherField(bool widthEdited);
    CropGeometryPolicy m_policy;
};
