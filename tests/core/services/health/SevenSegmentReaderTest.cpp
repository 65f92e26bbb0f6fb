// The seven-segment reader and the digit selection on masks and displays drawn by the test.
#include <QPainter>

#include <gtest/gtest.h>

#include "core/services/health/BloodPressureDigitsSelector.h"
#include "core/services/health/SevenSegmentReader.h"
#include "support/SevenSegmentPhoto.h"

using namespace SevenSegmentReader;
using namespace SevenSegmentReader::parts;
using Selection = BloodPressureDigitsSelector::Selection;

namespace {

// A mask with the zones of `segments` filled in a cell at (x0, y0) of the given size.
Mask cellMask(int width, int height, int x0, int y0, int w, int h, unsigned segments)
{
    // Each row gives left, top, right and bottom as fractions of the cell. The order is top, upper
    // right, lower right, bottom, lower left, upper left and middle, and it has to follow the bits
    // of the segment constants.
    static constexpr double zoneTable[7][4]
        = {{0.18, 0.00, 0.82, 0.14}, {0.76, 0.10, 1.00, 0.46}, {0.76, 0.54, 1.00, 0.90}, {0.18, 0.86, 0.82, 1.00},
            {0.00, 0.54, 0.24, 0.90}, {0.00, 0.10, 0.24, 0.46}, {0.18, 0.44, 0.82, 0.56}};
    // One byte per pixel, stored row by row and starting without ink, so pixel (x, y) sits at y *
    // width + x.
    Mask mask(std::size_t(width) * std::size_t(height), 0);
    for (int zone = 0; zone < 7; ++zone) {
        if (!(segments & (1U << zone)))
            continue;
        // Fractions are cut towards zero and the right and bottom ends are exclusive. The top zone
        // of a 25 x 50 cell at (5, 5) runs from 5 + int(4.5) = 9 to 5 + int(20.5) = 25, so it
        // fills columns 9 to 24 and rows 5 to 11.
        const int zx0 = x0 + int(zoneTable[zone][0] * w), zx1 = x0 + int(zoneTable[zone][2] * w);
        const int zy0 = y0 + int(zoneTable[zone][1] * h), zy1 = y0 + int(zoneTable[zone][3] * h);
        // The writes are not checked against width and height, so the caller must pass a cell that
        // lies inside the mask.
        for (int y = zy0; y < zy1; ++y)
            for (int x = zx0; x < zx1; ++x)
                mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
    }
    return mask;
}

// Feeds the same drawn cell through lenient and exact decoding. A 0 without its upper right
// stroke, a 2 with an extra lower right one and a 7 with an upper left one pass only when leniency
// or the serif switch allows them.
TEST(SevenSegmentReaderTest, DecodesSegmentSets)
{
    struct Case
    {
        unsigned segments;
        // Exact decoding refuses sets that the lenient one repairs: A, C, D, E and F give 0 when
        // this is false and nothing when it is true.
        bool exact;
        // Lets exact decoding accept the 7 with its upper left stroke; without it the same four
        // segments give nothing.
        bool serifSeven;
        // The digit and a flag. The flag is false for the 0 that lacks a segment and true for the
        // other digits listed here.
        std::optional<std::pair<int, bool>> expected;
    };
    const Case cases[] = {
        {A | C | D | E | F, false, false, std::pair {0, false}},
        {A | C | D | E | F, true, false, std::nullopt},
        {A | B | C | D | E | G, false, false, std::pair {2, true}},
        {A | B | C | F, true, true, std::pair {7, true}},
        {A | B | C | F, false, false, std::pair {7, true}},
        {A | B | C | F, true, false, std::nullopt},
        {A | B | C | D | F | G, true, false, std::pair {9, true}},
        {A | G | D, false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // The cell is given here by origin and size, (5, 5) and 25 x 50, while decodeDigit takes
        // its edges as left, right, top and bottom: 5, 30, 5, 55. Both must describe the same
        // cell.
        const Mask mask = cellMask(40, 60, 5, 5, 25, 50, c.segments);
        EXPECT_EQ(decodeDigit(mask, 40, 60, 5, 30, 5, 55, c.exact, c.serifSeven), c.expected) << c.segments;
    }
}

TEST(SevenSegmentReaderTest, RejectsCellsOfTheWrongShapeAndReadsNarrowOnes)
{
    // A mask full of ink leaves the cell's shape as the only reason to refuse it. The last of the
    // three cells has a ratio of 27 / 20 = 1.35.
    Mask full(40 * 60, 1);
    EXPECT_EQ(decodeDigit(full, 40, 60, 0, 2, 0, 40, false, false), std::nullopt);  // 2 wide
    EXPECT_EQ(decodeDigit(full, 40, 60, 0, 5, 0, 7, false, false), std::nullopt);   // 7 high
    EXPECT_EQ(decodeDigit(full, 40, 60, 0, 27, 0, 20, false, false), std::nullopt); // wider than 1.3 ×
    // A 5 × 20 cell (ratio 0.25) with 18 of 100 pixels ink reads 1; 17 does not.
    for (const auto &[inkPixels, expected] : {std::pair {18, true}, std::pair {17, false}}) {
        // The ink is laid in rows of five, the cell's width, while a mask row is 40 pixels long.
        // 18 pixels make three full rows and three more, a share of 0.18.
        Mask narrow(40 * 60, 0);
        for (int i = 0; i < inkPixels; ++i)
            narrow[std::size_t(i / 5) * 40 + std::size_t(i % 5)] = 1;
        const auto decoded = decodeDigit(narrow, 40, 60, 0, 5, 0, 20, false, false);
        EXPECT_EQ(decoded.has_value(), expected) << inkPixels;
        // The expectation above does not stop the test, so the digit is looked at only when there
        // is one.
        if (decoded) {
            EXPECT_EQ(decoded->first, 1);
        }
    }
}

// Pins the points of the score, by which one set of rows is preferred to another.
TEST(SevenSegmentReaderTest, ScoresRowsByDigitCountAndMatchingHeights)
{
    // Three digits and three positions are fixed, so that between these rows only the height and
    // the confidence can change the score.
    const auto row = [](int top, int bottom, bool confident = true) {
        return Row {top, bottom, {1, 2, 0}, {{0, 5}, {6, 10}, {11, 15}}, confident};
    };
    EXPECT_EQ(rowQuality({}), 0);
    EXPECT_EQ(rowQuality({row(0, 20)}), 4);
    // Heights of 20 and 27 still match: 4 + 4 for the rows and 3 for the match. With 28 in the
    // next line the bonus is gone and 8 is left.
    EXPECT_EQ(rowQuality({row(0, 20), row(30, 57)}), 11);
    EXPECT_EQ(rowQuality({row(0, 20), row(30, 58)}), 8);
    // The same row without confidence loses two of its four points.
    EXPECT_EQ(rowQuality({row(0, 20, false)}), 2);
    // Five digits in one row score below the 0 of no rows at all, even though the row is
    // confident.
    EXPECT_EQ(rowQuality({Row {0, 9, {1, 2, 3, 4, 5}, {{}, {}, {}, {}, {}}, true}}), -1);
}

TEST(SevenSegmentReaderTest, SmallAndEmptyPicturesReadNothing)
{
    // An even grey picture, only 16 pixels wide, that both reading functions must turn down
    // without failing.
    const GrayImage small {16, 40, std::vector<std::uint8_t>(16 * 40, 200)};
    EXPECT_TRUE(readRows(small, 0, false).empty());
    EXPECT_EQ(stableDarkReading(small), std::nullopt);
    // An empty picture has no pixels to derive a threshold from, so a fixed middle value comes
    // back.
    EXPECT_EQ(otsuThreshold(GrayImage {}), 128);
    // Columns run from 0 to 15, so 16 is the first one outside; access is checked and throws.
    EXPECT_THROW(small.at(16, 0), std::out_of_range);
    // A cell reaching past the picture counts only the ink inside it.
    EXPECT_NO_THROW(decodeDigit(Mask(40 * 60, 1), 40, 60, 30, 50, 50, 70, false, false));
    // Here only the width is small, and in the next picture only the height, so each side is
    // tested apart from the other.
    const GrayImage narrow {49, 300, std::vector<std::uint8_t>(49 * 300, 200)};
    const GrayImage low {300, 99, std::vector<std::uint8_t>(300 * 99, 200)};
    EXPECT_EQ(stackedDisplayReadings(narrow), std::nullopt);
    EXPECT_EQ(stackedDisplayReadings(low), std::nullopt);
}

TEST(SevenSegmentReaderTest, IgnoresTallColumnsOnlyWhenReadingRows)
{
    // A bar over the whole height at the left and a 4 of 14 rows: the bar is a frame edge in
    // multi-row mode and a 1 in single-reading mode.
    const int width = 60, height = 40;
    GrayImage picture {width, height, std::vector<std::uint8_t>(std::size_t(width * height), 0)};
    // The 4 fills columns 30 to 39 and rows 13 to 26, well away from the bar in columns 2 to 6.
    Mask mask = cellMask(width, height, 30, 13, 10, 14, B | C | F | G);
    for (int y = 0; y < height; ++y)
        for (int x = 2; x < 7; ++x)
            mask[std::size_t(y * width + x)] = 1;
    // The second argument switches between the two modes: false reads rows of a whole display,
    // true a single reading. Mask and region stay the same for both calls.
    const Context rows(picture, false, false);
    const auto multi = projectRows(mask, rows, {0, 0, width, height});
    // Stops the test here if the count is wrong, because front() on an empty vector is undefined.
    ASSERT_EQ(multi.size(), 1U);
    EXPECT_EQ(multi.front().digits, std::vector<int>({4}));
    const Context single(picture, true, false);
    const auto one = projectRows(mask, single, {0, 0, width, height});
    ASSERT_EQ(one.size(), 1U);
    // Digits come out from left to right, so the bar's 1 stands before the 4.
    EXPECT_EQ(one.front().digits, std::vector<int>({1, 4}));
}

TEST(SevenSegmentReaderTest, SearchesLargeRegionsWithoutRecursion)
{
    // 1200 x 1200 is 1,440,000 pixels. A search that called itself for each neighbouring pixel
    // could nest about that deep and exhaust the stack.
    const int side = 1200;
    const GrayImage picture {side, side, std::vector<std::uint8_t>(std::size_t(side) * side, 0)};
    const Context context(picture, false, false);
    Mask framed(std::size_t(side) * side, 0);
    // Draws a frame one pixel thick along all four sides; the corners are simply set twice.
    for (int i = 0; i < side; ++i) {
        for (const int edge : {0, side - 1}) {
            framed[std::size_t(edge) * side + std::size_t(i)] = 1;
            framed[std::size_t(i) * side + std::size_t(edge)] = 1;
        }
    }
    // Right and bottom of a region are exclusive, so {1, 1, 1199, 1199} is the inside of the
    // frame, pixels 1 to 1198 both ways.
    EXPECT_EQ(largestEnclosedBackground(framed, context, {0, 0, side, side}), (Region {1, 1, side - 1, side - 1}));
    // Without any background there is nothing to enclose, and the result is empty rather than a
    // region of no size.
    const Mask allInk(std::size_t(side) * side, 1);
    EXPECT_EQ(largestEnclosedBackground(allInk, context, {0, 0, side, side}), std::nullopt);
    const auto boxes = displayComponents(allInk, side, side);
    ASSERT_EQ(boxes.size(), 1U);
    // The box starts at 1 and ends before 1199 although the ink reaches the border: the outermost
    // ring of pixels does not count.
    EXPECT_EQ(boxes.front(), (Region {1, 1, side - 1, side - 1}));
}

// Draws numbers under each other, right-aligned 30 pixels from the edge, on a plain LCD-like
// ground. Ghosts are the unlit segments, drawn a little darker than the ground, which the reader
// must not take for ink.
QImage lcd(const QStringList &rows, int width, int rowHeight, bool ghosts)
{
    // Each number gets two row heights and one more is added at the end: one number 60 high needs
    // 180 pixels, three need 420.
    QImage image(width, rowHeight * 2 * int(rows.size()) + rowHeight, QImage::Format_RGB32);
    image.fill(QColor(190, 200, 185));
    QPainter painter(&image);
    for (int i = 0; i < rows.size(); ++i)
        SevenSegmentPhoto::drawNumber(painter, rows[i], width - 30, rowHeight * (0.7 + 2 * i), rowHeight,
            QColor(25, 25, 25), ghosts ? QColor(176, 186, 171) : QColor());
    // Painting ends before the image is handed on, so no painter is still active on it.
    painter.end();
    return SevenSegmentPhoto::roughened(image);
}

TEST(SevenSegmentReaderTest, ReadsDrawnDisplays)
{
    // The digits cover rows 42 to 102 of 180. That is why the crop to 70 rows at the end of the
    // test cuts through them.
    const GrayImage one = SevenSegmentPhoto::grayOf(lcd({QStringLiteral("72")}, 140, 60, true));
    EXPECT_EQ(stableDarkReading(one), 72);
    EXPECT_EQ(BloodPressureDigitsSelector::singleReading(one), 72);
    const GrayImage three = SevenSegmentPhoto::grayOf(
        lcd({QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("66")}, 260, 60, true));
    const auto selection = BloodPressureDigitsSelector::best(three);
    // The optional is dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->candidates, (std::vector<std::int64_t> {128, 82, 66}));
    EXPECT_TRUE(selection->isConfident);
    // A number touching the crop's edge is not read.
    EXPECT_EQ(stableDarkReading(one.cropped(0, 0, one.width, 70)), std::nullopt);
}

TEST(SevenSegmentReaderTest, ReadsStackedPanels)
{
    const GrayImage panel = SevenSegmentPhoto::grayOf(
        SevenSegmentPhoto::stackedPanel(QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("66")));
    EXPECT_EQ(stackedDisplayReadings(panel), (std::vector<int> {128, 82, 66}));
    // The thresholds can also be given by the caller; these two must agree with each other and
    // with the defaults.
    EXPECT_EQ(stackedDisplayReadings(panel, std::vector<double> {0.2, 0.5}), (std::vector<int> {128, 82, 66}));
    // Glare: a bright patch fading across the upper right of the panel.
    QImage glare = SevenSegmentPhoto::stackedPanel(QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("66"));
    {
        // The painter lives in its own block so that it is finished before the picture is read.
        QPainter painter(&glare);
        QRadialGradient light(QPointF(240, 120), 200);
        // White at 110 of 255 covers about 43 % at the centre and fades to nothing 200 pixels
        // away, so the brightness of the ground changes across the digits.
        light.setColorAt(0, QColor(255, 255, 255, 110));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(glare.rect(), light);
    }
    EXPECT_EQ(stackedDisplayReadings(SevenSegmentPhoto::grayOf(SevenSegmentPhoto::roughened(glare, 6))),
        (std::vector<int> {128, 82, 66}));
    // A pulse in the left 40 % finds no candidates.
    QImage left = SevenSegmentPhoto::stackedPanel(QStringLiteral("128"), QStringLiteral("82"), QString());
    {
        QPainter painter(&left);
        SevenSegmentPhoto::drawNumber(painter, QStringLiteral("66"), 0.35 * left.width(), 400, 65, QColor(30, 34, 30));
    }
    // Two readable rows are not handed out alone: without the third there is no reading at all.
    EXPECT_EQ(stackedDisplayReadings(SevenSegmentPhoto::grayOf(left)), std::nullopt);
    // Half-dark upper-right segments on the pulse: the weaker thresholds read 88, the stronger
    // 66, and thresholds that disagree give nothing.
    QImage halfDark = SevenSegmentPhoto::stackedPanel(
        QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("66"), 300, 500, false);
    {
        QPainter painter(&halfDark);
        // 65 pixels, the height the pulse digits are drawn with; the offsets below are multiples
        // of it and must hit the digits already on the panel.
        const double h = 500 * 0.13;
        // The left edges are 270 - 35.75 - 48.75 = 185.5 and 270 - 35.75 = 234.25. A 6 lacks only
        // segment B, so adding B in a middle grey makes it an 8 for thresholds that count this
        // grey as ink.
        for (int i = 0; i < 2; ++i)
            SevenSegmentPhoto::drawDigit(
                painter, {270 - 0.55 * h - 0.75 * h * (1 - i), 400}, h, B, QColor(148, 162, 140));
    }
    EXPECT_EQ(stackedDisplayReadings(SevenSegmentPhoto::grayOf(halfDark)), std::nullopt);
    // Four digits in a row read nothing.
    const GrayImage four = SevenSegmentPhoto::grayOf(
        SevenSegmentPhoto::stackedPanel(QStringLiteral("1288"), QStringLiteral("82"), QStringLiteral("66"), 500));
    EXPECT_EQ(stackedDisplayReadings(four), std::nullopt);
}

// Checks how a plain list of numbers is given its three roles, and that unsuitable numbers are
// passed over instead of spoiling the rest.
TEST(DigitsSelectorTest, InterpretsNumberLists)
{
    struct Case
    {
        std::vector<std::int64_t> numbers;
        // Each role is empty when no number fits. In {120, 130, 80, 72} the 130 is skipped and 80
        // follows 120; in {80, 75, 66} only the 66 finds a role.
        std::optional<std::int64_t> systolic, diastolic, pulse;
        // True in the cases where all three roles are filled, false as soon as one is empty.
        bool confident;
    };
    const Case cases[] = {
        {{120, 80, 70}, 120, 80, 70, true},
        {{30, 140, 90, 72}, 140, 90, 72, true},
        {{130, 85}, 130, 85, std::nullopt, false},
        {{120, 130, 80, 72}, 120, 80, 72, true},
        {{80, 75, 66}, std::nullopt, std::nullopt, 66, false},
        {{250, 60, 70}, std::nullopt, std::nullopt, 70, false},
        {{120, 200}, std::nullopt, std::nullopt, std::nullopt, false},
        {{118}, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        const Selection s = BloodPressureDigitsSelector::interpret(c.numbers);
        EXPECT_EQ(s.systolic, c.systolic);
        EXPECT_EQ(s.diastolic, c.diastolic);
        EXPECT_EQ(s.pulse, c.pulse);
        EXPECT_EQ(s.isConfident, c.confident);
        // The candidates keep the whole input, including numbers that got no role, such as the 30
        // in the second case.
        EXPECT_EQ(s.candidates, c.numbers);
    }
}

TEST(DigitsSelectorTest, CombinesDigitsAndSplitsRowsAtWideGaps)
{
    using BloodPressureDigitsSelector::combine;
    // Five digits, 12080, are too many for one number, while a leading zero in the next line is
    // simply dropped.
    EXPECT_EQ(combine({1, 2, 0, 8, 0}), std::nullopt);
    EXPECT_EQ(combine({0, 8, 5}), 85);
    // Builds one row with digits 10 wide at the given starts. There must be a start for each
    // digit, since gaps are measured between positions.
    const auto spaced = [](std::vector<int> digits, std::vector<int> starts) {
        Row row {0, 20, std::move(digits), {}, true};
        for (const int start : starts)
            row.positions.emplace_back(start, start + 10);
        return BloodPressureDigitsSelector::readings({row});
    };
    EXPECT_EQ(spaced({2, 0}, {0, 12}), (std::vector<std::int64_t> {20}));
    // The layout is that of the 20 above, so it is the value that counts: 20 is still a reading
    // and 19 is not.
    EXPECT_TRUE(spaced({1, 9}, {0, 12}).empty());
    // The third digit ends at 34 and the fourth starts at 60, a gap of 26 against 2 elsewhere, so
    // the row falls into 120 and 80. With even gaps, as below, it stays one number of five digits
    // and gives nothing.
    EXPECT_EQ(spaced({1, 2, 0, 8, 0}, {0, 12, 24, 60, 72}), (std::vector<std::int64_t> {120, 80}));
    EXPECT_TRUE(spaced({1, 2, 0, 8, 0}, {0, 12, 24, 36, 48}).empty());
}

TEST(DigitsSelectorTest, KeepsTheFirstBestModeAndStopsAtTen)
{
    const Selection eight = BloodPressureDigitsSelector::interpret({90, 45}); // 2 + 2 + 2 + 1 + 1... without pulse
    const Selection otherEight = BloodPressureDigitsSelector::interpret({95, 50});
    const Selection ten = BloodPressureDigitsSelector::interpret({128, 82, 66});
    // The expectations below rest on these scores, so the test stops if they change.
    ASSERT_EQ(BloodPressureDigitsSelector::score(eight), 7);
    ASSERT_EQ(BloodPressureDigitsSelector::score(ten), 10);
    std::vector<int> tried;
    const std::vector<Selection> modes {eight, otherEight, ten, eight};
    // Records which modes are asked for. Mode 2 scores 10 and ends the search, so mode 3 must be
    // missing from the record.
    const auto chosen = BloodPressureDigitsSelector::bestOf(4, [&](int mode) -> std::optional<Selection> {
        tried.push_back(mode);
        return modes[std::size_t(mode)];
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->candidates, ten.candidates);
    EXPECT_EQ(tried, (std::vector<int> {0, 1, 2}));
    // Only modes 0 and 1 take part here; the second does not displace the first.
    const auto tie = BloodPressureDigitsSelector::bestOf(
        2, [&](int mode) -> std::optional<Selection> { return modes[std::size_t(mode)]; });
    ASSERT_TRUE(tie.has_value());
    EXPECT_EQ(tie->candidates, eight.candidates);
}

TEST(DigitsSelectorTest, VotesForOneReading)
{
    using BloodPressureDigitsSelector::majority;
    // Each pair is a reading and its votes. Equal votes decide nothing, and neither does a single
    // vote without a rival in the next line.
    EXPECT_EQ(majority({{72, 3}, {27, 3}}), std::nullopt);
    EXPECT_EQ(majority({{72, 1}}), std::nullopt);
    // Two votes against one are enough, wherever the winner stands in the list.
    EXPECT_EQ(majority({{27, 1}, {72, 2}}), 72);
    EXPECT_EQ(majority({}), std::nullopt);
}

} // namespace
