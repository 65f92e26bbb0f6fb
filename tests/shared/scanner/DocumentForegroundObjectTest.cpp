/*
 * Checks how the detector finds an object by separating foreground from background when no page
 * outline qualifies. It goes through the stages in turn: a mask becomes a quad, the best of
 * several quads is chosen, and the whole detector decides whether this fallback runs at all.
 * Hand-built masks with known corners serve the first stage and plain coordinates the second. The
 * last two tests run complete detections on synthetic photos, one counting the fallback passes and
 * one measuring how well the outline found covers the object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "shared/scanner/DocumentRectangleDetector.h"
#include "support/SyntheticPagePhoto.h"
#include "QuadTestSupport.h"

namespace {

using Format = VisionPixelBuffer::Format;
using Inside = std::function<bool(int column, int row)>;

// A mask of the given size and format whose foreground is where `inside` holds.
VisionPixelBuffer mask(int width, int height, Format format, const Inside &inside)
{
    const int pixelBytes = format == Format::oneComponent8 ? 1 : 4;
    // Each row has 8 spare bytes at its end, so code that steps by width instead of `bytesPerRow`
    // would read a skewed mask.
    VisionPixelBuffer buffer {width, height, format, width * pixelBytes + 8, {}};
    buffer.bytes.assign(size_t(buffer.bytesPerRow) * size_t(height), 0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (!inside(column, row))
                continue;
            std::uint8_t *pixel = buffer.bytes.data() + size_t(row) * size_t(buffer.bytesPerRow);
            if (format == Format::oneComponent32Float) {
                // A value above 1 must count as foreground too, so the reader can't rely on the
                // range from 0 to 1.
                const float one = 1.5F;
                // Copied as bytes, because the buffer is a byte array and isn't accessed through a
                // float pointer.
                std::memcpy(pixel + size_t(column) * 4, &one, sizeof one);
            } else if (format == Format::bgra32) {
                // Only the alpha byte is set and the colours stay 0, so the mask has to be read
                // from alpha.
                pixel[size_t(column) * 4 + 3] = 255;
            } else {
                pixel[column] = 255;
            }
        }
    }
    return buffer;
}

// Both ends are included: 100 to 139 covers 40 columns.
Inside insideRectangle(int left, int top, int right, int bottom)
{
    return [=](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

// Compares corner with corner of the same name, so the same shape with its corners in another
// order doesn't match.
bool near(const DocumentQuad &a, const DocumentQuad &b, double tolerance)
{
    const QPointF pairs[][2] = {
        {a.topLeft, b.topLeft}, {a.topRight, b.topRight}, {a.bottomRight, b.bottomRight}, {a.bottomLeft, b.bottomLeft}};
    for (const auto &pair : pairs) {
        if (std::hypot(pair[0].x() - pair[1].x(), pair[0].y() - pair[1].y()) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST(DocumentForegroundObjectTest, QuadFromMask)
{
    // Radius 100 around the centre of the 401 by 301 mask.
    const auto disc = [](int x, int y) { return std::hypot(x - 200, y - 150) <= 100; };
    const struct
    {
        const char *name;
        // The mask is sampled at every second column and row, 201 * 151 = 30351 samples, and one
        // in eighty is about 379. The 44 by 36 rectangle gives 22 * 18 = 396 and passes. Its last
        // sampled column is 142 and row 134, hence those numbers in the expected corners.
        VisionPixelBuffer mask;
        std::optional<DocumentQuad> expected;
    } cases[] = {
        {"solid rectangle", mask(401, 301, Format::oneComponent8, insideRectangle(100, 50, 300, 250)),
            rectangle(0.25, 50.0 / 300, 0.75, 250.0 / 300)},
        {"float form", mask(401, 301, Format::oneComponent32Float, insideRectangle(100, 50, 300, 250)),
            rectangle(0.25, 50.0 / 300, 0.75, 250.0 / 300)},
        {"BGRA form", mask(401, 301, Format::bgra32, insideRectangle(100, 50, 300, 250)),
            rectangle(0.25, 50.0 / 300, 0.75, 250.0 / 300)},
        {"unsupported format", mask(401, 301, Format::other, insideRectangle(100, 50, 300, 250)), std::nullopt},
        // 300 foreground samples of 30351: fewer than one in eighty.
        {"too little foreground", mask(401, 301, Format::oneComponent8, insideRectangle(100, 100, 139, 129)),
            std::nullopt},
        {"just enough foreground", mask(401, 301, Format::oneComponent8, insideRectangle(100, 100, 143, 135)),
            rectangle(0.25, 100.0 / 300, 142.0 / 400, 134.0 / 300)},
        {"4 by 4", mask(4, 4, Format::oneComponent8, [](int, int) { return true; }), std::nullopt},
        {"empty", mask(401, 301, Format::oneComponent8, [](int, int) { return false; }), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DocumentQuad> found = DocumentRectangleDetector::quadFromMask(c.mask);
        // Has to stop the test on a mismatch, since the next check reads both values.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            // The tolerance of 0.005 is 2 pixels across and 1.5 down.
            EXPECT_TRUE(near(*found, *c.expected, 0.005));
        }
    }

    // A disc has no four-point simplification: its outline is a square around it, in pixels
    // each corner about r times the square root of two from the centre.
    const std::optional<DocumentQuad> square
        = DocumentRectangleDetector::quadFromMask(mask(401, 301, Format::oneComponent8, disc));
    ASSERT_TRUE(square);
    for (const QPointF &corner : {square->topLeft, square->topRight, square->bottomRight, square->bottomLeft}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(corner.x() * 400).arg(corner.y() * 300).toStdString());
        // Shares are turned back into pixels first, as the frame isn't square. Neither this check
        // nor the next fixes the angle of the square, which a disc leaves open.
        EXPECT_NEAR(std::hypot(corner.x() * 400 - 200, corner.y() * 300 - 150), 100 * std::sqrt(2.0), 3);
    }
    // The length of the top side must equal the diameter of the disc, 200 pixels.
    EXPECT_NEAR(std::hypot((square->topRight.x() - square->topLeft.x()) * 400,
                    (square->topRight.y() - square->topLeft.y()) * 300),
        200, 3);
}

TEST(DocumentForegroundObjectTest, EvaluateForegroundObject)
{
    const DocumentQuad large = rectangle(0.2, 0.2, 0.8, 0.8);
    const DocumentQuad small = rectangle(0.3, 0.3, 0.7, 0.7);
    // These two mirror each other about the middle, with equal areas and centres 0.125 away, so
    // their scores tie.
    const DocumentQuad above = rectangle(0.25, 0.125, 0.75, 0.625);
    const DocumentQuad below = rectangle(0.25, 0.375, 0.75, 0.875);
    const struct
    {
        const char *name;
        // The distance limit lies between two boxes of equal size: centre x 0.88 is 0.38 from the
        // middle and fails, 0.87 is 0.37 away and passes. The small square of 0.2 * 0.2 = 0.04
        // falls short of the 6 % needed.
        std::vector<DocumentQuad> outlines;
        std::optional<DocumentQuad> expected;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"covers 95 %", {rectangle(0.01, 0.01, 0.96, 0.99)}, std::nullopt},
        {"box centre 0.38 from the middle", {rectangle(0.8, 0.2, 0.96, 0.8)}, std::nullopt},
        {"box centre 0.37 from the middle", {rectangle(0.79, 0.2, 0.95, 0.8)}, rectangle(0.79, 0.2, 0.95, 0.8)},
        {"below 6 %", {rectangle(0.4, 0.4, 0.6, 0.6)}, std::nullopt},
        {"higher score wins", {small, large}, large},
        {"equal scores: the first", {above, below}, above},
        {"equal scores, other order", {below, above}, below},
        {"clamped", {rectangle(0.2, -0.01, 0.8, 0.9)}, rectangle(0.2, 0, 0.8, 0.9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentRectangleDetector::evaluateForegroundObject(c.outlines), c.expected);
    }
}

TEST(DocumentForegroundObjectTest, FallbackRunsOnlyInDocumentModeWhenNothingQualifiedAndAllowed)
{
    SyntheticPagePhoto::Options small;
    small.size = QSize(600, 800);
    const SyntheticPagePhoto::Photo page = SyntheticPagePhoto::make(2, small);
    // One even colour, so there is no edge for the page search and no object for the fallback.
    QImage plain(QSize(300, 200), QImage::Format_RGB32);
    plain.fill(QColor(120, 110, 100));
    const struct
    {
        const char *name;
        QImage image;
        ScanMode mode;
        bool allowed;
        // How often the foreground pass is expected to run. It takes document mode, permission and
        // a failed page search together; each case with 0 lacks one of them.
        int runs;
    } cases[] = {
        {"page found", page.image, ScanMode::document, true, 0},
        {"nothing found, allowed", plain, ScanMode::document, true, 1},
        {"nothing found, not allowed", plain, ScanMode::document, false, 0},
        {"screen", plain, ScanMode::screen, true, 0},
        {"object", plain, ScanMode::object, true, 0},
        {"page", plain, ScanMode::page, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so the counts don't add up across cases. The detector writes to it
        // through the pointer.
        DocumentRectangleDetector::PassCounts passes;
        const std::optional<DocumentQuad> found = DocumentRectangleDetector(&passes).detect(
            c.image, 1400, {}, QImageIOHandler::TransformationNone, c.mode, c.allowed);
        EXPECT_EQ(passes.foreground.load(), c.runs);
        // A flat photo has no object.
        EXPECT_EQ(found.has_value(), c.image.cacheKey() == page.image.cacheKey());
    }
}

namespace {

// The share of the two outlines' union they have in common, counted on a grid.
double intersectionOverUnion(const DocumentQuad &a, const DocumentQuad &b)
{
    const QPolygonF pa({a.topLeft, a.topRight, a.bottomRight, a.bottomLeft});
    const QPolygonF pb({b.topLeft, b.topRight, b.bottomRight, b.bottomLeft});
    int both = 0;
    int either = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The middle of each grid cell, which keeps the points off the frame's own border.
            const QPointF p((i + 0.5) / 200, (j + 0.5) / 200);
            const bool inA = pa.containsPoint(p, Qt::OddEvenFill);
            const bool inB = pb.containsPoint(p, Qt::OddEvenFill);
            both += int(inA && inB);
            either += int(inA || inB);
        }
    }
    // Two outlines that cover no grid point give 0 instead of a division by zero.
    return either > 0 ? double(both) / either : 0;
}

} // namespace

TEST(DocumentForegroundObjectTest, ObjectOnAPlainTable)
{
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::object(4);
    ASSERT_TRUE(photo.corners);
    const DocumentQuad bounds {(*photo.corners)[0], (*photo.corners)[1], (*photo.corners)[2], (*photo.corners)[3]};
    // The two calls differ only in the permission for the fallback. As the second finds nothing,
    // the outline of the first must come from the foreground pass.
    const auto detect = [&photo](bool allowed) {
        return DocumentRectangleDetector().detect(photo.image, DocumentRectangleDetector::defaultMaxDim,
            DocumentRectangleDetector::defaultContrastLevels, QImageIOHandler::TransformationNone, ScanMode::document,
            allowed);
    };
    const std::optional<DocumentQuad> found = detect(true);
    ASSERT_TRUE(found);
    EXPECT_GE(intersectionOverUnion(*found, bounds), 0.8);
    EXPECT_FALSE(detect(false));
}
