/*
 * Turns a photo, its analysis and the edit document into a finished recipe, and a recipe into
 * pixels. render() scales what the analysis holds from its reference size to the photo's pixels,
 * then applies atmosphere, each face's retouch, one reshape for all faces and background blur, and
 * finally puts the protected areas back. rasterize() draws the result in tiles on several threads.
 * Recipe coordinates count rows from the bottom while bitmaps count from the top, so code that
 * crosses between them flips the row. The only shared state is an atomic switch that disables
 * reshaping.
 */
#include "features/enhancement/portraitstudio/PortraitStudioEngine.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/portraitretouch/PortraitRetouchService.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/threading/ForkJoinLanes.h"
#include "platform/threading/WorkerThreads.h"

namespace PortraitStudioEngine {

namespace {

// Atomic, so that one thread may set it while another renders.
std::atomic_bool warpKernelDisabled {false};

// Atmosphere and blur at or below this strength are skipped altogether.
constexpr double effectFloor = 0.0001;

QRectF referenceRect(QSizeF reference)
{
    return QRectF(QPointF(0, 0), reference);
}

// The mask that holds nothing back: 1 over the whole reference frame.
ImageRecipe white(QSizeF reference)
{
    return ImageRecipe::constantMask(1).cropped(referenceRect(reference));
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The grid side for `length` reference pixels at scale `s`.
int gridSide(double length, double s, int least)
{
    // For 1500 x 1000 at s = 1024 / 1500 the sides are 1024 and 683. `least` keeps a very narrow
    // frame from rounding to no cells.
    return std::max(int(std::lround(length * s)), least);
}

PortraitRetouchSettings retouchSettings(const PortraitFaceEdit &edit)
{
    using C = PortraitControl;
    const auto v = [&edit](C control) { return edit.value(control, PortraitSide::both); };
    PortraitRetouchSettings settings;
    settings.smooth = v(C::smooth);
    settings.whiten = v(C::whiten);
    settings.rosy = v(C::rosy);
    settings.darkCircle = v(C::darkCircle);
    settings.shine = v(C::shine);
    settings.eyeBrighten = v(C::eyeBrighten);
    settings.contour = v(C::contour);
    settings.teethWhiten = v(C::teethWhiten);
    settings.lipTint = v(C::lipTint);
    // A stored shade that is not recognised falls back to this one instead of failing.
    settings.lipShade = PortraitLipShades::fromRawValue(edit.lipShade).value_or(PortraitLipShade::beanPaste);
    return settings;
}

// The face's retouch masks on the working frame, each limited to `own` (and skin to `subject`).
PortraitMasks mappedMasks(const PortraitStudioFace &face, const ImageRecipe &own,
    const std::optional<ImageRecipe> &subject, double sx, double sy, const QRectF &e)
{
    const PortraitMasks &source = face.masks;
    const auto mapped
        = [&](const ImageRecipe &mask) { return PortraitRetouchService::multiplyMask(mask.scaled(sx, sy), own, e); };
    // Without a separated subject, skin is limited by `own` alone.
    const auto skin = [&](const ImageRecipe &mask) {
        const ImageRecipe limited = mapped(mask);
        return subject ? PortraitRetouchService::multiplyMask(limited, *subject, e) : limited;
    };
    PortraitMasks masks;
    masks.extent = e;
    masks.skin = skin(source.skin);
    masks.facialSkin = skin(source.facialSkin);
    masks.midfaceFoldZone = mapped(source.midfaceFoldZone);
    masks.underEye = mapped(source.underEye);
    masks.eyesDetail = mapped(source.eyesDetail);
    masks.lips = mapped(source.lips);
    masks.teeth = mapped(source.teeth);
    masks.cheeksBlush = mapped(source.cheeksBlush);
    masks.highlightZone = mapped(source.highlightZone);
    masks.shadowZone = mapped(source.shadowZone);
    masks.personForeground = subject;
    masks.meanSkinColor = source.meanSkinColor;
    masks.skinCoverage = source.skinCoverage;
    // A length, so it follows the scale; the mean colour and the coverage do not depend on size
    // and pass unchanged.
    masks.faceWidth = source.faceWidth * sx;
    // Each face is retouched in a pass of its own, whatever the number in the photo.
    masks.faceCount = 1;
    return masks;
}

ProcessingError studioError(const char *key)
{
    return ProcessingError::invalidOperation(PortraitStudioText::text(QString::fromLatin1(key)));
}

// The warp box of `warp` in reference pixels.
QRectF warpBox(const PortraitStudioWarp &warp)
{
    // Adds the projections of both radii, which bounds the turned rectangle and so the ellipse
    // within it. Radii 40 and 20 on unit axes turned by 45 degrees give halfX = 28.3 + 14.1 =
    // 42.4.
    const double halfX = std::abs(warp.radiusX * warp.axisX.x()) + std::abs(warp.radiusY * warp.axisY.x());
    const double halfY = std::abs(warp.radiusX * warp.axisX.y()) + std::abs(warp.radiusY * warp.axisY.y());
    return QRectF(warp.center.x() - halfX, warp.center.y() - halfY, 2 * halfX, 2 * halfY);
}

// The smallest area factor of the field's mapping over the interior cells; 1 at most.
double smallestDeterminant(const DisplacementField &field, double hx, double hy)
{
    double smallest = 1;
    for (int y = 1; y + 1 < field.height; ++y)
        for (int x = 1; x + 1 < field.width; ++x) {
            // Central differences span two cells, hence the division by 2 * hx or 2 * hy. Shifts
            // and cell sizes are both in reference pixels, so the slopes have no unit. Border
            // cells lack a neighbour and are left out.
            const float *left = field.cell(x - 1, y);
            const float *right = field.cell(x + 1, y);
            const float *below = field.cell(x, y - 1);
            const float *above = field.cell(x, y + 1);
            const double dxdx = (right[0] - left[0]) / (2 * hx);
            const double dydy = (above[1] - below[1]) / (2 * hy);
            const double dxdy = (above[0] - below[0]) / (2 * hy);
            const double dydx = (right[1] - left[1]) / (2 * hx);
            // This is the determinant for a mapping of p to p minus its shift. Near 0 a patch
            // collapses, and below 0 it turns over, which would fold the picture. Slopes dxdx =
            // 0.5 and dydy = 0.2 without cross terms give 0.5 * 0.8 = 0.4.
            smallest = std::min(smallest, (1 - dxdx) * (1 - dydy) - dxdy * dydx);
        }
    return smallest;
}

// A Gaussian blur of `sigma` with repeated edges. A wide one is drawn on a copy halved k times
// (each halving the exact mean of 2 x 2 pixels), with sigma / k, and enlarged back.
ImageRecipe wideBlur(const ImageRecipe &image, double sigma)
{
    ImageRecipe reduced = image.clampedToExtent();
    int k = 1;
    // Halves until the remaining sigma is below 4. Sigma 20 passes with 10, 5 and 2.5 and stops at
    // 1.25, so k is 8 and the small copy is blurred by 2.5. Sigma 3 is not reduced at all. Since
    // the edges were extended first, callers crop the result.
    while (sigma / (2 * k) >= 2) {
        reduced = reduced.scaled(0.5, 0.5);
        k *= 2;
    }
    return reduced.gaussianBlurred(sigma / k).scaled(k, k);
}

} // namespace

bool warpKernelPresent()
{
    return !warpKernelDisabled.load();
}

// While disabled, render() throws for a document that would reshape a face; retouch, atmosphere
// and blur still work.
void setWarpKernelDisabled(bool disabled)
{
    warpKernelDisabled.store(disabled);
}

// Samples the first channel into a grid whose row 0 is the bottom one, the order that
// displacementField() indexes. The image must already be scaled so that one pixel is one cell.
std::vector<float> cells(const ImageRecipe &image, int width, int height)
{
    std::vector<float> out(std::size_t(width) * std::size_t(height), 0.0f);
    if (width <= 0 || height <= 0)
        return out;
    const ImageRecipe::Plane plane = image.render(QRect(0, 0, width, height));
    const auto channels = std::size_t(plane.channels);
    for (int r = 0; r < height; ++r) {
        // Plane rows come top first.
        const float *from = plane.values.data() + std::size_t(height - 1 - r) * std::size_t(width) * channels;
        float *to = out.data() + std::size_t(r) * std::size_t(width);
        for (int c = 0; c < width; ++c) {
            const float *pixel = from + std::size_t(c) * channels;
            const float alpha = channels == 4 ? pixel[3] : 1.0f;
            // Dividing by alpha undoes premultiplication: 0.3 at alpha 0.6 reads as 0.5. A fully
            // transparent pixel counts as 0, which also avoids a division by zero.
            to[c] = alpha > 0 ? std::clamp(pixel[0] / alpha, 0.0f, 1.0f) : 0.0f;
        }
    }
    return out;
}

ImageRecipe DisplacementField::image(QSizeF reference) const
{
    // An empty field becomes an opaque picture of zero shift, so nothing moves.
    if (width <= 0 || height <= 0)
        return ImageRecipe::constantColor(RecipeColor {0, 0, 0, 1}).cropped(referenceRect(reference));
    ImageRecipe::Plane plane;
    plane.rect = QRect(0, 0, width, height);
    plane.channels = 4;
    plane.values.resize(cells.size());
    const std::size_t row = std::size_t(width) * 4;
    // Turns the bottom-first cells into the top-first rows of a plane. `cells` must hold four
    // values for each of width x height cells.
    for (int r = 0; r < height; ++r)
        std::copy_n(cells.begin() + long(std::size_t(r) * row), row,
            plane.values.begin() + long(std::size_t(height - 1 - r) * row));
    // Only the grid is stretched; the stored shifts keep their values in reference pixels, so
    // whoever applies them must supply the scale.
    return ImageRecipe::fromPlane(std::move(plane)).scaled(reference.width() / width, reference.height() / height);
}

// White lets edits through and black holds them back. Strokes are painted in order, so a later
// restoring stroke reopens what an earlier one covered.
ImageRecipe protectionAllowance(const QList<PortraitProtectionStroke> &strokes, QSizeF reference)
{
    const double w = reference.width(), h = reference.height();
    // Written as a negated comparison so that NaN sizes are caught along with zero and negative
    // ones.
    if (strokes.isEmpty() || !(w > 0) || !(h > 0))
        return white(reference);
    // The longer side is at most 1024, and a smaller reference is not enlarged.
    const double s = std::min(1024 / std::max(w, h), 1.0);
    const int bw = gridSide(w, s, 1), bh = gridSide(h, s, 1);
    QImage bitmap(bw, bh, QImage::Format_Grayscale8);
    if (bitmap.isNull())
        return white(reference);
    bitmap.fill(255);
    {
        // The painter's scope ends before the bitmap is read, so that drawing is complete by then.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const PortraitProtectionStroke &stroke : strokes) {
            const double radius = std::clamp(std::isfinite(stroke.radius) ? stroke.radius : 0.02, 0.001, 0.25);
            // Top-left normalised points land on the bitmap's rows from the top.
            QPolygonF points;
            for (const QPointF &p : stroke.points)
                if (std::isfinite(p.x()) && std::isfinite(p.y()))
                    points << QPointF(std::clamp(p.x(), 0.0, 1.0) * bw, std::clamp(p.y(), 0.0, 1.0) * bh);
            if (points.isEmpty())
                continue;
            const QColor grey = stroke.restores ? Qt::white : Qt::black;
            const double r = radius * std::min(bw, bh);
            painter.setPen(QPen(grey, 2 * r, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            if (points.size() > 1)
                painter.drawPolyline(points);
            painter.setPen(Qt::NoPen);
            painter.setBrush(grey);
            // A stroke of one point has no line to draw, so this disc is all that shows for it.
            painter.drawEllipse(points.front(), r, r);
        }
    }
    // The edges are extended before the blur; otherwise the emptiness outside would bleed in and
    // weaken the mask along the frame. The first crop bounds the picture again before it is
    // enlarged.
    return ImageRecipe::mask(bitmap)
        .clampedToExtent()
        .gaussianBlurred(1.2)
        .cropped(QRectF(0, 0, bw, bh))
        .scaled(w / bw, h / bh)
        .cropped(referenceRect(reference));
}

// Decides which pixels a face may change when others are near: white by default, black where a
// rival has the better claim. A lone face owns the whole frame.
ImageRecipe ownershipMask(const PortraitStudioFace &face, const PortraitStudioAnalysis &analysis)
{
    const QSizeF reference = analysis.referenceSize;
    if (analysis.faces.size() < 2 || !(reference.width() > 0) || !(reference.height() > 0))
        return white(reference);
    const double s = std::min(512 / std::max(reference.width(), reference.height()), 1.0);
    const int gw = gridSide(reference.width(), s, 1), gh = gridSide(reference.height(), s, 1);
    QImage grid(gw, gh, QImage::Format_Grayscale8);
    grid.fill(255);
    std::vector<const PortraitStudioGeometry *> rivals;
    for (const PortraitStudioFace &other : analysis.faces)
        if (other.id != face.id)
            rivals.push_back(&other.geometry);
    const PortraitStudioGeometry &g = face.geometry;
    const double w = std::max(g.width, 1.0), h = std::max(g.height, 1.0);
    for (int r = 0; r < gh; ++r) {
        uchar *line = grid.scanLine(gh - 1 - r);
        for (int c = 0; c < gw; ++c) {
            // The centre of the cell, taken back to reference pixels, with r counted from the
            // bottom.
            const QPointF p((c + 0.5) / s, (r + 0.5) / s);
            // Distance in units of the face's own size along its tilted axes, so large and small
            // faces compare fairly; 1 is one face width or height from the centre.
            const double own = std::hypot(dot(p - g.center, g.axisX) / w, dot(p - g.center, g.axisY) / h);
            for (const PortraitStudioGeometry *o : rivals) {
                const double u = dot(p - o->center, o->axisX), v = dot(p - o->center, o->axisY);
                const bool inCore
                    = std::hypot(u / std::max(0.6 * o->width, 1.0), v / std::max(0.65 * o->height, 1.0)) <= 1;
                const double theirs = std::hypot(u / std::max(o->width, 1.0), v / std::max(o->height, 1.0));
                // A rival's core is taken whatever the distance to this face. Beyond the core the
                // rival must be both nearer and within 0.85: theirs 0.7 against own 0.9 goes to
                // the rival, while 0.88 against 0.95 stays here.
                if (inCore || (theirs < own && theirs < 0.85)) {
                    line[c] = 0;
                    break;
                }
            }
        }
    }
    return ImageRecipe::mask(grid).scaled(reference.width() / gw, reference.height() / gh);
}

// Adds up all faces' warps on one grid, weighs them by the masks, limits their length and then
// softens the whole field if it would fold. Shifts are in reference pixels; `allowed` must be in
// the reference frame too.
DisplacementField displacementField(const std::vector<Contribution> &contributions,
    const PortraitStudioAnalysis &analysis, const PortraitEditDocument &document, const ImageRecipe &allowed)
{
    const double W = std::max(analysis.referenceSize.width(), 1.0), H = std::max(analysis.referenceSize.height(), 1.0);
    const double s = std::min(1024 / std::max(W, H), 1.0);
    DisplacementField field;
    field.width = gridSide(W, s, 2);
    field.height = gridSide(H, s, 2);
    const int gw = field.width, gh = field.height;
    // gx and gy turn reference pixels into cells; hx and hy are the size of one cell in reference
    // pixels.
    const double gx = gw / W, gy = gh / H;
    const double hx = W / gw, hy = H / gh;
    const std::size_t count = std::size_t(gw) * std::size_t(gh);

    const std::vector<float> allowedCells = cells(allowed.scaled(gx, gy), gw, gh);
    std::vector<float> subjectCells;
    if (analysis.foreground && document.protectBackground)
        subjectCells = cells(analysis.foreground->scaled(gx, gy), gw, gh);

    field.cells.assign(count * 4, 0.0f);
    // Starts without a limit, so only cells that a warp touches get one.
    std::vector<float> caps(count, std::numeric_limits<float>::max());
    for (const Contribution &contribution : contributions) {
        const std::vector<float> ownCells = cells(ownershipMask(contribution.face, analysis).scaled(gx, gy), gw, gh);
        // A face may shift a pixel by at most 6.5 percent of its width, 26 pixels for a width of
        // 400. render() sizes its padding with the same factor, so the two must change together.
        const auto maxShift = float(contribution.face.geometry.width * 0.065);
        for (const PortraitStudioWarp &warp : contribution.warps) {
            const QRectF box = warpBox(warp);
            const QRectF mapped(box.x() * gx, box.y() * gy, box.width() * gx, box.height() * gy);
            // Rounds outwards to whole cells and cuts at the frame; a warp wholly outside it has
            // nothing to do.
            const QRect cellsOfBox = mapped.toAlignedRect().intersected(QRect(0, 0, gw, gh));
            if (cellsOfBox.isEmpty())
                continue;
            for (int y = cellsOfBox.top(); y <= cellsOfBox.bottom(); ++y)
                for (int x = cellsOfBox.left(); x <= cellsOfBox.right(); ++x) {
                    const std::size_t at = std::size_t(y) * std::size_t(gw) + std::size_t(x);
                    // The masks multiply, so a zero in any of them stops the movement of that
                    // cell.
                    float weight = ownCells[at] * allowedCells[at];
                    if (!subjectCells.empty())
                        weight *= subjectCells[at];
                    const QPointF d = warp.displacement(QPointF((x + 0.5) * hx, (y + 0.5) * hy));
                    field.cells[4 * at] += float(d.x()) * weight;
                    field.cells[4 * at + 1] += float(d.y()) * weight;
                    // Where several faces reach one cell, the tightest limit wins.
                    caps[at] = std::min(caps[at], maxShift);
                }
        }
    }

    for (std::size_t at = 0; at < count; ++at) {
        float *cell = field.cells.data() + 4 * at;
        const float m = std::hypot(cell[0], cell[1]);
        // Shortens the shift but keeps its direction: (24, 32) has length 40, and a cap of 26
        // makes it (15.6, 20.8).
        if (m > caps[at]) {
            cell[0] *= caps[at] / m;
            cell[1] *= caps[at] / m;
        }
        // The third channel marks cells that move; render() turns it into the mask of the reshaped
        // area.
        cell[2] = m > 0.0001f ? 1.0f : 0.0f;
        cell[3] = 1;
    }

    if (gw >= 3 && gh >= 3) {
        // The whole field shrinks together, which keeps its shape smooth where a local correction
        // would leave a seam. At most five rounds are made, which leave about 12 percent of the
        // shift. The grid needs an interior cell for the test, hence the minimum of 3.
        for (int scalings = 0; scalings < 5 && smallestDeterminant(field, hx, hy) < 0.3; ++scalings)
            for (std::size_t at = 0; at < count; ++at) {
                field.cells[4 * at] *= 0.65f;
                field.cells[4 * at + 1] *= 0.65f;
            }
    }
    return field;
}

// Builds the edited recipe in the pixel frame of `base`. Throws if the base is infinite or empty,
// the reference has no size, the proportions differ, or a wanted reshape cannot be done.
ImageRecipe render(
    const ImageRecipe &base, const PortraitStudioAnalysis &analysis, const PortraitEditDocument &document)
{
    const QRect pixels = base.isInfinite() ? QRect() : base.extent().toAlignedRect();
    if (pixels.width() <= 0 || pixels.height() <= 0)
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);
    const QRectF e(pixels);
    const QSizeF reference = analysis.referenceSize;
    if (!(reference.width() > 0) || !(reference.height() > 0))
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);
    const double sx = e.width() / reference.width(), sy = e.height() / reference.height();
    // Allows for rounding in the decoded size only. A 1500 x 1000 reference with a 3000 x 2050
    // base gives scales 2 and 2.05, which differ by 2.4 percent and are refused.
    if (std::abs(sx - sy) / std::max(sx, sy) >= 0.015)
        throw studioError("portrait.error.proportionsChanged");
    if (!document.hasEffect())
        return base.cropped(e);

    const ImageRecipe allowance = protectionAllowance(document.protectionStrokes, reference);
    // `A` is the allowance in base pixels; the unscaled one is kept for the displacement grid,
    // which works in the reference frame.
    const ImageRecipe A = allowance.scaled(sx, sy).cropped(e);
    const ImageRecipe untouched = base.cropped(e);
    ImageRecipe working = untouched;

    const PortraitFaceEdit &global = document.global;
    const float atmosphere = global.value(PortraitControl::atmosphere, PortraitSide::both);
    if (atmosphere > effectFloor) {
        // At strength 0.5 the two arguments are 0.94 and 0.19.
        const ImageRecipe adjusted = working.highlightShadow(1 - 0.12f * atmosphere, 0.38f * atmosphere).cropped(e);
        working = ImageRecipe::blendWithMask(adjusted, working, A).cropped(e);
    }

    std::optional<ImageRecipe> subject;
    if (analysis.foreground)
        subject = analysis.foreground->scaled(sx, sy).cropped(e);

    const auto editOf = [&document](const PortraitStudioFace &face) -> const PortraitFaceEdit * {
        // A face's id is its index in the document's edits. A face without an entry is left as it
        // is.
        return face.id >= 0 && face.id < document.faces.size() ? &document.faces[face.id] : nullptr;
    };
    for (const PortraitStudioFace &face : analysis.faces) {
        const PortraitFaceEdit *edit = editOf(face);
        if (!edit)
            continue;
        const PortraitRetouchSettings settings = retouchSettings(*edit);
        if (!settings.hasEffect())
            continue;
        // The retouch changes nothing where its masks are zero: it is drawn over their support
        // only, grown by more than its filters reach.
        QRectF area = e;
        if (face.retouchSupport) {
            const QRectF support = *face.retouchSupport;
            // For a face 200 wide in the reference and a scale of 2 the margin is 0.25 * 200 * 2 +
            // 8 = 108 pixels.
            const double reach = 0.25 * face.masks.faceWidth * sx + 8;
            area = QRectF(support.x() * sx - reach, support.y() * sy - reach, support.width() * sx + 2 * reach,
                support.height() * sy + 2 * reach)
                       .toAlignedRect()
                       .intersected(pixels);
            if (area.isEmpty())
                continue;
        }
        const ImageRecipe owned = ownershipMask(face, analysis).scaled(sx, sy).cropped(area);
        // A pixel is retouched only as far as the strokes allow it and the face owns it.
        const ImageRecipe own = PortraitRetouchService::multiplyMask(A, owned, area);
        const ImageRecipe retouched = PortraitRetouchService::render(
            working, mappedMasks(face, own, subject, sx, sy, area), settings, true, sx);
        // A partial result is laid over the picture through a mask that covers just its area, so
        // the rest stays. The next face starts from this combined picture.
        working = area == e
            ? retouched
            : ImageRecipe::blendWithMask(retouched, working, ImageRecipe::constantMask(1).cropped(area)).cropped(e);
    }

    std::vector<Contribution> contributions;
    for (const PortraitStudioFace &face : analysis.faces)
        if (const PortraitFaceEdit *edit = editOf(face)) {
            std::vector<PortraitStudioWarp> warps = face.geometry.warps(*edit);
            if (!warps.empty())
                contributions.push_back({face, std::move(warps)});
        }

    std::optional<ImageRecipe> blurMask = subject;
    if (!contributions.empty()) {
        // Asked only when something is to be reshaped, so a retouch alone does not need a
        // separated subject.
        if (!subject && document.protectBackground)
            throw studioError("portrait.error.subjectNotSeparated");
        if (!warpKernelPresent())
            throw studioError("portrait.error.reshapeUnavailable");
        const DisplacementField field = displacementField(contributions, analysis, document, allowance);
        const ImageRecipe D = field.image(reference).scaled(sx, sy).cropped(e);
        const ImageRecipe::Vector4 blue {0, 0, 1, 0};
        // Copies the blue channel, the moved flag, into red, green and blue, which makes a grey
        // mask.
        const ImageRecipe reshapeMask = D.colorMatrix({blue, blue, blue, ImageRecipe::Vector4 {0, 0, 0, 1}}, {});
        double widest = 0;
        for (const Contribution &contribution : contributions)
            widest = std::max(widest, contribution.face.geometry.width);
        // The farthest a pixel can be fetched from, in base pixels, plus 4 to spare: a width of
        // 210 at scale 2 gives 27.3, rounded up to 28, so 32.
        const int pad = int(std::ceil(std::max(sx, sy) * widest * 0.065)) + 4;
        const auto warp
            = [&](const ImageRecipe &image) { return image.clampedToExtent().displaced(D, QPointF(sx, sy), e, pad); };
        // Pixels that do not move are taken from the unwarped picture and so are not resampled.
        working = ImageRecipe::blendWithMask(warp(working), working, reshapeMask).cropped(e);
        // The subject's mask goes through the same warp; otherwise the blur would follow the old
        // outline and leave a rim around a reshaped face.
        if (subject)
            blurMask = ImageRecipe::blendWithMask(warp(*subject), *subject, reshapeMask).cropped(e);
    }

    const float blur = global.value(PortraitControl::backgroundBlur, PortraitSide::both);
    // Without a subject mask there is nothing to keep sharp, and the blur is left out without an
    // error.
    if (blur > effectFloor && blurMask) {
        // Sigma follows the shorter side, so a preview and a full-size picture look alike: 2000
        // pixels at strength 0.5 give 14.
        const ImageRecipe blurred = wideBlur(working, std::min(e.width(), e.height()) * 0.014 * blur).cropped(e);
        working = ImageRecipe::blendWithMask(working, blurred, *blurMask).cropped(e);
    }

    // The blur above ignores the strokes, so this last blend is what restores protected areas from
    // the original pixels.
    return ImageRecipe::blendWithMask(working, untouched, A).cropped(e);
}

QImage rasterize(const ImageRecipe &image, std::optional<int> tileDimension, const CancellationToken &token,
    const std::function<void(const QRect &)> &tileDrawn)
{
    token.throwIfCancelled();
    const QRectF extent = image.extent();
    const auto invalid = [] { return ProcessingError(ProcessingError::Kind::invalidImageDimensions); };
    if (image.isInfinite() || extent.isNull())
        throw invalid();
    // The rectangle's top() is its smallest y, which is the bottom edge in recipe coordinates.
    // Rounding outwards keeps partly covered edge pixels.
    const double left = std::floor(extent.left()), bottom = std::floor(extent.top());
    const double right = std::ceil(extent.right()), top = std::ceil(extent.bottom());
    const double widthValue = right - left, heightValue = top - bottom;
    // The limits are tested as doubles, because converting an out-of-range value to int is
    // undefined.
    constexpr double largest = std::numeric_limits<int>::max();
    if (!std::isfinite(left) || !std::isfinite(bottom) || !std::isfinite(widthValue) || !std::isfinite(heightValue)
        || !(widthValue >= 1) || !(heightValue >= 1) || widthValue > largest || heightValue > largest
        || std::abs(left) > largest || std::abs(bottom) > largest)
        throw invalid();
    const int width = int(widthValue), height = int(heightValue);
    const qint64 area = qint64(width) * qint64(height);
    if (area > std::numeric_limits<qint64>::max() / 4)
        throw invalid();
    const QRect rect(int(left), int(bottom), width, height);

    int tile = 0;
    if (tileDimension) {
        if (*tileDimension < 1)
            throw invalid();
        tile = *tileDimension;
    } else {
        // 3000 x 2000 is above four million pixels and is cut into tiles of 1024; 2000 x 1500 is
        // drawn as a single tile.
        tile = area > 4'000'000 ? 1024 : std::max(width, height);
    }

    const auto unableToWrite = [] { return ProcessingError(ProcessingError::Kind::unableToWrite); };
    QImage out(width, height, QImage::Format_RGBA8888);
    if (out.isNull())
        throw unableToWrite();
    out.setColorSpace(QColorSpace::SRgb);

    // Tiles, each drawn at its place in `out` (rows of the image from the top), in parallel.
    const auto draw = [&](const std::vector<QRect> &pieces) {
        std::atomic_size_t next {0};
        std::atomic_bool failed {false};
        const auto work = [&] {
            // Each lane claims the next piece from the shared counter, so a lane with quick pieces
            // simply takes more. After a failure no lane starts another piece.
            for (std::size_t at = next++; at < pieces.size() && !failed; at = next++) {
                const QRect &piece = pieces[at];
                const QImage drawn = image.renderImage(piece);
                if (drawn.size() != piece.size()) {
                    failed = true;
                    return;
                }
                // Flips the piece into top-first rows: in a picture 2000 high, the lowest tile of
                // 1024 starts at row 976.
                const int firstRow = rect.y() + height - piece.y() - piece.height();
                const auto bytes = std::size_t(piece.width()) * 4;
                // Pieces do not overlap, so the lanes write without a lock. Rows are copied as raw
                // bytes, which relies on renderImage() giving the same four-byte pixels as `out`.
                for (int r = 0; r < piece.height(); ++r)
                    std::memcpy(out.scanLine(firstRow + r) + std::size_t(piece.x() - rect.x()) * 4,
                        drawn.constScanLine(r), bytes);
            }
        };
        // The calling thread works as well, so one helper fewer is needed; a single piece needs
        // none.
        const int helpers = std::min(WorkerThreads::idealCount(), int(pieces.size())) - 1;
        ForkJoinLanes::Lanes lanes(helpers, [&work](int) { work(); });
        work();
        // All lanes must finish before `failed` is read and before the locals they refer to go
        // away.
        lanes.join();
        if (failed)
            throw invalid();
    };
    const auto split = [&](const QRect &whole, int side) {
        std::vector<QRect> pieces;
        // The last row and column take what is left: 2500 at a side of 1024 becomes 1024, 1024 and
        // 452.
        for (int row = 0; row < whole.height(); row += side)
            for (int column = 0; column < whole.width(); column += side)
                pieces.emplace_back(whole.x() + column, whole.y() + row, std::min(side, whole.width() - column),
                    std::min(side, whole.height() - row));
        return pieces;
    };

    if (tile >= std::max(width, height)) {
        // One bitmap in one pass; drawn in parts of 512 so that every processor helps.
        if (tileDrawn)
            tileDrawn(rect);
        draw(split(rect, 512));
        return out;
    }

    // The tiles of one band at a time, each announced (and cancellation checked) before it is drawn.
    const std::vector<QRect> tiles = split(QRect(rect.x(), rect.y(), width, height), tile);
    // Large tiles hold many intermediates each: a few at a time keep the memory bounded.
    const auto batch = std::size_t(std::clamp(WorkerThreads::idealCount(), 1, 3));
    // With batches of 3, ten tiles are drawn as 3, 3, 3 and 1. Cancellation is seen between
    // batches, not within one, and the partly filled picture is then dropped.
    for (std::size_t first = 0; first < tiles.size(); first += batch) {
        std::vector<QRect> pieces;
        for (std::size_t at = first; at < std::min(first + batch, tiles.size()); ++at) {
            token.throwIfCancelled();
            if (tileDrawn)
                tileDrawn(tiles[at]);
            pieces.push_back(tiles[at]);
        }
        draw(pieces);
    }
    return out;
}

} // namespace PortraitStudioEngine
