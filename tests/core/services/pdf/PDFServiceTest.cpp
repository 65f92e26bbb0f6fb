/*
 * Checks the conversion of images to PDF and the merging and splitting of PDFs, on inputs
 * generated at run time and read back through the project's PDF classes, Qt Pdf and qpdf. The
 * builders at the top make inputs in which a mistake shows: coloured quadrants for turns, page
 * widths for page order, hand-written objects for links and outlines. The fixture's service writes
 * into one export folder, and failure tests finish by listing it. Tables drive the tests of sizes,
 * placement and orientation. One test runs itself again in a limited child process, because a
 * wrong result there could use up the memory.
 */
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/pdf/PDFPageRangeParser.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/image/ImageMetadata.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "support/LimitedRerun.h"
#include "support/TestEnvironment.h"
#include "support/UuidPattern.h"

using namespace PdfTestSupport;
using namespace PdfToolsTestSupport;

namespace {

// Four quadrants of their own colour, so every turn and mirror shows.
QImage quadrants(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, Qt::red);
    // The right and lower parts take what the halves leave, so odd sizes have no unpainted strip:
    // a width of 5 splits into 2 and 3.
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

// The four samples cover 10 to 40 and 60 to 90 per cent of each axis. They keep clear of the
// borders between quadrants, where scaling and JPEG compression mix the colours.
void expectQuadrants(const QImage &picture, const std::string &context)
{
    EXPECT_TRUE(near(averageColor(picture, 0.1, 0.1, 0.3, 0.3), Qt::red)) << context;
    EXPECT_TRUE(near(averageColor(picture, 0.6, 0.1, 0.3, 0.3), Qt::green)) << context;
    EXPECT_TRUE(near(averageColor(picture, 0.1, 0.6, 0.3, 0.3), Qt::blue)) << context;
    EXPECT_TRUE(near(averageColor(picture, 0.6, 0.6, 0.3, 0.3), Qt::yellow)) << context;
}

// Orientation 1 and numbers outside 1 to 8 fall to the default. 5 and 7 are easily swapped: Qt
// mirrors or flips before it rotates, so the transposed picture of 5 is a vertical flip followed
// by a quarter turn clockwise.
QImageIOHandler::Transformations exifTransformation(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// The stored picture that shows as `upright` once `orientation` is applied.
QImage storedFor(const QImage &upright, int orientation)
{
    const QImageIOHandler::Transformations transformation = exifTransformation(orientation);
    // The picture is found by trial instead of by inverting the transformation. Four turns, each
    // with and without a mirror, cover all eight arrangements, and the one that ImageFileRenderer
    // turns back into the upright picture is taken. If none fits, the result is a null image,
    // which the caller has to check for.
    for (int turns = 0; turns < 4; ++turns) {
        for (bool mirror : {false, true}) {
            const QImage candidate = upright.mirrored(mirror, false).transformed(QTransform().rotate(90 * turns));
            // An exact comparison is possible because quarter turns and mirrors move pixels
            // without blending them. It also fails on differing sizes, so a wrong quarter turn of
            // a 160 by 100 picture drops out at once.
            if (ImageFileRenderer::normalizedImage(candidate, transformation) == upright)
                return candidate;
        }
    }
    return {};
}

// Three pages linked to one another: page 1 to page 2 through the named destination /Ending,
// page 2 to page 3 through a go-to action naming the string destination (closing), page 3
// back to page 1 directly; an outline "Start" (page 1) and "Finish" (by name, page 3).
QByteArray crossLinkedPdf()
{
    RawPdf pdf;
    // Object numbers are reserved before any content is written, because the catalog, the page
    // tree and the pages refer to one another.
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int pages[] = {pdf.reserve(), pdf.reserve(), pdf.reserve()};
    const auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    const int content = pdf.addStream({}, "0 1 0 rg 100 400 200 200 re f");
    // The three links name their targets in different ways: a name, a string and a direct array.
    // The first two mean something only through the catalog, so code that copies pages alone would
    // lose them.
    const QByteArray links[] = {
        "/Dest /Ending",
        "/A << /S /GoTo /D (closing) >>",
        "/Dest [" + ref(pages[0]) + " /XYZ 0 842 0]",
    };
    for (int i = 0; i < 3; ++i) {
        const int link = pdf.add("<< /Type /Annot /Subtype /Link /Rect [10 10 100 100] " + links[i] + " >>");
        pdf.set(pages[i],
            "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 595 842] /Contents " + ref(content) + " /Annots ["
                + ref(link) + "] >>");
    }
    pdf.set(
        tree, "<< /Type /Pages /Kids [" + ref(pages[0]) + " " + ref(pages[1]) + " " + ref(pages[2]) + "] /Count 3 >>");
    const int outline = pdf.reserve();
    const int start = pdf.reserve();
    const int finish = pdf.reserve();
    pdf.set(outline, "<< /Type /Outlines /First " + ref(start) + " /Last " + ref(finish) + " /Count 2 >>");
    pdf.set(start,
        "<< /Title (Start) /Parent " + ref(outline) + " /Next " + ref(finish) + " /Dest [" + ref(pages[0])
            + " /XYZ 0 842 0] >>");
    pdf.set(finish,
        "<< /Title (Finish) /Parent " + ref(outline) + " /Prev " + ref(start) + " /A << /S /GoTo /D (closing) >> >>");
    // The two named targets are also stored differently: /Ending as a plain array in the /Dests
    // dictionary, and closing as a dictionary with a /D entry in the name tree. Both forms must be
    // resolved for the links and the outline to survive.
    pdf.set(catalog,
        "<< /Type /Catalog /Pages " + ref(tree) + " /Outlines " + ref(outline) + " /Dests << /Ending [" + ref(pages[1])
            + " /Fit] >> /Names << /Dests << /Names [(closing) << /D [" + ref(pages[2]) + " /FitH 700] >>] >> >> >>");
    return pdf.bytes(catalog);
}

// Two pages and an outline of A (page 1) and B (page 2) whose B leads on to A again; with
// `childrenLoop`, B ends the outline, and A holds C (page 1) and D (page 2), D leading on to C.
QByteArray loopingOutlinePdf(bool childrenLoop)
{
    RawPdf pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int pages[] = {pdf.reserve(), pdf.reserve()};
    const auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    for (int page : pages)
        pdf.set(page, "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 300 300] >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + ref(pages[0]) + " " + ref(pages[1]) + "] /Count 2 >>");
    const int outline = pdf.reserve();
    const int a = pdf.reserve();
    const int b = pdf.reserve();
    const int c = pdf.reserve();
    const int d = pdf.reserve();
    const auto item = [&](const char *title, int parent, int page, const QByteArray &links) {
        return "<< /Title (" + QByteArray(title) + ") /Parent " + ref(parent) + " /Dest [" + ref(page) + " /Fit] "
            + links + " >>";
    };
    // The outline itself states two entries ending with B in both variants, so the loop shows only
    // in the /Next entries further down.
    pdf.set(outline, "<< /Type /Outlines /First " + ref(a) + " /Last " + ref(b) + " /Count 2 >>");
    // Only with childrenLoop does A point to C and D; otherwise these two are written but nothing
    // in the outline leads to them.
    pdf.set(a,
        item("A", outline, pages[0],
            "/Next " + ref(b) + (childrenLoop ? " /First " + ref(c) + " /Last " + ref(d) + " /Count 2" : "")));
    // Without childrenLoop the chain runs A, B, A, B and so on, and a reader that follows /Next
    // without remembering where it has been never ends.
    pdf.set(b, item("B", outline, pages[1], "/Prev " + ref(a) + (childrenLoop ? "" : " /Next " + ref(a))));
    pdf.set(c, item("C", a, pages[0], "/Next " + ref(d)));
    // D leads back to C, which closes the loop one level down, beneath A.
    pdf.set(d, item("D", a, pages[1], "/Prev " + ref(c) + " /Next " + ref(c)));
    pdf.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " /Outlines " + ref(outline) + " >>");
    return pdf.bytes(catalog);
}

// Two pages whose outline has `entries` items sharing one title object of `titleBytes` bytes,
// each leading to the first page, or, with a `sharedView`, sharing one destination array of the
// first page and that view; the first page carries `links` links to that same array.
QByteArray sharedOutlinePartsPdf(int entries, int titleBytes, const QByteArray &sharedView = {}, int links = 0)
{
    RawPdf pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int pages[] = {pdf.reserve(), pdf.reserve()};
    const auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    // The title is one object that the entries refer to, so the file stays small while copies
    // would not: 3,000 entries with a title of 1 MiB would come to almost 3 GiB.
    const int title = pdf.add("(" + QByteArray(titleBytes, 'T') + ")");
    QByteArray destination = "[" + ref(pages[0]) + " /Fit]";
    // With a shared view the destination becomes a reference to one array object; without it the
    // array is written out again at each use.
    if (!sharedView.isEmpty())
        destination = ref(pdf.add("[" + ref(pages[0]) + " " + sharedView + "]"));
    QByteArray annotations;
    for (int n = 0; n < links; ++n)
        annotations += "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest " + destination + " >> ";
    pdf.set(
        pages[0], "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 300 300] /Annots [" + annotations + "] >>");
    pdf.set(pages[1], "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 300 300] >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + ref(pages[0]) + " " + ref(pages[1]) + "] /Count 2 >>");
    const int outline = pdf.reserve();
    QList<int> items;
    // The numbers are handed out in a loop of their own because an item names its successor, which
    // must have a number by then.
    for (int n = 0; n < entries; ++n)
        items << pdf.reserve();
    for (int n = 0; n < entries; ++n) {
        // The first item gets no /Prev and the last no /Next; a single item gets neither.
        QByteArray chain;
        if (n > 0)
            chain += " /Prev " + ref(items[n - 1]);
        if (n + 1 < entries)
            chain += " /Next " + ref(items[n + 1]);
        pdf.set(
            items[n], "<< /Title " + ref(title) + " /Parent " + ref(outline) + " /Dest " + destination + chain + " >>");
    }
    // Without entries the list is empty and first() and last() may not be called on it, so the
    // outline is then written without these links.
    pdf.set(outline,
        entries > 0 ? "<< /Type /Outlines /First " + ref(items.first()) + " /Last " + ref(items.last()) + " /Count "
                + QByteArray::number(entries) + " >>"
                    : QByteArray("<< /Type /Outlines >>"));
    pdf.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " /Outlines " + ref(outline) + " >>");
    return pdf.bytes(catalog);
}

// `summary` (an outline or links of PdfToolsTestSupport::documentSummary) with every page
// number moved on by `offset`.
QJsonArray shiftedPages(const QJsonArray &summary, int offset)
{
    // Gives the expected summary of a file that follows `offset` other pages in a merged document.
    // With an offset of 6, a link on page 2 to page 3 becomes a link on page 8 to page 9.
    QJsonArray shifted;
    for (const QJsonValue &value : summary) {
        QJsonObject item = value.toObject();
        // Outline entries carry "page" and links "onPage", so passing over a missing key lets one
        // function serve both. A null page counts as 0 and would turn into the bare offset, so the
        // summary given must have real page numbers.
        for (const QString &key : {QStringLiteral("page"), QStringLiteral("onPage")}) {
            if (item.contains(key))
                item[key] = item[key].toInt() + offset;
        }
        // Only the first element is a page number; the view and its coordinates after it stay as
        // they are.
        if (QJsonArray destination = item.value(QStringLiteral("dest")).toArray(); !destination.isEmpty()) {
            destination[0] = destination[0].toInt() + offset;
            item[QStringLiteral("dest")] = destination;
        }
        // Nested entries go through the same function, so the whole outline moves by one offset.
        if (item.contains(QStringLiteral("kids")))
            item[QStringLiteral("kids")] = shiftedPages(item[QStringLiteral("kids")].toArray(), offset);
        shifted.append(item);
    }
    return shifted;
}

// Text that is no valid JSON gives an empty array without an error, so a slip in an expected
// literal shows only as a failed comparison.
QJsonArray jsonArray(const char *text)
{
    return QJsonDocument::fromJson(text).array();
}

class PDFServiceTest : public ::testing::Test
{
protected:
    // This only forms the path and writes nothing, which is also how a test gets the name of a
    // missing file.
    QString input(const QString &name) const { return m_inputs.filePath(name); }
    const QString &exportFolder() const { return m_exporter.directoryPath(); }

    // The format is passed on its own and not taken from the name, so PNG data can be written
    // under a name ending in .jpg. A failed write is reported, but the path is returned all the
    // same.
    QString writeImage(const QString &name, const QImage &image, const char *format, int quality = 92) const
    {
        const QString path = input(name);
        QImageWriter writer(path, format);
        writer.setQuality(quality);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    // The output is a new "<stem>-<UUID>.pdf" in the export folder that opens
    // in Qt Pdf with `pages` pages and passes qpdf's check.
    void expectValidOutput(const QString &path, const QString &stem, int pages) const
    {
        // These checks are expectations, not assertions, so a wrong name does not hide a wrong
        // page count or a complaint from qpdf.
        const QFileInfo info(path);
        EXPECT_EQ(QDir::cleanPath(info.absolutePath()), QDir::cleanPath(exportFolder()));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(stem) + QLatin1Char('-')
            + uuidPattern + QStringLiteral("\\.pdf$"))
                        .match(info.fileName())
                        .hasMatch())
            << info.fileName().toStdString();
        EXPECT_EQ(qtPdfPageCount(path), pages);
        EXPECT_EQ(qpdfCheckProblems(path), QString());
    }

    // The widths serve as the identity of the pages: with a different width for each source page,
    // the list shows which pages arrived and in what order.
    QList<double> pageWidths(const QString &path) const
    {
        const PdfDocument document = PdfDocument::open(path);
        QList<double> widths;
        for (int i = 0; i < document.pageCount(); ++i)
            widths << document.page(i).displaySize().width();
        return widths;
    }

    // A PDF whose page i is (100 + 10 i) points wide.
    QString numberedPdf(const QString &name, int pages) const
    {
        QList<QSizeF> sizes;
        // Counting starts at 1, so a file of two pages has widths of 110 and 120, and pages 8 to
        // 10 of a longer one have 180, 190 and 200.
        for (int i = 1; i <= pages; ++i)
            sizes << QSizeF(100 + 10 * i, 200);
        const QString path = input(name);
        writeFile(path, sizedPagesPdf(sizes));
        return path;
    }

    QTemporaryDir m_inputs {TestEnvironment::rootPath() + QStringLiteral("/pdf-inputs-XXXXXX")};
    // Members are constructed in the order of declaration, so the exporter must stay above the
    // service that is built from it.
    FileExportService m_exporter = FileExportService::makeTemporary();
    PDFService m_service {m_exporter};
};

// A JPEG can sit in a PDF as a /DCTDecode stream without being decoded, so the input file must
// turn up byte for byte on each paper. The paper may change the page around the picture but not
// the picture's data.
TEST_F(PDFServiceTest, OriginalQualityEmbedsJpegBytesUnchangedOnEveryPaper)
{
    const QString path = writeImage(QStringLiteral("photo.jpg"), noisyPhoto(QSize(640, 480), 1), "jpeg");
    const QByteArray jpeg = readFile(path);
    for (const auto paper : ImagePDFLayout::allPapers()) {
        const QString output = m_service.makePDF({path}, ImagePDFLayout {paper, 24, ImagePDFQuality::original});
        expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
        EXPECT_TRUE(readFile(output).contains(jpeg)) << ImagePDFLayout::rawValue(paper).toStdString();
        const PdfDocument document = PdfDocument::open(output);
        const QList<PdfPageImage> images = document.pageImages(0);
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images[0].filters, QStringList {QStringLiteral("/DCTDecode")});
        EXPECT_EQ(images[0].encodedData, jpeg);
        // The original paper has no size of its own, so the page takes one point per pixel. It
        // stays at 640 by 480 although the layout asks for a margin of 24, which shows that the
        // margin has no effect there.
        const QSizeF expected = ImagePDFLayout::pageSize(paper).value_or(QSizeF(640, 480));
        EXPECT_NEAR(document.page(0).displaySize().width(), expected.width(), 0.01);
        EXPECT_NEAR(document.page(0).displaySize().height(), expected.height(), 0.01);
    }
}

struct OrientationCase
{
    int exifOrientation;
    ImagePDFQuality quality;
};

// Google Test finds this overload through the type of its argument and uses it to describe a
// failing case; without it the struct would be printed as raw bytes.
void PrintTo(const OrientationCase &c, std::ostream *os)
{
    *os << "orientation " << c.exifOrientation << ", " << ImagePDFQualities::rawValue(c.quality).toStdString();
}

// The parameter comes from WithParamInterface because the fixture already derives from
// ::testing::Test, which TestWithParam would bring in a second time.
class PDFServiceOrientationTest : public PDFServiceTest, public ::testing::WithParamInterface<OrientationCase>
{
};

TEST_P(PDFServiceOrientationTest, PagesShowThePictureUpright)
{
    const auto [orientation, quality] = GetParam();
    // The sides differ, so a wrong quarter turn shows in the page size as well as in the colours.
    const QImage upright = quadrants(QSize(160, 100));
    const QImage stored = storedFor(upright, orientation);
    ASSERT_FALSE(stored.isNull());
    const QString path = writeImage(QStringLiteral("oriented.jpg"), stored, "jpeg", 95);
    // The tag is set only after the pixels are written as they are stored, so the image writer has
    // no part in turning them.
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QString::number(orientation)));
    ASSERT_TRUE(metadata->writeTo(path));
    // Qt's own reader agrees on what upright is.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    expectQuadrants(reader.read(), "reader");

    const QString output = m_service.makePDF({path}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, quality});
    expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
    // At original quality the whole file, tag included, must be inside the PDF. PDF viewers ignore
    // an Exif tag in the image data, so the page itself has to draw the picture turned.
    if (quality == ImagePDFQuality::original) {
        EXPECT_TRUE(readFile(output).contains(readFile(path))) << "JPEG bytes re-encoded";
    }
    const PdfDocument document = PdfDocument::open(output);
    EXPECT_NEAR(document.page(0).displaySize().width(), 160, 0.01);
    EXPECT_NEAR(document.page(0).displaySize().height(), 100, 0.01);
    // At a scale of 2 the page of 160 by 100 points gives 320 by 200 pixels. It has to look like
    // the reader's result above, whichever way the picture was stored.
    const QImage page = PdfPageRenderer(output).render(0, 2.0);
    EXPECT_EQ(page.size(), QSize(320, 200));
    expectQuadrants(page, "page");
}

// Every orientation through the embedded path and through the re-encoding path.
std::vector<OrientationCase> orientationCases()
{
    std::vector<OrientationCase> cases;
    for (const ImagePDFQuality quality : {ImagePDFQuality::original, ImagePDFQuality::suitableForSharing}) {
        for (int orientation = 1; orientation <= 8; ++orientation)
            cases.push_back({orientation, quality});
    }
    // Balanced quality gets a single case, with an orientation that both mirrors and turns.
    // Together with two times eight that makes 17.
    cases.push_back({5, ImagePDFQuality::balanced});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllOrientations, PDFServiceOrientationTest, ::testing::ValuesIn(orientationCases()));

TEST_F(PDFServiceTest, AFullDiskFailsTheRunAndLeavesNoFile)
{
    const QString first = writeImage(QStringLiteral("first.jpg"), noisyPhoto(QSize(1200, 900), 5), "jpeg", 95);
    const QString second = writeImage(QStringLiteral("second.jpg"), noisyPhoto(QSize(1200, 900), 6), "jpeg", 95);
    // Original quality puts both pictures into the PDF unchanged, so the PDF is about as large as
    // their sum. That passes the limit as long as the smaller picture has more than 64 KiB, which
    // noise saved at quality 95 provides for.
    const qint64 largest = std::max(QFileInfo(first).size(), QFileInfo(second).size());
    {
        // Each picture still fits on the disk, the PDF holding both does not.
        const FileSizeLimit limit(rlim_t(largest + 65536));
        try {
            m_service.makePDF(
                {first, second}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, ImagePDFQuality::original});
            ADD_FAILURE() << "a PDF was written past the limit";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
        }
    }
    // The limit stops the write after part of the PDF may already be on the disk, so the folder is
    // checked for a remainder as well.
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFServiceTest, NoCommentOfAnInputReachesThePDF)
{
    const QByteArray comment = QByteArrayLiteral("private note 7f3a9c");
    QImage photo = noisyPhoto(QSize(900, 600), 4);
    photo.setText(QStringLiteral("Description"), QString::fromLatin1(comment));
    const QString path = writeImage(QStringLiteral("commented.jpg"), photo, "jpeg");
    // The input must really hold the text, or its absence from the output would prove nothing.
    ASSERT_TRUE(readFile(path).contains(comment)) << "the input carries no comment";
    for (const ImagePDFQuality quality : ImagePDFQualities::allCases()) {
        const QString output = m_service.makePDF({path}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, quality});
        expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
        EXPECT_FALSE(readFile(output).contains(comment)) << ImagePDFQualities::rawValue(quality).toStdString();
        const QList<PdfPageImage> images = PdfDocument::open(output).pageImages(0);
        ASSERT_EQ(images.size(), 1);
        // Taking the comment out must leave a stream that still decodes. With a longest side of
        // 900, below the limits of 1800 and 2560, the picture keeps its size at each quality.
        EXPECT_EQ(QImage::fromData(images[0].encodedData, "JPEG").size(), QSize(900, 600));
    }
}

TEST_F(PDFServiceTest, ImagesAreDecodedByTheirContentWhateverTheirName)
{
    QList<std::pair<QString, QImage>> files;
    QImage transparent(120, 80, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the image is written. The upper half stays transparent and the lower one becomes blue.
    QPainter(&transparent).fillRect(0, 40, 120, 40, Qt::blue);
    files << std::pair {writeImage(QStringLiteral("really-png.jpg"), transparent, "png"), transparent};
    // Whether HEIC can be written depends on the image plugins that Qt finds, so this input is
    // left out where there is none.
    if (QImageWriter::supportedImageFormats().contains("heic")) {
        const QImage colours = quadrants(QSize(128, 96));
        files << std::pair {writeImage(QStringLiteral("really-heic.jpg"), colours, "heic", 95), colours};
    }
    for (const auto &[path, image] : files) {
        for (const ImagePDFQuality quality : ImagePDFQualities::allCases()) {
            const QString output
                = m_service.makePDF({path}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, quality});
            expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
            const QImage page = PdfPageRenderer(output).render(0, QSize(image.width(), image.height()));
            // Only the PNG was made with an alpha channel, so this picks the check that belongs to
            // the input.
            if (image.hasAlphaChannel()) {
                // Transparency becomes white, never black.
                EXPECT_TRUE(near(averageColor(page, 0.1, 0.1, 0.8, 0.3), Qt::white)) << path.toStdString();
                EXPECT_TRUE(near(averageColor(page, 0.1, 0.6, 0.8, 0.3), Qt::blue)) << path.toStdString();
            } else {
                expectQuadrants(page, path.toStdString());
            }
        }
    }
}

struct PreparedSizeCase
{
    QSize input;
    ImagePDFQuality quality;
    QSize expected;
};

class PDFServicePreparedSizeTest : public ::testing::TestWithParam<PreparedSizeCase>
{
};

// The longer side is brought down to 1800 or 2560 and the shorter one follows in proportion;
// smaller pictures are not enlarged and original quality changes nothing.
TEST_P(PDFServicePreparedSizeTest, ScalesToTheQualityLimit)
{
    const auto &c = GetParam();
    EXPECT_EQ(PDFService::preparedPixelSize(c.input, c.quality), c.expected);
}

// For 4000 by 3000 the shorter side becomes 3000 * 1800 / 4000 = 1350. A side of 1800 is on the
// limit and stays. In the 1 by 5000 case the width would be 0.36 and is kept at 1, since an image
// without width cannot exist. For 3001 by 2001 the height of 1200.2 becomes 1200.
INSTANTIATE_TEST_SUITE_P(Table, PDFServicePreparedSizeTest,
    ::testing::Values(PreparedSizeCase {{4000, 3000}, ImagePDFQuality::suitableForSharing, {1800, 1350}},
        PreparedSizeCase {{4000, 3000}, ImagePDFQuality::balanced, {2560, 1920}},
        PreparedSizeCase {{4000, 3000}, ImagePDFQuality::original, {4000, 3000}},
        PreparedSizeCase {{1000, 800}, ImagePDFQuality::suitableForSharing, {1000, 800}},
        PreparedSizeCase {{1800, 900}, ImagePDFQuality::suitableForSharing, {1800, 900}},
        PreparedSizeCase {{1, 5000}, ImagePDFQuality::suitableForSharing, {1, 1800}},
        PreparedSizeCase {{3001, 2001}, ImagePDFQuality::suitableForSharing, {1800, 1200}}));

TEST_F(PDFServiceTest, PreparedImagesGoOntoPagesAsJpegOfTheirPreparedSize)
{
    const QString large = writeImage(QStringLiteral("large.jpg"), noisyPhoto(QSize(4000, 3000), 2), "jpeg", 80);
    const QString small = writeImage(QStringLiteral("small.png"), noisyPhoto(QSize(1000, 800), 3), "png");
    const struct
    {
        QString path;
        ImagePDFQuality quality;
        QSize expected;
    } cases[] = {
        {large, ImagePDFQuality::suitableForSharing, {1800, 1350}},
        {large, ImagePDFQuality::balanced, {2560, 1920}},
        {small, ImagePDFQuality::suitableForSharing, {1000, 800}},
    };
    for (const auto &c : cases) {
        const QString output
            = m_service.makePDF({c.path}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, c.quality});
        expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
        const PdfDocument document = PdfDocument::open(output);
        const QList<PdfPageImage> images = document.pageImages(0);
        ASSERT_EQ(images.size(), 1);
        // The size in the image's PDF entry and the size of the JPEG inside it are stored
        // separately and could disagree, so both are compared.
        EXPECT_EQ(QSize(images[0].width, images[0].height), c.expected);
        EXPECT_EQ(images[0].filters, QStringList {QStringLiteral("/DCTDecode")});
        // The small picture needs no scaling but is a PNG, so it must be encoded anew as well.
        EXPECT_NE(images[0].encodedData, readFile(c.path));
        EXPECT_EQ(QImage::fromData(images[0].encodedData, "JPEG").size(), c.expected);
        // The page follows the prepared size and not that of the input: 4000 by 3000 pixels at
        // this quality give 1800 by 1350 points.
        EXPECT_NEAR(document.page(0).displaySize().width(), c.expected.width(), 0.01);
        EXPECT_NEAR(document.page(0).displaySize().height(), c.expected.height(), 0.01);
    }
}

TEST_F(PDFServiceTest, OriginalQualityStoresOtherImagesLosslessly)
{
    const QImage image = noisyPhoto(QSize(300, 200), 4);
    const QString path = writeImage(QStringLiteral("lossless.png"), image, "png");
    const QString output
        = m_service.makePDF({path}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, ImagePDFQuality::original});
    expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
    const QList<PdfPageImage> images = PdfDocument::open(output).pageImages(0);
    ASSERT_EQ(images.size(), 1);
    // /FlateDecode compresses without loss, unlike the /DCTDecode of the prepared images.
    EXPECT_EQ(images[0].filters, QStringList {QStringLiteral("/FlateDecode")});
    // Rendered at one pixel per point, the page is the image itself.
    const QImage page = PdfPageRenderer(output).render(0, 1.0);
    ASSERT_EQ(page.size(), image.size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Each channel may be off by a little, to allow for the renderer's handling of colour.
        for (int x = 0; x < image.width(); ++x)
            differing += near(page.pixel(x, y), image.pixel(x, y), 2) ? 0 : 1;
    }
    // The picture has 300 * 200 = 60,000 pixels, so fewer than 600 may differ by more than that.
    EXPECT_LT(differing, image.width() * image.height() / 100);
}

struct PlacementCase
{
    QSizeF page;
    double margin;
    QSizeF image;
    QRectF expected;
};

class ImagePDFPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

// The picture keeps its proportions, fills the area inside the margins in one direction and is
// centred in the other.
TEST_P(ImagePDFPlacementTest, FitsAndCentresOnTheContentArea)
{
    const auto &c = GetParam();
    const QRectF placed = ImagePDFLayout::placement(c.page, c.margin, c.image);
    EXPECT_NEAR(placed.x(), c.expected.x(), 0.01);
    EXPECT_NEAR(placed.y(), c.expected.y(), 0.01);
    EXPECT_NEAR(placed.width(), c.expected.width(), 0.01);
    EXPECT_NEAR(placed.height(), c.expected.height(), 0.01);
}

// A margin of 24 on 595 by 842 leaves a width of 547. A 3000 by 2000 picture becomes 364.667 high
// and starts at (842 - 364.667) / 2 = 238.667. The 100 by 100 picture is enlarged to 547, unlike
// in the preparation of pixels. A margin of 400 is cut to 296.5, which leaves a square of 2
// points. On 420 by 595, a 1000 by 4000 picture fills the height and is 148.75 wide.
INSTANTIATE_TEST_SUITE_P(Table, ImagePDFPlacementTest,
    ::testing::Values(PlacementCase {{595, 842}, 24, {3000, 2000}, {24, 238.667, 547, 364.667}},
        PlacementCase {{595, 842}, 24, {100, 100}, {24, 147.5, 547, 547}},
        PlacementCase {{595, 842}, 400, {100, 100}, {296.5, 420, 2, 2}},
        PlacementCase {{595, 842}, -5, {595, 842}, {0, 0, 595, 842}},
        PlacementCase {{420, 595}, 0, {1000, 4000}, {135.625, 0, 148.75, 595}},
        PlacementCase {{420, 595}, 1000, {10, 10}, {209, 296.5, 2, 2}}));

// The largest margin is half the shorter side less 1, so at least 2 points remain: 595 / 2 - 1 =
// 296.5 and 420 / 2 - 1 = 209. On a page of 1 by 1 that would be negative, so the margin is 0. NaN
// compares false with everything and could slip through a plain minimum and maximum, so it has a
// row of its own.
TEST(ImagePDFLayoutTest, MarginIsClampedToTheUsablePage)
{
    const struct
    {
        double margin;
        QSizeF page;
        double expected;
    } cases[] = {
        {24, {595, 842}, 24},
        {400, {595, 842}, 296.5},
        {400, {420, 595}, 209},
        {-5, {595, 842}, 0},
        {std::nan(""), {595, 842}, 0},
        {10, {1, 1}, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ImagePDFLayout::clampedMargin(c.margin, c.page), c.expected) << c.margin;
}

TEST(ImagePDFLayoutTest, PapersAndQualitiesHaveTheirNames)
{
    // The raw values serve as identifiers that are turned back into papers and qualities, so a new
    // spelling would no longer match a value kept under the old one.
    EXPECT_EQ(ImagePDFLayout::rawValue(ImagePDFLayout::Paper::original), QStringLiteral("原图尺寸"));
    EXPECT_EQ(ImagePDFLayout::titleKey(ImagePDFLayout::Paper::a4), QStringLiteral("image-to-pdf.paper.a4"));
    EXPECT_EQ(ImagePDFLayout::titleKey(ImagePDFLayout::Paper::original), QStringLiteral("image-to-pdf.paper.original"));
    for (const auto paper : ImagePDFLayout::allPapers()) {
        EXPECT_EQ(ImagePDFLayout::paperFromRawValue(ImagePDFLayout::rawValue(paper)), paper);
        // A title equal to its key would mean that no text was found for the paper.
        EXPECT_NE(ImagePDFLayout::title(paper), ImagePDFLayout::titleKey(paper));
    }
    for (const auto quality : ImagePDFQualities::allCases())
        EXPECT_EQ(ImagePDFQualities::fromRawValue(ImagePDFQualities::rawValue(quality)), quality);
    EXPECT_EQ(ImagePDFQualities::rawValue(ImagePDFQuality::balanced), QStringLiteral("高清平衡"));
    // An unknown name gives an empty result and not some default paper.
    EXPECT_FALSE(ImagePDFLayout::paperFromRawValue(QStringLiteral("A3")));
    EXPECT_EQ(
        ImagePDFLayout {}, (ImagePDFLayout {ImagePDFLayout::Paper::original, 0, ImagePDFQuality::suitableForSharing}));
    // Only the margin differs here, which shows that the comparison of layouts takes it into
    // account.
    EXPECT_NE(
        ImagePDFLayout {}, (ImagePDFLayout {ImagePDFLayout::Paper::original, 1, ImagePDFQuality::suitableForSharing}));
}

TEST_F(PDFServiceTest, FixedPaperShowsTheImageCentredOnWhite)
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = writeImage(QStringLiteral("wide.png"), image, "png");
    for (const ImagePDFQuality quality : ImagePDFQualities::allCases()) {
        const QString output = m_service.makePDF({path}, ImagePDFLayout {ImagePDFLayout::Paper::a4, 24, quality});
        expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
        EXPECT_NEAR(PdfDocument::open(output).page(0).displaySize().width(), 595, 0.01);
        // At one pixel per point: blue from y 238.7 to 603.3, x 24 to 571; white around.
        const QImage page = PdfPageRenderer(output).render(0, 1.0);
        ASSERT_EQ(page.size(), QSize(595, 842));
        // The samples stay inside their areas. The upper strip ends at y 210.5, the lower one
        // starts at 631.5, and the left one ends at x 20.8, short of the margin of 24. The blue
        // sample runs from x 29.8 to 565.3 and from y 252.6 to 589.4.
        EXPECT_TRUE(near(averageColor(page, 0, 0, 1, 0.25), Qt::white, 3));
        EXPECT_TRUE(near(averageColor(page, 0, 0.75, 1, 0.25), Qt::white, 3));
        EXPECT_TRUE(near(averageColor(page, 0, 0.3, 0.035, 0.4), Qt::white, 3));
        // Blue gets more tolerance than white, since some qualities store the picture as JPEG.
        EXPECT_TRUE(near(averageColor(page, 0.05, 0.3, 0.9, 0.4), Qt::blue, 10));
    }
}

// A repeated path counts each time, as in a merge: duplicates are neither dropped nor refused.
TEST_F(PDFServiceTest, OneImageListedThreeTimesGivesThreePages)
{
    const QString path = writeImage(QStringLiteral("one.jpg"), noisyPhoto(QSize(200, 100), 5), "jpeg");
    const QString output = m_service.makePDF({path, path, path}, ImagePDFLayout {});
    expectValidOutput(output, QStringLiteral("images-to-pdf"), 3);
}

TEST_F(PDFServiceTest, AnUnreadableImageFailsTheCallAndWritesNothing)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << writeImage(QStringLiteral("image-%1.jpg").arg(i), noisyPhoto(QSize(64, 48), quint32(i)), "jpeg");
    // The third of five pictures is spoilt, so good ones stand before and after it and the error
    // comes up in the middle of a run.
    writeFile(paths[2], "this is no image");
    for (const auto paper : ImagePDFLayout::allPapers()) {
        for (const ImagePDFQuality quality : ImagePDFQualities::allCases()) {
            try {
                m_service.makePDF(paths, ImagePDFLayout {paper, 10, quality});
                ADD_FAILURE() << "no error";
            } catch (const ProcessingError &error) {
                // The whole error is compared, not just its kind, so it must name the spoilt file
                // and not one of its neighbours.
                EXPECT_EQ(error, ProcessingError::unreadableFile(paths[2]));
            }
        }
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

// Nothing to convert and nothing to merge are errors of their own kind, noInput, and not a PDF
// without pages.
TEST_F(PDFServiceTest, EmptyListsAreNoInput)
{
    for (const auto paper : ImagePDFLayout::allPapers()) {
        try {
            m_service.makePDF({}, ImagePDFLayout {paper, 0, ImagePDFQuality::original});
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::noInput);
        }
    }
    try {
        m_service.merge({});
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error.kind(), ProcessingError::Kind::noInput);
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFServiceTest, PagesLongerThanThePageLimitAreScaledDownWhole)
{
    QImage tall(2, 30000, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    const QString path = writeImage(QStringLiteral("tall.png"), tall, "png");
    const QString output
        = m_service.makePDF({path}, ImagePDFLayout {ImagePDFLayout::Paper::original, 0, ImagePDFQuality::original});
    expectValidOutput(output, QStringLiteral("images-to-pdf"), 1);
    const PdfDocument document = PdfDocument::open(output);
    // The height of 30,000 is brought down to 14,400, a factor of 0.48, and the width follows from
    // 2 to 0.96. Only the page shrinks: the image keeps its 2 by 30,000 pixels.
    EXPECT_NEAR(document.page(0).displaySize().height(), 14400, 0.01);
    EXPECT_NEAR(document.page(0).displaySize().width(), 0.96, 0.01);
    const QList<PdfPageImage> images = document.pageImages(0);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(QSize(images[0].width, images[0].height), QSize(2, 30000));
}

TEST_F(PDFServiceTest, MergeKeepsEveryPageInListOrder)
{
    const QString two = numberedPdf(QStringLiteral("two.pdf"), 2);
    // These widths start at 500 and those of the other file at 110, so a width tells the file as
    // well as the page.
    QList<QSizeF> sizes {{500, 300}, {510, 300}, {520, 300}};
    const QString three = input(QStringLiteral("three.pdf"));
    writeFile(three, sizedPagesPdf(sizes));

    const struct
    {
        QStringList paths;
        QList<double> widths;
    } cases[] = {
        {{two, three}, {110, 120, 500, 510, 520}},
        {{three, two}, {500, 510, 520, 110, 120}},
        {{two, two}, {110, 120, 110, 120}},
        {{two, three, two}, {110, 120, 500, 510, 520, 110, 120}},
    };
    for (const auto &c : cases) {
        const QString output = m_service.merge(c.paths);
        expectValidOutput(output, QStringLiteral("merged-document"), int(c.widths.size()));
        EXPECT_EQ(pageWidths(output), c.widths);
    }
}

TEST_F(PDFServiceTest, MergedPagesKeepRotationAndAnnotations)
{
    RawPage page;
    page.size = QSizeF(300, 400);
    page.rotate = 90;
    // The square lies in the middle of the 300 by 400 page, so it is in the middle of the turned
    // page too and one sample finds it in either position.
    page.redSquares << QRectF(100, 150, 100, 100);
    const QString annotated = input(QStringLiteral("annotated.pdf"));
    writeFile(annotated, simplePdf({page}));
    const QString other = numberedPdf(QStringLiteral("other.pdf"), 1);

    const QString output = m_service.merge({other, annotated, annotated});
    expectValidOutput(output, QStringLiteral("merged-document"), 3);
    const PdfDocument document = PdfDocument::open(output);
    // The page without annotations comes first, so the annotated file fills the indexes 1 and 2.
    // Both copies are checked, since the second listing could lose what the first one kept.
    for (int index : {1, 2}) {
        EXPECT_EQ(document.page(index).rotation, 90);
        const QImage rendered = PdfPageRenderer(output).render(index, 1.0);
        // A quarter turn swaps the sides, so 300 by 400 is shown as 400 by 300.
        ASSERT_EQ(rendered.size(), QSize(400, 300));
        EXPECT_TRUE(near(averageColor(rendered, 0.45, 0.4, 0.1, 0.2), Qt::red)) << index;
        EXPECT_TRUE(near(averageColor(rendered, 0.05, 0.05, 0.1, 0.1), Qt::white)) << index;
    }
}

TEST_F(PDFServiceTest, MergeKeepsEachOutlineUnderItsFileAndLinksLeadToTheMergedPages)
{
    const QString linked = input(QStringLiteral("linked.pdf"));
    writeFile(linked, crossLinkedPdf());
    const QString rich = input(QStringLiteral("rich.pdf"));
    writeFile(rich, PdfToolsTestSupport::richPdf());
    // The summary of the file on its own gives the expected values, moved on by the pages that
    // come before it.
    const QJsonObject richAlone = PdfToolsTestSupport::documentSummary(rich);
    ASSERT_EQ(richAlone[QStringLiteral("outline")].toArray().size(), 2);

    // The file listed twice: each listing's links stay within its own pages.
    const QString output = m_service.merge({linked, rich, linked});
    expectValidOutput(output, QStringLiteral("merged-document"), 9);
    const QJsonObject merged = PdfToolsTestSupport::documentSummary(output);

    const QJsonArray linkedOutline = jsonArray(R"([
        {"title": "Start", "page": 1, "view": ["/XYZ", 0, 842, 0], "kids": []},
        {"title": "Finish", "page": 3, "view": ["/FitH", 700], "kids": []}])");
    // A file with an outline gets an entry of its own, titled with its name without the suffix and
    // leading to its first page; its former entries hang beneath.
    const auto fileEntry = [](const char *title, int page, const QJsonArray &kids) {
        return QJsonObject {{QStringLiteral("title"), QString::fromLatin1(title)}, {QStringLiteral("page"), page},
            {QStringLiteral("view"), QJsonArray {QStringLiteral("/Fit")}}, {QStringLiteral("kids"), kids}};
    };
    // Each file has three pages, so they start at 1, 4 and 7, and their entries move on by 0, 3
    // and 6.
    const QJsonArray outline {fileEntry("linked", 1, linkedOutline),
        fileEntry("rich", 4, shiftedPages(richAlone[QStringLiteral("outline")].toArray(), 3)),
        fileEntry("linked", 7, shiftedPages(linkedOutline, 6))};
    EXPECT_EQ(merged[QStringLiteral("outline")].toArray(), outline)
        << QJsonDocument(merged[QStringLiteral("outline")].toArray()).toJson(QJsonDocument::Compact).toStdString();

    // The named targets are expected as plain pages: /Ending as page 2 and closing as page 3. Both
    // listings of the file use the same names, so links that kept them could not tell the two sets
    // of pages apart.
    const QJsonArray linkedLinks = jsonArray(R"([
        {"onPage": 1, "dest": [2, "/Fit"]},
        {"onPage": 2, "action": "/GoTo", "dest": [3, "/FitH", 700]},
        {"onPage": 3, "dest": [1, "/XYZ", 0, 842, 0]}])");
    QJsonArray links = linkedLinks;
    for (const QJsonValue &link : shiftedPages(richAlone[QStringLiteral("links")].toArray(), 3))
        links.append(link);
    // The third listing has to lead to pages 7 to 9. Links to pages 1 to 3 would mean that the
    // second copy still pointed into the first.
    for (const QJsonValue &link : shiftedPages(linkedLinks, 6))
        links.append(link);
    EXPECT_EQ(merged[QStringLiteral("links")].toArray(), links)
        << QJsonDocument(merged[QStringLiteral("links")].toArray()).toJson(QJsonDocument::Compact).toStdString();
}

TEST_F(PDFServiceTest, MergeReadsALoopingOutlineOnceAndKeepsEveryPage)
{
    // Following a loop, copying a shared title or parsing a shared destination once per use
    // would take memory until there is none, or minutes.
    if (!LimitedRerun::inChild()) {
        // The limit is 2 GiB; without the cast, 2 << 30 would overflow an int. The parent returns
        // after the rerun, so the cases below run only in the child, and running out of memory
        // ends that process and not the other tests.
        LimitedRerun::expectPassing(rlim_t(2) << 30, 60);
        return;
    }
    const auto entry = [](const QString &title, int page, const QJsonArray &kids = {}) {
        return QJsonObject {{QStringLiteral("title"), title}, {QStringLiteral("page"), page},
            {QStringLiteral("view"), QJsonArray {QStringLiteral("/Fit")}}, {QStringLiteral("kids"), kids}};
    };
    const auto entries = [](int count, const QJsonObject &item) {
        QJsonArray all;
        for (int n = 0; n < count; ++n)
            all.append(item);
        return all;
    };
    // Titles are cut at 4,096 characters, and 8 MiB of titles are kept in all.
    const QString cutTitle(4096, QLatin1Char('T'));
    // A view of 200,000 numbers is far more than /XYZ takes. Parsed anew for each of 20,000
    // entries, it would mean 4,000 million numbers.
    const QByteArray manyNumbers = "/XYZ " + QByteArray("1 ").repeated(200000);
    // The null in the destination must come through as null and not as 0.
    const QJsonObject zoomed {{QStringLiteral("title"), QStringLiteral("TTT")}, {QStringLiteral("page"), 1},
        {QStringLiteral("view"), QJsonArray {QStringLiteral("/XYZ"), 10, 20.5, QJsonValue()}},
        {QStringLiteral("kids"), QJsonArray()}};
    // An entry whose destination is none keeps its title.
    const QJsonObject undirected {{QStringLiteral("title"), QStringLiteral("TTT")},
        {QStringLiteral("page"), QJsonValue()}, {QStringLiteral("view"), QJsonArray()},
        {QStringLiteral("kids"), QJsonArray()}};
    // With titles cut to 4,096 characters, 8 MiB hold 2,048 of them, so 1,000 entries all stay
    // while 3,000 are cut to 2,048. A destination with too many numbers or with a dictionary in it
    // counts as none: its outline entries stay without a page, and its links are dropped. The
    // loops are expected to end with each entry listed once.
    const struct
    {
        const char *name;
        QByteArray pdf;
        QJsonArray outline;
        int links;
    } cases[] = {
        {"siblings", loopingOutlinePdf(false), {entry(QStringLiteral("A"), 1), entry(QStringLiteral("B"), 2)}, 0},
        {"children", loopingOutlinePdf(true),
            {entry(QStringLiteral("A"), 1, {entry(QStringLiteral("C"), 1), entry(QStringLiteral("D"), 2)}),
                entry(QStringLiteral("B"), 2)},
            0},
        {"1,000 entries sharing one 1 MB title", sharedOutlinePartsPdf(1000, 1 << 20),
            entries(1000, entry(cutTitle, 1)), 0},
        {"3,000 entries sharing one 1 MB title", sharedOutlinePartsPdf(3000, 1 << 20),
            entries(2048, entry(cutTitle, 1)), 0},
        {"20,000 entries sharing one destination of 200,000 numbers", sharedOutlinePartsPdf(20000, 3, manyNumbers),
            entries(20000, undirected), 0},
        {"2,000 links on one page sharing one destination of 200,000 numbers",
            sharedOutlinePartsPdf(0, 3, manyNumbers, 2000), {}, 0},
        {"entries and links sharing one short destination", sharedOutlinePartsPdf(3, 3, "/XYZ 10 20.5 null", 2),
            entries(3, zoomed), 2},
        {"entries and links sharing one destination with a dictionary in it",
            sharedOutlinePartsPdf(3, 3, "/XYZ << /Left 10 >> 20 0", 2), entries(3, undirected), 0},
    };
    const QString other = numberedPdf(QStringLiteral("other.pdf"), 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString outlined = input(QStringLiteral("outlined.pdf"));
        writeFile(outlined, c.pdf);
        QString output;
        try {
            output = m_service.merge({outlined, other});
        } catch (const ProcessingError &error) {
            ADD_FAILURE() << error.what();
            // One failed case must not keep the others from running, so the loop goes on after the
            // report.
            continue;
        }
        // The outlined file brings two pages and the other one brings one, whatever became of the
        // outline.
        expectValidOutput(output, QStringLiteral("merged-document"), 3);
        const QJsonObject merged = PdfToolsTestSupport::documentSummary(output);
        // The second file has no outline and gets no entry, so the merged outline holds at most
        // the one for "outlined". If nothing was kept from that file either, the outline is empty.
        EXPECT_EQ(merged[QStringLiteral("outline")].toArray(),
            c.outline.isEmpty() ? QJsonArray() : QJsonArray {entry(QStringLiteral("outlined"), 1, c.outline)});
        EXPECT_EQ(merged[QStringLiteral("links")].toArray().size(), c.links);
        QFile::remove(output);
    }
}

TEST_F(PDFServiceTest, SplitPartsKeepOnlyLinksToTheirOwnPages)
{
    const QString linked = input(QStringLiteral("linked.pdf"));
    writeFile(linked, crossLinkedPdf());
    // Page 2 is in the first and the third part. Its link to page 3 must go from the first, where
    // that page is missing, and stay in the third, where the two have become pages 1 and 2. The
    // second part holds page 3 alone, and its link to page 1 goes.
    const QStringList parts = m_service.split(linked, {{1, 2}, {3, 3}, {2, 3}});
    ASSERT_EQ(parts.size(), 3);
    // Page 1 leads to page 2 by name, page 2 to page 3 by a go-to action, page 3 to page 1.
    const QJsonArray links[] = {
        jsonArray(R"([{"onPage": 1, "dest": [2, "/Fit"]}])"),
        {},
        jsonArray(R"([{"onPage": 1, "action": "/GoTo", "dest": [2, "/FitH", 700]}])"),
    };
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part + 1);
        EXPECT_EQ(qpdfCheckProblems(parts[part]), QString());
        const QJsonArray kept = PdfToolsTestSupport::documentSummary(parts[part])[QStringLiteral("links")].toArray();
        // Names are resolved here as well: a kept link gives its page in the new part as a number.
        EXPECT_EQ(kept, links[part]) << QJsonDocument(kept).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(PDFServiceTest, MergeRefusesAFileWhoseOwnerForbidsChanges)
{
    const QString plain = numberedPdf(QStringLiteral("plain.pdf"), 2);
    const QString readOnly = input(QStringLiteral("read-only.pdf"));
    // qpdf makes a copy whose permissions forbid changes. The copy is not damaged, so the refusal
    // must be an invalidOperation with a text of its own and not invalidPDF.
    ASSERT_EQ(PdfToolsTestSupport::run(QStringLiteral("qpdf"),
                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                      QStringLiteral("--modify=none"), QStringLiteral("--"), plain, readOnly})
                  .exitCode,
        0);
    const ProcessingError expected = ProcessingError::invalidOperation(AppLocalization::format(
        QStringLiteral("pdf-merge.error.modification-forbidden.format"), {QStringLiteral("read-only.pdf")}));
    // The file is refused on its own and also behind a file that may be changed, so the permission
    // is looked at for later files too.
    for (const QStringList &paths : {QStringList {readOnly}, QStringList {plain, readOnly}}) {
        try {
            m_service.merge(paths);
            ADD_FAILURE() << "merged " << paths.size() << " files";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, expected);
            EXPECT_TRUE(error.errorDescription().contains(QStringLiteral("read-only.pdf")));
        }
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFServiceTest, MergeRefusesWhatIsNoPDF)
{
    const QString good = numberedPdf(QStringLiteral("good.pdf"), 2);
    const QString bad = input(QStringLiteral("bad.pdf"));
    writeFile(bad, "plain text, not a PDF");
    // The bad file is tried behind a good one and alone, and a missing file counts as the same
    // kind of error.
    for (const QStringList &paths :
        {QStringList {good, bad}, QStringList {bad}, QStringList {input(QStringLiteral("missing.pdf"))}}) {
        try {
            m_service.merge(paths);
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPDF);
        }
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFServiceTest, MergeWithoutAnyPageIsRefused)
{
    const QString empty = input(QStringLiteral("empty.pdf"));
    writeFile(empty, zeroPagePdf());
    // What counts is the sum of the pages, so two files without any are refused like one.
    for (const QStringList &paths : {QStringList {empty}, QStringList {empty, empty}}) {
        try {
            m_service.merge(paths);
            ADD_FAILURE() << "merged " << paths.size() << " files without pages";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPDF);
        }
    }
    // This must come before the merge below, which succeeds and puts a file into the folder.
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
    // Beside a file with pages, it contributes nothing.
    const QString merged = m_service.merge({empty, numberedPdf(QStringLiteral("two.pdf"), 2)});
    expectValidOutput(merged, QStringLiteral("merged-document"), 2);
}

TEST_F(PDFServiceTest, SplitWritesOneFilePerRangeInRangeOrder)
{
    const QString ten = numberedPdf(QStringLiteral("ten.pdf"), 10);
    // The parser keeps the ranges in the order they are typed and does not sort them. The number
    // in a file name is the position of the range, so split-pages-1 holds pages 8 to 10.
    const QList<PDFPageRange> ranges = PDFPageRangeParser::parse(QStringLiteral("8-10,1-3"), 10);
    const QStringList outputs = m_service.split(ten, ranges);
    ASSERT_EQ(outputs.size(), 2);
    expectValidOutput(outputs[0], QStringLiteral("split-pages-1"), 3);
    expectValidOutput(outputs[1], QStringLiteral("split-pages-2"), 3);
    EXPECT_EQ(pageWidths(outputs[0]), (QList<double> {180, 190, 200}));
    EXPECT_EQ(pageWidths(outputs[1]), (QList<double> {110, 120, 130}));

    // Overlapping and repeated ranges are neither joined nor dropped: the four ranges give four
    // files. The second holds pages 3 to 6 and the last one page 5 again.
    const QStringList overlapping = m_service.split(ten, PDFPageRangeParser::parse(QStringLiteral("1-4,3-6,5,5"), 10));
    ASSERT_EQ(overlapping.size(), 4);
    EXPECT_EQ(pageWidths(overlapping[1]), (QList<double> {130, 140, 150, 160}));
    EXPECT_EQ(pageWidths(overlapping[3]), (QList<double> {150}));
    expectValidOutput(overlapping[3], QStringLiteral("split-pages-4"), 1);
}

TEST_F(PDFServiceTest, SplitStopsAtARangeOutsideTheDocumentKeepingEarlierFiles)
{
    const QString ten = numberedPdf(QStringLiteral("ten.pdf"), 10);
    // The three ranges run past the last page, start before the first, and end before they start.
    for (const PDFPageRange bad : {PDFPageRange {9, 12}, PDFPageRange {0, 2}, PDFPageRange {5, 4}}) {
        // Each round leaves a file behind, so the folder is compared with its state before the
        // round and not with an empty one.
        const QStringList before = entriesIn(exportFolder());
        try {
            // The good range comes first: ranges are checked when their turn comes, so its file is
            // already written when the bad one fails, and it stays.
            m_service.split(ten, {{1, 3}, bad});
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPDF);
        }
        const QStringList after = entriesIn(exportFolder());
        ASSERT_EQ(after.size(), before.size() + 1);
        for (const QString &name : after) {
            // The new file is the one that was not there before. It must hold pages 1 to 3 in
            // full, with widths of 110, 120 and 130.
            if (!before.contains(name)) {
                EXPECT_TRUE(name.startsWith(QStringLiteral("split-pages-1-"))) << name.toStdString();
                EXPECT_EQ(pageWidths(QDir(exportFolder()).filePath(name)), (QList<double> {110, 120, 130}));
            }
        }
    }
}

// The damaged file without ranges has two faults, and invalidPDF must win. Only a readable
// document gets as far as noInput for its empty list.
TEST_F(PDFServiceTest, SplitChecksTheDocumentBeforeTheRanges)
{
    const QString bad = input(QStringLiteral("bad.pdf"));
    writeFile(bad, "%PDF-1.4\nnot really\n");
    const QString ten = numberedPdf(QStringLiteral("ten.pdf"), 10);
    const struct
    {
        QString path;
        QList<PDFPageRange> ranges;
        ProcessingError::Kind expected;
    } cases[] = {
        {bad, {}, ProcessingError::Kind::invalidPDF},
        {bad, {{1, 1}}, ProcessingError::Kind::invalidPDF},
        {ten, {}, ProcessingError::Kind::noInput},
    };
    for (const auto &c : cases) {
        try {
            m_service.split(c.path, c.ranges);
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), c.expected);
        }
    }
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

TEST_F(PDFServiceTest, ACancelledCallLeavesNoFile)
{
    const QString path = writeImage(QStringLiteral("one.jpg"), noisyPhoto(QSize(64, 64), 6), "jpeg");
    const QString ten = numberedPdf(QStringLiteral("ten.pdf"), 10);
    CancellationToken token;
    // The token is cancelled before the calls, so they find it at their first check, and it stays
    // cancelled for all three. Cancelling has its own error type, so a caller can tell it from a
    // failure.
    token.cancel();
    EXPECT_THROW(m_service.makePDF({path, path}, ImagePDFLayout {}, token), CancellationError);
    EXPECT_THROW(m_service.merge({ten, ten}, token), CancellationError);
    EXPECT_THROW(m_service.split(ten, {{1, 2}}, token), CancellationError);
    // One look at the end covers all three calls, since none of them may have written anything.
    EXPECT_EQ(entriesIn(exportFolder()), QStringList());
}

} // namespace
