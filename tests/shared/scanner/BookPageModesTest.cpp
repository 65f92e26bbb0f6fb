#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

#include "QuadTestSupport.h"
#include "shared/scanner/DocumentRectangleDetector.h"
#include "shared/scanner/IndependentBookGutter.h"
#include "shared/scanner/QuadMeasures.h"
#include "support/SyntheticPagePhoto.h"

namespace {

using Detector = DocumentRectangleDetector;

double worstCornerError(const DocumentQuad &found, const std::array<QPointF, 4> &truth)
{
    const QPointF corners[] = {found.topLeft, found.topRight, found.bottomRight, found.bottomLeft};
    double worst = 0;
    for (size_t i = 0; i < 4; ++i)
        worst = std::max(worst, std::hypot(corners[i].x() - truth[i].x(), corners[i].y() - truth[i].y()));
    return worst;
}

bool isInsideUnitSquare(const DocumentQuad &q)
{
    for (const QPointF &p : {q.topLeft, q.topRight, q.bottomRight, q.bottomLeft}) {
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

// The three page modes on one photo: they share the collected candidates (the costly
// analysis passes) and differ only in how these are evaluated.
std::array<std::optional<DocumentQuad>, 3> detectPageModes(const QImage &image)
{
    const QImage prepared = Detector::preparedImage(image, Detector::defaultMaxDim);
    const Detector::CandidateSet candidates = Detector::collectCandidates(
        prepared, QImageIOHandler::TransformationNone, Detector::defaultContrastLevels, true);
    std::array<std::optional<DocumentQuad>, 3> found;
    const ScanMode modes[] = {ScanMode::leftPage, ScanMode::rightPage, ScanMode::page};
    for (size_t i = 0; i < 3; ++i)
        found[i] = Detector::evaluate(prepared, QImageIOHandler::TransformationNone, candidates, modes[i], false);
    return found;
}

// The worst corner error of each page mode on a generated spread (in `page` mode either page
// is right, since the two lie about equally near the middle), and the larger distance of the
// left page's fold ends from the true ones; 1 for no answer.
struct SpreadErrors
{
    std::array<double, 3> modes;
    double foldEnds;
};

SpreadErrors spreadErrors(const SyntheticPagePhoto::Book &book, quint32 seed)
{
    SpreadErrors errors {{1, 1, 1}, 1};
    const std::array<std::optional<DocumentQuad>, 3> pages = detectPageModes(book.image);
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<DocumentQuad> &page = pages[i];
        if (!page)
            continue;
        EXPECT_TRUE(isInsideUnitSquare(*page)) << "seed " << seed;
        const double toLeft = worstCornerError(*page, book.leftPage);
        const double toRight = worstCornerError(*page, book.rightPage);
        errors.modes[i] = i == 0 ? toLeft : i == 1 ? toRight : std::min(toLeft, toRight);
        if (i == 0)
            errors.foldEnds = std::max(QuadMeasures::distance(page->topRight, book.leftPage[1]),
                QuadMeasures::distance(page->bottomRight, book.leftPage[2]));
    }
    return errors;
}

} // namespace

// On clean spreads on a desk the three page modes answer their page within 0.03 and the fold's
// ends within 0.02, apart from spreads whose fold the gutter evidence tilts (its valley is
// as wide as the white inner margins, so nearby tilts score alike); no page is further off
// than 0.05.
namespace {

struct SpreadCase
{
    quint32 seed;
    double pages;
    double foldEnds;
};

void PrintTo(const SpreadCase &c, std::ostream *out)
{
    *out << "seed " << c.seed;
}

class GeneratedSpreadTest : public ::testing::TestWithParam<SpreadCase>
{
};

TEST_P(GeneratedSpreadTest, GivesItsPages)
{
    const SpreadCase c = GetParam();
    const SpreadErrors errors = spreadErrors(SyntheticPagePhoto::book(c.seed), c.seed);
    EXPECT_LE(*std::max_element(errors.modes.begin(), errors.modes.end()), c.pages);
    EXPECT_LE(errors.foldEnds, c.foldEnds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedSpreadTest,
    ::testing::Values(SpreadCase {1, 0.03, 0.02}, SpreadCase {2, 0.03, 0.02}, SpreadCase {3, 0.05, 0.05},
        SpreadCase {4, 0.03, 0.02}, SpreadCase {5, 0.03, 0.02}, SpreadCase {6, 0.03, 0.02}, SpreadCase {7, 0.03, 0.05},
        SpreadCase {8, 0.05, 0.05}, SpreadCase {9, 0.03, 0.025}, SpreadCase {10, 0.03, 0.02},
        SpreadCase {11, 0.03, 0.05}, SpreadCase {12, 0.03, 0.02}),
    [](const ::testing::TestParamInfo<SpreadCase> &param) { return std::to_string(param.param.seed); });

// A book filling the photo leaves no desk around its outline; the pages are found when the
// outline still stands out or the analysis sees the whole spread (seeds 3 and 5); elsewhere
// an answer, if any, stays inside the photo.
class CloseFramedSpreadTest : public ::testing::TestWithParam<quint32>
{
};

TEST_P(CloseFramedSpreadTest, GivesItsPagesWhereTheOutlineShows)
{
    const quint32 seed = GetParam();
    SyntheticPagePhoto::BookOptions options;
    options.fillsFrame = true;
    const SpreadErrors errors = spreadErrors(SyntheticPagePhoto::book(seed, options), seed);
    if (seed == 3 || seed == 5) {
        EXPECT_LE(*std::max_element(errors.modes.begin(), errors.modes.end()), 0.03);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CloseFramedSpreadTest, ::testing::Range<quint32>(1, 7));

} // namespace

// Sharing the candidates between the page modes gives what each mode finds on its own.
TEST(BookPageModesTest, PageModesShareTheirCandidates)
{
    const QImage image = SyntheticPagePhoto::book(1).image;
    const std::array<std::optional<DocumentQuad>, 3> shared = detectPageModes(image);
    const std::optional<DocumentQuad> alone = detectIn(image, ScanMode::rightPage);
    ASSERT_TRUE(alone && shared[1]);
    EXPECT_EQ(*alone, *shared[1]);
}

namespace {

const QSizeF landscape(1600, 1000);
const QSizeF squarePage(1000, 1000);
DocumentQuad centredAt(double x, double y, double width, double height)
{
    return rectangle(x - width / 2, y - height / 2, x + width / 2, y + height / 2);
}

// White paper with a soft dark band down column `x` (fraction of the width).
QImage paperWithFold(const QSize &size, double x)
{
    QImage image(size, QImage::Format_RGB32);
    for (int column = 0; column < size.width(); ++column) {
        const double distance = std::abs(column - x * size.width());
        const int grey = static_cast<int>(std::min(245.0, 110 + 9 * distance));
        for (int row = 0; row < size.height(); ++row)
            image.setPixel(column, row, qRgb(grey, grey, grey));
    }
    return image;
}

// Two blocks of black text lines on white, with a white gutter between them at x 0.5.
QImage twoTextBlocks(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const double left : {0.1, 0.58}) {
        for (double y = 0.1; y < 0.9; y += 0.03) {
            double x = left;
            int word = int(y * 100);
            while (x < left + 0.3) {
                const double length = 0.02 + 0.01 * (word++ % 4);
                painter.drawRect(QRectF(x * size.width(), y * size.height(),
                    std::min(length, left + 0.32 - x) * size.width(), 0.012 * size.height()));
                x += length + 0.008;
            }
        }
    }
    return image;
}

VisionRectangleObservation fullFrameObservation(float confidence)
{
    VisionRectangleObservation observation;
    // Vision's corners: origin at the bottom left.
    observation.topLeft = {0.01, 0.99};
    observation.topRight = {0.99, 0.99};
    observation.bottomRight = {0.99, 0.01};
    observation.bottomLeft = {0.01, 0.01};
    observation.confidence = confidence;
    return observation;
}

} // namespace

TEST(BookPageModesTest, SpreadSelection)
{
    const DocumentQuad good = rectangle(0.2, 0.25, 0.8, 0.75);
    const struct
    {
        const char *name;
        std::vector<DocumentQuad> candidates;
        std::optional<DocumentQuad> expected;
    } cases[] = {
        {"a wide outline in the middle", {good}, good},
        {"over 90 % of the image", {rectangle(0.02, 0.02, 0.98, 0.98)}, std::nullopt},
        {"too narrow in pixels", {rectangle(0.3, 0.2, 0.7, 0.8)}, std::nullopt},
        {"top and bottom rising apart", {DocumentQuad {{0.2, 0.5}, {0.8, 0.2}, {0.8, 0.75}, {0.2, 0.75}}},
            std::nullopt},
        {"equal scores: the further left", {centredAt(0.5625, 0.5, 0.5, 0.5), centredAt(0.4375, 0.5, 0.5, 0.5)},
            centredAt(0.4375, 0.5, 0.5, 0.5)},
    };
    for (const auto &c : cases) {
        const std::optional<DocumentQuad> found = Detector::selectSpreadCandidates(c.candidates, landscape);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found)
            expectQuadNear(*found, *c.expected, 1e-12);
    }
}

TEST(BookPageModesTest, PageSelection)
{
    const DocumentQuad atSixTenths = centredAt(0.6, 0.5, 0.3, 0.6);
    const DocumentQuad atFourTenths = centredAt(0.4, 0.5, 0.3, 0.6);
    EXPECT_FALSE(Detector::selectPageCandidates({atSixTenths}, squarePage, ScanMode::leftPage));
    EXPECT_FALSE(Detector::selectPageCandidates({atFourTenths}, squarePage, ScanMode::rightPage));
    EXPECT_TRUE(Detector::selectPageCandidates({atSixTenths}, squarePage, ScanMode::page));
    EXPECT_TRUE(Detector::selectPageCandidates({atFourTenths}, squarePage, ScanMode::page));

    // Two pages side by side beat a larger single page.
    const DocumentQuad left = rectangle(0.12, 0.2, 0.42, 0.8);
    const DocumentQuad right = rectangle(0.52, 0.25, 0.82, 0.8);
    const DocumentQuad large = rectangle(0.3, 0.08, 0.82, 0.92);
    const std::vector<DocumentQuad> all {large, left, right};
    expectQuadNear(*Detector::selectPageCandidates(all, squarePage, ScanMode::leftPage), left, 1e-12);
    expectQuadNear(*Detector::selectPageCandidates(all, squarePage, ScanMode::rightPage), right, 1e-12);
    // A page inside another forms no pair: the best single page on the side answers.
    const DocumentQuad inner = rectangle(0.55, 0.3, 0.8, 0.7);
    const DocumentQuad outer = rectangle(0.3, 0.15, 0.82, 0.85);
    expectQuadNear(*Detector::selectPageCandidates({outer, inner}, squarePage, ScanMode::rightPage), outer, 1e-12);
}

TEST(BookPageModesTest, ExpandedSpread)
{
    const DocumentQuad reference = rectangle(0.2, 0.35, 0.8, 0.65);
    EXPECT_FALSE(Detector::expandedPageSpread(std::nullopt, {}, landscape));
    expectQuadNear(*Detector::expandedPageSpread(reference, {rectangle(0.2, 0.3, 0.8, 0.7)}, landscape), reference);
    const DocumentQuad taller = rectangle(0.2, 0.2, 0.8, 0.8);
    const DocumentQuad beside = rectangle(0.21, 0.2, 0.81, 0.8);
    expectQuadNear(*Detector::expandedPageSpread(reference, {beside, taller}, landscape), taller);
    // Not clamped: an outline reaching past the border comes back as it is.
    const DocumentQuad past {{0.2, -0.01}, {0.8, -0.01}, {0.8, 0.8}, {0.2, 0.8}};
    expectQuadNear(*Detector::expandedPageSpread(reference, {past}, landscape), past);
}

TEST(BookPageModesTest, TwoObservedFacingPages)
{
    const DocumentQuad spread = rectangle(0.1, 0.3, 0.9, 0.7);
    const DocumentQuad a = rectangle(0.1, 0.15, 0.5, 0.85);
    const DocumentQuad b = rectangle(0.5, 0.15, 0.9, 0.85);
    const auto pair = Detector::twoObservedFacingPages({a, b}, spread, squarePage, false);
    ASSERT_TRUE(pair);
    expectQuadNear(pair->left, a, 1e-12);
    expectQuadNear(pair->right, b, 1e-12);
    EXPECT_FALSE(Detector::twoObservedFacingPages({a, b}, std::nullopt, squarePage, true));
    // Inner corners more than 0.07 apart, or pages overlapping by more than 8 %.
    EXPECT_FALSE(Detector::twoObservedFacingPages({a, rectangle(0.58, 0.15, 0.98, 0.85)}, spread, squarePage, true));
    EXPECT_FALSE(Detector::twoObservedFacingPages({a, rectangle(0.45, 0.15, 0.85, 0.85)}, spread, squarePage, true));
    // A reference that is one of the pages: only the single-leaf case accepts the pair.
    EXPECT_TRUE(Detector::twoObservedFacingPages({a, b}, a, squarePage, true));
    EXPECT_FALSE(Detector::twoObservedFacingPages({a, b}, a, squarePage, false));
}

TEST(BookPageModesTest, LeafChoice)
{
    const DocumentQuad left = centredAt(0.4, 0.5, 0.2, 0.5);
    const DocumentQuad largerRight = centredAt(0.62, 0.5, 0.22, 0.5);
    const DocumentQuad fartherRight = centredAt(0.64, 0.5, 0.22, 0.5);
    expectQuadNear(Detector::leafChoice(left, largerRight, ScanMode::page), largerRight);
    expectQuadNear(Detector::leafChoice(left, fartherRight, ScanMode::page), left);
    expectQuadNear(Detector::leafChoice(left, largerRight, ScanMode::leftPage), left);
    expectQuadNear(Detector::leafChoice(left, left, ScanMode::page), left);
    expectQuadNear(Detector::leafChoice(left, fartherRight, ScanMode::rightPage), fartherRight);
}

TEST(BookPageModesTest, GutterEvidence)
{
    const QImage blocks = twoTextBlocks(QSize(1024, 768));
    const DocumentQuad spread = rectangle(0.05, 0.05, 0.95, 0.95);
    const auto evidence = Detector::gutterLuminanceEvidence(blocks, spread, 512, 768);
    ASSERT_TRUE(evidence);
    EXPECT_EQ(evidence->variance.size(), 512U);
    ASSERT_TRUE(evidence->fold);
    EXPECT_NEAR((evidence->fold->top + evidence->fold->bottom) / 2, 0.5, 0.03);
    const double slope = (evidence->fold->bottom - evidence->fold->top) / 0.02;
    EXPECT_NEAR(slope, std::round(slope), 1e-9);

    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const auto paper = Detector::gutterLuminanceEvidence(blank, spread, 512, 768);
    ASSERT_TRUE(paper);
    EXPECT_FALSE(paper->fold);
    EXPECT_EQ(paper->variance.size(), 512U);
    EXPECT_FALSE(Detector::gutterLuminanceEvidence(blank, rectangle(0.1, 0.5, 0.9, 0.501), 512, 768));
    EXPECT_FALSE(Detector::gutterLuminanceEvidence(blank, spread, 1, 768));
}

TEST(BookPageModesTest, FoldFromTextGaps)
{
    const DocumentQuad spread = rectangle(0.1, 0.1, 0.9, 0.9);
    const auto line = [](double left, double right, double y, double height = 0.02) {
        return rectangle(left, y, right, y + height);
    };
    const struct
    {
        const char *name;
        std::vector<DocumentQuad> lines;
        std::vector<double> gaps;
    } cases[] = {
        {"two columns", {line(0.15, 0.45, 0.3), line(0.55, 0.85, 0.4)}, {0.5}},
        {"too tall", {line(0.15, 0.45, 0.3, 0.08), line(0.55, 0.85, 0.4)}, {}},
        {"too short", {line(0.15, 0.18, 0.3), line(0.55, 0.85, 0.4)}, {}},
        {"too wide", {line(0.12, 0.6, 0.3), line(0.65, 0.85, 0.4)}, {}},
        {"outside the band", {line(0.15, 0.45, 0.11), line(0.55, 0.85, 0.4)}, {}},
        {"columns 0.01 apart merge", {line(0.15, 0.45, 0.3), line(0.46, 0.85, 0.4)}, {}},
        {"a gap near the end is dropped", {line(0.1, 0.11 + 0.04, 0.3), line(0.15, 0.5, 0.4)}, {}},
    };
    for (const auto &c : cases) {
        const std::vector<double> gaps = Detector::foldFromTextGaps(c.lines, spread);
        ASSERT_EQ(gaps.size(), c.gaps.size()) << c.name;
        for (size_t i = 0; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], c.gaps[i], 1e-12) << c.name;
    }
    EXPECT_TRUE(Detector::foldFromTextGaps(cases[0].lines, rectangle(0.4, 0.1, 0.6, 0.9)).empty());
}

TEST(BookPageModesTest, SplitSpread)
{
    QImage dark(800, 600, QImage::Format_RGB32);
    dark.fill(QColor(20, 20, 20));
    const DocumentQuad spread = rectangle(0.1, 0.1, 0.9, 0.9);
    expectQuadNear(*Detector::splitSpreadAtGutter(spread, {}, dark, ScanMode::leftPage, std::nullopt),
        rectangle(0.1, 0.1, 0.5, 0.9), 1e-12);
    EXPECT_FALSE(Detector::splitSpreadAtGutter(rectangle(0.4, 0.1, 0.6, 0.9), {}, dark, ScanMode::page, std::nullopt));
    // A fold whose top lies left of the spread: the left half is not convex.
    const Detector::GutterEvidence crossed {{}, Detector::FoldFractions {-0.3, 0.5}};
    EXPECT_FALSE(Detector::splitSpreadAtGutter(spread, {}, dark, ScanMode::leftPage, crossed));
    EXPECT_TRUE(Detector::splitSpreadAtGutter(spread, {}, dark, ScanMode::page, crossed));
}

TEST(BookPageModesTest, CloseFramedBook)
{
    const QImage image = paperWithFold(QSize(800, 600), 0.5);
    const auto pageAt = [&image](float confidence, ScanMode mode, const std::vector<DocumentQuad> &rects = {},
                            const std::optional<DocumentQuad> &reference = std::nullopt) {
        return Detector::recoverCloseFramedBook(image, {fullFrameObservation(confidence)}, rects, mode, reference);
    };
    // Confident: no text evidence, so the line search finds the fold.
    const std::optional<DocumentQuad> left = pageAt(0.8F, ScanMode::leftPage);
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->topRight.x(), 0.5, 0.01);
    EXPECT_NEAR(left->topLeft.x(), 0.01, 1e-9);
    EXPECT_FALSE(pageAt(0.79F, ScanMode::leftPage));
    // An unsure observation counts in the side modes only when a tall leaf stands off centre.
    const DocumentQuad leaf = rectangle(0.05, 0.05, 0.45, 0.95);
    EXPECT_FALSE(pageAt(0.5F, ScanMode::page, {leaf}));
    // A reference of about the frame's size is cut instead.
    const DocumentQuad reference = rectangle(0.03, 0.04, 0.97, 0.96);
    const std::optional<DocumentQuad> adopted = pageAt(0.9F, ScanMode::rightPage, {}, reference);
    ASSERT_TRUE(adopted);
    EXPECT_NEAR(adopted->topRight.x(), 0.97, 1e-9);
    EXPECT_NEAR(adopted->bottomRight.y(), 0.96, 1e-9);
}

TEST(BookPageModesTest, PageModeEvaluationOrder)
{
    // A full-frame book observation wins over a good spread candidate.
    DocumentRectangleDetector::CandidateSet set;
    set.rects = {rectangle(0.2, 0.25, 0.8, 0.75)};
    set.observations = {fullFrameObservation(0.95F)};
    const QImage folded = paperWithFold(QSize(800, 600), 0.5);
    const std::optional<DocumentQuad> closeFramed = Detector::evaluatePageMode(folded, set, ScanMode::leftPage);
    ASSERT_TRUE(closeFramed);
    EXPECT_NEAR(closeFramed->topLeft.x(), 0.01, 1e-9);

    // Two pages side by side around a spread reference.
    QImage desk(1000, 1000, QImage::Format_RGB32);
    desk.fill(QColor(60, 50, 40));
    DocumentRectangleDetector::CandidateSet pages;
    // Binary fractions, so the two pages' areas and centre distances are exactly equal.
    const DocumentQuad a = rectangle(0.125, 0.125, 0.5, 0.875);
    const DocumentQuad b = rectangle(0.5, 0.125, 0.875, 0.875);
    pages.rects = {rectangle(0.125, 0.3125, 0.875, 0.6875), a, b};
    expectQuadNear(*Detector::evaluatePageMode(desk, pages, ScanMode::leftPage), a, 1e-12);
    expectQuadNear(*Detector::evaluatePageMode(desk, pages, ScanMode::rightPage), b, 1e-12);
    expectQuadNear(*Detector::evaluatePageMode(desk, pages, ScanMode::page), a, 1e-12);

    // A spread of area 0.17 reaches no gutter evidence: the best page candidate answers.
    DocumentRectangleDetector::CandidateSet small;
    const DocumentQuad page = rectangle(0.3, 0.2, 0.6, 0.8);
    small.rects = {centredAt(0.5, 0.5, 0.68, 0.25), page};
    expectQuadNear(*Detector::evaluatePageMode(desk, small, ScanMode::page), page, 1e-12);
}
