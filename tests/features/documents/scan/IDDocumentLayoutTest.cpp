/*
 * Checks the geometry of identity documents on an A4 sheet and the watermark drawn over them.
 * Printed sizes in millimetres become fractions of the 210 x 297 sheet, cards are centred on a
 * grid or at their dragged position, and each rectangle is then held inside the page. The overlap
 * and page size checks work on those final rectangles. Everything here is a direct call without
 * files or an event loop, and the watermark is judged by counting coloured pixels.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "features/documents/scan/IDDocumentLayout.h"

namespace {

using Kind = IDLayoutDocumentKind;

// The long side is an input that matters for the custom kind, and the last two fields are the
// expected printed size in millimetres.
struct SizeCase
{
    QSizeF image;
    Kind kind;
    double longSide;
    double scale;
    double widthMM;
    double heightMM;
};

TEST(IDLayoutPhysicalSizeTest, PrintedSizesFollowTheKindAndTheImageAspect)
{
    // An identity card is 85.6 mm wide, so 1000 x 630 gives 85.6 x 0.63 = 53.928. A passport is
    // 125 mm long but at most 88 wide: 800 x 1000 would be 100 x 125 and shrinks to 88 x 110.
    // Scale multiplies both sides at the end, 85.6 x 1.5 = 128.4. Empty sides give finite sizes: 0
    // x 50 comes out like 1 x 50, so 100 mm long is 2 mm wide.
    const SizeCase cases[] = {
        {{1000, 630}, Kind::identityCard, 125, 1, 85.6, 53.928},
        {{1000, 500}, Kind::identityCard, 125, 1, 85.6, 42.8},
        {{600, 1000}, Kind::passport, 125, 1, 75, 125},
        {{800, 1000}, Kind::passport, 125, 1, 88, 110},
        {{500, 500}, Kind::household, 125, 1, 140, 140},
        {{1000, 500}, Kind::household, 125, 1, 140, 70},
        {{500, 500}, Kind::estimate, 125, 1, 125, 125},
        {{1000, 630}, Kind::custom, 90, 1, 90, 56.7},
        {{1000, 630}, Kind::identityCard, 125, 1.5, 128.4, 80.892},
        {{0, 0}, Kind::estimate, 125, 1, 125, 125},
        {{0, 50}, Kind::custom, 100, 1, 2, 100},
    };
    for (const SizeCase &c : cases) {
        const QSizeF size = IDLayoutPhysicalSize::normalizedSize(c.image, c.kind, c.longSide, c.scale);
        // The result is a fraction of the sheet, so each axis is multiplied by its own length, 210
        // or 297, to return to millimetres.
        EXPECT_NEAR(size.width() * 210, c.widthMM, 1e-9) << c.image.width() << "x" << c.image.height();
        EXPECT_NEAR(size.height() * 297, c.heightMM, 1e-9) << c.image.width() << "x" << c.image.height();
    }
    const QSizeF card = IDLayoutPhysicalSize::normalizedSize({1000, 630}, Kind::identityCard, 125, 1);
    EXPECT_NEAR(card.width(), 0.407619, 1e-6);
    EXPECT_NEAR(card.height(), 0.181576, 1e-6);
    const QSizeF custom = IDLayoutPhysicalSize::normalizedSize({1000, 630}, Kind::custom, 90, 1);
    EXPECT_NEAR(custom.width(), 0.428571, 1e-6);
    EXPECT_NEAR(custom.height(), 0.190909, 1e-6);
    // An estimate ignores the long side it is given: passing 1 yields the same size as a custom
    // card of 125 mm.
    for (const QSizeF image : {QSizeF(1000, 630), QSizeF(300, 900), QSizeF(10, 10)})
        EXPECT_EQ(IDLayoutPhysicalSize::normalizedSize(image, Kind::estimate, 1, 1),
            IDLayoutPhysicalSize::normalizedSize(image, Kind::custom, 125, 1));
    // The long side is held between 10 and 1000 mm.
    EXPECT_EQ(IDLayoutPhysicalSize::clampedLongSide(5), 10);
    EXPECT_EQ(IDLayoutPhysicalSize::clampedLongSide(5000), 1000);
    EXPECT_EQ(IDLayoutPhysicalSize::clampedLongSide(300), 300);
}

TEST(IDSheetLayoutTest, DefaultCentresFillTheGridRowByRow)
{
    // The grid keeps a margin of 0.04 and splits the remaining 0.92 evenly. With three rows the
    // first centre is half a row in, 0.04 + 0.92 / 6 = 0.1933; with two it is 0.04 + 0.92 / 4 =
    // 0.27. Up to three cards share one column, and from four on there are two, so a fifth card
    // stands alone on the left.
    const double third = 0.04 + 0.92 / 6;
    const QList<QList<QPointF>> expected = {
        {{0.5, 0.5}},
        {{0.5, 0.27}, {0.5, 0.73}},
        {{0.5, third}, {0.5, 0.5}, {0.5, 1 - third}},
        {{0.27, 0.27}, {0.73, 0.27}, {0.27, 0.73}, {0.73, 0.73}},
        {{0.27, third}, {0.73, third}, {0.27, 0.5}, {0.73, 0.5}, {0.27, 1 - third}},
    };
    for (const QList<QPointF> &centres : expected) {
        for (int i = 0; i < centres.size(); ++i) {
            const QPointF c = IDSheetLayout::defaultCentre(i, int(centres.size()));
            EXPECT_NEAR(c.x(), centres.at(i).x(), 1e-9) << centres.size() << " cards, card " << i;
            EXPECT_NEAR(c.y(), centres.at(i).y(), 1e-9) << centres.size() << " cards, card " << i;
        }
    }
}

// 856 x 540 pixels print as 85.6 x 54 mm at scale 1. The position is left unset, so these cards
// follow the grid.
QList<IDLayoutCard> identityCards(int count, double scale)
{
    IDLayoutCard card;
    card.imageSize = QSizeF(856, 540);
    card.kind = Kind::identityCard;
    card.scale = scale;
    return QList<IDLayoutCard>(count, card);
}

TEST(IDSheetLayoutTest, OverlapAndSizeChecksJudgeTheClampedRectangles)
{
    const QList<QRectF> two = IDSheetLayout::cardRects(identityCards(2, 1.0));
    EXPECT_FALSE(IDSheetLayout::overlaps(two));
    EXPECT_FALSE(IDSheetLayout::exceedsPage(two));
    // At scale 1.5 a card is 128.4 / 210 = 0.611 wide. Its centre at 0.27 is pushed to 0.306 to
    // stay on the page and its neighbour's to 0.694, which is 0.389 apart and less than one width,
    // so they overlap.
    const QList<QRectF> four = IDSheetLayout::cardRects(identityCards(4, 1.5));
    EXPECT_NEAR(four.first().width(), 0.611, 0.001);
    EXPECT_TRUE(IDSheetLayout::overlaps(four));
    EXPECT_FALSE(IDSheetLayout::overlaps(IDSheetLayout::cardRects(identityCards(1, 1.0))));
    EXPECT_FALSE(IDSheetLayout::exceedsPage({}));
    EXPECT_FALSE(IDSheetLayout::overlaps({}));

    // 1000 mm long: too large along both axes, held in the middle wherever it was dragged.
    QList<IDLayoutCard> huge = identityCards(1, 1.0);
    huge[0].kind = Kind::custom;
    huge[0].customLongSide = 1000;
    huge[0].position = QPointF(0.1, 0.9);
    const QRectF big = IDSheetLayout::cardRect(huge, 0);
    EXPECT_TRUE(IDSheetLayout::exceedsPage({big}));
    EXPECT_NEAR(big.center().x(), 0.5, 1e-12);
    EXPECT_NEAR(big.center().y(), 0.5, 1e-12);

    // Exactly as wide as the sheet: fits, held at x 0.5.
    QList<IDLayoutCard> wide = identityCards(1, 1.0);
    wide[0].kind = Kind::custom;
    wide[0].customLongSide = 210;
    wide[0].position = QPointF(0.9, 0.5);
    const QRectF full = IDSheetLayout::cardRect(wide, 0);
    EXPECT_DOUBLE_EQ(full.width(), 1.0);
    // A width of exactly 1.0 still fits, so the check must be strictly greater than the page.
    EXPECT_FALSE(IDSheetLayout::exceedsPage({full}));
    EXPECT_DOUBLE_EQ(full.center().x(), 0.5);
}

TEST(IDSheetLayoutTest, ACardDraggedPastAnEdgeIsDrawnFlushAndATurnedPageSwapsItsSize)
{
    QList<IDLayoutCard> cards = identityCards(2, 1.0);
    // Both coordinates lie off the page. The centre is pulled back by half the card, to x = 1 -
    // 0.4076 / 2 = 0.796 and y = 0.1818 / 2 = 0.091.
    cards[1].position = QPointF(1.4, -0.2);
    const QRectF r = IDSheetLayout::cardRect(cards, 1);
    EXPECT_DOUBLE_EQ(r.right(), 1.0);
    EXPECT_DOUBLE_EQ(r.top(), 0.0);
    // A placed card keeps its place; the other follows the grid.
    EXPECT_EQ(IDSheetLayout::cardRect(cards, 0).center(), IDSheetLayout::defaultCentre(0, 2));

    cards[1].imageSize = cards[1].imageSize.transposed();
    const QRectF turned = IDSheetLayout::cardRect(cards, 1);
    // Swapped sizes match only in millimetres. As fractions they differ, because the sheet is not
    // square.
    EXPECT_NEAR(turned.width() * 210, r.height() * 297, 1e-9);
    EXPECT_NEAR(turned.height() * 297, r.width() * 210, 1e-9);
}

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when red is strong and both other channels are low. White has full
            // green and blue and so is not counted, nor are pale edges of letters.
            count += c.red() > 150 && c.green() < 120 && c.blue() < 120;
        }
    }
    return count;
}

TEST(IDWatermarkTest, DrawsTrimmedTextInsideTheCardOnlyAndNothingWhenBlank)
{
    const QRectF card(40, 30, 120, 80);
    const auto paint = [&](const QString &text, const IDWatermarkSettings &settings) {
        QImage image(200, 140, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        IDWatermark::draw(painter, card, text, settings);
        // Painting ends before the image is returned, so no painter is still active on it.
        painter.end();
        return image;
    };
    EXPECT_EQ(redPixels(paint(QStringLiteral(" \n\t "), {})), 0);
    IDWatermarkSettings strong;
    // Full opacity keeps the white background from paling the text below the threshold of
    // redPixels.
    strong.opacity = 1;
    strong.fontScale = 0.3;
    const QImage marked = paint(QStringLiteral("  COPY ONLY \n"), strong);
    EXPECT_GT(redPixels(marked), 50);
    // The card covers x 40 to 160 and y 30 to 110. The four strips checked here make up the whole
    // area around it.
    EXPECT_EQ(redPixels(marked.copy(0, 0, 200, 30)), 0);
    EXPECT_EQ(redPixels(marked.copy(0, 0, 40, 140)), 0);
    EXPECT_EQ(redPixels(marked.copy(160, 0, 40, 140)), 0);
    EXPECT_EQ(redPixels(marked.copy(0, 110, 200, 30)), 0);

    // Placed at the card's right edge, half of it is cut away.
    IDWatermarkSettings right = strong;
    right.position = QPointF(1.0, 0.5);
    right.angleDegrees = 0;
    const QImage cut = paint(QStringLiteral("COPY"), right);
    EXPECT_GT(redPixels(cut.copy(100, 0, 60, 140)), 0);
    EXPECT_EQ(redPixels(cut.copy(160, 0, 40, 140)), 0);

    // A missing text becomes an empty string, and only the ends are trimmed: the two spaces inside
    // "a  b" stay.
    EXPECT_EQ(IDWatermark::trimmed(std::nullopt), QString());
    EXPECT_EQ(IDWatermark::trimmed(QStringLiteral(" a  b \n")), QStringLiteral("a  b"));
}

} // namespace
