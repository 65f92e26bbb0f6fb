/*
 * Keeps the crop box, zoom, pan, rotation and typed pixel size of a crop screen consistent with
 * one another. The box is stored as fractions of the displayed picture, so zoom and canvas size
 * affect just how it is drawn and how drags are converted. Dragging a handle moves the box and
 * then rewrites the text fields; typing, presets and rotation go the other way and fit a new
 * centred box to the wanted ratio. Gestures remember their starting values on the first change and
 * need the matching end call to clear them. Flags for a box drag or a field rewrite stop the two
 * directions from triggering each other.
 */
#include "features/enhancement/imageresize/CropGeometry.h"

#include <QRectF>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

CropGeometry::CropGeometry(CropGeometryPolicy policy)
    : m_policy(policy)
{ }

QSizeF CropGeometry::picture() const
{
    // isEmpty is true as soon as one side is zero or negative, so a half-known size also gives way
    // to the fallback.
    if (!displayedSize.isEmpty())
        return displayedSize;
    return fallbackPictureSize;
}

QSizeF CropGeometry::fittedSize(const QSizeF &pic, const QSizeF &canvas)
{
    // A height below 1 is treated as 1, and the ratio is held at 0.001 or more, so neither
    // division can meet zero.
    const double a = std::max(pic.height() >= 1 ? pic.width() / pic.height() : pic.width(), 0.001);
    const double c = std::max(canvas.height() >= 1 ? canvas.width() / canvas.height() : canvas.width(), 0.001);
    // The relatively wider picture fills the canvas width, otherwise the height is filled. On a
    // 400 by 400 canvas a 4000 by 3000 picture becomes 400 by 300, and a 3000 by 4000 one 300 by
    // 400.
    if (a > c)
        return {canvas.width(), canvas.width() / a};
    return {canvas.height() * a, canvas.height()};
}

QSizeF CropGeometry::renderedSize(const QSizeF &pic, const QSizeF &canvas) const
{
    const QSizeF fitted = fittedSize(pic, canvas);
    return {std::max(fitted.width() * zoomScale, 10.0), std::max(fitted.height() * zoomScale, 10.0)};
}

QRectF CropGeometry::cropBoxRect(const QSizeF &pic, const QSizeF &canvas) const
{
    const QSizeF rendered = renderedSize(pic, canvas);
    // The pan shifts the picture's centre away from the canvas centre, in canvas units. A picture
    // rendered at 400 by 300 on a 400 by 400 canvas without pan starts at (0, 50), so a box at
    // 0.05 with size 0.9 is drawn at (20, 65) with 360 by 270. The minimum of 20 enlarges the
    // drawn rectangle and leaves the stored fractions alone.
    const QPointF centre(canvas.width() / 2 + panOffset.x(), canvas.height() / 2 + panOffset.y());
    const QPointF origin = centre - QPointF(rendered.width() / 2, rendered.height() / 2);
    return {cropNormalizedOrigin.x() * rendered.width() + origin.x(),
        cropNormalizedOrigin.y() * rendered.height() + origin.y(),
        std::max(cropNormalizedSize.width() * rendered.width(), 20.0),
        std::max(cropNormalizedSize.height() * rendered.height(), 20.0)};
}

void CropGeometry::moveBox(const QPointF &translation, const QSizeF &rendered)
{
    isInteractingWithCropBox = true;
    // The translation counts from the start of the drag, so it is added to the origin saved here
    // and not to the current one, which would add it up again with each event.
    if (!dragStartOrigin)
        dragStartOrigin = cropNormalizedOrigin;
    if (rendered.width() <= 0 || rendered.height() <= 0)
        return;
    const QPointF s = *dragStartOrigin;
    const double x = s.x() + translation.x() / rendered.width();
    const double y = s.y() + translation.y() / rendered.height();
    // Keeps the whole box inside the picture without resizing it. With width 0.9, a 100 unit drag
    // on a 400 wide picture gives 0.05 + 0.25 = 0.3, which is cut to 0.1.
    cropNormalizedOrigin = {std::min(1 - cropNormalizedSize.width(), std::max(x, 0.0)),
        std::min(1 - cropNormalizedSize.height(), std::max(y, 0.0))};
}

void CropGeometry::endMove()
{
    // Without this reset the next drag would start from the old origin, and the raised flag would
    // keep blocking pinch, pan and typed sizes.
    dragStartOrigin.reset();
    isInteractingWithCropBox = false;
}

void CropGeometry::onHandleDragChanged(CropCornerHandle handle, const QPointF &translation, const QSizeF &rendered)
{
    // Written as negated comparisons so that NaN is refused as well, before it is used as a
    // divisor.
    if (!(rendered.width() > 0) || !(rendered.height() > 0))
        return;
    // Later changes of the same drag are computed from this saved box, so rounding and limits do
    // not build up.
    if (!resizeStartOrigin) {
        resizeStartOrigin = cropNormalizedOrigin;
        resizeStartSize = cropNormalizedSize;
    }
    const double ox = resizeStartOrigin.value_or(cropNormalizedOrigin).x();
    const double oy = resizeStartOrigin.value_or(cropNormalizedOrigin).y();
    const double w = resizeStartSize.value_or(cropNormalizedSize).width();
    const double h = resizeStartSize.value_or(cropNormalizedSize).height();
    const double right = ox + w;
    const double bottom = oy + h;
    const double dx = translation.x() / rendered.width();
    const double dy = translation.y() / rendered.height();
    const double m = minimumSide;
    const bool left = handle == CropCornerHandle::topLeft || handle == CropCornerHandle::bottomLeft;
    const bool top = handle == CropCornerHandle::topLeft || handle == CropCornerHandle::topRight;

    QPointF origin;
    QSizeF size;
    // Without a locked ratio the two axes are independent: the edge opposite the handle stays put,
    // and the moving edge stops at the picture's border or where the side reaches the minimum. For
    // x 0.05 and width 0.9, dragging the left edge by -0.2 gives x 0 and width 0.95.
    if (!keepsAspectRatio) {
        double x = ox;
        double nw = 0;
        if (left) {
            x = std::min(right - m, std::max(ox + dx, 0.0));
            nw = right - x;
        } else {
            nw = std::min(std::max(w + dx, m), 1 - ox);
        }
        double y = oy;
        double nh = 0;
        if (top) {
            y = std::min(bottom - m, std::max(oy + dy, 0.0));
            nh = bottom - y;
        } else {
            nh = std::min(std::max(h + dy, m), 1 - oy);
        }
        origin = {x, y};
        size = {nw, nh};
    } else {
        // This is the ratio of the stored fractions, not of pixels; it equals the pixel ratio just
        // for a square picture.
        const double k = std::max(w / h, 0.01);
        const double sx = left ? (w - dx) / w : (w + dx) / w;
        const double sy = top ? (h - dy) / h : (h + dy) / h;
        // The axis with the larger scale decides. For a 0.4 by 0.2 box and dx 0.1, dy 0, the
        // scales are 1.25 and 1, which gives 0.5 by 0.25.
        const double s = std::max(sx, sy);
        // Room is measured from the fixed corner to the picture's border on the side being
        // dragged.
        const double roomX = left ? right : 1 - ox;
        const double roomY = top ? bottom : 1 - oy;
        double nw = std::min(s * w, roomX);
        double nh = nw / k;
        // When the height hits the border, the width is recomputed from it to keep the ratio. With
        // 0.22 of room, the 0.5 by 0.25 box above becomes 0.44 by 0.22.
        if (nh > roomY) {
            nh = roomY;
            nw = k * nh;
        }
        // Raising one side to the minimum would bend the ratio, so a box that gets too small
        // returns to its state at the start of the drag.
        if (nw >= m && nh >= m) {
            origin = {left ? right - nw : ox, top ? bottom - nh : oy};
            size = {nw, nh};
        } else {
            origin = {ox, oy};
            size = {w, h};
        }
    }
    cropNormalizedOrigin = origin;
    cropNormalizedSize = size;
    updateDimensionFieldsFromCrop();
}

void CropGeometry::endHandleDrag()
{
    resizeStartOrigin.reset();
    resizeStartSize.reset();
    isInteractingWithCropBox = false;
}

// Centres the largest box of the target's ratio that fits within 0.9 of the picture on both axes.
// It does not write the text fields, so callers that fill them first keep their exact numbers.
void CropGeometry::applyTargetAspectRatio(qint64 targetWidth, qint64 targetHeight)
{
    const QSizeF pic = picture();
    if (!(pic.width() > 0) || !(pic.height() > 0)) {
        if (!m_policy.fitWithoutPictureUsesDefaultBox)
            return;
        cropNormalizedOrigin = {0.05, 0.05};
        cropNormalizedSize = {0.9, 0.9};
        return;
    }
    const double q = pic.width() / pic.height();
    // Zero and negative targets count as 1, which keeps the ratio positive and the division valid.
    const double t = double(std::max<qint64>(targetWidth, 1)) / double(std::max<qint64>(targetHeight, 1));
    // Fractions of the picture have the pixel ratio t when width over height equals t / q. For a
    // 1600 by 800 picture and a square target, q is 2 and t is 1, giving 0.45 by 0.9 at (0.275,
    // 0.05), which is 720 by 720 pixels.
    const QSizeF size = q > t ? QSizeF(0.9 * t / q, 0.9) : QSizeF(0.9, 0.9 * q / t);
    cropNormalizedOrigin = {std::max((1 - size.width()) / 2, 0.0), std::max((1 - size.height()) / 2, 0.0)};
    cropNormalizedSize = size;
}

QSize CropGeometry::boxPixelSize(const QSizeF &pic) const
{
    // Clamped while still a double, because converting an out of range double to int is undefined.
    // A tiny box still yields one pixel.
    const auto side = [](double value) { return int(std::clamp(std::round(value), 1.0, double(maximumPixels))); };
    return {side(pic.width() * cropNormalizedSize.width()), side(pic.height() * cropNormalizedSize.height())};
}

bool CropGeometry::updateDimensionFieldsFromCrop()
{
    // A locked photo preset keeps its own pixel size in the fields, whatever size the box is
    // dragged to. The return value tells whether the fields were written.
    if (keepsAspectRatio && SocialCropPresets::isPhotoPreset(socialPreset))
        return false;
    QSizeF reference = picture();
    if (reference.isEmpty() && m_policy.fieldsFallBackToSourceSize && sourceSize)
        reference = *sourceSize;
    if (!(reference.width() > 0) || !(reference.height() > 0))
        return false;
    const QSize pixels = boxPixelSize(reference);
    // Raised before the fields change, so widthFieldChanged and heightFieldChanged ignore these
    // writes. It is not lowered here; typed edits count again once it has been cleared.
    if (m_policy.fieldsSetUpdateGuard)
        isUpdatingDimensionsFromCrop = true;
    width = QString::number(pixels.width());
    height = QString::number(pixels.height());
    return true;
}

bool CropGeometry::isOriginalRatio() const
{
    const QSizeF pic = picture();
    if (pic.isNull())
        return false;
    const std::optional<double> tw = parseRealNumber(width);
    const std::optional<double> th = parseRealNumber(height);
    if (!tw || !th || *th <= 0 || !(pic.height() > 0))
        return false;
    // The tolerance absorbs whole pixel rounding. Against a 4000 by 3000 picture, 1333 by 1000
    // matches, while 1360 by 1000 is off by about 0.027 and does not.
    return std::abs(*tw / *th - pic.width() / pic.height()) < 0.02;
}

void CropGeometry::pinchChanged(double magnification)
{
    if (isInteractingWithCropBox || !std::isfinite(magnification))
        return;
    // Magnification is relative to the start of the pinch, so it multiplies the saved zoom: from
    // 2, a factor of 1.5 asks for 3 before the limits apply.
    if (!pinchStartScale)
        pinchStartScale = zoomScale;
    zoomScale = std::clamp(magnification * *pinchStartScale, minimumZoom, maximumZoom);
}

bool CropGeometry::pinchEnded()
{
    // Cleared before the early return, so the next pinch starts afresh even if this one ends
    // during a box drag. True is returned when a zoom below 1.05 snapped back to 1 with the pan
    // removed.
    pinchStartScale.reset();
    if (isInteractingWithCropBox || zoomScale >= 1.05)
        return false;
    zoomScale = 1;
    panOffset = lastPanOffset = {};
    return true;
}

bool CropGeometry::isPanActive() const
{
    return !m_policy.panNeedsZoom || zoomScale > 1.05;
}

void CropGeometry::panChanged(const QPointF &translation)
{
    if (isInteractingWithCropBox || !isPanActive())
        return;
    // Added to the offset committed by the last panEnded. No limit applies during the drag; the
    // picture is pulled back when it ends.
    panOffset = lastPanOffset + translation;
}

void CropGeometry::panEnded(const QSizeF &rendered, const QSizeF &canvas)
{
    if (isInteractingWithCropBox || !isPanActive())
        return;
    // Half the overhang on each axis plus the allowed overscroll. A picture rendered 800 wide on a
    // 400 wide canvas may move 200 plus the overscroll either way; a negative limit becomes 0,
    // which recentres that axis.
    const double maxX = std::max(0.0, (rendered.width() - canvas.width()) / 2 + m_policy.panOverscroll);
    const double maxY = std::max(0.0, (rendered.height() - canvas.height()) / 2 + m_policy.panOverscroll);
    panOffset = {std::clamp(panOffset.x(), -maxX, maxX), std::clamp(panOffset.y(), -maxY, maxY)};
    lastPanOffset = panOffset;
}

void CropGeometry::doubleTap()
{
    if (zoomScale > 1.2) {
        zoomScale = 1;
        panOffset = lastPanOffset = {};
    } else {
        zoomScale = 2;
    }
}

void CropGeometry::zoomOut()
{
    zoomScale = std::max(zoomScale - 0.25, minimumZoom);
    // Near normal size a leftover offset would show the picture off centre, so the pan goes too.
    // One step from 1.25 reaches this point.
    if (zoomScale <= 1.05)
        panOffset = lastPanOffset = {};
}

void CropGeometry::zoomIn()
{
    zoomScale = std::min(zoomScale + 0.25, maximumZoom);
}

void CropGeometry::resetZoom()
{
    zoomScale = 1;
    panOffset = lastPanOffset = {};
}

void CropGeometry::fillWholePicture()
{
    cropNormalizedOrigin = {0, 0};
    cropNormalizedSize = {1, 1};
    // The lock is released before the fields are updated, because a locked photo preset would make
    // that update return early.
    keepsAspectRatio = false;
    updateDimensionFieldsFromCrop();
}

void CropGeometry::refit()
{
    resetZoom();
    // The fields decide the new ratio, and text that is not a whole number counts as 1000. With
    // both unreadable the box becomes square.
    applyTargetAspectRatio(parseWholeNumber(width).value_or(1000), parseWholeNumber(height).value_or(1000));
}

std::optional<qint64> CropGeometry::parseWholeNumber(const QString &text)
{
    // Stricter than Qt's own conversion, which would accept surrounding spaces. A number too long
    // for 64 bits passes the pattern but fails the conversion and yields no value.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QString digits = text;
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> CropGeometry::parseRealNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void CropGeometry::applySocialPreset(SocialCropPreset preset)
{
    socialPreset = preset;
    const QSize size = SocialCropPresets::outputSize(preset);
    width = QString::number(size.width());
    height = QString::number(size.height());
    keepsAspectRatio = true;
    applyTargetAspectRatio(size.width(), size.height());
}

bool CropGeometry::isPresetSelected(SocialCropPreset preset) const
{
    const QSize size = SocialCropPresets::outputSize(preset);
    // The fields are compared as text, so a size typed by hand selects the preset just when it is
    // spelled the same way.
    return keepsAspectRatio && socialPreset == preset && width == QString::number(size.width())
        && height == QString::number(size.height());
}

std::optional<QSize> CropGeometry::lockedRatioApartFromPreset() const
{
    const std::optional<qint64> w = parseWholeNumber(width);
    const std::optional<qint64> h = parseWholeNumber(height);
    // The upper bound keeps the products below within 64 bits and the casts to int valid.
    if (!keepsAspectRatio || !w || !h || *w <= 0 || *h <= 0 || *w > INT_MAX || *h > INT_MAX)
        return std::nullopt;
    const QSize preset = SocialCropPresets::outputSize(socialPreset);
    // Cross multiplication compares the ratios exactly, without division or rounding.
    if (*w * preset.height() == *h * preset.width())
        return std::nullopt;
    // Reduces the ratio to its smallest terms: 1920 by 1080 has the common divisor 120 and gives
    // 16 by 9.
    const qint64 divisor = std::gcd(*w, *h);
    return QSize(int(*w / divisor), int(*h / divisor));
}

void CropGeometry::widthFieldChanged()
{
    // Skips changes that came from the box itself; handling them would refit the box the user is
    // dragging.
    if (isUpdatingDimensionsFromCrop || isInteractingWithCropBox)
        return;
    if (keepsAspectRatio)
        updateHeight();
    else
        fitTypedFields();
}

void CropGeometry::heightFieldChanged()
{
    if (isUpdatingDimensionsFromCrop || isInteractingWithCropBox)
        return;
    if (keepsAspectRatio)
        updateWidth();
    else
        fitTypedFields();
}

void CropGeometry::fitTypedFields()
{
    const std::optional<qint64> w = parseWholeNumber(width);
    const std::optional<qint64> h = parseWholeNumber(height);
    // A half-typed or empty field leaves the box as it is.
    if (!w || !h || *w <= 0 || *h <= 0)
        return;
    applyTargetAspectRatio(*w, *h);
}

void CropGeometry::updateHeight()
{
    syncOtherField(true);
}

void CropGeometry::updateWidth()
{
    syncOtherField(false);
}

void CropGeometry::syncOtherField(bool widthEdited)
{
    const std::optional<double> typed = parseRealNumber(widthEdited ? width : height);
    if (!typed || !(*typed > 0))
        return;
    // Uses the displayed or source size and not picture(), so the fallback size does not stand in
    // for a real picture here.
    QSizeF reference = displayedSize;
    if (reference.isEmpty() && sourceSize)
        reference = *sourceSize;
    if (!(reference.width() > 0) || !(reference.height() > 0))
        return;
    // The ratio comes from the current box in pixels. A 0.9 by 0.9 box on 4000 by 3000 is 3600 by
    // 2700, so typing width 800 sets height 600, and typing height 600 sets width 800.
    const double cropW = cropNormalizedSize.width() * reference.width();
    const double cropH = cropNormalizedSize.height() * reference.height();
    const double ratio = std::max(cropW / std::max(cropH, 1.0), 0.01);
    // Sizes are clamped before any conversion to an integer; the export refuses nothing wider.
    const auto clampSide = [](double v) { return qint64(std::clamp(std::round(v), 1.0, double(maximumPixels))); };
    // The typed side is cut to a whole number for the fit, while the other side is computed from
    // the full value: 800.7 gives 800 and, at that ratio, 601. The edited field's own text is not
    // rewritten.
    const qint64 typedSide = clampSide(std::trunc(*typed));
    if (m_policy.fieldsSetUpdateGuard)
        isUpdatingDimensionsFromCrop = true;
    if (widthEdited) {
        const qint64 other = clampSide(*typed / ratio);
        height = QString::number(other);
        applyTargetAspectRatio(typedSide, other);
    } else {
        const qint64 other = clampSide(ratio * *typed);
        width = QString::number(other);
        applyTargetAspectRatio(other, typedSide);
    }
}

void CropGeometry::rotateClockwise()
{
    // Derived from previewSize and the number of turns, not from the last displayedSize, so the
    // sides are swapped for odd turns and four turns restore the start. The typed size is not
    // swapped; refit fits the same target to the turned picture.
    rotationTurns = (rotationTurns + 1) % 4;
    if (!previewSize.isEmpty())
        displayedSize = rotationTurns % 2 ? previewSize.transposed() : previewSize;
    refit();
}

void CropGeometry::resetRotation()
{
    rotationTurns = 0;
    if (!previewSize.isEmpty())
        displayedSize = previewSize;
    refit();
}

std::optional<qint64> CropGeometry::effectivePrintDPI(const std::optional<QSizeF> &originalPixelSize) const
{
    const std::optional<QSizeF> print = SocialCropPresets::printSizeMillimetres(socialPreset);
    if (!keepsAspectRatio || !print)
        return std::nullopt;
    if (!originalPixelSize || !(originalPixelSize->width() > 0) || !(originalPixelSize->height() > 0))
        return std::nullopt;
    const double inW = print->width() / 25.4;
    const double inH = print->height() / 25.4;
    // The crop fractions refer to the turned picture, so the file's sides must be swapped the same
    // way before they are multiplied.
    const QSizeF file = rotationTurns % 2 ? originalPixelSize->transposed() : *originalPixelSize;
    const double cropW = cropNormalizedSize.width() * file.width();
    const double cropH = cropNormalizedSize.height() * file.height();
    const QSize output = SocialCropPresets::outputSize(socialPreset);
    // Targets beyond the export's limit cannot print finer than the limit allows.
    const double tw
        = double(std::clamp<qint64>(parseWholeNumber(width).value_or(output.width()), -maximumPixels, maximumPixels));
    const double th
        = double(std::clamp<qint64>(parseWholeNumber(height).value_or(output.height()), -maximumPixels, maximumPixels));
    // The weakest of the four values decides: enlarging a small crop adds no detail, and a small
    // output discards it. For a print of 101.6 by 152.4 mm, or 4 by 6 inches, a 1200 by 1800
    // target from a 1000 by 1500 crop gives the lower of 300 and 250, so 250.
    const double dpi = std::min({tw / inW, th / inH, cropW / inW, cropH / inH});
    return qint64(std::round(dpi));
}

CropGeometry::PrintQuality CropGeometry::printQuality(qint64 dpi)
{
    // Both limits are inclusive: 300 is sufficient, 299 and 200 are somewhat low, 199 is too low.
    if (dpi >= 300)
        return PrintQuality::sufficient;
    if (dpi >= 200)
        return PrintQuality::somewhatLow;
    return PrintQuality::tooLow;
}

void CropGeometry::applyFixedSize(qint64 w, qint64 h)
{
    width = QString::number(w);
    height = QString::number(h);
    keepsAspectRatio = true;
    applyTargetAspectRatio(w, h);
}

bool CropGeometry::applyOriginalRatio()
{
    const QSizeF pic = picture();
    if (pic.isEmpty())
        return false;
    // Fractions of a pixel are cut off. The displayed size is used, so a quarter turn is already
    // reflected in the fields.
    applyFixedSize(qint64(pic.width()), qint64(pic.height()));
    return true;
}
