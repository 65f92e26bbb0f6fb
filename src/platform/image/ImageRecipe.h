#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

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
    // A clear mask with an empty extent.
    ImageRecipe();

    // An image over (0, 0, width, height); its first row is the top row (y = height - 1).
    static ImageRecipe image(const QImage &image);
    // A one-channel mask of the image's grey values (0 to 255 read as 0 to 1), placed as `image`.
    static ImageRecipe mask(const QImage &image);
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

    QRectF extent() const;
    bool isInfinite() const;
    // 1 for a mask, 4 for a colour image.
    int channels() const;

    // The values of `rect` (pixel-aligned), its top row first, `channels()` floats a pixel.
    struct Plane
    {
        QRect rect;
        int channels = 1;
        std::vector<float> values;
    };
    Plane render(const QRect &rect) const;
    // `rect` as 8-bit grey (a colour image gives its alpha-weighted luminance), top row first.
    QImage renderMask(const QRect &rect) const;
    // `rect` as 8-bit sRGB with alpha (a mask as grey), top row first.
    QImage renderImage(const QRect &rect) const;

private:
    explicit ImageRecipe(std::shared_ptr<const ImageRecipeNode> node);

    std::shared_ptr<const ImageRecipeNode> m_node;
};
