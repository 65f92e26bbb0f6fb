// The PDF layer under the services: JPEG embedding rules, safe writing, Qt Pdf
// rendering on white, and passwords.
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/PdfPageAssembler.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/files/ScratchSpace.h"
#include "support/MountedLeftover.h"
#include "support/TestEnvironment.h"

using namespace PdfTestSupport;

namespace {

// Encodes through QImageWriter without setting a quality. QBuffer writes straight into `data`, so
// the bytes are there once write() returns. Several tests patch the header of the result to get
// files that no encoder here would write.
QByteArray encode(const QImage &image, bool progressive = false)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return data;
}

// The offset of the first start-of-frame marker's segment (after FF Cn).
qsizetype frameOffset(const QByteArray &jpeg)
{
    // The scan starts behind the two-byte start marker and returns the offset of the FF byte
    // itself. Counted from there, +1 is the marker, +4 the sample precision, +5 and +6 the height,
    // +7 and +8 the width, and +9 the channel count. Callers index with the result unchecked, so
    // they need a JPEG that holds a C0, C1 or C2 frame.
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2)
            return i;
    }
    return -1;
}

// Each test gets a new fixture object and so a folder of its own, which QTemporaryDir deletes
// afterwards. File names can therefore repeat between tests, and a test may compare the folder's
// whole listing.
class PdfPlatformTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir {TestEnvironment::rootPath() + QStringLiteral("/pdf-platform-XXXXXX")};
};

TEST_F(PdfPlatformTest, OnlyJpegDataAViewerDecodesAsItIsIsEmbedded)
{
    const QImage colour = noisyPhoto(QSize(90, 70), 1);
    const QByteArray baseline = encode(colour);
    const QByteArray progressive = encode(colour, true);
    const QByteArray gray = encode(colour.convertToFormat(QImage::Format_Grayscale8));

    // The next four files differ from the baseline one in a single header byte, while their
    // picture data stays as it was. A refusal must therefore come from reading the frame header,
    // not from a failed decode. This one claims 12 bits per sample.
    QByteArray twelveBit = baseline;
    twelveBit[frameOffset(twelveBit) + 4] = char(12);
    // C9 marks a frame with arithmetic coding, and C3 below marks a lossless one.
    QByteArray arithmetic = baseline;
    arithmetic[frameOffset(arithmetic) + 1] = char(0xC9);
    QByteArray lossless = baseline;
    lossless[frameOffset(lossless) + 1] = char(0xC3);
    // A count of four channels stands for CMYK-like data, where the encoder wrote three for
    // colour.
    QByteArray fourChannels = baseline;
    fourChannels[frameOffset(fourChannels) + 9] = char(4);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        colour.save(&buffer, "PNG");
    }

    const struct
    {
        const char *name;
        QByteArray data;
        std::optional<QSize> expected;
    } cases[] = {
        {"baseline", baseline, QSize(90, 70)},
        {"progressive", progressive, QSize(90, 70)},
        {"gray", gray, QSize(90, 70)},
        {"12-bit", twelveBit, std::nullopt},
        {"arithmetic", arithmetic, std::nullopt},
        {"lossless", lossless, std::nullopt},
        {"four channels", fourChannels, std::nullopt},
        {"png", png, std::nullopt},
        {"empty", {}, std::nullopt},
        {"cut before the frame", baseline.left(frameOffset(baseline)), std::nullopt},
        {"only a start marker", QByteArray("\xFF\xD8\xFF\xD9", 4), std::nullopt},
    };
    // Makes sure the encoder really wrote a progressive frame. Otherwise the progressive case
    // would only repeat the baseline one.
    ASSERT_EQ(progressive[frameOffset(progressive) + 1], char(0xC2));
    for (const auto &c : cases)
        EXPECT_EQ(PdfImageComposer::embeddableJpegSize(c.data), c.expected) << c.name;

    PdfImageComposer composer;
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { composer.addJpegPage(QSizeF(10, 10), png, QRectF(0, 0, 10, 10)); }),
        PdfError::Kind::invalidImage);
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf(
                  [&] { composer.addImagePage(QSizeF(10, 10), QImage(), QRectF(0, 0, 10, 10), 0.8); }),
        PdfError::Kind::invalidImage);
    // Both refused pages must leave the composer as it was, without a half-added page.
    EXPECT_EQ(composer.pageCount(), 0);
}

TEST_F(PdfPlatformTest, ComposedPagesKeepJpegBytesAndColourProfiles)
{
    QImage wide = noisyPhoto(QSize(120, 80), 2);
    // The wide-gamut colour space makes the JPEG writer embed an ICC profile. The ASSERT below
    // confirms that, since the later profile checks would mean nothing without it.
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray withProfile = encode(wide);
    ASSERT_TRUE(withProfile.contains("ICC_PROFILE"));
    const QByteArray gray = encode(noisyPhoto(QSize(50, 50), 3).convertToFormat(QImage::Format_Grayscale8));

    PdfImageComposer composer;
    composer.addJpegPage(QSizeF(120, 80), withProfile, QRectF(0, 0, 120, 80));
    composer.addJpegPage(QSizeF(200, 300), gray, QRectF(50, 50, 100, 100), QImageIOHandler::TransformationNone, true);
    // With std::nullopt in place of a number the picture is stored through /FlateDecode, as the
    // filter check on page 2 shows.
    composer.addImagePage(QSizeF(64, 64), noisyPhoto(QSize(64, 64), 4), QRectF(0, 0, 64, 64), std::nullopt);
    const QString output = path(QStringLiteral("composed.pdf"));
    composer.write(output);

    EXPECT_EQ(qpdfCheckProblems(output), QString());
    EXPECT_EQ(qtPdfPageCount(output), 3);
    const QByteArray bytes = readFile(output);
    // Finding the whole JPEG as one run of bytes in the output proves it was neither re-encoded
    // nor wrapped in a further filter.
    EXPECT_TRUE(bytes.contains(withProfile));
    EXPECT_TRUE(bytes.contains(gray));
    EXPECT_TRUE(bytes.contains("/ICCBased"));
    const PdfDocument document = PdfDocument::open(output);
    EXPECT_EQ(document.pageImages(1)[0].encodedData, gray);
    EXPECT_EQ(document.pageImages(2)[0].filters, QStringList {QStringLiteral("/FlateDecode")});
    // The grey picture sits on white paper with a 50-point border.
    const QImage page = PdfPageRenderer(output).render(1, 1.0);
    EXPECT_TRUE(near(averageColor(page, 0, 0, 1, 0.15), Qt::white, 2));
}

TEST_F(PdfPlatformTest, OutputsNeverReplaceAFileAndLeaveNothingWhenTheyFail)
{
    const QString existing = path(QStringLiteral("existing.pdf"));
    writeFile(existing, "keep me");
    PdfImageComposer composer;
    composer.addImagePage(QSizeF(10, 10), noisyPhoto(QSize(10, 10), 5), QRectF(0, 0, 10, 10), 0.8);
    // An existing target is an error, not something to overwrite, and the old content must still
    // be readable afterwards. The assembler is held to the same rule further down.
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { composer.write(existing); }), PdfError::Kind::writeFailed);
    EXPECT_EQ(readFile(existing), QByteArray("keep me"));

    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { composer.write(path(QStringLiteral("no-such-folder/out.pdf"))); }),
        PdfError::Kind::writeFailed);

    PdfPageAssembler assembler;
    const QString source = path(QStringLiteral("source.pdf"));
    writeFile(source, sizedPagesPdf({QSizeF(100, 100)}));
    assembler.appendPage(PdfDocument::open(source), 0);
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { assembler.write(existing); }), PdfError::Kind::writeFailed);
    // The source has one page, so index 1 is just past the end. It is reported as an invalid
    // document, not as a failed write.
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { assembler.appendPage(PdfDocument::open(source), 1); }),
        PdfError::Kind::invalidDocument);

    {
        // The scope ends without the output being finished, so its destructor has to remove the
        // temporary file. Until then the half-written data sits under a name with a leading dot,
        // and size() reports its 11 bytes.
        PdfOutputFile abandoned(path(QStringLiteral("abandoned.pdf")));
        writeFile(abandoned.temporaryPath(), "half a file");
        EXPECT_TRUE(QFileInfo(abandoned.temporaryPath()).fileName().startsWith(QLatin1Char('.')));
        EXPECT_EQ(abandoned.size(), 11);
    }
    // Comparing the full listing shows that neither the abandoned output nor the failed writes
    // above left a file behind.
    EXPECT_EQ(entriesIn(m_dir.path()), (QStringList {QStringLiteral("existing.pdf"), QStringLiteral("source.pdf")}));
}

TEST_F(PdfPlatformTest, PagesRenderOnOpaqueWhite)
{
    const QString blank = path(QStringLiteral("blank.pdf"));
    writeFile(blank, simplePdf({RawPage {QSizeF(100, 50), {}, 0, {}, {}, {}, {}}}));
    const PdfPageRenderer renderer(blank);
    ASSERT_EQ(renderer.pageCount(), 1);
    EXPECT_EQ(renderer.pageSize(0), QSizeF(100, 50));
    // A scale of 1.5 turns the 100 x 50 point page into 150 x 75 pixels. The pixels read below lie
    // near two opposite corners.
    const QImage page = renderer.render(0, 1.5);
    EXPECT_EQ(page.size(), QSize(150, 75));
    EXPECT_FALSE(page.hasAlphaChannel());
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(140, 70), qRgb(255, 255, 255));
    // A JPEG of it is white too, never black.
    EXPECT_TRUE(near(QImage::fromData(jpegBytes(page, 80), "JPEG").pixel(75, 37), Qt::white, 2));
    // An opaque picture is on paper already: the same frame comes back, not a painted copy.
    EXPECT_EQ(PdfPageRenderer::onWhite(page).constBits(), page.constBits());

    // A page index past the end and a size with a zero side both throw, so a caller never gets a
    // null image to check for.
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { renderer.render(1, QSize(10, 10)); }), PdfError::Kind::renderFailed);
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { renderer.render(0, QSize(0, 10)); }), PdfError::Kind::renderFailed);
    const QString text = path(QStringLiteral("text.pdf"));
    writeFile(text, "no pdf");
    // The error comes out of the constructor, so a renderer object that exists has a loaded
    // document behind it.
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { PdfPageRenderer unused(text); }), PdfError::Kind::invalidDocument);
    EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { PdfDocument::open(text); }), PdfError::Kind::invalidDocument);
}

TEST_F(PdfPlatformTest, PagesMatchQtPdfDrawnOnWhiteByQPainter)
{
    // Anti-aliased text, curves and an annotation give many partly covered pixels.
    const QString file = path(QStringLiteral("drawn.pdf"));
    // The page has no background of its own, so the edges of its text and curves come back from Qt
    // Pdf as pixels with partial alpha.
    RawPage page;
    page.size = QSizeF(300, 200);
    page.content = "BT /F1 28 Tf 12 150 Td (Quorbex 0.3 ms) Tj ET "
                   "0.2 0.5 0.9 rg 150 60 m 210 160 250 -20 290 90 c f "
                   "0.1 0 0.4 RG 3 w 10 10 m 280 120 l S";
    page.redSquares = {QRectF(20, 20, 60, 40)};
    writeFile(file, simplePdf({page}));

    QPdfDocument document;
    ASSERT_EQ(document.load(file), QPdfDocument::Error::None);
    QPdfDocumentRenderOptions options;
    // Without this flag the reference would lack the annotation's red square, and the renderer
    // under test is expected to draw it.
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    // The first size is one pixel per point. The second is 4.17 times that on both sides (1251 /
    // 300 and 834 / 200), so the match is also checked at a scale that is not whole.
    for (const QSize size : {QSize(300, 200), QSize(1251, 834)}) {
        const QImage drawn = document.render(0, size, options);
        int partlyCovered = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const int alpha = qAlpha(drawn.pixel(x, y));
                partlyCovered += alpha > 0 && alpha < 255;
            }
        }
        // Guards the comparison: without enough pixels between transparent and opaque, a wrong
        // blend on white could go unnoticed.
        EXPECT_GT(partlyCovered, 100);
        // The reference is what QPainter gives when it draws the transparent page over white. The
        // format matches the renderer's, and the comparison below is exact, with no tolerance for
        // rounding.
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.drawImage(0, 0, drawn);
        // The painter must let go of the image before it is compared.
        painter.end();

        const QImage rendered = PdfPageRenderer(file).render(0, size);
        EXPECT_EQ(rendered.format(), QImage::Format_RGB32);
        EXPECT_TRUE(rendered == expected) << size.width();
    }
}

TEST_F(PdfPlatformTest, PageGeometryFollowsWhatViewersShow)
{
    // The media box is 300 x 400 throughout. A crop box is cut to it: [-50 -50 100 100] leaves 100
    // x 100. Rotations are brought into 0 to 359, so -90 becomes 270 and 540 becomes 180, while 45
    // is no quarter turn and counts as 0. At 90 and 270 the width and height swap after cropping,
    // so 100 x 150.5 shows as 150.5 x 100.
    const struct
    {
        QByteArray entries;
        QSizeF expected;
        int rotation;
    } cases[] = {
        {"", {300, 400}, 0},
        {"/CropBox [10 20 110 220]", {100, 200}, 0},
        {"/CropBox [-50 -50 100 100]", {100, 100}, 0},
        {"/Rotate 90", {400, 300}, 90},
        {"/Rotate -90", {400, 300}, 270},
        {"/Rotate 540", {300, 400}, 180},
        {"/Rotate 45", {300, 400}, 0},
        {"/Rotate 90 /CropBox [0 0 100 150.5]", {150.5, 100}, 90},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("geometry.pdf"));
        writeFile(file, simplePdf({RawPage {QSizeF(300, 400), {}, 0, c.entries, {}, {}, {}}}));
        const PdfPageGeometry geometry = PdfDocument::open(file).page(0);
        EXPECT_EQ(geometry.rotation, c.rotation) << c.entries.constData();
        EXPECT_NEAR(geometry.displaySize().width(), c.expected.width(), 1e-6) << c.entries.constData();
        EXPECT_NEAR(geometry.displaySize().height(), c.expected.height(), 1e-6) << c.entries.constData();
        // Qt Pdf shows the same size.
        const QSizeF shown = PdfPageRenderer(file).pageSize(0);
        EXPECT_NEAR(shown.width(), c.expected.width(), 0.01) << c.entries.constData();
        EXPECT_NEAR(shown.height(), c.expected.height(), 0.01) << c.entries.constData();
    }
}

TEST_F(PdfPlatformTest, EncryptedFilesOpenOnlyWithTheirPassword)
{
    const QString plain = path(QStringLiteral("plain.pdf"));
    writeFile(plain, sizedPagesPdf({QSizeF(100, 100), QSizeF(200, 100)}));
    // `key` holds qpdf's key length and any options that follow it. At 128 bits AES has to be
    // asked for, while 256 bits implies it. The second password has letters outside ASCII, so its
    // encoding is tested too.
    const struct
    {
        const char *name;
        QString user;
        QStringList key;
    } cases[] = {
        {"aes256.pdf", QStringLiteral("secret"), {QStringLiteral("256")}},
        {"aes128.pdf", QStringLiteral("pässwörd"), {QStringLiteral("128"), QStringLiteral("--use-aes=y")}},
    };
    for (const auto &c : cases) {
        const QString encrypted = path(QString::fromLatin1(c.name));
        QProcess qpdf;
        // The qpdf program has to be installed. It takes the user password, the owner password and
        // the key length in this order, and "--" ends the encryption options before the two file
        // names.
        qpdf.start(QStringLiteral("qpdf"),
            QStringList {QStringLiteral("--encrypt"), c.user, QStringLiteral("owner-password")} + c.key
                + QStringList {QStringLiteral("--"), plain, encrypted});
        ASSERT_TRUE(qpdf.waitForFinished(60000));
        ASSERT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().toStdString();

        // A missing password and a wrong one give the same error kind, so a caller can ask for the
        // password again in both cases.
        EXPECT_EQ(
            PdfTestSupport::pdfErrorKindOf([&] { PdfDocument::open(encrypted); }), PdfError::Kind::passwordRequired)
            << c.name;
        EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { PdfDocument::open(encrypted, QStringLiteral("wrong")); }),
            PdfError::Kind::passwordRequired)
            << c.name;
        EXPECT_EQ(PdfDocument::open(encrypted, c.user).pageCount(), 2) << c.name;
        // The owner password opens the file as well, not only the user password.
        EXPECT_EQ(PdfDocument::open(encrypted, QStringLiteral("owner-password")).pageCount(), 2) << c.name;
        EXPECT_EQ(PdfTestSupport::pdfErrorKindOf([&] { PdfPageRenderer unused(encrypted); }),
            PdfError::Kind::passwordRequired)
            << c.name;
        EXPECT_EQ(PdfPageRenderer(encrypted, c.user).pageCount(), 2) << c.name;

        // Pages taken from it make a new document without encryption.
        PdfPageAssembler assembler;
        const PdfDocument opened = PdfDocument::open(encrypted, c.user);
        // Index 1 is the 200 x 100 page. The first page is 100 x 100, so the size check on the
        // copy also shows that the right page was taken.
        assembler.appendPage(opened, 1);
        const QString copy = path(QStringLiteral("copy-") + QString::fromLatin1(c.name));
        assembler.write(copy);
        // Opening the copy without a password works only if the encryption was not carried over.
        EXPECT_EQ(PdfDocument::open(copy).page(0).displaySize(), QSizeF(200, 100));
        EXPECT_EQ(qpdfCheckProblems(copy), QString());
    }
}

} // namespace

TEST_F(PdfPlatformTest, PageDrawingsTellWhereImagesLandAndHowTheyWereEncoded)
{
    const QImage photo = noisyPhoto(QSize(300, 200), 5);
    // The picture has 300 x 200 pixels, and its density is pixels divided by the drawn length in
    // page units. In the nested case the width is 2 x 150 = 300 units, one pixel a unit, and the
    // height is 2 x 25 = 50 units, four pixels a unit, so 4 is expected. In the turned case the
    // sides are still 150 and 100 units long, which gives 2.
    const struct
    {
        QByteArray content;
        QByteArray jpeg;
        bool onlyImages;
        double pixelsPerUnit;
        int quality;
    } cases[] = {
        // Drawn over 150 x 100 units: two pixels a unit.
        {"q 150 0 0 100 10 10 cm /Im0 Do Q", jpegBytes(photo, 50), true, 2, 50},
        // Nested transforms multiply; the finer axis counts.
        {"q 2 0 0 2 0 0 cm q 150 0 0 25 0 0 cm /Im0 Do Q Q", jpegBytes(photo, 90), true, 4, 90},
        // A quarter turn keeps the density.
        {"q 0 150 -100 0 200 10 cm /Im0 Do Q", jpegBytes(photo, 75), true, 2, 75},
        // Text beside the image.
        {"q 150 0 0 100 10 10 cm /Im0 Do Q BT /F1 12 Tf 72 720 Td (Caption) Tj ET", jpegBytes(photo, 50), false, 2, 50},
        // A painted path.
        {"0 0 10 10 re f q 150 0 0 100 10 10 cm /Im0 Do Q", jpegBytes(photo, 50), false, 2, 50},
    };
    for (const auto &c : cases) {
        RawPage page;
        page.jpeg = c.jpeg;
        page.content = c.content;
        const QString file = path(QStringLiteral("drawing.pdf"));
        QFile::remove(file);
        writeFile(file, simplePdf({page}));
        const PdfPageDrawing drawing = PdfDocument::open(file).pageDrawing(0);
        SCOPED_TRACE(c.content.toStdString());
        EXPECT_EQ(drawing.onlyImages, c.onlyImages);
        ASSERT_EQ(drawing.images.size(), 1);
        EXPECT_NEAR(drawing.images[0].pixelsPerUnit, c.pixelsPerUnit, 1e-9);
        EXPECT_EQ(QSize(drawing.images[0].width, drawing.images[0].height), QSize(300, 200));
        EXPECT_TRUE(drawing.images[0].plainJpeg);
        // A JPEG has no field for its quality, so the number must be worked out from the encoded
        // data. It has to match the one passed to jpegBytes exactly.
        EXPECT_EQ(drawing.images[0].jpegQuality, c.quality);
        // The size is that of the encoded stream, not of the decoded pixels.
        EXPECT_EQ(drawing.images[0].storedBytes, c.jpeg.size());
    }

    RawPage text;
    text.content = "BT /F1 12 Tf 72 720 Td (Words only) Tj ET";
    const QString file = path(QStringLiteral("text.pdf"));
    writeFile(file, simplePdf({text}));
    const PdfPageDrawing drawing = PdfDocument::open(file).pageDrawing(0);
    // A page without pictures does not count as one made only of images.
    EXPECT_FALSE(drawing.onlyImages);
    EXPECT_TRUE(drawing.images.isEmpty());
}

// An indirect reference to object `number` in generation 0, as used inside dictionaries and
// arrays.
QByteArray ref(int number)
{
    return QByteArray::number(number) + " 0 R";
}

// A gray JPEG of `encoded` pixels whose frame header says `stated`.
QByteArray statedJpeg(const QSize &encoded, const QSize &stated)
{
    QImage image(encoded, QImage::Format_Grayscale8);
    image.fill(128);
    QByteArray jpeg = encode(image);
    // Only the height and width in the frame header change, each as 16 bits with the high byte
    // first, so a side can be at most 65535. For 40000, which is 0x9C40, the bytes are 9C and 40.
    // The file stays tiny while it claims 1.6 billion pixels.
    const qsizetype frame = frameOffset(jpeg);
    jpeg[frame + 5] = char(stated.height() >> 8);
    jpeg[frame + 6] = char(stated.height() & 0xFF);
    jpeg[frame + 7] = char(stated.width() >> 8);
    jpeg[frame + 8] = char(stated.width() & 0xFF);
    return jpeg;
}

// An image XObject declaring `pixels`, its data `data` stored through `filter`.
int judgedImage(
    PdfTestSupport::RawPdf &pdf, const QSize &pixels, const QByteArray &data = "x", const QByteArray &filter = {})
{
    // Returns the object's number for use with ref(). The default data "x" is far too short for
    // the declared size. That is enough here, because the judgement goes by what the dictionary
    // declares.
    return pdf.addStream("/Type /XObject /Subtype /Image /BitsPerComponent 8 /ColorSpace /DeviceGray /Width "
            + QByteArray::number(pixels.width()) + " /Height " + QByteArray::number(pixels.height())
            + (filter.isEmpty() ? QByteArray() : " /Filter " + filter),
        data);
}

// A form XObject drawing `content` over `resources`.
int judgedForm(PdfTestSupport::RawPdf &pdf, const QByteArray &resources, const QByteArray &content = "/Im0 Do")
{
    // The default content draws /Im0, so the resources passed in must name their child that way
    // unless other content is given.
    return pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << " + resources + " >>", content);
}

// One page drawing `content` over the resources `resources` adds to `pdf`; `extra` adds entries to
// the page's dictionary.
QByteArray judgedPagePdf(const std::function<QByteArray(PdfTestSupport::RawPdf &)> &resources,
    const QByteArray &content = {}, const std::function<QByteArray(PdfTestSupport::RawPdf &)> &extra = {})
{
    // `resources` runs first because it adds its own objects to `pdf` and returns only the
    // dictionary text that points at them.
    PdfTestSupport::RawPdf pdf;
    const QByteArray entries = resources(pdf);
    // Calling an empty std::function throws, so the default has to be tested for first.
    const QByteArray more = extra ? extra(pdf) : QByteArray();
    const int contents = pdf.addStream({}, content);
    // The page names its parent tree and the tree names the page, so the number must be known
    // before the object is written. reserve() hands out the number and set() fills the object in
    // later.
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int page = pdf.add("<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 100 100] /Resources << " + entries
        + " >> /Contents " + ref(contents) + " " + more + " >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " >>");
    return pdf.bytes(catalog);
}

// A page holding an image whose dictionary says 64 x 64 over a JPEG whose frame header says
// `stated`, stored through `filter` as `store` makes it.
QByteArray statedJpegPdf(const QSize &stated, const QByteArray &filter = "/DCTDecode",
    const std::function<QByteArray(const QByteArray &)> &store = {})
{
    // The encoded picture really is 64 x 64, so a disagreement lies only in the header. A `store`
    // that deflates with qCompress has to drop the first four bytes, a length Qt puts in front
    // that /FlateDecode does not expect.
    const QByteArray jpeg = statedJpeg({64, 64}, stated);
    return judgedPagePdf([&](PdfTestSupport::RawPdf &pdf) {
        return "/XObject << /Im0 " + ref(judgedImage(pdf, {64, 64}, store ? store(jpeg) : jpeg, filter)) + " >>";
    });
}

// One page whose resources hold an image XObject declaring `pixels`, inside `forms` form
// XObjects one within the other; with `asMask`, the image is the soft mask of a small one; with
// `loop`, the innermost form also holds itself.
QByteArray judgedImagePdf(const QSize &pixels, int forms = 0, bool asMask = false, bool loop = false)
{
    return judgedPagePdf([&](PdfTestSupport::RawPdf &pdf) {
        int image = judgedImage(pdf, pixels);
        // The page then names only a 1 x 1 image, and the declared size can be found only by
        // following its /SMask.
        if (asMask)
            image = pdf.addStream("/Type /XObject /Subtype /Image /BitsPerComponent 8 /ColorSpace /DeviceGray /Width 1 "
                                  "/Height 1 /SMask "
                    + ref(image),
                "x");
        QByteArray xobjects = "/Im0 " + ref(image);
        // Builds from the inside out: level 0 wraps the image and each later level wraps the form
        // before it under the same name /Im0. With `forms` at 2 the page holds the second form,
        // which holds the first, which holds the image.
        for (int level = 0; level < forms; ++level) {
            // The form's number is needed inside its own dictionary for /Self, so it is reserved
            // first and the stream is written by hand with its /Length. `loop` has an effect only
            // when there is at least one form.
            const int form = pdf.reserve();
            const QByteArray self = loop && level == 0 ? " /Self " + ref(form) : QByteArray();
            const QByteArray content = "/Im0 Do";
            pdf.set(form,
                "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << " + xobjects + self
                    + " >> >> /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                    + "\nendstream");
            xobjects = "/Im0 " + ref(form);
        }
        return "/XObject << " + xobjects + " >>";
    });
}

// A page drawing `drawn` of `count` images declaring `pixels` each.
QByteArray judgedPicturesPdf(int count, const QSize &pixels, int drawn)
{
    // Only the first `drawn` images appear in the content; the others are merely held in the
    // resources. `drawn` must not exceed `count`, or the content would name images that do not
    // exist.
    QByteArray content;
    for (int i = 0; i < drawn; ++i)
        content += "q 10 0 0 10 0 0 cm /Im" + QByteArray::number(i) + " Do Q\n";
    return judgedPagePdf(
        [&](PdfTestSupport::RawPdf &pdf) {
            QByteArray xobjects;
            for (int i = 0; i < count; ++i)
                xobjects += " /Im" + QByteArray::number(i) + " " + ref(judgedImage(pdf, pixels));
            return "/XObject <<" + xobjects + " >>";
        },
        content);
}

// A form drawing ten pictures of 9999 x 9999, just under the bound each.
int picturesForm(PdfTestSupport::RawPdf &pdf)
{
    // One picture has 99,980,001 pixels, so it passes on its own, but one drawing of the form adds
    // up to 999,800,010.
    QByteArray images;
    QByteArray content;
    for (int i = 0; i < 10; ++i) {
        images += " /Im" + QByteArray::number(i) + " " + ref(judgedImage(pdf, {9999, 9999}));
        content += "/Im" + QByteArray::number(i) + " Do ";
    }
    return judgedForm(pdf, "/XObject <<" + images + " >>", content);
}

// A page reaching a form F through one form and again through a chain of seven, named first
// when `deepFirst`; F holds a form that draws an image declaring `pixels`.
QByteArray twoDepthsPdf(const QSize &pixels, bool deepFirst = true)
{
    return judgedPagePdf([&](PdfTestSupport::RawPdf &pdf) {
        // By the short way the image lies under three forms: `shallow`, `shared` and `inner`. By
        // the long way it lies under nine: the seven of the chain, `shared` and `inner`. Only the
        // long way goes deeper than eight.
        const int inner = judgedForm(pdf, "/XObject << /Im0 " + ref(judgedImage(pdf, pixels)) + " >>");
        const int shared = judgedForm(pdf, "/XObject << /Im0 " + ref(inner) + " >>");
        int chain = shared;
        for (int level = 0; level < 7; ++level)
            chain = judgedForm(pdf, "/XObject << /Im0 " + ref(chain) + " >>");
        const int shallow = judgedForm(pdf, "/XObject << /Im0 " + ref(shared) + " >>");
        // Swapping what /A and /B point to changes which way is named first. The verdict must not
        // depend on that order.
        return "/XObject << /A " + ref(deepFirst ? chain : shallow) + " /B " + ref(deepFirst ? shallow : chain) + " >>";
    });
}

// A page whose content draws an inline image with the head `head` over `data`.
QByteArray inlineImagePdf(const QByteArray &head, const QByteArray &data = "xx")
{
    // The resources are empty, so the size can be found only by reading the content stream. The
    // default data is two bytes, which fits a 2 x 1 gray image at 8 bits.
    return judgedPagePdf([](PdfTestSupport::RawPdf &) { return QByteArray(); },
        "q 10 0 0 10 0 0 cm BI " + head + " ID\n" + data + "\nEI Q");
}

// An annotation whose appearance `appearance` (an /AP dictionary) lets `%1` stand for a form
// drawing an image declaring `pixels`.
QByteArray annotatedPdf(const QSize &pixels, const QByteArray &appearance)
{
    // The page's content and resources stay empty, so the image is reachable only through /Annots.
    return judgedPagePdf([](PdfTestSupport::RawPdf &) { return QByteArray(); }, {},
        [&](PdfTestSupport::RawPdf &pdf) {
            const int form = judgedForm(pdf, "/XObject << /Im0 " + ref(judgedImage(pdf, pixels)) + " >>");
            QByteArray ap = appearance;
            // Each "%1" in the text is replaced, so an appearance with both /N and /R points at
            // the same form twice.
            ap.replace("%1", ref(form));
            const int annotation = pdf.add("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP " + ap + " >>");
            return "/Annots [" + ref(annotation) + "]";
        });
}

TEST_F(PdfPlatformTest, PagesAreJudgedByTheImageSizesTheirResourcesDeclare)
{
    // This is 1.6 billion pixels against a bound of 100 million for one image: 10000 x 10000 still
    // passes, while 10000 x 10001 is 100,010,000 and does not.
    const QSize huge(40000, 40000);
    const auto bigImage = [&](PdfTestSupport::RawPdf &pdf) { return "/Im0 " + ref(judgedImage(pdf, huge)); };
    // `oversized` is also expected where the search stops at a bound or cannot read a header, so
    // what was not looked at counts as too big. Pictures that are drawn also add up: two of 9999 x
    // 9999, about 200 million pixels, pass, and ten, about a billion, do not. Four of 4000 x 3000
    // come to 48 million and pass.
    const struct
    {
        const char *name;
        QByteArray pdf;
        bool oversized;
    } cases[] = {
        {"100 million pixels", judgedImagePdf({10000, 10000}), false},
        {"one row more", judgedImagePdf({10000, 10001}), true},
        {"in a form in a form", judgedImagePdf(huge, 2), true},
        {"as a soft mask", judgedImagePdf(huge, 0, true), true},
        {"eight forms down", judgedImagePdf(huge, 8), true},
        {"nine forms down, past the bound", judgedImagePdf(huge, 9), true},
        {"ten forms down", judgedImagePdf(huge, 10), true},
        {"a small image ten forms down, past the bound", judgedImagePdf({100, 100}, 10), true},
        {"in a form that holds itself", judgedImagePdf(huge, 1, false, true), true},
        {"small, in a form that holds itself", judgedImagePdf({100, 100}, 1, false, true), false},
        {"a big JPEG behind 10,001 names of one tiny image", judgedPagePdf([](PdfTestSupport::RawPdf &pdf) {
             // All 10,001 names point at one object, so they must not use up the number of objects
             // that are looked at. The zero-padded names sort ahead of /Photo, which leaves the
             // big picture for last.
             const int tiny = judgedImage(pdf, {1, 1});
             QByteArray xobjects = "/XObject <<";
             for (int i = 0; i <= 10000; ++i)
                 xobjects += " /Im" + QByteArray::number(i).rightJustified(5, '0') + " " + ref(tiny);
             return xobjects + " /Photo "
                 + ref(judgedImage(pdf, {40000, 40000}, statedJpeg({8, 8}, {40000, 40000}), "/DCTDecode")) + " >>";
         }),
            true},
        {"one tiny image behind 10,001 names", judgedPagePdf([](PdfTestSupport::RawPdf &pdf) {
             // The counterpart without the big picture: many names for one small object are no
             // reason to refuse the page. The case of 10,001 separate images below is refused.
             const int tiny = judgedImage(pdf, {1, 1});
             QByteArray xobjects = "/XObject <<";
             for (int i = 0; i <= 10000; ++i)
                 xobjects += " /Im" + QByteArray::number(i) + " " + ref(tiny);
             return xobjects + " >>";
         }),
            false},
        {"more objects than are looked at", judgedPicturesPdf(10001, {1, 1}, 0), true},
        {"a form reached at two depths", twoDepthsPdf(huge), true},
        {"a small image in a form reached at two depths", twoDepthsPdf({100, 100}), false},
        {"a small image in a form reached at two depths, the deep one named last", twoDepthsPdf({100, 100}, false),
            false},
        {"in a tiling pattern",
            judgedPagePdf(
                [&](PdfTestSupport::RawPdf &pdf) {
                    // The image hangs in the tiling pattern's own resources. The page names only
                    // the pattern, so a search through /XObject alone would miss it.
                    return "/Pattern << /P0 "
                        + ref(pdf.addStream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 "
                                            "10] /XStep 10 /YStep 10 /Resources << /XObject << "
                                + bigImage(pdf) + " >> >>",
                            "/Im0 Do"))
                        + " >>";
                },
                "/Pattern cs /P0 scn 0 0 100 100 re f"),
            true},
        {"in a Type 3 glyph",
            judgedPagePdf(
                [&](PdfTestSupport::RawPdf &pdf) {
                    // The glyph's stream has no resources and draws /Im0 by the name its font's
                    // /Resources give it. The search has to go from the font to those resources.
                    const int glyph = pdf.addStream({}, "10 0 d0 /Im0 Do");
                    return "/Font << /T3 "
                        + ref(pdf.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 "
                                      "0 0] /CharProcs << /g "
                            + ref(glyph)
                            + " >> /Encoding << /Type /Encoding /Differences [65 /g] >> /FirstChar 65 /LastChar 65 "
                              "/Widths [10] /Resources << /XObject << "
                            + bigImage(pdf) + " >> >> >>"))
                        + " >>";
                },
                "BT /T3 12 Tf 10 10 Td (A) Tj ET"),
            true},
        {"in an annotation's appearance", annotatedPdf(huge, "<< /N %1 >>"), true},
        {"in an annotation's down appearance of a state", annotatedPdf(huge, "<< /D << /On %1 >> >>"), true},
        {"a small image in an annotation's appearance", annotatedPdf({100, 100}, "<< /N %1 /R %1 >>"), false},
        {"in an ExtGState soft-mask group",
            judgedPagePdf(
                [&](PdfTestSupport::RawPdf &pdf) {
                    // The form is reached only as the /G entry of the soft mask in a graphics
                    // state, not through the page's /XObject entries.
                    const int group = judgedForm(pdf, "/XObject << " + bigImage(pdf) + " >>");
                    return "/ExtGState << /GS0 << /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G "
                        + ref(group) + " >> >> >>";
                },
                "/GS0 gs 0 0 10 10 re f"),
            true},
        {"an inline image", inlineImagePdf("/W 40000 /H 40000 /BPC 8 /CS /G"), true},
        {"an inline image, keys in full",
            inlineImagePdf("/Width 40000 /Height 40000 /BitsPerComponent 8 /ColorSpace /DeviceGray"), true},
        {"an inline JPEG whose frame header says more",
            inlineImagePdf("/W 8 /H 8 /BPC 8 /CS /G /F /DCT", statedJpeg({8, 8}, {40000, 40000})), true},
        {"a small inline image", inlineImagePdf("/W 2 /H 1 /BPC 8 /CS /G"), false},
        {"a JPEG whose frame header says more than its dictionary", statedJpegPdf(huge), true},
        {"a JPEG whose frame header agrees", statedJpegPdf({64, 64}), false},
        {"an inflated JPEG whose frame header says more",
            statedJpegPdf(
                huge, "[/FlateDecode /DCTDecode]", [](const QByteArray &jpeg) { return qCompress(jpeg).mid(4); }),
            true},
        {"an inflated JPEG whose frame header agrees",
            statedJpegPdf(
                {64, 64}, "[/FlateDecode /DCTDecode]", [](const QByteArray &jpeg) { return qCompress(jpeg).mid(4); }),
            false},
        {"a JPEG behind filters whose frame header is not read",
            statedJpegPdf(
                {64, 64}, "[/ASCIIHexDecode /DCTDecode]", [](const QByteArray &jpeg) { return jpeg.toHex() + ">"; }),
            true},
        {"ten pictures just under the bound each", judgedPicturesPdf(10, {9999, 9999}, 10), true},
        {"forty pictures just under the bound each", judgedPicturesPdf(40, {9999, 9999}, 40), true},
        {"ten such pictures held, two drawn", judgedPicturesPdf(10, {9999, 9999}, 2), false},
        {"ten forms held, each drawing such a picture, one drawn",
            judgedPagePdf(
                [](PdfTestSupport::RawPdf &pdf) {
                    // Each form holds one picture that passes on its own. Only /Fm0 is drawn, so
                    // the sum is 99,980,001 pixels, not ten times that.
                    QByteArray xobjects = "/XObject <<";
                    for (int i = 0; i < 10; ++i)
                        xobjects += " /Fm" + QByteArray::number(i) + " "
                            + ref(judgedForm(pdf, "/XObject << /Im0 " + ref(judgedImage(pdf, {9999, 9999})) + " >>"));
                    return xobjects + " >>";
                },
                "/Fm0 Do"),
            false},
        {"one form drawn ten times over ten such pictures",
            judgedPagePdf(
                [](PdfTestSupport::RawPdf &pdf) { return "/XObject << /Fm0 " + ref(picturesForm(pdf)) + " >>"; },
                "/Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do /Fm0 Do"),
            true},
        {"such pictures in a form met undrawn, then drawn by another",
            judgedPagePdf(
                [](PdfTestSupport::RawPdf &pdf) {
                    // The page names this form as /A without drawing it, and /B draws it from
                    // inside another form. If a form counted as finished once it was met undrawn,
                    // its ten drawn pictures would be missing from the sum.
                    const int pictures = picturesForm(pdf);
                    const int drawing = judgedForm(pdf, "/XObject << /Fm " + ref(pictures) + " >>", "/Fm Do");
                    return "/XObject << /A " + ref(pictures) + " /B " + ref(drawing) + " >>";
                },
                "/B Do"),
            true},
        {"a few ordinary pictures", judgedPicturesPdf(4, {4000, 3000}, 4), false},
        {"many small pictures", judgedPicturesPdf(500, {200, 200}, 500), false},
    };
    // The file name is reused, so the previous case's file is deleted before the next one is
    // written.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("judged.pdf"));
        QFile::remove(file);
        writeFile(file, c.pdf);
        const PdfDocument document = PdfDocument::open(file);
        EXPECT_EQ(document.holdsOversizedImage(0), c.oversized);
        // The documents have one page each, so index 1 is out of range. The answer is false
        // instead of an error.
        EXPECT_FALSE(document.holdsOversizedImage(1));
    }
}

TEST_F(PdfPlatformTest, TheScratchFolderGoesWithoutEmptyingAMountInIt)
{
    // Declared before `mounted` and so destroyed after it: the mount is gone by the time this
    // folder and the "outside" folder in it are deleted.
    QTemporaryDir dir;
    const std::optional<QString> root = ScratchSpace::userRoot();
    ASSERT_TRUE(root);
    // Declared outside the block so that the mount is still in place when the composer is
    // destroyed at the block's end. That destruction is the step under test.
    std::unique_ptr<MountedLeftover> mounted;
    {
        PdfImageComposer composer;
        // The composer makes its scratch folder as soon as it is constructed, before a page is
        // added. Exactly one must be found, since another leftover would make it unclear which
        // folder to mount in.
        const QStringList made = QDir(*root).entryList({QStringLiteral("pdf-compose-*")}, QDir::Dirs);
        ASSERT_EQ(made.size(), 1);
        mounted = std::make_unique<MountedLeftover>(QDir(*root).filePath(made.constFirst()),
            dir.filePath(QStringLiteral("outside")), MountedLeftover::bindOneLevelDown());
        // Where the mount cannot be made, the test is skipped with the reason, as there is nothing
        // to prove without it.
        if (!mounted->isMounted())
            GTEST_SKIP() << mounted->reason().toStdString();
    }
    // Removing the scratch folder must stop at the mount. Had it gone on inside, this file on the
    // other side would be deleted.
    EXPECT_TRUE(QFileInfo::exists(mounted->kept()));
}
