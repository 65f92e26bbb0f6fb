// Detection on screenshots drawn here, the covers' pixels and the exported file.
#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionService.h"
#include "platform/image/ImageMetadata.h"
#include "support/DrawnBarcodes.h"
#include "support/SyntheticFace.h"

namespace {

// Makes an area as if drawn by hand, with its rectangle in fractions of the image and not in
// pixels. It is confirmed unless a test says otherwise, because an export paints confirmed areas
// only.
RedactionCandidate box(double x, double y, double width, double height, bool confirmed = true)
{
    return {QUuid::createUuid(), QRectF(x, y, width, height), RedactionKind::manual, confirmed};
}

// The fixed seed makes a run repeatable, and random neighbours make a changed or shifted pixel
// stand out. C++ leaves the order of the three draws in the qRgb() call open, so the colours may
// differ between compilers; tests compare with the source image and not with fixed values.
QImage noise(int width, int height, quint32 seed = 7)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    }
    return image;
}

// Sums the three channel differences, so the result runs from 0 for equal colours to 765 between
// black and white. Alpha is left out.
int difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

PrivacyRedactionService service(const QTemporaryDir &folder)
{
    return PrivacyRedactionService(FileExportService(folder.path()));
}

// The format follows from the suffix of `name`. A failed save is reported but the path is still
// returned, so the caller then fails on a file that is not there.
QString privacyRedactionServiceSaved(const QImage &image, const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

TEST(PrivacyRedactionServiceTest, SensitiveTextFormsPerKind)
{
    // `kind` only labels a failure, since the function under test answers yes or no. The near
    // misses mark the limits: "555-010-9999" counts but one more digit at the end does not, 16
    // card digits count but 15 do not, and "138-1234 5678" fails because its separators are mixed.
    const struct
    {
        const char *kind;
        std::vector<const char *> found;
        std::vector<const char *> notFound;
    } kinds[] = {
        {"mobile", {"编号 138123456789", "联系 13812345678", "138 1234 5678", "138-1234-5678", "+86 138 1234 5678"},
            {"2345678901", "138 1234 567", "138-1234 5678"}},
        {"international phone",
            {"+49 30 1234567", "Tel. +1 (555) 010-9999", "+44 20 7946 0958", "+33 1 23 45 67 89", "+491701234567",
                "+81-3-1234-5678"},
            {"+5 °C", "3+4=7", "Raum +3 (12)", "+1 555"}},
        {"national phone", {"(555) 010-9999", "(030) 1234567", "555-010-9999", "555.010.9999"},
            {"(12) 345", "555-010-99999", "555-010.9999", "12:30-13:45"}},
        {"identity", {"身份证 11010519491231002X"}, {"身份证 1101051949"}},
        {"bank card",
            {"卡号 6222021234567890 尾号", "4111 1111 1111 1111", "4111-1111-1111-1111", "6222 0212 3456 7890 123"},
            {"卡号 622202923456789 尾号", "4111 1111 1111", "4111 1111-1111 1111"}},
        {"e-mail", {"邮箱 张三@例子.中国", "mail a.b+c@example.org"}, {"a @ b"}},
        {"money", {"合计 ￥ 3.50", "$5", "¥1,200"}, {"100元"}},
        {"not private", {},
            {"nothing private here", "2024-01-05", "05.01.2024 10:30", "Page 3 of 12", "Order 12345678",
                "ISBN 978-3-16-148410-0", "1 2 3 4", "2024 01 05 1030", "Score 10-20-30"}},
    };
    // The unbroken forms keep their one pattern.
    EXPECT_EQ(PrivacyRedactionService::sensitiveTextPattern().toUtf8().size(), 79);
    // The lines are UTF-8 literals and are decoded as such, otherwise the Chinese text and the
    // full-width currency sign would not reach the matcher intact.
    for (const auto &kind : kinds) {
        for (const char *line : kind.found)
            EXPECT_TRUE(PrivacyRedactionService::containsSensitiveText(QString::fromUtf8(line)))
                << kind.kind << ": " << line;
        for (const char *line : kind.notFound)
            EXPECT_FALSE(PrivacyRedactionService::containsSensitiveText(QString::fromUtf8(line)))
                << kind.kind << ": " << line;
    }
}

TEST(PrivacyRedactionServiceTest, FindsTheLineFacesAndCodesInOrderAllUnconfirmed)
{
    QTemporaryDir folder;
    QImage screenshot(900, 1300, QImage::Format_RGB32);
    screenshot.fill(Qt::white);
    QPainter painter(&screenshot);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString line = QStringLiteral("联系人 张三 13812345678 谢谢");
    // The rectangle is measured with the font in use, so the expected ends of the line hold
    // whichever font the system supplies for that name.
    const QRect lineRect(40, 60, QFontMetrics(font).horizontalAdvance(line), QFontMetrics(font).height());
    painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter, line);
    // An ordinary sentence with nothing private in it. It must not become a candidate, which the
    // exact count of four below confirms.
    painter.drawText(QRect(40, 160, 800, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("今天天气很好"));
    painter.drawImage(QPoint(40, 300), SyntheticFace::portrait(320));
    painter.drawImage(QPoint(520, 300), DrawnBarcodes::qrCode(QStringLiteral("https://example.com/pay"), 300));
    // Twelve digits are passed; the thirteenth digit of an EAN-13 code is a check digit derived
    // from them.
    painter.drawImage(QPoint(100, 900), DrawnBarcodes::ean13(QStringLiteral("400638133393"), 500, 200));
    // The painter has to end before the image is saved and read by the service.
    painter.end();

    const auto candidates = service(folder).detectCandidates(
        privacyRedactionServiceSaved(screenshot, folder, QStringLiteral("shot.png")));
    // One text line, one face and two codes, with the kinds in that order. The count is asserted
    // first because the checks below index the list. The EAN-13 code is reported under the qrCode
    // kind too, so only its position tells it from the QR code: 900 / 1300 is about 0.69, against
    // 0.23.
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0].kind, RedactionKind::text);
    EXPECT_EQ(candidates[1].kind, RedactionKind::face);
    EXPECT_EQ(candidates[2].kind, RedactionKind::qrCode);
    EXPECT_EQ(candidates[3].kind, RedactionKind::qrCode);
    // The whole line, not only the number.
    const QRectF text = candidates[0].rect;
    // Candidate rectangles are fractions, so they are multiplied by the image width of 900 to
    // compare them with the drawn line. Ten pixels of slack are allowed at each end.
    EXPECT_LT(text.left() * 900, lineRect.left() + 10);
    EXPECT_GT(text.right() * 900, lineRect.right() - 10);
    // The EAN-13 code lies in the lower part.
    EXPECT_GT(candidates[3].rect.top(), 0.6);
    for (const RedactionCandidate &candidate : candidates)
        EXPECT_FALSE(candidate.isConfirmed);
    // The candidates are passed on just as detected, all unconfirmed. The export has to throw
    // noInput and not write a copy in which nothing is covered.
    try {
        service(folder).exportRedacted(folder.filePath(QStringLiteral("shot.png")), candidates, RedactionStyle::mosaic);
        FAIL() << "exported without a confirmed area";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::noInput);
    }
}

TEST(PrivacyRedactionServiceTest, CleanImageGivesNothing)
{
    QTemporaryDir folder;
    // A drawn landscape without text, face or code, to show that detection does not report areas
    // where there are none.
    QImage clean = SyntheticFace::landscape(600, 400);
    EXPECT_TRUE(service(folder)
                    .detectCandidates(privacyRedactionServiceSaved(clean, folder, QStringLiteral("clean.png")))
                    .empty());
}

TEST(PrivacyRedactionServiceTest, BlackBarFillsABoxReachingPastTheEdge)
{
    const QImage source = noise(100, 100);
    const QImage output = PrivacyRedactionService::render(source, {box(0.8, 0.7, 0.5, 0.5)}, RedactionStyle::blackBar);
    ASSERT_EQ(output.size(), source.size());
    // The box reaches from 80 to 130 across and from 70 to 120 down, so it is cut at the edge and
    // columns 80 to 99 and rows 70 to 99 must be black. The mask drops the alpha byte.
    for (int y = 70; y < 100; ++y) {
        for (int x = 80; x < 100; ++x)
            ASSERT_EQ(output.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
    }
    // The pixel diagonally outside the box's corner, where a cover one pixel too large would show.
    EXPECT_EQ(output.pixel(79, 69), source.pixel(79, 69));
}

TEST(PrivacyRedactionServiceTest, MosaicBlocksAreFourteenPixels)
{
    const QImage source = noise(140, 140);
    const QImage output = PrivacyRedactionService::render(source, {box(0, 0, 1, 1)}, RedactionStyle::mosaic);
    // Integer division finds a block's first pixel: x = 30 gives 30 / 14 * 14 = 28. Each pixel
    // must equal the one at the top left of its block.
    for (int y = 0; y < 140; ++y) {
        for (int x = 0; x < 140; ++x)
            ASSERT_EQ(output.pixel(x, y), output.pixel(x / 14 * 14, y / 14 * 14)) << x << "," << y;
    }
    // One flat colour over the whole image would pass the loop above, so neighbouring blocks must
    // also differ at each of the nine inner borders.
    for (int block = 1; block < 10; ++block)
        EXPECT_NE(output.pixel(block * 14, 0), output.pixel(block * 14 - 1, 0));

    // Ten pixels wide: one block across, 14-pixel blocks down.
    const QImage narrow = PrivacyRedactionService::render(source, {box(0.5, 0, 10.0 / 140, 1)}, RedactionStyle::mosaic);
    // The box starts at 0.5 * 140 = 70 and ends before 80, so each row has a single colour, which
    // changes only every 14 rows. A block size shrunk to fit the width would fail here.
    for (int y = 0; y < 140; ++y) {
        for (int x = 70; x < 80; ++x)
            ASSERT_EQ(narrow.pixel(x, y), narrow.pixel(70, y / 14 * 14));
    }
}

TEST(PrivacyRedactionServiceTest, LaterBoxInAnOverlapIsMadeFromSourcePixels)
{
    const QImage source = noise(200, 200);
    // The black bar is left out because it looks the same whatever pixels it is made from.
    for (const RedactionStyle style : {RedactionStyle::mosaic, RedactionStyle::blur}) {
        const RedactionCandidate first = box(0.1, 0.1, 0.5, 0.5);
        const RedactionCandidate second = box(0.3, 0.3, 0.5, 0.5);
        const QImage both = PrivacyRedactionService::render(source, {first, second}, style);
        const QImage alone = PrivacyRedactionService::render(source, {second}, style);
        // The second box covers pixels 60 to 159 and the first 20 to 119, so they share 60 to 119.
        // Equal results over the whole second box mean that it was not made from pixels the first
        // had already covered.
        EXPECT_EQ(both.copy(60, 60, 100, 100), alone.copy(60, 60, 100, 100)) << rawValue(style).toStdString();
    }
}

TEST(PrivacyRedactionServiceTest, BlurCoversTheBorderAsMuchAsTheInside)
{
    // Text-like stripes: three pixels black, three white.
    QImage source(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
            source.setPixel(x, y, (x / 3) % 2 ? 0xffffffffu : 0xff000000u);
    }
    // The same area in pixels as the box in fractions below: 60 / 300 and 60 / 200 give the
    // corner, and 180 / 300 and 40 / 200 the size.
    const QRect target(60, 60, 180, 40);
    const QImage output = PrivacyRedactionService::render(
        source, {box(60.0 / 300, 60.0 / 200, 180.0 / 300, 40.0 / 200)}, RedactionStyle::blur);
    double border = 0, inner = 0;
    int borderCount = 0, innerCount = 0;
    // QRect's right() and bottom() are the last pixels inside, 239 and 99 here, hence the <= in
    // both loops.
    for (int y = target.top(); y <= target.bottom(); ++y) {
        for (int x = target.left(); x <= target.right(); ++x) {
            const int change = difference(output.pixel(x, y), source.pixel(x, y));
            // The border is the outer two pixels on each side: across, columns 60 and 61 and
            // columns 238 and 239.
            const bool onBorder
                = x < target.left() + 2 || x > target.right() - 2 || y < target.top() + 2 || y > target.bottom() - 2;
            (onBorder ? border : inner) += change;
            ++(onBorder ? borderCount : innerCount);
        }
    }
    border /= borderCount;
    inner /= innerCount;
    // Turning black or white into a middle grey changes a pixel by roughly 380, so an average
    // above 200 means the stripes are largely gone.
    EXPECT_GT(inner, 200.0);
    // A blur that fades out towards its edge would change the outer pixels less and leave the ends
    // of a text readable there.
    EXPECT_GT(border, 0.9 * inner);
    EXPECT_EQ(output.pixel(59, 59), source.pixel(59, 59));
}

TEST(PrivacyRedactionServiceTest, ExportPaintsOnlyConfirmedAreasIntoANewJpeg)
{
    QTemporaryDir folder;
    // The exports get a folder of their own, so counting its files later does not include the
    // input.
    QDir().mkpath(folder.filePath(QStringLiteral("out")));
    QImage white(300, 100, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString input = privacyRedactionServiceSaved(white, folder, QStringLiteral("input.png"));
    QFile inputFile(input);
    ASSERT_TRUE(inputFile.open(QIODevice::ReadOnly));
    const QByteArray inputBytes = inputFile.readAll();
    // Closed here because the same QFile object is opened again at the end, and opening one that
    // is already open fails.
    inputFile.close();

    const PrivacyRedactionService redaction(FileExportService(folder.filePath(QStringLiteral("out"))));
    // Three strips at 0 to 60, 120 to 180 and 240 to 300 pixels, of which only the middle one is
    // confirmed. The samples at x = 30, 150 and 270 lie in the middle of each.
    const std::vector<RedactionCandidate> candidates {
        box(0, 0, 0.2, 1, false), box(0.4, 0, 0.2, 1, true), box(0.8, 0, 0.2, 1, false)};
    const QString first = redaction.exportRedacted(input, candidates, RedactionStyle::blackBar);
    const QString second = redaction.exportRedacted(input, candidates, RedactionStyle::blackBar);
    // The same input exported twice must give two files; a name built from the input would let the
    // second replace the first.
    EXPECT_NE(first, second);
    const QRegularExpression name(
        QStringLiteral("^redacted-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.jpg$"));
    EXPECT_TRUE(name.match(QFileInfo(first).fileName()).hasMatch()) << first.toStdString();
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(folder.filePath(QStringLiteral("out"))).absolutePath());
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 2);

    QFile output(first);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    const QByteArray bytes = output.readAll();
    // A JPEG file begins with these two bytes, so this checks the real format and not only the
    // suffix.
    EXPECT_TRUE(bytes.startsWith("\xff\xd8"));
    EXPECT_FALSE(bytes.contains("Exif"));
    QImage written;
    ASSERT_TRUE(written.loadFromData(bytes, "JPEG"));
    ASSERT_EQ(written.size(), QSize(300, 100));
    // JPEG is lossy, so black and white are tested with a margin and not for exact values.
    EXPECT_LT(qGray(written.pixel(150, 50)), 20);
    EXPECT_GT(qGray(written.pixel(30, 50)), 235);
    EXPECT_GT(qGray(written.pixel(270, 50)), 235);

    ASSERT_TRUE(inputFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(inputFile.readAll(), inputBytes);
}

TEST(PrivacyRedactionServiceTest, ExportIsUprightWithoutTheSourceMetadata)
{
    QTemporaryDir folder;
    // Stored 200 × 100 with its left half black, to be shown turned a quarter clockwise.
    QImage stored(200, 100, QImage::Format_RGB32);
    stored.fill(Qt::white);
    // The temporary painter is destroyed at the end of the statement, so the drawing is complete
    // before the image is saved.
    QPainter(&stored).fillRect(0, 0, 100, 100, Qt::black);
    const QString input = folder.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(stored.save(input, "JPEG", 95));
    std::optional<ImageMetadata> metadata = ImageMetadata::read(input);
    ASSERT_TRUE(metadata.has_value());
    // In Exif, orientation 6 means that the picture is to be turned 90 degrees clockwise for
    // display. It is added after saving and changes no stored pixel.
    ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")));
    ASSERT_TRUE(metadata->writeTo(input));

    // Upright, the stored left half is the top half. A bar over the upright right half.
    const QString output = service(folder).exportRedacted(input, {box(0.5, 0, 0.5, 1)}, RedactionStyle::blackBar);
    QImageReader reader(output);
    // With the transform off the reader returns the pixels as stored. A size of 100 × 200 then
    // proves that the pixels themselves were turned and not merely tagged.
    reader.setAutoTransform(false);
    const QImage written = reader.read();
    ASSERT_EQ(written.size(), QSize(100, 200));
    // The three samples tell the cases apart: (25, 50) is the source's black half, (25, 150) its
    // white half left uncovered, and (75, 150) white that the bar has covered.
    EXPECT_LT(qGray(written.pixel(25, 50)), 30);
    EXPECT_GT(qGray(written.pixel(25, 150)), 220);
    EXPECT_LT(qGray(written.pixel(75, 150)), 30);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Exif"));
}

TEST(PrivacyRedactionServiceTest, ExportKeepsTheColoursOfAWideGamutScreenshot)
{
    QTemporaryDir folder;
    // A Display P3 screenshot: its numbers mean other colours than the same numbers in sRGB.
    QImage shot(200, 100, QImage::Format_RGB32);
    shot.fill(QColor(230, 60, 40));
    shot.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString input = privacyRedactionServiceSaved(shot, folder, QStringLiteral("shot.png"));
    // Confirms that the saved file kept its colour profile. Without it the input would be read as
    // sRGB and the test would prove nothing.
    ASSERT_EQ(QImage(input).colorSpace(), QColorSpace(QColorSpace::DisplayP3));

    const QString output = service(folder).exportRedacted(input, {box(0.5, 0, 0.5, 1)}, RedactionStyle::blackBar);
    QImage written(output);
    ASSERT_FALSE(written.isNull());
    // An output that carries a profile is converted to sRGB, and one without is taken as sRGB
    // already. Both ways of keeping the colours are accepted.
    if (written.colorSpace().isValid())
        written.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    const QRgb expected = shot.convertedToColorSpace(QColorSpace(QColorSpace::SRgb)).pixel(0, 0);
    // The limit of 12 is the sum over three channels and leaves room for JPEG rounding. The sample
    // lies in the left half, which the bar does not touch.
    EXPECT_LT(difference(written.pixel(50, 50), expected), 12)
        << "written " << qPrintable(QColor(written.pixel(50, 50)).name()) << ", shown in sRGB as "
        << qPrintable(QColor(expected).name());
    EXPECT_LT(qGray(written.pixel(150, 50)), 20);
}
