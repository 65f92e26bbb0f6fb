/*
 * Measures how closely the page detector finds single pages in generated photos of open books.
 * Each spread comes with the true corners of both pages; spreadErrors() runs the detector once per
 * page mode and turns each answer into one number. The tests call it for a row of seeds, with
 * default options and with the spread filling the frame, and print the numbers. The expectation
 * checked on the way is that a found page lies inside the unit square.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QImage>

#include "features/documents/scanner/DocumentRectangleDetector.h"
#include "features/documents/scanner/IndependentBookGutter.h"
#include "support/SyntheticPagePhoto.h"

namespace {

using Detector = DocumentRectangleDetector;

// Both sides must list the corners in the same order, clockwise from the top left. The largest
// distance counts and not the average, so three exact corners and one that is 0.05 off give 0.05.
double worstCornerError(const DocumentQuad &found, const std::array<QPointF, 4> &truth)
{
    const QPointF corners[] = { found.topLeft, found.topRight, found.bottomRight, found.bottomLeft };
    double worst = 0;
    for (size_t i = 0; i < 4; ++i)
        worst = std::max(worst, std::hypot(corners[i].x() - truth[i].x(), corners[i].y() - truth[i].y()));
    return worst;
}

bool isInsideUnitSquare(const DocumentQuad &q)
{
    for (const QPointF &p : { q.topLeft, q.topRight, q.bottomRight, q.bottomLeft }) {
        if (p.x() < 0 || p.x() > 1 || p.y() < 0 || p.y() > 1)
            return false;
    }
    return true;
}

std::optional<DocumentQuad> detectIn(const QImage &image, ScanMode mode)
{
    return Detector().detect(image, Detector::defaultMaxDim, Detector::defaultContrastLevels,
        QImageIOHandler::TransformationNone, mode, false);
}

DocumentQuad quadOf(const std::array<QPointF, 4> &c)
{
    return { c[0], c[1], c[2], c[3] };
}

} // namespace

// The worst corner error of each page mode on generated spreads; in `page` mode either page
// is right, since the two lie about equally near the middle.
std::vector<double> spreadErrors(const SyntheticPagePhoto::BookOptions &options, quint32 seed)
{
    const SyntheticPagePhoto::Book book = SyntheticPagePhoto::book(seed, options);
    const DocumentQuad left = quadOf(book.leftPage);
    const DocumentQuad right = quadOf(book.rightPage);
    std::vector<double> errors;
    for (const ScanMode mode : { ScanMode::leftPage, ScanMode::rightPage, ScanMode::page }) {
        const std::optional<DocumentQuad> page = detectIn(book.image, mode);
        if (!page) {
            // A page that is not found counts as an error of 1, far above the 0.03 used below. It
            // also keeps the list at three entries, which the callers read by index.
            errors.push_back(1);
            continue;
        }
        EXPECT_TRUE(isInsideUnitSquare(*page)) << "seed " << seed;
        const double toLeft = worstCornerError(*page, book.leftPage);
        const double toRight = worstCornerError(*page, book.rightPage);
        errors.push_back(mode == ScanMode::leftPage ? toLeft
                : mode == ScanMode::rightPage      ? toRight
                                                   : std::min(toLeft, toRight));
        Q_UNUSED(left)
        Q_UNUSED(right)
    }
    return errors;
}

TEST(BookPageModesTest, GeneratedSpreadsGiveTheirPages)
{
    int within = 0;
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const std::vector<double> errors = spreadErrors({}, seed);
        const double worst = *std::max_element(errors.begin(), errors.end());
        std::printf("spread %u: %.3f %.3f %.3f\n", seed, errors[0], errors[1], errors[2]);
        // A spread counts only if its worst mode is within the limit: errors of 0.010, 0.020 and
        // 0.040 add 0.
        within += worst <= 0.03 ? 1 : 0;
    }
    std::printf("within 0.03: %d of 12\n", within);
}

TEST(BookPageModesTest, CloseFramedSpreads)
{
    SyntheticPagePhoto::BookOptions options;
    options.fillsFrame = true;
    for (quint32 seed = 1; seed <= 6; ++seed) {
        const std::vector<double> errors = spreadErrors(options, seed);
        std::printf("close %u: %.3f %.3f %.3f\n", seed, errors[0], errors[1], errors[2]);
    }
}
