/*
 * Builds PDFs in memory, runs them through the compression service and reads the results back with
 * other tools: Qt Pdf, qpdf's check and the project's own PDF reader. A run ends in one of two
 * ways: pages become JPEG pictures, or the input is copied byte for byte because pictures would
 * not make it smaller. Tests about the pictures therefore first assert that the output shrank. The
 * renderer's counters are shared by the whole process, so they are compared as differences around
 * a run. Cases that need a lot of memory, or could hang, repeat themselves in a child process with
 * limits.
 */
#include <QDir>
#include <QPainter>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/PdfTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFCompressionLevel.h"
#include "core/services/pdf/PDFCompressionService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/localization/AppLocalization.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfEncryption.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/image/JpegDecoder.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "support/DeclaredJpeg.h"
#include "support/LimitedRerun.h"
#include "support/TestEnvironment.h"

using namespace PdfTestSupport;

namespace {

// The UUID is in capitals, and the anchors exclude any text before or after the name.
const QRegularExpression outputName(
    QStringLiteral("^compressed-pdf-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.pdf$"));

// A page filled with a noisy JPEG, so that redrawing it makes the file smaller.
RawPage photoPage(const QSizeF &size, quint32 seed, const QSize &pixels = QSize(500, 500))
{
    // Noise hardly compresses, and quality 95 makes the source large, so a redrawn page at a lower
    // quality has room to shrink.
    return imagePage(size, jpegBytes(noisyPhoto(pixels, seed), 95));
}

// Pages of thin crossing lines: a few KiB of drawing each, far more as pictures, so the first
// pictures alone outweigh the whole input.
QByteArray crossingLinesPdf(int pageCount)
{
    QList<RawPage> pages;
    // A fixed seed gives the same lines, and so the same file size, on every run.
    QRandomGenerator random(31);
    for (int page = 0; page < pageCount; ++page) {
        RawPage lines;
        lines.content = "0.4 w\n";
        for (int line = 0; line < 300; ++line) {
            // One stroke between two random points of a 595 x 842 page; 300 of them make up a
            // page.
            lines.content += QByteArray::number(random.bounded(595)) + ' ' + QByteArray::number(random.bounded(842))
                + " m " + QByteArray::number(random.bounded(595)) + ' ' + QByteArray::number(random.bounded(842))
                + " l S\n";
        }
        pages << lines;
    }
    return simplePdf(pages);
}

// Inputs and outputs have separate folders, so a listing of the export folder shows just what the
// service left there.
class PDFCompressionServiceTest : public ::testing::Test
{
protected:
    // Writes the bytes to the input folder and returns the path. Loops use one name again and
    // again, each round replacing the previous file.
    QString input(const QString &name, const QByteArray &data) const
    {
        const QString path = m_inputs.filePath(name);
        writeFile(path, data);
        return path;
    }
    const QString &exportFolder() const { return m_exporter.directoryPath(); }

    PDFCompressionService service(PDFCompressionLevel level = PDFCompressionLevel::standard) const
    {
        return PDFCompressionService::forLevel(m_exporter, level);
    }

    // Checks what must hold for every successful run, whether pages were drawn or the input was
    // copied: place, name, reported size, page count and a sound structure.
    void expectValidOutput(const PDFCompressionResult &result, int pages) const
    {
        const QFileInfo info(result.outputPath);
        EXPECT_EQ(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(exportFolder()));
        EXPECT_TRUE(outputName.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_EQ(info.size(), result.outputSize);
        // Counted by Qt Pdf, so the count does not rest on the code that wrote the file.
        EXPECT_EQ(qtPdfPageCount(result.outputPath), pages);
        EXPECT_EQ(qpdfCheckProblems(result.outputPath), QString());
        // Only the output itself is left behind.
        EXPECT_EQ(entriesIn(exportFolder()).filter(QStringLiteral(".part")), QStringList());
    }

    // QTemporaryDir replaces the X's with random characters, so runs side by side do not share a
    // folder.
    QTemporaryDir m_inputs {TestEnvironment::rootPath() + QStringLiteral("/compress-inputs-XXXXXX")};
    FileExportService m_exporter = FileExportService::makeTemporary();
};

TEST(PDFCompressionLevelTest, LevelsCarryTheirScaleQualityAndTexts)
{
    const struct
    {
        PDFCompressionLevel level;
        const char16_t *raw;
        // The part that changes in the translation keys; the title adds nothing to it and the
        // guidance adds "-hint".
        const char *key;
        double scale;
        double quality;
    } cases[] = {
        {PDFCompressionLevel::light, u"轻度", "light", 0.95, 0.85},
        {PDFCompressionLevel::standard, u"标准", "standard", 0.75, 0.68},
        {PDFCompressionLevel::strong, u"强力", "strong", 0.55, 0.48},
    };
    // The loop indexes the list up to 2, so another length has to stop the test first.
    ASSERT_EQ(PDFCompressionLevels::allCases().size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const auto &c = cases[i];
        EXPECT_EQ(PDFCompressionLevels::allCases()[i], c.level);
        EXPECT_EQ(PDFCompressionLevels::rawValue(c.level), QString::fromUtf16(c.raw));
        EXPECT_EQ(PDFCompressionLevels::fromRawValue(QString::fromUtf16(c.raw)), c.level);
        EXPECT_EQ(
            PDFCompressionLevels::titleKey(c.level), QStringLiteral("pdf-compression.level.") + QLatin1String(c.key));
        EXPECT_EQ(PDFCompressionLevels::guidanceKey(c.level),
            QStringLiteral("pdf-compression.level.") + QLatin1String(c.key) + QStringLiteral("-hint"));
        // A title equal to its key would mean that the key itself is shown to the user instead of
        // a text.
        EXPECT_NE(PDFCompressionLevels::title(c.level), PDFCompressionLevels::titleKey(c.level));
        EXPECT_NE(PDFCompressionLevels::guidance(c.level), PDFCompressionLevels::guidanceKey(c.level));
        EXPECT_DOUBLE_EQ(PDFCompressionLevels::renderScale(c.level), c.scale);
        EXPECT_DOUBLE_EQ(PDFCompressionLevels::jpegQuality(c.level), c.quality);
    }
    // The raw values are the Chinese names; the English word in the translation key is not
    // accepted in their place.
    EXPECT_FALSE(PDFCompressionLevels::fromRawValue(QStringLiteral("strong")));
}

TEST(PDFCompressionPictureSizeTest, PicturesAreScaledWithOneScaleForBothSides)
{
    const FileExportService exporter = FileExportService::makeTemporary();
    const struct
    {
        PDFCompressionLevel level;
        QSizeF page;
        // The page times the level's scale, with the long side held to 1800 and no side below 1.
        // 3000 x 1000 at 0.95 would be 2850 x 950 and becomes 1800 x 600; a page of width 0 still
        // gets a picture 1 wide.
        QSizeF picture;
        // Two pixels per unit, rounded to the nearest: 446.25 gives 892.5 and so 893, while 463.1
        // gives 926.2 and so 926.
        QSize pixels;
    } cases[] = {
        {PDFCompressionLevel::standard, {595, 842}, {446.25, 631.5}, {893, 1263}},
        // Too long a side scales the whole page, so the picture keeps its proportions.
        {PDFCompressionLevel::light, {3000, 1000}, {1800, 600}, {3600, 1200}},
        {PDFCompressionLevel::standard, {1860, 2631}, {1800 * 1860 / 2631.0, 1800}, {2545, 3600}},
        {PDFCompressionLevel::strong, {0, 842}, {1, 463.1}, {2, 926}},
        {PDFCompressionLevel::strong, {1, 1}, {1, 1}, {2, 2}},
        {PDFCompressionLevel::light, {5000, 5000}, {1800, 1800}, {3600, 3600}},
    };
    for (const auto &c : cases) {
        const PDFCompressionService service = PDFCompressionService::forLevel(exporter, c.level);
        const QSizeF picture = service.pictureSize(c.page);
        EXPECT_NEAR(picture.width(), c.picture.width(), 1e-9);
        EXPECT_NEAR(picture.height(), c.picture.height(), 1e-9);
        EXPECT_EQ(PDFCompressionService::pixelSize(picture), c.pixels);
    }
}

// The size in pixels is the smaller of two: the level's picture and the page at the density of its
// images.
TEST(PDFCompressionPictureSizeTest, PagesOfImagesAreNeverDrawnFinerThanTheirImages)
{
    const PDFCompressionService service
        = PDFCompressionService::forLevel(FileExportService::makeTemporary(), PDFCompressionLevel::standard);
    const struct
    {
        QSizeF page;
        // 0 stands for no bound. At 0.5 a page of 595 x 842 needs 297.5 x 421 pixels, rounded to
        // 298 x 421, although the level would allow 893 x 1263.
        double imagePixelsPerPoint;
        QSize pixels;
    } cases[] = {
        // A 2480 x 3508 scan at 96 pixels per inch: drawn at its own pixels, not 2545 x 3600.
        {{1860, 2631}, 2480 / 1860.0, {2480, 3508}},
        // Images finer than the picture, or no bound: the picture's own size.
        {{1860, 2631}, 2.0, {2545, 3600}},
        {{595, 842}, 200 / 72.0, {893, 1263}},
        {{595, 842}, 0, {893, 1263}},
        // A coarse image on a small page.
        {{595, 842}, 0.5, {298, 421}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(service.drawnPixelSize(c.page, c.imagePixelsPerPoint), c.pixels) << c.page.width();
}

TEST_F(PDFCompressionServiceTest, PagesAreDrawnWithOneScaleAndNoFinerThanTheirOnlyImages)
{
    // 1200 x 2600 points at standard: its long side is clamped to 1800 units. An image of
    // 1000 x 2167 pixels over the whole page is drawn at those pixels; with a caption on the
    // page, the page is drawn at one scale, 1662 x 3600 (per side it would be 1800 x 3600).
    RawPage page = photoPage(QSizeF(1200, 2600), 4, QSize(1000, 2167));
    // Any text on the page lifts the image's bound, because text drawn at the image's density
    // could become too coarse to read.
    RawPage captioned = page;
    captioned.content += " BT /F1 24 Tf 72 72 Td (Caption) Tj ET";
    const struct
    {
        RawPage page;
        // 2600 x 0.75 = 1950 is over 1800, so the scale drops to 1800 / 2600 and the width to
        // 830.8 units, or 1662 pixels. The image alone has 1000 pixels over 1200 points, which is
        // coarser and therefore decides.
        QSize pixels;
    } cases[] = {{page, {1000, 2167}}, {captioned, {1662, 3600}}};
    for (const auto &c : cases) {
        const QString path = input(QStringLiteral("tall.pdf"), simplePdf({c.page}));
        const PDFCompressionResult result = service().compress(path);
        // If the file had not shrunk, the output would be a copy of the input, and the size
        // checked below would be that of the source image.
        ASSERT_LT(result.outputSize, result.originalSize);
        const QList<PdfPageImage> images = PdfDocument::open(result.outputPath).pageImages(0);
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(QSize(images[0].width, images[0].height), c.pixels);
    }
}

TEST_F(PDFCompressionServiceTest, APageOfOneJpegLooksAsQtPdfDrawsIt)
{
    // The image has 2 pixels per point and the standard level draws 1.5, so the page must be
    // reduced to 600 x 825.
    const QString path = input(QStringLiteral("one-jpeg.pdf"),
        simplePdf({imagePage(QSizeF(400, 550), jpegBytes(smoothPicture(QSize(800, 1100)), 95))}));

    const PDFCompressionResult result = service().compress(path);
    ASSERT_LT(result.outputSize, result.originalSize);
    const QList<PdfPageImage> images = PdfDocument::open(result.outputPath).pageImages(0);
    ASSERT_EQ(images.size(), 1);
    // Both pictures need the same format and size to be compared pixel by pixel.
    const QImage ours = QImage::fromData(images[0].encodedData, "JPEG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), QSize(600, 825));
    // Qt Pdf draws the original page at the same size as a reference. Lossy coding and a different
    // way of scaling leave small differences, so a mean below 3 is accepted.
    EXPECT_LT(meanDifference(ours, PdfPageRenderer(path).render(0, ours.size())), 3.0);
}

// Some pages can be made straight from their JPEG, which spares a full drawing. The cases vary one
// feature at a time to show when this shortcut must not be taken.
TEST_F(PDFCompressionServiceTest, APageOfOneJpegIsDecodedWithoutQtPdfOnlyWhenItShowsNothingElse)
{
    // A scan placed as image-to-PDF tools place it: 0.048 points inside each side of A4.
    RawPage scan;
    scan.size = QSizeF(595.276, 841.89);
    scan.jpeg = jpegBytes(smoothPicture(QSize(1240, 1754)), 95);
    // The image is 595.18 wide on a page of 595.276 and starts at 0.048, which leaves 0.048 on the
    // right as well. Margins this thin still count as covering the page.
    scan.content = "q 595.18 0 0 841.89 0.048 0 cm /Im0 Do Q";
    RawPage captioned = scan;
    captioned.content += " BT /F1 24 Tf 72 72 Td (Caption) Tj ET";
    RawPage turned = scan;
    // The page's turn would be lost if the JPEG were used just as it is stored.
    turned.rotate = 90;
    RawPage narrower = scan;
    // 585 points starting at 5 leave white margins of about 5 points on both sides, which the JPEG
    // alone does not contain.
    narrower.content = "q 585 0 0 841.89 5 0 cm /Im0 Do Q";
    // Lines of letter-sized strokes at 300 dpi: their edges are what a reduction keeps or blurs.
    QImage letters(2480, 3508, QImage::Format_RGB32);
    letters.fill(Qt::white);
    {
        // The painter's block ends before the image is encoded, so the drawing is complete by
        // then.
        QPainter painter(&letters);
        QRandomGenerator random(12);
        for (int y = 200; y + 40 < letters.height(); y += 60) {
            for (int x = 200; x + 30 < letters.width() - 200; x += 24 + random.bounded(8))
                painter.fillRect(x, y + random.bounded(10), 3 + random.bounded(4), 20 + random.bounded(20), Qt::black);
        }
    }
    // Placed exactly like the plain scan, so only the picture differs.
    RawPage text = scan;
    text.jpeg = jpegBytes(letters, 92);
    const struct
    {
        const char *name;
        RawPage page;
        // Whether the one page is expected to go through Qt Pdf.
        bool byQtPdf;
        // Mean difference from Qt Pdf's drawing, 0-255: decoded by libjpeg at 3/8 and then
        // averaged, the text differs by 5.
        double tolerance;
    } cases[] = {
        {"one JPEG over the page", scan, false, 2},
        {"with a caption", captioned, true, 2},
        {"turned a quarter", turned, true, 2},
        {"with white margins", narrower, true, 2},
        {"a scan of text", text, false, 3.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = input(QStringLiteral("scan.pdf"), simplePdf({c.page}));
        // Taken anew in each round, because the comparison at the end of the round renders a page
        // itself.
        const qint64 drawnBefore = PdfPageRenderer::pagesDrawnByQtPdf();
        const PDFCompressionResult result = service().compress(path);
        // Has to come before that comparison, whose own drawing would otherwise be able to change
        // the count.
        EXPECT_EQ(PdfPageRenderer::pagesDrawnByQtPdf() - drawnBefore, c.byQtPdf ? 1 : 0);
        expectValidOutput(result, 1);
        ASSERT_LT(result.outputSize, result.originalSize);
        const QList<PdfPageImage> images = PdfDocument::open(result.outputPath).pageImages(0);
        ASSERT_EQ(images.size(), 1);
        const QImage ours = QImage::fromData(images[0].encodedData, "JPEG").convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(meanDifference(ours, PdfPageRenderer(path).render(0, ours.size())), c.tolerance);
    }
}

// The service can tell from the JPEGs alone that drawing would gain nothing, and then skips it for
// the whole file. Each later case breaks one condition of this shortcut.
TEST_F(PDFCompressionServiceTest, PagesOfJpegsThatCannotShrinkAreKeptWithoutDrawing)
{
    // A 300 x 424 picture over A4 is coarser than every level's page picture.
    const QImage coarse = noisyPhoto(QSize(300, 424), 8);
    const auto pageOf = [](const QByteArray &jpeg) { return imagePage(QSizeF(595, 842), jpeg); };
    // The images alone would qualify, but the rest of the file is then large enough that drawing
    // may pay off.
    RawPage padded = pageOf(jpegBytes(coarse, 30));
    // A comment draws nothing but makes the file much more than its image.
    padded.content += "\n%" + QByteArray(200000, 'x') + "\n";
    const struct
    {
        const char *name;
        QList<RawPage> pages;
        PDFCompressionLevel level;
        // Holds for all pages of the file: a single page at quality 60 beside one at 30 is enough
        // to have both drawn.
        bool drawn;
    } cases[] = {
        // Quantized at least twice as coarsely as the level's quality (68 at standard, 48 at strong).
        {"coarse and much lower quality", {pageOf(jpegBytes(coarse, 30)), pageOf(jpegBytes(coarse, 39))},
            PDFCompressionLevel::standard, false},
        {"strong", {pageOf(jpegBytes(coarse, 20))}, PDFCompressionLevel::strong, false},
        {"quality near the level's", {pageOf(jpegBytes(coarse, 30)), pageOf(jpegBytes(coarse, 60))},
            PDFCompressionLevel::standard, true},
        {"finer than the picture", {pageOf(jpegBytes(noisyPhoto(QSize(1654, 2339), 9), 20))},
            PDFCompressionLevel::strong, true},
        {"more than its images", {padded}, PDFCompressionLevel::standard, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray original = simplePdf(c.pages);
        const QString path = input(QStringLiteral("jpegs.pdf"), original);
        // The counter goes on through the whole process, so the run is measured as a difference.
        const qint64 drawnBefore = PdfPageRenderer::pagesRendered();
        QList<std::pair<int, int>> progress;
        const PDFCompressionResult result = service(c.level).compress(path, [&](int done, int count) {
            progress.append({done, count});
        });
        EXPECT_EQ(PdfPageRenderer::pagesRendered() - drawnBefore, c.drawn ? c.pages.size() : 0);
        expectValidOutput(result, int(c.pages.size()));
        // Pages that are kept without drawing are still reported one by one, so a progress bar
        // reaches its end.
        EXPECT_EQ(progress.size(), c.pages.size());
        EXPECT_EQ(progress.last(), std::make_pair(int(c.pages.size()), int(c.pages.size())));
        // Without drawing, the output must be the input itself, byte for byte.
        if (!c.drawn) {
            EXPECT_EQ(readFile(result.outputPath), original);
            EXPECT_EQ(result.outputSize, result.originalSize);
        }
    }
}

TEST_F(PDFCompressionServiceTest, DrawingStopsOncePicturesReachTheInputsSize)
{
    // Enough pages for the pictures to outweigh the input long before the last one.
    constexpr int pageCount = 24;
    const QByteArray original = crossingLinesPdf(pageCount);
    const QString path = input(QStringLiteral("lines.pdf"), original);
    const qint64 drawnBefore = PdfPageRenderer::pagesRendered();
    QList<std::pair<int, int>> progress;
    const PDFCompressionResult result = service().compress(path, [&](int done, int count) {
        progress.append({done, count});
    });

    // Fewer pages drawn than the file has shows that the run gave up early instead of drawing
    // everything and then throwing it away.
    EXPECT_LT(PdfPageRenderer::pagesRendered() - drawnBefore, pageCount);
    expectValidOutput(result, pageCount);
    EXPECT_EQ(readFile(result.outputPath), original);
    EXPECT_EQ(result.outputSize, result.originalSize);
    // The pages that were not drawn are reported too: the handler is called once per page and ends
    // at 24 of 24.
    ASSERT_EQ(progress.size(), pageCount);
    EXPECT_EQ(progress.last(), std::make_pair(pageCount, pageCount));
}

TEST_F(PDFCompressionServiceTest, EveryRunEndsWithoutAProgressHandler)
{
    // A run that spun would meet the processor limit.
    if (!LimitedRerun::inChild()) {
        // The value is widened before the shift, because 2 << 30 does not fit a 32-bit int. It
        // allows 2 GiB of memory.
        LimitedRerun::expectPassing(rlim_t(2) << 30, 60);
        return;
    }
    const QImage coarse = noisyPhoto(QSize(300, 424), 8);
    const struct
    {
        const char *name;
        QByteArray pdf;
        int pages;
        // Whether the input is expected back as a copy, which shows as equal sizes.
        bool copied;
    } cases[] = {
        {"drawn smaller", simplePdf({photoPage(QSizeF(595, 842), 1), photoPage(QSizeF(595, 842), 2)}), 2, false},
        {"drawing stopped", crossingLinesPdf(12), 12, true},
        {"kept undrawn", simplePdf({imagePage(QSizeF(595, 842), jpegBytes(coarse, 30))}), 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = input(QStringLiteral("input.pdf"), c.pdf);
        // No progress handler is given, in contrast to the tests above, so each way through the
        // service must manage without one.
        const PDFCompressionResult result = service().compress(path);
        expectValidOutput(result, c.pages);
        EXPECT_EQ(result.outputSize == result.originalSize, c.copied);
    }
}

// The memory for decoding has to be bounded per picture and for pictures in work at the same time.
// The child's 2 GiB would not hold even one of the two largest.
TEST_F(PDFCompressionServiceTest, ProgressiveJpegPagesAreDecodedWithinBounds)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(2) << 30, 120);
        return;
    }
    // libjpeg holds the coefficients of a whole progressive image, whatever the output's size,
    // and Qt Pdf the whole picture: 3.2 GB for these two, which no renderer is handed, so they
    // are copied as they are; 200 MB for each of the others, of which the queue's budget holds
    // one at a time.
    const QSize huge(40000, 40000);
    const QSize atTheLimit(10000, 10000);
    // Five pages: the first two carry the huge picture, the others one at the limit.
    QList<RawPage> pages = progressiveJpegPages(huge, atTheLimit);
    // A comment draws nothing but keeps the pictures below the input's size, so every page is drawn.
    pages[0].content += "\n%" + QByteArray(1 << 20, 'x') + "\n";
    const QString path = input(QStringLiteral("progressive.pdf"), simplePdf(pages));

    const qint64 drawnBefore = PdfPageRenderer::pagesDrawnByQtPdf();
    QList<int> done;
    const PDFCompressionResult result = service().compress(path, [&](int pagesDone, int) { done << pagesDone; });
    // None of these pages may reach Qt Pdf, which would hold the whole picture.
    EXPECT_EQ(PdfPageRenderer::pagesDrawnByQtPdf() - drawnBefore, 0);
    // qpdf's check would decode the copied pictures, as the input's.
    EXPECT_EQ(qtPdfPageCount(result.outputPath), int(pages.size()));
    EXPECT_LT(result.outputSize, result.originalSize);
    // Copied and drawn pages are reported alike, in order and without gaps.
    EXPECT_EQ(done, (QList<int> {1, 2, 3, 4, 5}));
    const PdfDocument output = PdfDocument::open(result.outputPath);
    ASSERT_EQ(output.pageCount(), int(pages.size()));
    // The two huge pages keep their JPEG unchanged, in size and in every byte.
    for (int index = 0; index < 2; ++index) {
        const QList<PdfPageImage> images = output.pageImages(index);
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(QSize(images[0].width, images[0].height), huge);
        EXPECT_EQ(images[0].encodedData, pages[index].jpeg);
    }
    // The most that was held at one time equals the need of one such picture, so no two of them
    // were decoded side by side.
    EXPECT_EQ(
        PdfPageRenderer::largestJpegBufferBytesAtOnce(), JpegDecoder::bufferBytes(declaredJpeg(atTheLimit, true)));
}

TEST_F(PDFCompressionServiceTest, APageTooLargeToDrawIsCopiedAsItIs)
{
    if (!LimitedRerun::inChild()) {
        // 1 GiB is less than the decoded picture needs, so a full decode in this process could not
        // succeed.
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    // A picture of 1.6 GB decoded, nine forms down the first page, where no look at the page's
    // resources went: the renderer breaks its bound, and the page goes into the output undrawn.
    // Bytes after the end keep the pictures below the input's size, so every page is drawn.
    const QString path
        = input(QStringLiteral("huge.pdf"), hugePicturePdf({40000, 40000}, 9) + "\n%" + QByteArray(1 << 20, 'x'));
    const PDFCompressionResult result = service().compress(path);
    // The bytes after the input's end are not carried over, so the output is smaller even though
    // one page stays as it was.
    EXPECT_LT(result.outputSize, result.originalSize);
    const PdfDocument output = PdfDocument::open(result.outputPath);
    ASSERT_EQ(output.pageCount(), 2);
    // The second page is an ordinary one and comes out as a single picture: one page that is too
    // large does not stop the others.
    EXPECT_TRUE(output.pageImages(1).size() == 1);
}

// The ordinary case from end to end: scans at about 200 pixels per inch become smaller JPEGs on
// pages of the same size.
TEST_F(PDFCompressionServiceTest, ScannedPagesShrinkToTheirOwnJpegPictures)
{
    QList<RawPage> pages;
    QList<QByteArray> sourceJpegs;
    // A different seed per page gives different pictures, so pages that were mixed up could not
    // pass as equal.
    for (quint32 seed = 1; seed <= 3; ++seed) {
        pages << photoPage(QSizeF(595.276, 841.89), seed, QSize(1654, 2339));
        sourceJpegs << pages.last().jpeg;
    }
    const QString path = input(QStringLiteral("scan.pdf"), simplePdf(pages));

    QList<std::pair<int, int>> progress;
    const PDFCompressionResult result = service().compress(path, [&](int done, int count) {
        progress.append({done, count});
    });
    expectValidOutput(result, 3);
    // Compares the whole list, so the order of the reports counts as well as their number.
    EXPECT_EQ(progress, (QList<std::pair<int, int>> {{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(result.originalSize, QFileInfo(path).size());
    // The output may have at most half the size of the input.
    EXPECT_LE(result.outputSize * 2, result.originalSize);

    const PdfDocument output = PdfDocument::open(result.outputPath);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(output.page(i).displaySize().width(), 595.276, 0.01);
        EXPECT_NEAR(output.page(i).displaySize().height(), 841.89, 0.01);
        EXPECT_EQ(output.page(i).rotation, 0);
        const QList<PdfPageImage> images = output.pageImages(i);
        ASSERT_EQ(images.size(), 1);
        // One filter only: the JPEG data is stored directly and not packed a second time.
        EXPECT_EQ(images[0].filters, QStringList {QStringLiteral("/DCTDecode")});
        // 595.276 x 0.75 x 2 = 892.9 and 841.89 x 0.75 x 2 = 1262.8, rounded to 893 x 1263.
        EXPECT_EQ(QSize(images[0].width, images[0].height), QSize(893, 1263));
        // The stored JPEG must be newly encoded and not one of the source's.
        EXPECT_FALSE(sourceJpegs.contains(images[0].encodedData));
        // The size given in the PDF and the size in the JPEG data itself must agree, or viewers
        // would show a damaged picture.
        EXPECT_EQ(QImage::fromData(images[0].encodedData, "JPEG").size(), QSize(893, 1263));
    }
}

TEST_F(PDFCompressionServiceTest, EveryLevelKeepsPageCountAndPageSizes)
{
    const QList<QSizeF> sizes {{595.276, 841.89}, {612, 792}, {300.5, 200.25}, {1190.5, 841.9}};
    QList<RawPage> pages;
    // Scanned at about 160 dpi.
    const auto scan = [](const QSizeF &size, quint32 seed) { return photoPage(size, seed, (size * 2.2).toSize()); };
    for (qsizetype i = 0; i < sizes.size(); ++i)
        pages << scan(sizes[i], quint32(10 + i));
    // A crop box and rotations: the displayed sizes count.
    RawPage cropped = scan(QSizeF(400, 600), 20);
    // The box is 300.5 points wide and 500 high; that part of the page is shown, not the full 400
    // x 600.
    cropped.extra = "/CropBox [50 60 350.5 560]";
    pages << cropped;
    RawPage turned = scan(QSizeF(200, 400), 21);
    // Turned by 270 degrees, 200 x 400 is shown as 400 x 200.
    turned.rotate = 270;
    pages << turned;
    const QString path = input(QStringLiteral("sizes.pdf"), simplePdf(pages));
    const PdfDocument source = PdfDocument::open(path);

    for (const PDFCompressionLevel level : PDFCompressionLevels::allCases()) {
        const PDFCompressionResult result = service(level).compress(path);
        expectValidOutput(result, int(pages.size()));
        EXPECT_LT(result.outputSize, result.originalSize) << PDFCompressionLevels::rawValue(level).toStdString();
        const PdfDocument output = PdfDocument::open(result.outputPath);
        // A fatal check, because the loop reads the same index from both documents.
        ASSERT_EQ(output.pageCount(), source.pageCount());
        for (int i = 0; i < output.pageCount(); ++i) {
            EXPECT_NEAR(output.page(i).displaySize().width(), source.page(i).displaySize().width(), 0.01) << i;
            EXPECT_NEAR(output.page(i).displaySize().height(), source.page(i).displaySize().height(), 0.01) << i;
        }
        // States the expected widths of the cropped and the turned page as numbers, so that an
        // error common to the reading of both files would still be noticed.
        EXPECT_NEAR(output.page(4).displaySize().width(), 300.5, 0.01);
        EXPECT_NEAR(output.page(5).displaySize().width(), 400, 0.01);
    }
}

struct RotationCase
{
    int rotate;
    // Where the red and the blue band of the page show, as fractions of the upright picture.
    QRectF red;
    // x, y, width and height with the origin at the top left, unlike the PDF's own coordinates,
    // which start at the bottom left.
    QRectF blue;
};

// GoogleTest finds this overload through the type's namespace and uses it to name the parameter in
// failures instead of printing its bytes.
void PrintTo(const RotationCase &c, std::ostream *os)
{
    *os << "/Rotate " << c.rotate;
}

// Adds a parameter to the existing fixture, so the helpers and folders of the other tests remain
// available to TEST_P.
class PDFCompressionRotationTest : public PDFCompressionServiceTest, public ::testing::WithParamInterface<RotationCase>
{
};

TEST_P(PDFCompressionRotationTest, RotatedPagesComeOutUpright)
{
    const RotationCase &c = GetParam();
    // 200 x 400 points: red along the bottom, blue along the top, noise between.
    RawPage page;
    page.size = QSizeF(200, 400);
    page.rotate = c.rotate;
    page.jpeg = jpegBytes(noisyPhoto(QSize(400, 400), 30), 95);
    // Fills the lower 100 points in red and the upper 100 in blue and puts the photo between them.
    // The noisy photo is there to make the file shrink when it is redrawn.
    page.content = "1 0 0 rg 0 0 200 100 re f 0 0 1 rg 0 300 200 100 re f q 200 0 0 200 0 100 cm /Im0 Do Q";
    const QString path = input(QStringLiteral("rotated.pdf"), simplePdf({page}));

    const PDFCompressionResult result = service(PDFCompressionLevel::light).compress(path);
    expectValidOutput(result, 1);
    ASSERT_LT(result.outputSize, result.originalSize);
    const PdfDocument output = PdfDocument::open(result.outputPath);
    // The turn is drawn into the picture, so the output page must not be turned a second time.
    EXPECT_EQ(output.page(0).rotation, 0);
    // Quarter turns swap the sides. The remainder works for negative angles too: -90 % 180 is -90,
    // which is not 0.
    const QSizeF expectedSize = c.rotate % 180 == 0 ? QSizeF(200, 400) : QSizeF(400, 200);
    EXPECT_NEAR(output.page(0).displaySize().width(), expectedSize.width(), 0.01);
    EXPECT_NEAR(output.page(0).displaySize().height(), expectedSize.height(), 0.01);

    const QImage picture = PdfPageRenderer(result.outputPath).render(0, 1.0);
    // Averages over a patch rather than comparing single pixels, since JPEG changes colours
    // slightly.
    EXPECT_TRUE(near(averageColor(picture, c.red.x(), c.red.y(), c.red.width(), c.red.height()), Qt::red));
    EXPECT_TRUE(near(averageColor(picture, c.blue.x(), c.blue.y(), c.blue.width(), c.blue.height()), Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, PDFCompressionRotationTest,
    ::testing::Values(RotationCase {0, {0.1, 0.8, 0.8, 0.15}, {0.1, 0.05, 0.8, 0.15}},
        RotationCase {90, {0.05, 0.1, 0.15, 0.8}, {0.8, 0.1, 0.15, 0.8}},
        RotationCase {180, {0.1, 0.05, 0.8, 0.15}, {0.1, 0.8, 0.8, 0.15}},
        RotationCase {270, {0.8, 0.1, 0.15, 0.8}, {0.05, 0.1, 0.15, 0.8}},
        RotationCase {-90, {0.8, 0.1, 0.15, 0.8}, {0.05, 0.1, 0.15, 0.8}}));

// Annotations are objects of their own beside the page's content, so a page turned into a picture
// would lose them unless they are drawn along.
TEST_F(PDFCompressionServiceTest, AnnotationsStayVisible)
{
    RawPage page = photoPage(QSizeF(595, 842), 40);
    // The photo covers the top half only; the annotation sits on white paper below.
    page.content = "q 595 0 0 421 0 421 cm /Im0 Do Q";
    // Measured from the bottom left: the square covers 100 to 300 points in both directions, below
    // the photo, which starts at 421.
    page.redSquares << QRectF(100, 100, 200, 200);
    const QString path = input(QStringLiteral("annotated.pdf"), simplePdf({page}));

    const PDFCompressionResult result = service().compress(path);
    expectValidOutput(result, 1);
    ASSERT_LT(result.outputSize, result.originalSize);
    // Annotations live in the picture now, not as objects.
    const QImage picture = PdfPageRenderer(result.outputPath).render(0, 1.0);
    // The picture counts from the top, so the patch starts at 1 - 280 / 842 and reaches 160 points
    // down. That is 120 to 280 in page coordinates and 200 to 280 across, inside the square.
    EXPECT_TRUE(near(averageColor(picture, 200.0 / 595, 1 - 280.0 / 842, 80.0 / 595, 160.0 / 842), Qt::red));
    // The same height but 420 to 500 points across, beside the square, where the paper must have
    // stayed white.
    EXPECT_TRUE(near(averageColor(picture, 420.0 / 595, 1 - 280.0 / 842, 80.0 / 595, 160.0 / 842), Qt::white));
}

// The value of a form field is also kept outside the page's content and has to be drawn into the
// picture.
TEST_F(PDFCompressionServiceTest, FormFieldValuesStayVisible)
{
    RawPage page = photoPage(QSizeF(595, 842), 41);
    // The photo covers the top half only; the field's value sits on white paper below.
    page.content = "q 595 0 0 421 0 421 cm /Im0 Do Q";
    // Wide letters put enough ink into the field for an average to show it.
    page.textFields << std::pair(QRectF(60, 150, 480, 80), QByteArray("WWWWWWWW"));
    const QString path = input(QStringLiteral("form.pdf"), simplePdf({page}));

    const PDFCompressionResult result = service().compress(path);
    expectValidOutput(result, 1);
    ASSERT_LT(result.outputSize, result.originalSize);
    // The value is drawn in black inside the field (its letters stand about 24 to 52 points
    // above the field's bottom); the paper beside it stays white.
    const QImage picture = PdfPageRenderer(result.outputPath).render(0, 1.0);
    // Covers 178 to 198 points from the bottom, which is 28 to 48 above the field's lower edge, in
    // the middle of the letters.
    const QColor field = averageColor(picture, 70.0 / 595, 1 - 198.0 / 842, 280.0 / 595, 20.0 / 842);
    // Black letters on white average to some grey, so the check asks only for clearly darker than
    // paper.
    EXPECT_LT(field.lightness(), 200) << field.name().toStdString();
    EXPECT_TRUE(near(averageColor(picture, 70.0 / 595, 1 - 330.0 / 842, 300.0 / 595, 60.0 / 842), Qt::white));
    // The work copy is gone with the run.
    EXPECT_EQ(entriesIn(exportFolder()), QStringList {QFileInfo(result.outputPath).fileName()});
}

TEST_F(PDFCompressionServiceTest, APasswordProtectedPDFSaysSoAndNamesThePasswordTool)
{
    const QString plain = input(QStringLiteral("plain.pdf"), simplePdf({photoPage(QSizeF(595, 842), 8)}));
    // The protected copy is written through an output file and exists under its final name only
    // after commit(), so that call must come before compress().
    PdfOutputFile locked(m_inputs.filePath(QStringLiteral("locked.pdf")));
    PdfEncryption::writeProtected(PdfDocument::open(plain), locked, QStringLiteral("secret"), QStringLiteral("owner"));
    locked.commit();

    try {
        service().compress(locked.finalPath());
        FAIL() << "a locked PDF was compressed";
    } catch (const ProcessingError &error) {
        // Compares the whole error and not just its kind, so that a locked file is told apart from
        // a damaged one.
        EXPECT_EQ(error, ProcessingError::passwordProtectedPDF());
        // The tool's title is looked up rather than written out, so the test holds in whatever
        // language the texts are loaded.
        EXPECT_TRUE(
            error.errorDescription().contains(AppLocalization::string(QStringLiteral("tool.pdf-password.title"))));
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

// A page's real size is its size in units times the length of a unit. The service may change how
// the two are split, but not the product.
TEST_F(PDFCompressionServiceTest, PagesKeepTheirPhysicalSize)
{
    struct Case
    {
        QSizeF size;
        QByteArray extra;
        // Points per unit of the page: 238.4 units of 10 points are 2384 points.
        double unit;
        QSize pixels;
    };
    // A poster stated in units of ten points, and a page beyond the largest page side.
    const QList<Case> cases {{QSizeF(238.4, 337), "/UserUnit 10", 10, QSize(500, 700)},
        {QSizeF(20000, 10000), {}, 1, QSize(2400, 1200)}, {QSizeF(595, 842), {}, 1, QSize(500, 700)}};
    QList<RawPage> pages;
    for (const Case &c : cases) {
        RawPage page = photoPage(c.size, 30 + quint32(pages.size()), c.pixels);
        page.extra = c.extra;
        pages << page;
    }
    const QString path = input(QStringLiteral("posters.pdf"), simplePdf(pages));
    const PDFCompressionResult result = service(PDFCompressionLevel::strong).compress(path);
    expectValidOutput(result, int(cases.size()));
    ASSERT_LT(result.outputSize, result.originalSize);
    const PdfDocument output = PdfDocument::open(result.outputPath);
    for (int i = 0; i < output.pageCount(); ++i) {
        const PdfPageGeometry page = output.page(i);
        // 14400 units is the usual limit for a page side in PDF. The page of 20000 x 10000 has to
        // be restated in larger units to keep within it, and the small extra allows for rounding.
        EXPECT_LE(std::max(page.displaySize().width(), page.displaySize().height()), 14400.001) << i;
        // Multiplied out, the restated page must still measure 20000 points, although its side in
        // units is smaller.
        EXPECT_NEAR(page.displaySize().width() * page.userUnit, cases[i].size.width() * cases[i].unit, 0.01) << i;
        EXPECT_NEAR(page.displaySize().height() * page.userUnit, cases[i].size.height() * cases[i].unit, 0.01) << i;
    }
    // A unit that already serves is kept, and with it the page's size in units; an ordinary page
    // keeps the unit 1.
    EXPECT_DOUBLE_EQ(output.page(0).userUnit, 10);
    EXPECT_NEAR(output.page(0).displaySize().width(), 238.4, 0.01);
    EXPECT_DOUBLE_EQ(output.page(2).userUnit, 1);
}

// A few lines of text take far less space than a picture of them, so at each level the input is
// the better result.
TEST_F(PDFCompressionServiceTest, AFileThatWouldGrowIsCopiedByteForByte)
{
    RawPage text;
    text.content = "BT /F1 24 Tf 72 720 Td (Quarterly report) Tj ET BT /F1 12 Tf 72 690 Td (Page one of one) Tj ET";
    const QByteArray original = simplePdf({text, text});
    const QString path = input(QStringLiteral("text.pdf"), original);

    for (const PDFCompressionLevel level : PDFCompressionLevels::allCases()) {
        QList<std::pair<int, int>> progress;
        const PDFCompressionResult result = service(level).compress(path, [&](int done, int count) {
            progress.append({done, count});
        });
        expectValidOutput(result, 2);
        // The copy must match in every byte; an equal page count or size alone would not show
        // that.
        EXPECT_EQ(readFile(result.outputPath), original);
        EXPECT_EQ(result.outputSize, result.originalSize);
        EXPECT_EQ(result.originalSize, original.size());
        // The caller sees the same reports as in a run that compresses.
        EXPECT_EQ(progress, (QList<std::pair<int, int>> {{1, 2}, {2, 2}}));
    }
    // One file per level: the three runs on one input did not overwrite each other.
    EXPECT_EQ(entriesIn(exportFolder()).size(), 3);
}

// Each input here has to end in the same kind of error, whether it is no PDF at all, has no pages
// or does not exist.
TEST_F(PDFCompressionServiceTest, WhatIsNoUsablePDFFailsAndLeavesNothing)
{
    RawPdf empty;
    // The catalog's number is reserved first and its content set later, because it has to name the
    // page tree, which gets its number in between.
    const int catalog = empty.reserve();
    // A correctly built tree without pages: the file can be opened, yet there is nothing to
    // compress.
    const int pages = empty.add("<< /Type /Pages /Kids [] /Count 0 >>");
    empty.set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");

    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"text.pdf", "just some text"},
        {"empty-file.pdf", {}},
        {"zero-pages.pdf", empty.bytes(catalog)},
        {"header-only.pdf", "%PDF-1.7\n%%EOF\n"},
        {"photo.pdf", jpegBytes(noisyPhoto(QSize(32, 32), 1), 80)},
    };
    for (const auto &c : cases) {
        const QString path = input(QString::fromLatin1(c.name), c.data);
        try {
            service().compress(path);
            ADD_FAILURE() << c.name;
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPDF) << c.name;
        }
    }
    try {
        // A path that does not exist is reported as an invalid PDF too, not as an error of its own
        // kind.
        service().compress(m_inputs.filePath(QStringLiteral("missing.pdf")));
        ADD_FAILURE() << "missing file";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPDF);
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFCompressionServiceTest, APageThatCannotBeDrawnFailsTheRun)
{
    // Page two of each file is listed but is no page dictionary: viewers count
    // it and cannot draw it. The run must not hand back a one-page "success".
    const QByteArray jpeg = jpegBytes(noisyPhoto(QSize(800, 800), 50), 95);
    // A number, a null and an array, none of them a dictionary that could be a page.
    const QList<QByteArray> secondKids {"42", "null", "[0 0 595 842]"};
    for (const QByteArray &secondKid : secondKids) {
        RawPdf pdf;
        const int catalog = pdf.reserve();
        // The first page names the tree as its parent and the tree lists the page, so one of the
        // two numbers must be known in advance.
        const int tree = pdf.reserve();
        const int image = pdf.addStream(
            "/Type /XObject /Subtype /Image /Width 800 /Height 800 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
            "/Filter /DCTDecode",
            jpeg);
        const int content = pdf.addStream({}, "q 595 0 0 842 0 0 cm /Im0 Do Q");
        const int first = pdf.add("<< /Type /Page /Parent " + QByteArray::number(tree)
            + " 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im0 " + QByteArray::number(image)
            + " 0 R >> >> /Contents " + QByteArray::number(content) + " 0 R >>");
        const int second = pdf.add(secondKid);
        pdf.set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(tree) + " 0 R >>");
        // The count says two pages, which agrees with the list, so only a look at the second entry
        // reveals the problem.
        pdf.set(tree,
            "<< /Type /Pages /Kids [" + QByteArray::number(first) + " 0 R " + QByteArray::number(second)
                + " 0 R] /Count 2 >>");
        const QString path = input(QStringLiteral("broken.pdf"), pdf.bytes(catalog));

        // Counts the reports without caring about their values.
        int reported = 0;
        try {
            service().compress(path, [&](int, int) { ++reported; });
            ADD_FAILURE() << secondKid.constData() << ": accepted";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPDF) << secondKid.constData();
        }
        // The first page may have been reported before the second one failed, but the second must
        // not be.
        EXPECT_LE(reported, 1);
    }
    // Checked after all three files, so none of the failed runs left an output or a temporary
    // file.
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFCompressionServiceTest, CancellingBetweenPagesLeavesNothing)
{
    const QString path = input(QStringLiteral("three.pdf"),
        simplePdf({photoPage(QSizeF(595, 842), 1), photoPage(QSizeF(595, 842), 2), photoPage(QSizeF(595, 842), 3)}));
    // The service gets the token together with the handler, and the handler cancels it while the
    // run is still going on.
    CancellationToken token;
    QList<int> done;
    EXPECT_THROW(service().compress(
                     path,
                     [&](int pages, int) {
                         // Recorded before cancelling, so the list shows how far the run had come.
                         done << pages;
                         token.cancel();
                     },
                     token),
        CancellationError);
    // The first report cancels and no second one may follow, although pages can be in work at the
    // same time.
    EXPECT_EQ(done, QList<int> {1});
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

// Uses the strong level on a page that shrinks well and compares the input with the bytes it was
// written from.
TEST_F(PDFCompressionServiceTest, TheInputIsNeverChanged)
{
    const QByteArray original = simplePdf({photoPage(QSizeF(595, 842), 7)});
    const QString path = input(QStringLiteral("keep.pdf"), original);
    const PDFCompressionResult result = service(PDFCompressionLevel::strong).compress(path);
    // The result must be a file of its own; a path equal to the input's would mean the source was
    // written over.
    EXPECT_NE(result.outputPath, path);
    EXPECT_EQ(readFile(path), original);
}

} // namespace
