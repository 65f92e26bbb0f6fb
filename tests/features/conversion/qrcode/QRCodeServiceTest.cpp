// QR codes written to files and read back: by our reader, by ZXing directly and by zbarimg.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/services/processing/ProcessingError.h"
#include "features/conversion/qrcode/QRCodeParsedContent.h"
#include "features/conversion/qrcode/QRCodePayload.h"
#include "features/conversion/qrcode/QRCodeService.h"
#include "platform/vision/BarcodeDetector.h"
#include "platform/vision/Barcodes.h"
#include "platform/vision/QrCodeImages.h"
#include "support/ZbarReader.h"
#include "support/TestTexts.h"

namespace {

class QRCodeGeneration : public ::testing::Test
{
protected:
    // Declared before the service, whose initialiser uses the folder's path: members are
    // initialised in the order of declaration. Each test gets a new folder, so file counts start
    // from zero.
    QTemporaryDir folder;
    QRCodeService service {FileExportService(folder.path())};

    // Hidden files are included, so that a leftover whose name starts with a dot counts as written
    // too.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

QImage solid(const QColor &colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST_F(QRCodeGeneration, CorrectionLevelFollowsTheLogoAndNoEciIsWritten)
{
    // The service does not trim; for plain text that is done by the payload builder.
    const QString text = s("  hello 你好  ");
    for (const bool withLogo : {false, true}) {
        const QImage image = QImage(service.generate(
            text, QRCodePalette::blue, withLogo ? std::optional(solid(Qt::red, {40, 40})) : std::nullopt));
        const auto reading = QrCodeImages::read(image);
        // The reading is optional, so it has to be present before its fields are used.
        ASSERT_TRUE(reading) << withLogo;
        // Blanks around the text are encoded.
        EXPECT_EQ(reading->text, text);
        // A logo covers modules in the middle of the code. Level H can restore more lost data than
        // M, which makes up for them.
        EXPECT_EQ(reading->errorCorrectionLevel, withLogo ? s("H") : s("M"));
        // The text is not ASCII, which is where an encoder might add an ECI header to name the
        // character set; none is written.
        EXPECT_FALSE(reading->hasECI);
    }
}

TEST_F(QRCodeGeneration, ModulesAreSixteenPixelsInThePaletteColourOnWhite)
{
    const QString text = s("https://example.com/a");
    // One pixel here stands for one module, so this image serves as the map for the large one.
    const QImage modules = QrCodeImages::modules(text, QrCodeImages::CorrectionLevel::m, QRCodeService::quietZone);
    const QImage bare = QrCodeImages::modules(text, QrCodeImages::CorrectionLevel::m, 0);
    // Two more than the bare symbol means a quiet zone of one module on each side. A symbol 25
    // modules wide, for example, becomes 27 with it and 27 * 16 = 432 pixels in the finished
    // image.
    ASSERT_EQ(modules.width(), bare.width() + 2);
    for (const QRCodePalette palette : QRCodePalettes::allCases) {
        const QImage image = QRCodeService::render(text, palette, std::nullopt);
        ASSERT_EQ(image.size(), modules.size() * 16);
        const QRgb dark = QRCodePalettes::colour(palette).rgb();
        for (int y = 0; y < modules.height(); ++y) {
            for (int x = 0; x < modules.width(); ++x) {
                // Samples the middle of each 16-pixel module, at 8, 24, 40 and so on. A quiet-zone
                // module is light in the map, so the border is checked for white as well.
                const QRgb centre = image.pixel(x * 16 + 8, y * 16 + 8) | 0xff000000u;
                ASSERT_EQ(centre, modules.pixelColor(x, y).lightness() < 128 ? dark : qRgb(255, 255, 255))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(QRCodeGeneration, AWideLogoIsSqueezedIntoTheCentreSquareOnAWhiteBacking)
{
    // The logo is three times as wide as it is high, so one drawn in proportion would miss the top
    // and bottom of its square.
    const QImage code = QRCodeService::render(s("logo"), QRCodePalette::black, solid(Qt::red, {300, 100}));
    const double side = std::min(code.width(), code.height());
    // From here on s is the side of the logo square and hides the text helper of the same name, so
    // the literal above has to come before it.
    const double s = QRCodeService::logoFraction * side;
    const double margin = QRCodeService::logoMarginFraction * s;
    const QPointF centre(code.width() / 2.0, code.height() / 2.0);
    // Offsets count from the centre of the code and are cut to whole pixels. The checks on the
    // logo stay two or three pixels inside its edges, where blending cannot change the colour.
    const auto at = [&](double dx, double dy) { return code.pixelColor(int(centre.x() + dx), int(centre.y() + dy)); };
    // Stretched: the logo reaches all four edges of its square.
    for (const auto &[dx, dy] : std::vector<std::pair<double, double>> {
             {0, 0}, {-s / 2 + 2, 0}, {s / 2 - 3, 0}, {0, -s / 2 + 2}, {0, s / 2 - 3}})
        EXPECT_EQ(at(dx, dy), QColor(Qt::red)) << dx << "," << dy;
    // The backing: white between the square and the margin, on every side.
    for (const auto &[dx, dy] : std::vector<std::pair<double, double>> {
             {-s / 2 - margin / 2, 0}, {s / 2 + margin / 2, 0}, {0, -s / 2 - margin / 2}, {0, s / 2 + margin / 2}})
        EXPECT_EQ(at(dx, dy), QColor(Qt::white)) << dx << "," << dy;
    // Beyond it, the code's modules show again somewhere along the row.
    bool dark = false;
    // One module may well be white, so the scan runs over almost three of them, 46 pixels, and
    // needs a single dark pixel.
    for (double dx = s / 2 + margin + 2; dx < s / 2 + margin + 48; ++dx)
        dark = dark || at(dx, 0).lightness() < 128;
    EXPECT_TRUE(dark);
}

TEST_F(QRCodeGeneration, BlankOrOverlongTextWritesNothing)
{
    // The long text makes 1200 * 3 = 3600 bytes in UTF-8, more than the 2331 bytes that the
    // largest QR code holds at level M. It is reported as a failure to write, not as bad content.
    const std::vector<std::pair<QString, ProcessingError::Kind>> cases = {
        {s(" \n "), ProcessingError::Kind::noInput},
        {QString(1200, QChar(0x4e2d)), ProcessingError::Kind::unableToWrite},
    };
    for (const auto &[text, kind] : cases) {
        try {
            service.generate(text, QRCodePalette::black, std::nullopt);
            ADD_FAILURE() << "no error for " << text.size() << " characters";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), kind);
        }
    }
    // Both refusals come before a file is left behind.
    EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(QRCodeGeneration, EachRunWritesANewNamedFile)
{
    // Text and palette are the same in both runs, so a name derived from the content would be the
    // same too and the second file would replace the first.
    const QString first = service.generate(s("same"), QRCodePalette::green, std::nullopt);
    const QString second = service.generate(s("same"), QRCodePalette::green, std::nullopt);
    EXPECT_NE(first, second);
    // The name is the prefix and a UUID in capital letters; lower-case hex digits would not match.
    const QRegularExpression name(s("^qrcode-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    for (const QString &path : {first, second}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    }
    // Both files are there and nothing else, so no temporary file was left beside them.
    EXPECT_EQ(files().size(), 2);
}

TEST_F(QRCodeGeneration, WifiCodesReadBackThroughPixelsAndAnotherReader)
{
    const std::vector<std::pair<QString, QString>> networks = {
        {s("Home"), QString()},
        {s(" Café;Net, 1: "), s("p;a,s:s\\w")},
        {s("back\\"), s("  spaced  ")},
        {s("家里的网络"), s("密码:1;2\\")},
    };
    for (const auto &[name, password] : networks) {
        const QString payload = QRCodePayload::wifi(name, password);
        const QString path = service.generate(payload, QRCodePalette::purple, std::nullopt);
        const std::vector<QString> texts = QRCodeService::decode(QImage(path));
        // Asserted and not just expected, because front() on an empty vector is undefined.
        ASSERT_EQ(texts.size(), 1u) << name.toStdString();
        EXPECT_EQ(QRCodeParsedContent::parse(texts.front()),
            QRCodeParsedContent::wifiNetwork(name.trimmed(), password, password.isEmpty() ? s("nopass") : s("WPA")));
        // The other reader returns the payload as it was encoded, so it is compared with the
        // escapes still in it.
        EXPECT_EQ(zbarTexts(path), QStringList {payload}) << name.toStdString();
    }
}

TEST(QRCodeReading, ReadsEveryCodeInDetectionOrderWithDuplicates)
{
    QImage page(1200, 500, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const QImage qr = QrCodeImages::modules(s("first"), QrCodeImages::CorrectionLevel::m, 4)
                          .scaled(264, 264, Qt::KeepAspectRatio, Qt::FastTransformation);
    // The same image is drawn twice, so that a reader that drops repeated texts would be noticed.
    painter.drawImage(20, 20, qr);
    painter.drawImage(320, 20, qr);
    painter.drawImage(640, 60, Barcodes::draw(s("EAN-13"), s("4006381333931"), QSize(380, 160)));
    // Painting has to be finished before the page is read.
    painter.end();
    std::vector<QString> texts = QRCodeService::decode(page);
    // Sorting makes the comparison independent of the order in which the codes are found, while
    // both copies of the equal text still have to be there.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<QString> {s("4006381333931"), s("first"), s("first")}));

    QImage plain(400, 300, QImage::Format_RGB32);
    plain.fill(QColor(200, 180, 160));
    QPainter lines(&plain);
    // Eleven crossing lines give the detectors edges to follow but no code. The result must be an
    // empty list and not an error.
    for (int x = 0; x < 400; x += 37)
        lines.drawLine(x, 0, 400 - x, 300);
    lines.end();
    EXPECT_TRUE(QRCodeService::decode(plain).empty());
}

TEST(QRCodeReading, UpcAReadsAsItsThirteenDigitEan)
{
    // Eleven digits go in and the check digit is added: 3 * (0+6+0+2+1+5) + (3+0+0+9+4) = 58, so
    // it is 2. A zero in front of the twelve digits gives the EAN-13 form of the same number.
    const auto readings = BarcodeDetector::read(
        Barcodes::draw(s("UPC-A"), s("03600029145"), QSize(400, 160)), BarcodeDetector::Symbologies::codeTool);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings.front().text, s("0036000291452"));
    EXPECT_EQ(readings.front().format, s("EAN-13"));
}

TEST(QRCodeReading, TheSecondDetectorRunsOnlyAfterAnEmptyFirstPass)
{
    const QImage image = QrCodeImages::modules(s("second"), QrCodeImages::CorrectionLevel::m, 4)
                             .scaled(300, 300, Qt::KeepAspectRatio, Qt::FastTransformation);
    int fallbacks = 0;
    // Wraps the real second detector and counts its calls, so the test sees both its result and
    // whether it ran at all.
    const auto counted = [&fallbacks](const QImage &in) {
        ++fallbacks;
        return BarcodeDetector::readQRCodesWithSecondDetector(in);
    };
    // Returns a text that is not in the image, so the result tells which of the two readers it
    // came from.
    const auto finding = [](const QImage &) { return std::vector<QString> {s("first pass")}; };
    const auto empty = [](const QImage &) { return std::vector<QString> {}; };
    // The readers are tried in the order given, and the first result that is not empty ends the
    // search.
    EXPECT_EQ(QRCodeService::decode(image, {finding, counted}), std::vector<QString> {s("first pass")});
    EXPECT_EQ(fallbacks, 0);
    EXPECT_EQ(QRCodeService::decode(image, {empty, counted}), std::vector<QString> {s("second")});
    EXPECT_EQ(fallbacks, 1);
    // A first reader that fails outright is followed by the second one too.
    const auto failing = [](const QImage &) -> std::vector<QString> { throw std::runtime_error("reader failed"); };
    // The exception does not reach the caller here: it is treated like an empty result, and the
    // count rises from 1 to 2.
    EXPECT_EQ(QRCodeService::decode(image, {failing, counted}), std::vector<QString> {s("second")});
    EXPECT_EQ(fallbacks, 2);
}
