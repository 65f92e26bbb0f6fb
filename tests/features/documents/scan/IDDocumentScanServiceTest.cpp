/*
 * Exports sheets of cards through the scan service and reads the files back to see what was really
 * written. Solid coloured images stand for the cards, so a few pixel probes are enough to find
 * each card's edges and any watermark on top. The image output is read as a picture, while the PDF
 * is checked for structure, page size and embedded image and then rendered. All exports go to the
 * fixture's temporary folder, whose listing shows how many files a call left behind.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/scan/IDDocumentScanService.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "core/PdfTestSupport.h"

namespace {

class IDDocumentScanServiceTest : public ::testing::Test
{
protected:
    // Builds a new service per call on the same folder, so results of several calls gather in one
    // place.
    IDDocumentScanService service() const { return IDDocumentScanService(FileExportService(m_folder.path())); }

    QStringList files() const { return QDir(m_folder.path()).entryList(QDir::Files); }

    static QImage solid(QColor colour, QSize size = QSize(400, 252))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    QTemporaryDir m_folder;
};

// JPEG changes colours slightly, so each channel may differ by up to 24.
bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

bool idDocumentScanServiceReddish(QColor c)
{
    // The margin of 60 between red and green leaves out grey and brownish tones. White and the
    // card colours of the watermark test, (20, 60, 200) and (30, 160, 60), fail the test, so a hit
    // there means watermark.
    return c.red() > 150 && c.green() < 150 && c.blue() < 150 && c.red() - c.green() > 60;
}

// Every pixel on the edge rows and columns just inside and just outside `r` (sheet pixels).
void expectCardAt(const QImage &sheet, const QRectF &r, QColor colour)
{
    // Takes eight probes, one on each side of each edge at its middle. Each lies on the third
    // pixel from the edge: right is the first column outside, so right - 3 and right + 2 are
    // equally far from it. That distance skips the blended pixels at the border.
    const int left = int(std::lround(r.left()));
    const int right = int(std::lround(r.right()));
    const int top = int(std::lround(r.top()));
    const int bottom = int(std::lround(r.bottom()));
    const int midX = (left + right) / 2;
    const int midY = (top + bottom) / 2;
    EXPECT_TRUE(near(sheet.pixelColor(left + 2, midY), colour)) << "left inside";
    EXPECT_TRUE(near(sheet.pixelColor(right - 3, midY), colour)) << "right inside";
    EXPECT_TRUE(near(sheet.pixelColor(midX, top + 2), colour)) << "top inside";
    EXPECT_TRUE(near(sheet.pixelColor(midX, bottom - 3), colour)) << "bottom inside";
    EXPECT_TRUE(near(sheet.pixelColor(left - 3, midY), Qt::white)) << "left outside";
    EXPECT_TRUE(near(sheet.pixelColor(right + 2, midY), Qt::white)) << "right outside";
    EXPECT_TRUE(near(sheet.pixelColor(midX, top - 3), Qt::white)) << "top outside";
    EXPECT_TRUE(near(sheet.pixelColor(midX, bottom + 2), Qt::white)) << "bottom outside";
}

TEST_F(IDDocumentScanServiceTest, JpegPlacesEachCardAtItsRectangleAndRedOnlyInsideCards)
{
    const QList<QImage> images {solid(QColor(20, 60, 200)), solid(QColor(30, 160, 60), QSize(300, 420))};
    const QList<QRectF> rects {QRectF(0.1, 0.08, 0.407619, 0.181576), QRectF(0.55, 0.5, 0.3, 0.3)};
    IDWatermarkSettings settings;
    settings.opacity = 1;
    const QString path
        = service().exportLayout(images, rects, IDScanOutput::image, QStringLiteral("仅供办理业务使用"), settings);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("id-document-")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg")));
    const QImage sheet(path);
    // A4 at 200 dpi: 210 / 25.4 x 200 = 1653.5 and 297 / 25.4 x 200 = 2338.6, rounded up.
    ASSERT_EQ(sheet.size(), QSize(1654, 2339));
    const auto toPixels = [](const QRectF &r) {
        // Heights use the service's own unit and not the 2339 rows of the image, so the expected
        // edges follow the scale the service works with.
        return QRectF(r.x() * 1654, r.y() * IDDocumentScanService::sheetUnitHeight, r.width() * 1654,
            r.height() * IDDocumentScanService::sheetUnitHeight);
    };
    // Cards are solid; probe away from the watermark's middle band.
    expectCardAt(sheet, toPixels(rects.at(0)), QColor(20, 60, 200));
    const QRectF second = toPixels(rects.at(1));
    EXPECT_TRUE(near(sheet.pixelColor(int(second.left()) + 3, int(second.top()) + 3), QColor(30, 160, 60)));
    EXPECT_TRUE(near(sheet.pixelColor(int(second.right()) + 3, int(second.top()) + 3), Qt::white));

    int redInside = 0;
    int redOutside = 0;
    // Looking at every second pixel in both directions reads a quarter of the sheet, which is
    // ample for text strokes and much faster.
    for (int y = 0; y < sheet.height(); y += 2) {
        for (int x = 0; x < sheet.width(); x += 2) {
            if (!idDocumentScanServiceReddish(sheet.pixelColor(x, y)))
                continue;
            // Each card is widened by two pixels, since compression can carry some red just over
            // the edge.
            const bool inside = std::any_of(rects.begin(), rects.end(),
                [&](const QRectF &r) { return toPixels(r).adjusted(-2, -2, 2, 2).contains(x, y); });
            (inside ? redInside : redOutside)++;
        }
    }
    EXPECT_GT(redInside, 100);
    EXPECT_EQ(redOutside, 0);

    // The same sheet with a blank text is the control: no red at all here means that the red
    // counted above came from the watermark.
    const QString blank = service().exportLayout(images, rects, IDScanOutput::image, QStringLiteral(" \n "), settings);
    const QImage plain(blank);
    int red = 0;
    for (int y = 0; y < plain.height(); y += 2)
        for (int x = 0; x < plain.width(); x += 2)
            red += idDocumentScanServiceReddish(plain.pixelColor(x, y));
    EXPECT_EQ(red, 0);
    EXPECT_NE(blank, path);
    // Both exports are still there, so the second did not replace the first.
    EXPECT_EQ(files().size(), 2);
}

TEST_F(IDDocumentScanServiceTest, NoImagesOrDifferentCountsWriteNothing)
{
    const QImage card = solid(Qt::blue);
    // Nothing at all, an image without a rectangle, and two images for one rectangle. Each is
    // tried with each output kind.
    const QList<std::pair<QList<QImage>, QList<QRectF>>> cases {
        {{}, {}},
        {{card}, {}},
        {{card, card}, {QRectF(0, 0, 0.3, 0.3)}},
    };
    for (const auto &[images, rects] : cases) {
        for (const IDScanOutput output : IDScanOutputs::all) {
            try {
                service().exportLayout(images, rects, output, std::nullopt, {});
                // Reached only when the export returns normally. An error must be thrown, so its
                // absence is recorded as a failure.
                ADD_FAILURE() << "no error";
            } catch (const ProcessingError &error) {
                EXPECT_EQ(error.kind(), ProcessingError::Kind::noInput);
            }
        }
    }
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(IDDocumentScanServiceTest, OnePagePdfIsAnA4PageShowingTheSheet)
{
    // One card may be red here, as no watermark is drawn and nothing counts red pixels.
    const QList<QImage> images {solid(QColor(200, 40, 40)), solid(QColor(20, 60, 200))};
    const QList<QRectF> rects {QRectF(0.1, 0.1, 0.4, 0.2), QRectF(0.5, 0.6, 0.45, 0.3)};
    const QString pdf = service().exportLayout(images, rects, IDScanOutput::onePagePDF, std::nullopt, {});
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("id-document-combined-")));
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));

    EXPECT_EQ(PdfTestSupport::qpdfCheckProblems(pdf), QString());

    const PdfDocument document = PdfDocument::open(pdf);
    ASSERT_EQ(document.pageCount(), 1);
    const QList<PdfPageImage> embedded = document.pageImages(0);
    // The page holds the whole sheet as a single JPEG, which is what the DCTDecode filter stands
    // for, at the same 1654 x 2339 pixels as the image output.
    ASSERT_EQ(embedded.size(), 1);
    EXPECT_EQ(embedded.first().filters, QStringList {QStringLiteral("/DCTDecode")});
    EXPECT_EQ(embedded.first().width, 1654);
    EXPECT_EQ(embedded.first().height, 2339);

    const PdfPageRenderer renderer(pdf);
    const QSizeF page = renderer.pageSize(0);
    // A4 in points: 210 / 25.4 x 72 = 595.2756 and 297 / 25.4 x 72 = 841.8898.
    EXPECT_NEAR(page.width(), 595.2756, 0.01);
    EXPECT_NEAR(page.height(), 841.8898, 0.01);
    const QImage rendered = renderer.render(0, QSize(827, 1170));
    // The sheet is drawn again from the same input and stretched to exactly the rendered size,
    // about half of the original, so equal coordinates can be compared directly.
    const QImage sheet = IDDocumentScanService::renderSheet(images, rects, std::nullopt, {})
                             .scaled(rendered.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The first two probes fall inside the two cards and the others on empty paper.
    for (const QPointF &probe : {QPointF(0.3, 0.2), QPointF(0.72, 0.75), QPointF(0.05, 0.05), QPointF(0.8, 0.3)}) {
        const QPoint p(int(probe.x() * rendered.width()), int(probe.y() * rendered.height()));
        EXPECT_TRUE(near(rendered.pixelColor(p), sheet.pixelColor(p))) << probe.x() << "," << probe.y();
    }
}

} // namespace
