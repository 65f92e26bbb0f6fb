// The long-image stitcher on images made by the test: widths and lengths, offsets, inputs,
// names, and the seam detector on screenshots cut from a rendered page.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/longimage/LongImageService.h"
#include "support/AddressSpaceCap.h"
#include "support/RenderedText.h"

namespace {

using Seam = LongImageSeamMode;

// A page of text, `height` rows, 320 wide, over bands of colour as a chat or feed shows them.
QImage page(int height)
{
    // One line of text per 14 rows, plus one for the remainder: a height of 1200 asks for 1200 /
    // 14 + 1 = 86 lines.
    const QStringList lines = RenderedText::latinLines(7, height / 14 + 1);
    QImage text = RenderedText::page(lines, RenderedText::latinFamily, 11, QSize(320, height))
                      .convertToFormat(QImage::Format_RGB32);
    QPainter painter(&text);
    // Multiply lets the bands go on after the text: dark glyphs stay dark while the light ground
    // takes the band's colour. With the default mode each fill would wipe out the lines below it.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // A fixed seed gives the same bands on every run, so the overlap figures the tests expect
    // hold.
    QRandomGenerator random(11);
    for (int y = 0; y < height;) {
        // Bands are 12 to 41 rows high, so the loop moves on each time. The last one may run past
        // the bottom, where the painter clips it.
        const int band = 12 + int(random.bounded(30));
        painter.fillRect(0, y, 320, band,
            QColor::fromHsv(int(random.bounded(360)), 30 + int(random.bounded(70)), 215 + int(random.bounded(41))));
        y += band;
    }
    return text;
}

// Rows `from`…`from + count` of `image`, under a header of `header` black rows (a status bar).
QImage screenshot(const QImage &image, int from, int count, int header = 0)
{
    // The header adds to the height instead of covering page rows: 540 rows from 500 under a
    // header of 60 make 600 rows, with page row 500 at row 60.
    QImage shot(image.width(), header + count, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    painter.drawImage(QPoint(0, header), image, QRect(0, from, image.width(), count));
    return shot;
}

// Mean grey difference per pixel, from 0 to 255. Sizes that differ give 255, the largest value, so
// a comparison with a small bound fails instead of reading past the shorter image. Two null images
// give 0 / 0, a NaN, which fails EXPECT_LT as well.
double meanDifference(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return 255;
    // Both sides need 32-bit pixels before their scan lines are read as QRgb; a loaded file may
    // come in another format.
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(la[x]) - qGray(lb[x]));
    }
    return sum / (double(a.width()) * a.height());
}

// A document page 1020 wide: headings, bullet lines and paragraphs whose lines look alike.
QImage longImageTextPage(int height)
{
    // Each section takes 48 + 2 * 26 + 10 + 7 * 24 + 22 = 300 rows, so the layout repeats every
    // 300 rows and, within a paragraph, every 24. A seam detector therefore meets near matches at
    // wrong places, and only the words tell them apart. At height 1320 the sections start at 20,
    // 320, 620, 920 and 1220, the last one cut by the bottom edge.
    QImage image(1020, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont body(RenderedText::latinFamily);
    body.setPixelSize(17);
    QFont heading = body;
    heading.setPixelSize(26);
    heading.setBold(true);
    const QStringList words {QStringLiteral("the"), QStringLiteral("report"), QStringLiteral("shows"),
        QStringLiteral("that"), QStringLiteral("each"), QStringLiteral("line"), QStringLiteral("of"),
        QStringLiteral("text"), QStringLiteral("looks"), QStringLiteral("much"), QStringLiteral("like"),
        QStringLiteral("another")};
    // The seed fixes the words, so a cut of the page holds the same text on every run.
    QRandomGenerator random(5);
    const auto sentence = [&](int count) {
        QStringList chosen;
        for (int word = 0; word < count; ++word)
            chosen << words[int(random.bounded(int(words.size())))];
        return chosen.join(QLatin1Char(' '));
    };
    int y = 20;
    for (int section = 1; y < height; ++section) {
        painter.setFont(heading);
        painter.setPen(QColor(20, 40, 90));
        painter.drawText(QRect(40, y, 940, 34), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Section %1 %2").arg(section).arg(sentence(2)));
        y += 48;
        painter.setFont(body);
        painter.setPen(Qt::black);
        for (int bullet = 0; bullet < 2; ++bullet, y += 26) {
            painter.setBrush(Qt::black);
            painter.drawEllipse(QPointF(58, y + 12), 4, 4);
            painter.drawText(QRect(74, y, 900, 24), Qt::AlignLeft | Qt::AlignVCenter, sentence(6));
        }
        y += 10;
        // The seventh line has 5 words instead of 14, the short end of a paragraph.
        for (int line = 0; line < 7; ++line, y += 24)
            painter.drawText(QRect(40, y, 940, 22), Qt::AlignLeft | Qt::AlignVCenter, sentence(line == 6 ? 5 : 14));
        y += 22;
    }
    return image;
}

// Every test gets a fresh pair of folders, one for the images it makes and one the service writes
// to. What lies in the second therefore comes from the service alone.
class LongImageStitch : public ::testing::Test
{
protected:
    // The file format follows the suffix of the name. A failed save is recorded with EXPECT, as
    // ASSERT cannot be used in a function that returns a value, and the path is returned all the
    // same.
    QString save(const QString &name, const QImage &image)
    {
        const QString path = inputs.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QString plain(const QString &name, int width, int height, const QColor &colour = Qt::gray)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return save(name, image);
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot would show. The
    // list is sorted by name, which lets two snapshots be compared directly.
    QStringList outputFiles() const { return QDir(outputs.path()).entryList(QDir::Files | QDir::Hidden); }

    QSize stitchedSize(
        const QStringList &paths, const std::vector<Seam> &seams, LongImageLayout layout = LongImageLayout::vertical)
    {
        const QString output = service.stitch(paths, seams, layout);
        // The size comes from the written file, not from a value the service reports.
        return QImageReader(output).size();
    }

    QTemporaryDir inputs;
    QTemporaryDir outputs;
    // Declared after `outputs`, because members are initialised in order and this one needs the
    // folder's path.
    LongImageService service {FileExportService(outputs.path())};
};

TEST_F(LongImageStitch, WidthsAndLengths)
{
    // Wider than 2048: everything at 2048.
    const QString wide = plain(QStringLiteral("wide.png"), 2100, 300);
    // Each image becomes 300 * 2048 / 2100 = 292.57 rows high. The sum 585.14 gives 585, whereas
    // rounding each to 293 first would give 586.
    EXPECT_EQ(stitchedSize({wide, wide}, {Seam::preserve()}), QSize(2048, 585));
    // A narrower image is scaled up to the common width.
    const QString small = plain(QStringLiteral("small.png"), 700, 105);
    const QString large = plain(QStringLiteral("large.png"), 2100, 315);
    // Both have the same proportions, so each takes 307.2 rows at width 2048, and 614.4 gives 614.
    EXPECT_EQ(stitchedSize({small, large}, {Seam::preserve()}), QSize(2048, 614));
    // Ten thin images: the width keeps the untrimmed stack within 16384 (floor(16384 / 300) = 54).
    const QString tall = plain(QStringLiteral("tall.png"), 100, 3000);
    // At width 54 each image is 54 * 30 = 1620 rows high, 16200 together; width 55 would need
    // 16500.
    EXPECT_EQ(stitchedSize(QStringList(10, tall), std::vector<Seam>(9, Seam::preserve())), QSize(54, 16200));
    const QString thread = plain(QStringLiteral("thread.png"), 1, 16384);
    // The length limit itself is allowed, down to a width of one pixel.
    EXPECT_EQ(stitchedSize({thread}, {}), QSize(1, 16384));
    // Thinner than one pixel across: refused before any seam is looked at.
    const QString thinner = plain(QStringLiteral("thinner.png"), 1, 16385);
    // One pixel wide, the pair would be 16385 + 16384 = 32769 rows long, so keeping to 16384 would
    // take a width of about half a pixel. The automatic seam meets the same refusal, since the
    // length counts before any trimming.
    for (const auto &seams : {std::vector<Seam> {Seam::automatic()}, std::vector<Seam> {Seam::preserve()}}) {
        try {
            service.stitch({thinner, thread}, seams, LongImageLayout::vertical);
            ADD_FAILURE() << "a length past the limit passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidImageDimensions);
        }
    }
    // Side by side, at the common height.
    EXPECT_EQ(stitchedSize({small, large}, {Seam::preserve()}, LongImageLayout::horizontal), QSize(4200, 315));
}

// Each pick is decoded on its own near its size in the output: eight 16-megapixel photos, 512 MB
// when decoded whole, are stitched within a quarter of a gigabyte, side by side as well as on top.
TEST_F(LongImageStitch, LargePicksAreDecodedAtTheOutputsSizeOneAtATime)
{
    QImage photo(8000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    // The temporary painter ends with the statement, so the image is no longer being painted on
    // when it is saved.
    QPainter(&photo).fillRect(0, 0, 8000, 1000, Qt::yellow);
    const QString first = inputs.filePath(QStringLiteral("photo-0.jpg"));
    ASSERT_TRUE(photo.save(first, "JPEG", 80));
    QStringList paths {first};
    // The encoded file is copied, which gives eight separate paths without encoding the photo
    // eight times.
    for (int i = 1; i < 8; ++i) {
        paths << inputs.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        ASSERT_TRUE(QFile::copy(first, paths.last()));
    }
    // The codecs are loaded before the cap.
    const QString small = save(QStringLiteral("small.jpg"), photo.scaled(80, 20));
    // The two small images are alike, yet the automatic seam removes nothing: 20 + 20 rows.
    ASSERT_EQ(stitchedSize({small, small}, {Seam::automatic()}), QSize(80, 40));
    const struct
    {
        LongImageLayout layout;
        // Both layouts show each photo at 2048 x 512. On top of each other, 8 * 512 = 4096 rows;
        // side by side, eight widths of 4 times the height fill 16384 at height 512.
        QSize size;
    } cases[] = {{LongImageLayout::vertical, {2048, 4096}}, {LongImageLayout::horizontal, {16384, 512}}};
    for (const auto &c : cases) {
        EXPECT_TRUE(runsWithinAddressSpace(256LL << 20, [&] {
            return QImageReader(service.stitch(paths, std::vector<Seam>(7, Seam::preserve()), c.layout)).size()
                == c.size;
        }));
        // Stitched once more outside the cap, because the capped lambda answers only whether the
        // size was right and the pixels are still to be checked.
        const QImage stitched(service.stitch(paths, std::vector<Seam>(7, Seam::preserve()), c.layout));
        ASSERT_EQ(stitched.size(), c.size);
        // The yellow half of each pick lies where it belongs.
        const QPoint yellow = c.layout == LongImageLayout::vertical ? QPoint(1000, 512 * 3 + 100) : QPoint(6100, 100);
        // Down the stack, the fourth photo starts at row 1536 and is yellow for 256 rows, so row
        // 1636 is yellow and row 1936 cyan. Across, column 6100 lies in the third photo, which
        // covers 4096 to 6143, with the colours meeting at row 256.
        const QPoint cyan = c.layout == LongImageLayout::vertical ? QPoint(1000, 512 * 3 + 400) : QPoint(6100, 400);
        // Red separates the halves, being 255 in yellow and 0 in dark cyan; the wide bounds leave
        // room for JPEG loss.
        EXPECT_GT(qRed(stitched.pixel(yellow)), 200);
        EXPECT_LT(qRed(stitched.pixel(cyan)), 60);
    }
}

TEST_F(LongImageStitch, OffsetsOverlapTheNextImageWhole)
{
    QImage upper(200, 300, QImage::Format_RGB32);
    upper.fill(Qt::blue);
    QImage lower(200, 300, QImage::Format_RGB32);
    lower.fill(Qt::yellow);
    QPainter(&lower).fillRect(0, 0, 200, 40, Qt::darkGreen);
    const QStringList paths {save(QStringLiteral("upper.png"), upper), save(QStringLiteral("lower.png"), lower)};
    const QImage preserved(service.stitch(paths, {Seam::preserve()}, LongImageLayout::vertical));
    // Zero and negative offsets mean no overlap and no gap: the result matches the preserved seam.
    for (const Seam seam : {Seam::offset(0), Seam::offset(-5)})
        EXPECT_LT(meanDifference(QImage(service.stitch(paths, {seam}, LongImageLayout::vertical)), preserved), 0.5);
    // An offset longer than the images is held back so that one row of the upper image stays above
    // the 300 rows of the lower one.
    EXPECT_EQ(QImage(service.stitch(paths, {Seam::offset(5000)}, LongImageLayout::vertical)).height(), 300 + 1);
    const QImage overlapped(service.stitch(paths, {Seam::offset(120)}, LongImageLayout::vertical));
    ASSERT_EQ(overlapped.height(), 600 - 120);
    // The lower image is whole: its green band starts 120 rows into the upper one.
    EXPECT_GT(qGreen(overlapped.pixel(100, 300 - 120 + 20)), 80);
    // Row 200 is 20 rows into the lower image, inside its green band. Low red rules out the yellow
    // below the band, which has high green too.
    EXPECT_LT(qRed(overlapped.pixel(100, 300 - 120 + 20)), 60);
    // Row 170, ten rows above the start of the lower image, still shows the upper one.
    EXPECT_GT(qBlue(overlapped.pixel(100, 300 - 120 - 10)), 180);
}

TEST_F(LongImageStitch, InputsNamesAndOrientation)
{
    const QString one = plain(QStringLiteral("one.png"), 300, 200);
    const QString single = service.stitch({one}, {}, LongImageLayout::vertical);
    EXPECT_EQ(QImageReader(single).size(), QSize(300, 200));
    // The identifier is 36 characters of upper-case hexadecimal digits and hyphens, so the pattern
    // also excludes the `horizontal-` prefix of the other layout.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^long-image-[0-9A-F-]{36}\\.jpg$"))
                    .match(QFileInfo(single).fileName())
                    .hasMatch());
    const QString side = service.stitch({one, one}, {Seam::preserve()}, LongImageLayout::horizontal);
    EXPECT_TRUE(QFileInfo(side).fileName().startsWith(QStringLiteral("long-image-horizontal-")));
    // Taken after the two good stitches, to show later that the refused ones add nothing to the
    // folder.
    const QStringList before = outputFiles();

    const QString text = inputs.filePath(QStringLiteral("note.jpg"));
    QFile note(text);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("no image");
    note.close();
    // No paths and paths that are all unreadable both count as no input. With one readable image
    // among them, the error names the first unreadable file, `note.jpg`, and not the missing one
    // after it.
    const struct
    {
        QStringList paths;
        std::vector<Seam> seams;
        ProcessingError error;
    } refused[] = {
        {{}, {}, ProcessingError(ProcessingError::Kind::noInput)},
        {{text, text}, {Seam::preserve(), Seam::preserve()}, ProcessingError(ProcessingError::Kind::noInput)},
        {{one, text, inputs.filePath(QStringLiteral("gone.png"))}, {Seam::preserve(), Seam::preserve()},
            ProcessingError::unreadableFile(text)},
    };
    for (const auto &given : refused) {
        try {
            service.stitch(given.paths, given.seams, LongImageLayout::vertical);
            ADD_FAILURE() << "refused input passed";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, given.error);
        }
    }
    EXPECT_EQ(outputFiles(), before);

    // A PNG named .jpg and a JPEG stored turned come out upright.
    QImage marked(60, 40, QImage::Format_RGB32);
    marked.fill(Qt::white);
    QPainter(&marked).fillRect(0, 0, 20, 20, Qt::red);
    const QString png = inputs.filePath(QStringLiteral("png.jpg"));
    // The explicit format overrides the suffix, so the name says JPEG while the bytes are PNG.
    ASSERT_TRUE(marked.save(png, "PNG"));
    const QString turned = inputs.filePath(QStringLiteral("turned.jpg"));
    QImageWriter writer(turned, "jpeg");
    // The turn is stored as metadata and the pixels stay as given, so a reader that ignores it
    // would get a 40 x 60 image lying on its side.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    // Stored a quarter turn back, shown upright after the turn.
    ASSERT_TRUE(writer.write(marked.transformed(QTransform().rotate(-90))));
    const QImage upright(service.stitch({png, turned}, {Seam::preserve()}, LongImageLayout::vertical));
    ASSERT_EQ(upright.size(), QSize(60, 80));
    // Each picture takes 40 rows, and its red square must be at its own top left. Green tells red
    // from white, as both have full red; the last check finds white at the lower right.
    for (const int top : {0, 40}) {
        EXPECT_GT(qRed(upright.pixel(5, top + 5)), 200) << top;
        EXPECT_LT(qGreen(upright.pixel(5, top + 5)), 80) << top;
        EXPECT_GT(qGreen(upright.pixel(50, top + 30)), 200) << top;
    }
}

TEST_F(LongImageStitch, AFailedWriteGivesTheFileSystemsReason)
{
    // A folder so deep that no file name fits below it.
    QString deep = outputs.path();
    // Each round adds a slash and up to 200 letters, and the path ends at PATH_MAX - 60 characters
    // or one more. Single names stay below the usual limit of 255 bytes, so the length of the
    // whole path is what gets refused.
    while (deep.size() < PATH_MAX - 60)
        deep += QLatin1Char('/') + QString(std::min(200, int(PATH_MAX - 60 - deep.size())), QLatin1Char('d'));
    const QString one = plain(QStringLiteral("one.png"), 300, 200);
    try {
        LongImageService(FileExportService(deep)).stitch({one, one}, {Seam::preserve()}, LongImageLayout::vertical);
        ADD_FAILURE() << "the write passed";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
        // Only the start is compared, which leaves room for more text after the system's reason.
        EXPECT_TRUE(error.detail().startsWith(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
    }
}

TEST_F(LongImageStitch, TheDetectorFindsTheRepeatedLinesBelowAHeader)
{
    const QImage text = page(1200);
    // 32 sampled columns over 320 pixels: a sampled row is 10 pixels.
    const QImage first = screenshot(text, 0, 600);
    // Rows 500 to 599 of the page are in both screenshots. Here they follow 60 black rows that the
    // first one lacks.
    const QImage second = screenshot(text, 500, 540, 60);
    const LongImageService::Overlap found = LongImageService::automaticOverlap(first, second, 320);
    // The trim is what the joint saves in all: 60 header rows and 100 repeated ones, so 600 + 600
    // - 160 = 1040. The skip is the header alone. Both are exact because 60 and 500 are multiples
    // of the 10-pixel sampled row.
    EXPECT_DOUBLE_EQ(found.trim, 160);
    EXPECT_DOUBLE_EQ(found.skip, 60);

    const QString stitched
        = service.stitch({save(QStringLiteral("a.png"), first), save(QStringLiteral("b.png"), second)},
            {Seam::automatic()}, LongImageLayout::vertical);
    const QImage output(stitched);
    ASSERT_EQ(output.size(), QSize(320, 1040));
    EXPECT_LT(meanDifference(output, text.copy(0, 0, 320, 1040)), 3.0);

    // Side by side, the same overlap through the quarter turn.
    const QTransform back = QTransform().rotate(-90);
    // A quarter turn to the left puts the top of each screenshot at its left edge, so the header
    // of the second now lies at the joint.
    const QImage wide(service.stitch({save(QStringLiteral("c.png"), first.transformed(back)),
                                         save(QStringLiteral("d.png"), second.transformed(back))},
        {Seam::automatic()}, LongImageLayout::horizontal));
    ASSERT_EQ(wide.size(), QSize(1040, 320));
    EXPECT_LT(meanDifference(wide, text.copy(0, 0, 320, 1040).transformed(back)), 3.0);

    // Plain strips, and a page beside noise, find nothing.
    QImage white(320, 400, QImage::Format_RGB32);
    white.fill(Qt::white);
    // Blank rows match at every shift, so a match between them proves no overlap.
    EXPECT_EQ(LongImageService::automaticOverlap(white, white, 320).trim, 0);
    QImage noise(320, 400, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    EXPECT_EQ(LongImageService::automaticOverlap(first, noise, 320).trim, 0);
}

TEST_F(LongImageStitch, OverlappingScreenshotsOfAPageGiveThePageBack)
{
    // The cuts are first and end rows. In the first set neighbours share 140 rows (420 to 560 and
    // 840 to 980), in the second 200.
    const struct
    {
        const char *page;
        std::vector<std::pair<int, int>> cuts;
    } cases[] = {
        {"text", {{0, 560}, {420, 980}, {840, 1320}}},
        {"text", {{0, 560}, {360, 920}, {720, 1320}}},
        {"photo", {{0, 560}, {420, 980}, {840, 1320}}},
        {"photo", {{0, 560}, {360, 920}, {720, 1320}}},
    };
    const QImage text = longImageTextPage(1320);
    const QImage photo = ImageTestSupport::photoLike(QSize(1020, 1320), 8);
    for (const auto &given : cases) {
        // Wrapping the name in QByteArray compares the characters; two plain pointers would be
        // compared by address.
        const QImage &page = QByteArray(given.page) == "text" ? text : photo;
        QStringList paths;
        for (const auto &[from, to] : given.cuts)
            paths << save(QStringLiteral("%1-%2-%3.png").arg(QLatin1String(given.page)).arg(from).arg(to),
                page.copy(0, from, page.width(), to - from));
        const QImage output(service.stitch(paths, {Seam::automatic(), Seam::automatic()}, LongImageLayout::vertical));
        SCOPED_TRACE(std::string(given.page) + " cut at " + std::to_string(given.cuts[1].first));
        // The height is right only if the trims add up, for instance 560 + 560 + 480 - 2 * 140 =
        // 1320. The pixel comparison below catches two wrong seams that cancel out.
        ASSERT_EQ(output.size(), page.size());
        // As close as the page itself through the same JPEG encoding.
        QBuffer encoded;
        ASSERT_TRUE(encoded.open(QIODevice::WriteOnly));
        ASSERT_TRUE(page.save(&encoded, "JPEG", 92));
        EXPECT_LT(meanDifference(output, page), meanDifference(QImage::fromData(encoded.data()), page) + 0.2);
    }
}

} // namespace
