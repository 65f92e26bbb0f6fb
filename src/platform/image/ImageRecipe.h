#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/image/RecipeColor.h"

struct ImageRecipeNode;

// An immutable, lazy image: a node of operations over its inputs, evaluated only when a
// rectangle of it is rendered. Coordinates are pixels with the origin at the lower left and y
// upwards; pixel (i, j) covers [i, i + 1) x [j, j + 1). Colour images hold linear-light RGBA
// with premultiplied alpha in float32, masks one channel. Outside a finite extent an image is
// clear (0). Rendering asks each input only for the region it needs, and a node used twice in
// one render is computed once. Copies share their nodes; any thread may build and render.
class ImageRecipe final
{
public:
    // The values of `rect` (pixel-aligned), its top row first, `channels()` floats a pixel.
    struct Plane
    {
        QRect rect;
        int channels = 1;
        std::vector<float> values;
    };

    // A clear mask with an empty extent.
    ImageRecipe();

    // An image over (0, 0, width, height); its first row is the top row (y = height - 1).
    static ImageRecipe image(const QImage &image);
    // A one-channel mask of the image's grey values (0 to 255 read as 0 to 1), placed as `image`.
    static ImageRecipe mask(const QImage &image);
    // An image of the plane's values as they are (premultiplied linear colour, or mask values),
    // over its rect.
    static ImageRecipe fromPlane(Plane plane);
    // Infinite images of one colour, or of one mask value.
    static ImageRecipe constantColor(const RecipeColor &color);
    static ImageRecipe constantMask(double value);

    // Clear outside `rect` (pixels whose centre lies outside); the extent becomes the overlap.
    ImageRecipe cropped(const QRectF &rect) const;
    // The edge pixels repeated outwards without end; an infinite image stays as it is.
    ImageRecipe clampedToExtent() const;
    // Scaled about the origin, sampled bilinearly; a finite image is sampled within its extent.
    ImageRecipe scaled(double sx, double sy) const;
    // A Gaussian blur of standard deviation `sigma` pixels; the extent grows by 3 sigma.
    ImageRecipe gaussianBlurred(double sigma) const;

    // --- Filters. Colour filters work on colour without premultiplication and keep alpha unless
    // said otherwise; a mask given where a colour is read counts as opaque grey (v, v, v, 1), and
    // a filter of masks only gives a mask (its first channel). Finite results are clear outside
    // their extent, which is the union of their inputs' extents.

    // Each channel = row · (r, g, b, a) + bias; rows red, green, blue, alpha.
    using Vector4 = std::array<float, 4>;
    ImageRecipe colorMatrix(const std::array<Vector4, 4> &rows, const Vector4 &bias) const;
    // Red, green and blue held within [low, high].
    ImageRecipe colorClamp(float low, float high) const;
    // Red, green and blue through the monotone cubic (Fritsch–Carlson) of five points with
    // increasing x, evaluated on the value clamped to 0 to 1.
    ImageRecipe toneCurve(const std::array<QPointF, 5> &points) const;
    // Saturation mixes with Rec. 709 luma, brightness is added, contrast scales about 0.5.
    ImageRecipe colorControls(float saturation, float brightness, float contrast) const;
    // A luma curve, identity at highlight 1 and shadow 0: shadow lifts dark tones, a highlight
    // below 1 lowers bright ones; colour follows luma's ratio.
    ImageRecipe highlightShadow(float highlight, float shadow) const;
    // Unsharp mask on Rec. 709 luma: colour + sharpness × (luma − luma blurred with σ = radius).
    ImageRecipe sharpenLuminance(float sharpness, float radius) const;
    // A trilinear lookup on sRGB-encoded colour of an n³ table of RGBA floats, red fastest.
    ImageRecipe colorCube(int dimension, std::shared_ptr<const std::vector<float>> table) const;
    // The first channel as a mask.
    ImageRecipe firstChannel() const;

    // foreground × m + background × (1 − m), m the mask's first channel.
    static ImageRecipe blendWithMask(
        const ImageRecipe &foreground, const ImageRecipe &background, const ImageRecipe &mask);
    // Multiply compositing (the product where both are opaque).
    static ImageRecipe multiplied(const ImageRecipe &image, const ImageRecipe &background);
    // |image − background| per colour channel.
    static ImageRecipe difference(const ImageRecipe &image, const ImageRecipe &background);
    // The linear mix (1 − amount) × from + amount × to.
    static ImageRecipe dissolve(const ImageRecipe &from, const ImageRecipe &to, float amount);
    // The W3C soft-light formula with `color` as source and `backdrop` as backdrop.
    static ImageRecipe softLight(const ImageRecipe &color, const ImageRecipe &backdrop);

    // A general kernel: renders `rect` from its inputs, each rendered over `rect` grown by
    // `margin`. Clear outside `extent`.
    using KernelFunction = std::function<Plane(const std::vector<Plane> &inputs, const QRect &rect)>;
    static ImageRecipe kernel(
        const std::vector<ImageRecipe> &inputs, const QRectF &extent, int margin, KernelFunction function);
    // A warp: the value at point p is the input sampled bilinearly (edges repeated) at map(p);
    // the input is read over the asked rectangle grown by `margin`. Clear outside `extent`.
    using WarpFunction = std::function<QPointF(QPointF)>;
    ImageRecipe warped(const QRectF &extent, int margin, WarpFunction map) const;

    // A displacement warp: the value at point p is this image sampled bilinearly (edges repeated)
    // at p - factor * (red, green) of `field` at p. This image is read over the asked rectangle
    // grown by `pad`, the field over the asked rectangle. Clear outside `extent`.
    ImageRecipe displaced(const ImageRecipe &field, QPointF factor, const QRectF &extent, int pad) const;

    QRectF extent() const;
    bool isInfinite() const;
    // 1 for a mask, 4 for a colour image.
    int channels() const;

    Plane render(const QRect &rect) const;
    // `rect` as 8-bit grey (a colour image gives its alpha-weighted luminance), top row first.
    QImage renderMask(const QRect &rect) const;
    // `rect` as 8-bit sRGB with alpha (a mask as grey), top row first.
    QImage renderImage(const QRect &rect) const;

private:
    explicit ImageRecipe(std::shared_ptr<const ImageRecipeNode> node);

    std::shared_ptr<const ImageRecipeNode> m_node;
};
