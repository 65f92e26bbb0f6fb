// The stamp renderer over real PDFs made here: outputs drawn back at 72 dpi, where the pure
// blue signature and the black watermark are found, and read with qpdf.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFSignaturePosition.h"
#include "features/documents/pdfsignature/PDFStampService.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPageRenderer.h"

using namespace PdfTestSupport;

namespace {

QImage blueSignature(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    return image;
}

// Page `index` drawn at one pixel per point.
QImage drawn(const QString &path, int index)
{
    const PdfPageRenderer renderer(path);
    return renderer.render(index, renderer.pageSize(index).toSize());
}

// The box of the pixels `wanted` accepts; empty when none.
QRect pdfStampServiceMarks(const QImage &image, const std::function<bool(QColor)> &wanted)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (wanted(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool blue(QColor c)
{
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

bool dark(QColor c)
{
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

class StampService : public ::testing::Test
{
protected:
    QTemporaryDir folder;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("out"));
    }

    QString out() const { return folder.filePath(QStringLiteral("out")); }

    QString source(const QList<RawPage> &pages, const QString &name = QStringLiteral("in.pdf"))
    {
        const QString path = folder.filePath(name);
        writeFile(path, simplePdf(pages));
        return path;
    }

    QString stamp(const QString &path, const QImage &signature, const PDFStampOptions &options)
    {
        return PDFStampService::stamp(path, options.watermark, signature, FileExportService(out()), options);
    }

    static PDFStampOptions signatureOnly(std::optional<SignatureRelativePlacement> placement = std::nullopt)
    {
        PDFStampOptions options;
        options.watermark.clear();
        options.signaturePlacement = placement;
        return options;
    }

    static PDFStampOptions blackText(const QString &text, PDFWatermarkPosition position)
    {
        PDFStampOptions options;
        options.watermark = text;
        options.opacity = 1;
        options.watermarkColor = PDFWatermarkColor::black;
        options.position = position;
        return options;
    }
};

TEST_F(StampService, SignatureLandsWhereTheGeometrySays)
{
    struct Case
    {
        QSizeF page;
        QByteArray extra;
        std::optional<SignatureRelativePlacement> placement;
        QRectF expected;
    };
    const QList<Case> cases {
        {{595, 842}, {}, std::nullopt, {400.4, 772.35, 166.6, 41.65}},
        {{595, 842}, {}, SignatureRelativePlacement {0.5, 0.5, 0.32}, {202.3, 397.2, 190.4, 47.6}},
        {{1000, 842}, {}, std::nullopt, {752, 759, 220, 55}},
        {{595, 842}, "/MediaBox [100 100 695 942]", std::nullopt, {400.4, 772.35, 166.6, 41.65}},
        {{595, 842}, {}, SignatureRelativePlacement {0, 0.5, 0.28}, {0, 400.175, 83.3, 41.65}},
    };
    for (const Case &c : cases) {
        RawPage page;
        page.size = c.page;
        page.extra = c.extra;
        const QString output = stamp(source({page}), blueSignature({400, 100}), signatureOnly(c.placement));
        const QRect found = pdfStampServiceMarks(drawn(output, 0), blue);
        SCOPED_TRACE(c.expected.x());
        EXPECT_NEAR(found.left(), c.expected.left(), 1.5);
        EXPECT_NEAR(found.top(), c.expected.top(), 1.5);
        EXPECT_NEAR(found.width(), c.expected.width(), 1.5);
        EXPECT_NEAR(found.height(), c.expected.height(), 1.5);
    }
}

TEST_F(StampService, MarksGoOnTheChosenPages)
{
    struct Case
    {
        int pages;
        bool everyWatermark;
        bool everySignature;
        QList<std::pair<bool, bool>> expected;
    };
    const QList<Case> cases {
        {1, true, false, {{true, true}}},
        {3, true, false, {{true, false}, {true, false}, {true, true}}},
        {3, false, true, {{true, true}, {false, true}, {false, true}}},
    };
    for (const Case &c : cases) {
        PDFStampOptions options = blackText(QStringLiteral("WATERMARK"), PDFWatermarkPosition::topLeft);
        options.repeatsOnEveryPage = c.everyWatermark;
        options.repeatsSignatureOnEveryPage = c.everySignature;
        const QString output = stamp(source(QList<RawPage>(c.pages)), blueSignature({400, 100}), options);
        for (int index = 0; index < c.pages; ++index) {
            const QImage page = drawn(output, index);
            EXPECT_EQ(!pdfStampServiceMarks(page, dark).isEmpty(), c.expected.at(index).first)
                << c.pages << " page " << index;
            EXPECT_EQ(!pdfStampServiceMarks(page, blue).isEmpty(), c.expected.at(index).second)
                << c.pages << " page " << index;
        }
    }
}

TEST_F(StampService, TextStartsAtTheInsetAndBlankTextDrawsNothing)
{
    const QString output
        = stamp(source({RawPage {}}), QImage(), blackText(QStringLiteral("TOPLEFT"), PDFWatermarkPosition::topLeft));
    const QRect text = pdfStampServiceMarks(drawn(output, 0), dark);
    EXPECT_NEAR(text.left(), 28, 4);
    EXPECT_GE(text.top(), 28);
    // The box starts at 28; the capitals start below the line's ascent.
    EXPECT_LT(text.top(), 28 + 40);
    EXPECT_GT(text.width(), text.height());

    const QString blank
        = stamp(source({RawPage {}}), QImage(), blackText(QStringLiteral(" \n\t "), PDFWatermarkPosition::center));
    EXPECT_TRUE(QFileInfo::exists(blank));
    EXPECT_TRUE(pdfStampServiceMarks(drawn(blank, 0), dark).isEmpty());
    EXPECT_NE(blank, output);
    EXPECT_TRUE(QFileInfo(blank).fileName().startsWith(QStringLiteral("signed-watermarked-pdf-")));
}

TEST_F(StampService, RotatedPagesKeepTheirTurnAndReadUpright)
{
    RawPage page;
    page.rotate = 90;
    const QString output
        = stamp(source({page}), QImage(), blackText(QStringLiteral("TOPLEFT"), PDFWatermarkPosition::topLeft));
    EXPECT_EQ(PdfDocument::open(output).page(0).rotation, 90);
    const QImage image = drawn(output, 0);
    ASSERT_GT(image.width(), image.height());
    const QRect text = pdfStampServiceMarks(image, dark);
    EXPECT_NEAR(text.left(), 28, 4);
    // The box starts at 28; the capitals start below the line's ascent.
    EXPECT_LT(text.top(), 28 + 40);
    EXPECT_GT(text.width(), text.height());
}

TEST_F(StampService, OutputStaysVectorWithOneStoredSignature)
{
    RawPage page;
    page.content = "1 0 0 rg 0 0 595 842 re f";
    PDFStampOptions options = signatureOnly();
    options.repeatsSignatureOnEveryPage = true;
    // A stamp whose left half is transparent: the red page shows through it.
    QImage stampImage(400, 100, QImage::Format_ARGB32);
    stampImage.fill(Qt::transparent);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x)
            stampImage.setPixelColor(x, y, QColor(0, 0, 255));
    const QString output = stamp(source({page, page, page}), stampImage, options);
    EXPECT_EQ(qpdfCheckProblems(output), QString());
    const auto qdf = PdfToolsTestSupport::run(QStringLiteral("qpdf"),
        {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), output, QStringLiteral("-")});
    // The stamp and its soft mask, once for the three pages; no page turned into a picture.
    EXPECT_EQ(qdf.output.count(QStringLiteral("/Subtype /Image")), 2);
    const QImage last = drawn(output, 2);
    const QColor underTransparent = last.pixelColor(420, 790);
    EXPECT_GT(underTransparent.red(), 200);
    EXPECT_LT(underTransparent.blue(), 60);
    EXPECT_TRUE(blue(last.pixelColor(530, 790)));

    // Chinese text prints with its glyphs.
    const QString chinese = QString::fromUtf8(
        "\xe6\x9c\xba\xe5\xaf\x86\xe6\x96\x87\xe4\xbb\xb6\xc2\xb7\xe4\xb8\xa5\xe7\xa6\x81\xe5\xa4\x96\xe4\xbc\xa0");
    const QString text = stamp(source({RawPage {}}), QImage(), blackText(chinese, PDFWatermarkPosition::topLeft));
    EXPECT_GT(pdfStampServiceMarks(drawn(text, 0), dark).width(), 100);
}

TEST_F(StampService, RefusalsLeaveNothing)
{
    const QString plain = source({RawPage {}}, QStringLiteral("plain.pdf"));
    const QString locked = folder.filePath(QStringLiteral("locked.pdf"));
    const QString readOnly = folder.filePath(QStringLiteral("read-only.pdf"));
    ASSERT_EQ(PdfToolsTestSupport::run(QStringLiteral("qpdf"),
                  {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"), QStringLiteral("256"),
                      QStringLiteral("--"), plain, locked})
                  .exitCode,
        0);
    ASSERT_EQ(PdfToolsTestSupport::run(QStringLiteral("qpdf"),
                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                      QStringLiteral("--modify=none"), QStringLiteral("--"), plain, readOnly})
                  .exitCode,
        0);
    const QString damaged = folder.filePath(QStringLiteral("damaged.pdf"));
    writeFile(damaged, "%PDF-1.7 nothing");
    const QString empty = folder.filePath(QStringLiteral("empty.pdf"));
    writeFile(empty, zeroPagePdf());
    const QList<std::pair<QString, ProcessingError>> cases {
        {locked, ProcessingError::passwordProtectedPDF()},
        // Opens fine, but its owner forbids changes: said in its own words.
        {readOnly,
            ProcessingError::invalidOperation(AppLocalization::format(
                QStringLiteral("pdf-stamp.error.modification-forbidden.format"), {QStringLiteral("read-only.pdf")}))},
        {damaged, ProcessingError(ProcessingError::Kind::invalidPDF)},
        {empty, ProcessingError(ProcessingError::Kind::invalidPDF)},
    };
    for (const auto &[path, expected] : cases) {
        try {
            stamp(path, blueSignature({40, 10}), blackText(QStringLiteral("X"), PDFWatermarkPosition::center));
            ADD_FAILURE() << path.toStdString();
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, expected) << path.toStdString();
        }
        EXPECT_TRUE(QDir(out()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << path.toStdString();
    }
}

TEST(StampOptions, StoredNamesRoundTripAndQuickPositionsPlace)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    for (const PDFWatermarkPosition position : PDFWatermarkPositions::allCases)
        EXPECT_EQ(PDFWatermarkPositions::fromRawValue(PDFWatermarkPositions::rawValue(position)), position);
    for (const PDFWatermarkColor color : PDFWatermarkColors::allCases)
        EXPECT_EQ(PDFWatermarkColors::fromRawValue(PDFWatermarkColors::rawValue(color)), color);
    for (const PDFSignaturePosition position : PDFSignaturePositions::allCases)
        EXPECT_EQ(PDFSignaturePositions::fromRawValue(PDFSignaturePositions::rawValue(position)), position);
    EXPECT_FALSE(PDFWatermarkPositions::fromRawValue(QStringLiteral("centre")));
    EXPECT_EQ(PDFWatermarkPositions::rawValue(PDFWatermarkPosition::center),
        AppLocalization::string(QStringLiteral("pdf-stamp.position.center"), chinese));
    EXPECT_EQ(
        PDFSignaturePositions::placement(PDFSignaturePosition::center), (SignatureRelativePlacement {0.5, 0.5, 0.32}));
    EXPECT_EQ(PDFSignaturePositions::placement(PDFSignaturePosition::bottomLeft),
        (SignatureRelativePlacement {0.2, 0.88, 0.28}));
    EXPECT_EQ(PDFWatermarkColors::color(PDFWatermarkColor::blue), QColor::fromRgbF(0.05f, 0.35f, 0.75f));
}

} // namespace
