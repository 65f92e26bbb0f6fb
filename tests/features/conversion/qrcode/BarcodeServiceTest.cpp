// Code 128 cards: the encoder's values, the card's geometry and colours, and reading them back.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/qrcode/BarcodeService.h"
#include "platform/vision/BarcodeDetector.h"
#include "platform/vision/Code128Symbol.h"
#include "support/ZbarReader.h"
#include "support/TestTexts.h"

namespace {

// Order and duplicates are kept as the detector gives them, so comparing the result with a
// one-item list also shows that nothing else was read from the card.
QStringList ourTexts(const QImage &image)
{
    QStringList texts;
    for (const auto &reading : BarcodeDetector::read(image, BarcodeDetector::Symbologies::codeTool))
        texts << reading.text;
    return texts;
}

} // namespace

TEST(Code128Symbol, PicksSetsAndAddsTheCheckValue)
{
    // The last number of a list is the check value: the start value plus each later value times
    // its position from 1, modulo 103. For "AB" that is 104 + 1*33 + 2*34 = 205, and 205 % 103 =
    // 102. The set switches inside a text, 99 to C and 100 to B, take a position and a weight like
    // any character.
    const std::vector<std::pair<QByteArray, std::vector<int>>> cases = {
        // Start C, pairs, check (105 + 12 + 2*34 + 3*56) % 103.
        {"123456", {105, 12, 34, 56, 44}},
        // Start B: "A" is 33, "B" 34; check (104 + 33 + 68) % 103.
        {"AB", {104, 33, 34, 102}},
        // An odd run: its first digit in B, then C for the pairs.
        {"X12345", {104, 56, 17, 99, 23, 45, (104 + 56 + 2 * 17 + 3 * 99 + 4 * 23 + 5 * 45) % 103}},
        // A control character takes set A.
        {"\tb", {103, 73, 100, 66, (103 + 73 + 2 * 100 + 3 * 66) % 103}},
    };
    for (const auto &[text, values] : cases)
        EXPECT_EQ(Code128Symbol::values(text), values) << text.toStdString();
    // Bytes above 127 give an empty list, as an empty text does; neither throws.
    EXPECT_TRUE(Code128Symbol::values(QByteArray("caf\xc3\xa9")).empty());
    EXPECT_TRUE(Code128Symbol::values({}).empty());
    // Eleven modules a character, thirteen for the stop.
    EXPECT_EQ(Code128Symbol::modules("AB").size(), 4u * 11 + 13);
}

TEST(BarcodeService, CardGeometryAndColours)
{
    const QString text = s("SF1083928172");
    const std::size_t modules = Code128Symbol::modules(text.toLatin1()).size();
    // The symbol gets 14 extra modules at 8 pixels a module, and the card adds 24 pixels a side.
    // The bars are 128 pixels high, so a card is 128 + 84 = 212 pixels high with the printed line
    // and 128 + 48 = 176 without it.
    const int width = int(modules + 14) * 8;
    const int height = 32 * 4;
    for (const BarcodePalette palette : BarcodePalettes::allCases) {
        const QImage card = BarcodeService::render(text, true, palette);
        EXPECT_EQ(card.size(), QSize(width + 48, height + 84));
        EXPECT_EQ(BarcodeService::render(text, false, palette).size(), QSize(width + 48, height + 48));
        const QRgb colour = BarcodePalettes::colour(palette).rgb();
        const QRgb white = qRgb(255, 255, 255);
        // Across the bars: only the palette colour and white, in runs of multiples of 8.
        const int row = 24 + height / 2;
        int run = 0;
        int narrowest = card.width();
        for (int x = 0; x < card.width(); ++x) {
            // Setting the alpha byte leaves only red, green and blue to decide the comparison.
            const QRgb pixel = card.pixel(x, row) | 0xff000000u;
            // A pixel blended by smoothing would be neither colour, and the test stops at the
            // first one.
            ASSERT_TRUE(pixel == colour || pixel == white) << x;
            if (pixel == colour) {
                ++run;
            } else if (run > 0) {
                // A bar is measured when the first white pixel after it arrives. The white right
                // margin makes sure that the last bar is measured too.
                EXPECT_EQ(run % 8, 0) << x;
                narrowest = std::min(narrowest, run);
                run = 0;
            }
        }
        // The multiple-of-8 check alone would also pass a card drawn at twice the scale; its
        // narrowest bar would be 16 pixels.
        EXPECT_EQ(narrowest, 8);
        // The margins are white; the printed line holds the palette colour.
        EXPECT_EQ(card.pixel(10, row) | 0xff000000u, white);
        EXPECT_EQ(card.pixel(card.width() - 10, row) | 0xff000000u, white);
        bool textColour = false;
        // The search starts six pixels below the bars, at row 24 + 128 + 6 = 158, so that a bar
        // cannot be taken for the printed line.
        for (int y = 24 + height + 6; y < card.height() && !textColour; ++y) {
            for (int x = 0; x < card.width() && !textColour; ++x)
                textColour = (card.pixel(x, y) | 0xff000000u) == colour;
        }
        EXPECT_TRUE(textColour);
    }
}

TEST(BarcodeService, EncodesAndPrintsTheTrimmedText)
{
    // Comparing whole images covers the printed line as well as the bars: blanks left in either
    // would change the card.
    EXPECT_EQ(BarcodeService::render(s("  ABC-123 \n"), true, BarcodePalette::blue),
        BarcodeService::render(s("ABC-123"), true, BarcodePalette::blue));
    EXPECT_EQ(
        ourTexts(BarcodeService::render(s("  ABC-123 \n"), true, BarcodePalette::black)), QStringList {s("ABC-123")});
}

TEST(BarcodeService, RefusedTextWritesNothing)
{
    QTemporaryDir folder;
    const BarcodeService service {FileExportService(folder.path())};
    // A tab has a value in Code 128, yet a text of blanks counts as no input, because trimming
    // leaves nothing to encode. A character outside ASCII is an error of its own kind, even
    // between characters that could be encoded.
    const std::vector<std::pair<QString, ProcessingError::Kind>> cases = {
        {s("  \t"), ProcessingError::Kind::noInput},
        {s("AB中12"), ProcessingError::Kind::invalidQRCodeContent},
        {s("caf\u00e9"), ProcessingError::Kind::invalidQRCodeContent},
    };
    for (const auto &[text, kind] : cases) {
        try {
            service.generate(text, true, BarcodePalette::black);
            // Reached only when generate returns normally. An exception of another type leaves the
            // loop and fails the test as well.
            ADD_FAILURE() << text.toStdString();
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), kind) << text.toStdString();
        }
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would show.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(BarcodeService, LongAndMixedTextsReadBackThroughBothReaders)
{
    QTemporaryDir folder;
    const BarcodeService service {FileExportService(folder.path())};
    QString hundred;
    // The text begins "Ab-791915838Ab-3167639595": letters between digit runs of odd and even
    // length, here nine and ten, which makes the encoder change sets many times. It is then cut to
    // exactly 100 characters.
    for (int i = 0; hundred.size() < 100; ++i)
        hundred += i % 3 == 0 ? s("Ab-") : QString::number(i * 7919);
    hundred.truncate(100);
    for (const QString &text : {s("SF1083928172"), s("a1234b"), s("12345"), s("x!~{}|"), hundred}) {
        // The printed line is off, so the readers have only the bars to go by, and these are
        // coloured rather than black.
        const QString path = service.generate(text, false, BarcodePalette::darkRed);
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(s("barcode-")));
        EXPECT_EQ(ourTexts(QImage(path)), QStringList {text});
        // The second reader opens the file itself, so the written PNG is checked and not just the
        // image in memory.
        EXPECT_EQ(zbarTexts(path), QStringList {text});
    }
}
