#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <array>
#include <optional>

// Seeded photos of a printed page lying on a table, with the page's true corners: a page
// of Latin and Chinese text under a random perspective on a textured background, with a
// lighting gradient, a soft shadow, noise, blur and JPEG compression. The same seed and
// options give the same photo. Needs a QGuiApplication (text is drawn with fonts).
namespace SyntheticPagePhoto {

enum class Difficulty { clean, cluttered, lowContrast };

struct Options
{
    // Portrait, as a phone holds it over a page.
    QSize size {1200, 1600};
    Difficulty difficulty = Difficulty::clean;
    bool drawsPage = true;
    bool drawsText = true;
    // The page is as light as the table and the photo carries no texture, shadow or
    // gradient: only the text shows where the page is.
    bool invisibleEdges = false;
    // Fixed corners (fractions of the photo: top left, top right, bottom right, bottom left)
    // instead of random ones.
    std::optional<std::array<QPointF, 4>> corners;
    // A page drawn instead of the generated one (a rendered PDF page, for example).
    QImage page;
};

struct Photo
{
    QImage image;
    // The page's corners in fractions of the photo: top left, top right, bottom right,
    // bottom left of the page as printed. Empty without a page.
    std::optional<std::array<QPointF, 4>> corners;
    // The flat page that was photographed.
    QImage page;
    // In a framed scene, the outline inside the frame (the screen, the picture); `corners` is
    // then the frame's outer outline.
    std::optional<std::array<QPointF, 4>> innerCorners;
};

Photo make(quint32 seed, const Options &options = {});

// A rounded, non-rectangular object (a pebble-like blob) on a plain table; `corners` is the
// object's bounding box.
Photo object(quint32 seed, const QSize &size = QSize(1200, 900));

enum class Framed { screen, picture };

// A display in a dark bezel on a desk, or a picture in a wooden frame on a wall, under a
// slight perspective.
Photo framed(quint32 seed, Framed kind, const QSize &size = QSize(1600, 1200));

struct BookOptions
{
    QSize size {1600, 1200};
    // The open book fills the photo, its outer edges just inside the borders.
    bool fillsFrame = false;
};

struct Book
{
    QImage image;
    // The whole spread: outer corners, top left first, clockwise.
    std::array<QPointF, 4> spread;
    // The two pages; the left page's top right and bottom right are the fold's ends.
    std::array<QPointF, 4> leftPage;
    std::array<QPointF, 4> rightPage;
};

// An open book on a desk (or filling the photo), turned by up to 0.04 radians: two pages of
// text with white margins, a darkened fold, page edges dipping 0.02 ... 0.04 at the fold.
Book book(quint32 seed, const BookOptions &options = {});

// The generated page alone: white, with a title and paragraphs of Latin and Chinese lines.
QImage page(quint32 seed, const QSize &size);

} // namespace SyntheticPagePhoto
