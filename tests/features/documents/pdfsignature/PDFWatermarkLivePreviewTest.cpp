// The live preview's geometry, and the preview on the offscreen platform over real PDFs.
#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <gtest/gtest.h>

#include <memory>

#include "core/PdfTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"
#include "features/documents/pdfsignature/PDFWatermarkLivePreview.h"
#include "features/documents/pdfsignature/PDFWatermarkPreviewGeometry.h"
#include "features/documents/pdfsignature/PDFWatermarkPreviewSheet.h"
#include "features/documents/pdfsignature/PDFStampService.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "support/LimitedRerun.h"
#include "support/ScreenFixture.h"

using namespace PdfTestSupport;
using namespace PDFWatermarkPreviewGeometry;

namespace {

TEST(PreviewGeometry, SheetSignatureDragAndFonts)
{
    const QSizeF landscape = sheetSize({600, 440}, 1.414);
    EXPECT_NEAR(landscape.width(), 576, 0.01);
    EXPECT_NEAR(landscape.height(), 407.36, 0.01);
    const QSizeF portrait = sheetSize({600, 440}, 1 / 1.414);
    EXPECT_NEAR(portrait.height(), 420, 0.01);
    EXPECT_NEAR(portrait.width(), 297.03, 0.01);

    const QSizeF sheet(300, 400);
    EXPECT_EQ(signatureCentre(sheet, std::nullopt), QPointF(234, 340));
    const QSizeF signature = signatureSize(sheet, {400, 100});
    EXPECT_DOUBLE_EQ(signature.width(), 84);
    EXPECT_DOUBLE_EQ(signature.height(), 21);
    EXPECT_DOUBLE_EQ(signatureSize({1000, 800}, {400, 100}).width(), 100);
    EXPECT_DOUBLE_EQ(signatureSize(sheet, {0, 100}).height(), 84 * 100);

    struct Drag
    {
        QPointF pointer;
        SignatureRelativePlacement placement;
    };
    for (const Drag &d : {Drag {{-50, 200}, {42.0 / 300, 0.5, 0.28}},
             Drag {{150, 900}, {0.5, (400 - 10.5) / 400, 0.28}}, Drag {{150, 100}, {0.5, 0.25, 0.28}}}) {
        const SignatureRelativePlacement placed = dragged(d.pointer, sheet, signature);
        EXPECT_DOUBLE_EQ(placed.normalizedX, d.placement.normalizedX);
        EXPECT_DOUBLE_EQ(placed.normalizedY, d.placement.normalizedY);
        EXPECT_DOUBLE_EQ(placed.relativeWidth, 0.28);
    }

    EXPECT_DOUBLE_EQ(fontSize(0.01, sheet), 8);
    EXPECT_DOUBLE_EQ(tileFontSize(0.03, sheet), 8);
    EXPECT_DOUBLE_EQ(fontSize(0.1, sheet), 30);
    EXPECT_FALSE(showsWatermark(QStringLiteral(" \n "), true, 0));
    EXPECT_FALSE(showsWatermark(QStringLiteral("A"), false, 1));
    EXPECT_TRUE(showsSignature(true, true, 0, 1));
    EXPECT_FALSE(showsSignature(true, true, 0, 5));
    EXPECT_TRUE(showsSignature(true, false, 2, 5));
}

class LivePreview : public ScreenFixture
{
protected:
    std::unique_ptr<PDFSignatureWatermarkState> state;
    std::unique_ptr<PDFWatermarkLivePreview> preview;

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        state = std::make_unique<PDFSignatureWatermarkState>(*m_history, m_folder.path());
        preview = std::make_unique<PDFWatermarkLivePreview>(*state);
        preview->resize(600, 480);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }

    void load(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        writeFile(path, bytes);
        QSignalSpy shown(preview.get(), &PDFWatermarkLivePreview::pageShown);
        state->importPDF(path);
        ASSERT_TRUE(shown.wait(60000));
    }

    void press(const QString &name)
    {
        auto *button = preview->findChild<QAbstractButton *>(name);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << name.toStdString();
        QSignalSpy shown(preview.get(), &PDFWatermarkLivePreview::pageShown);
        QTest::mouseClick(button, Qt::LeftButton);
        if (shown.isEmpty()) {
            ASSERT_TRUE(shown.wait(60000));
        }
    }

    bool visible(const QString &name) const { return preview->findChild<QWidget *>(name)->isVisible(); }
};

TEST_F(LivePreview, PagesCarryOverAndTheJumpGoesToTheSignature)
{
    load(QStringLiteral("seven.pdf"), markedPagesPdf(8));
    EXPECT_FALSE(preview->pagePicture().isNull());
    for (int step = 0; step < 5; ++step)
        press(QStringLiteral("pdf-stamp-preview-next"));
    EXPECT_EQ(preview->currentPage(), 5);
    EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("pdf-stamp-preview-page"))->text(),
        AppLocalization::format(QStringLiteral("pdf-organizer.select-page.format"), {6}) + QStringLiteral(" / 8"));
    load(QStringLiteral("three.pdf"), markedPagesPdf(3));
    EXPECT_EQ(preview->currentPage(), 2);

    load(QStringLiteral("one.pdf"), markedPagesPdf(1));
    EXPECT_FALSE(visible(QStringLiteral("pdf-stamp-preview-next")));
    EXPECT_FALSE(visible(QStringLiteral("pdf-stamp-preview-page")));

    QImage signature(400, 100, QImage::Format_RGB32);
    signature.fill(Qt::blue);
    state->setSignature(signature);
    load(QStringLiteral("five.pdf"), markedPagesPdf(5));
    EXPECT_EQ(preview->currentPage(), 0);
    EXPECT_TRUE(visible(QStringLiteral("pdf-stamp-preview-jump")));
    EXPECT_TRUE(preview->sheet()->signatureBlock().isEmpty());
    press(QStringLiteral("pdf-stamp-preview-jump"));
    EXPECT_EQ(preview->currentPage(), 4);
    EXPECT_FALSE(visible(QStringLiteral("pdf-stamp-preview-jump")));
    EXPECT_FALSE(preview->sheet()->signatureBlock().isEmpty());
}

// The box of the dark pixels of `image`, and how many text lines they form once the image is
// turned by `turn` degrees: runs of rows holding dark pixels.
struct LivePreviewInk
{
    QRect box;
    int lines = 0;
};

LivePreviewInk livePreviewInk(const QImage &image, double turn)
{
    const auto dark = [](QRgb pixel) { return qAlpha(pixel) > 128 && qGray(pixel) < 110; };
    LivePreviewInk ink;
    const QImage upright = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < upright.height(); ++y)
        for (int x = 0; x < upright.width(); ++x)
            if (dark(upright.pixel(x, y)))
                ink.box |= QRect(x, y, 1, 1);
    const QImage level = upright.transformed(QTransform().rotate(turn), Qt::SmoothTransformation);
    int blank = 2;
    for (int y = 0; y < level.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < level.width() && !inked; ++x)
            inked = dark(level.pixel(x, y));
        if (inked && blank >= 2)
            ++ink.lines;
        blank = inked ? 0 : blank + 1;
    }
    return ink;
}

TEST_F(LivePreview, TheExportedWatermarkStaysOnThePageInThePreviewsLines)
{
    const struct
    {
        const char *text;
        PDFWatermarkPosition position;
        double size;
        QSizeF page;
    } cases[] = {
        {"Confidential · Do not distribute", PDFWatermarkPosition::center, 0.09, {595, 842}},
        {"Confidential · Do not distribute", PDFWatermarkPosition::topLeft, 0.09, {595, 842}},
        {"Confidential · Do not distribute", PDFWatermarkPosition::bottomRight, 0.09, {595, 842}},
        {"Confidential · Do not distribute", PDFWatermarkPosition::center, 0.16, {842, 595}},
        {"CONFIDENTIAL", PDFWatermarkPosition::center, 0.16, {595, 842}},
        {"Unveröffentlichungsvorbehaltserklärung", PDFWatermarkPosition::topLeft, 0.16, {595, 842}},
        {"机密文件，请勿外传，仅供内部使用", PDFWatermarkPosition::bottomRight, 0.12, {595, 842}},
        {"DRAFT", PDFWatermarkPosition::topLeft, 0.09, {595, 842}},
    };
    int index = 0;
    for (const auto &c : cases) {
        const QString label = QString::fromUtf8(c.text) + u' ' + PDFWatermarkPositions::rawValue(c.position);
        RawPage page;
        page.size = c.page;
        load(QStringLiteral("page-%1.pdf").arg(index++), simplePdf({page}));
        state->setWatermark(QString::fromUtf8(c.text));
        state->setWatermarkPosition(c.position);
        state->setWatermarkSize(c.size);
        state->setWatermarkColor(PDFWatermarkColor::black);
        state->setWatermarkOpacity(0.8);
        const double turn = c.position == PDFWatermarkPosition::center ? 45 : 0;

        PDFWatermarkPreviewSheet *sheet = preview->sheet();
        const int previewLines = int(sheet->watermarkLayout().lines.size());
        sheet->repaint();
        const QImage shown = sheet->grab(sheet->sheetRect().toAlignedRect().adjusted(2, 2, -2, -2)).toImage();
        EXPECT_EQ(livePreviewInk(shown, turn).lines, previewLines) << label.toStdString();

        const QString output = PDFStampService::stamp(
            state->inputPath(), std::nullopt, QImage(), FileExportService(m_folder.path()), state->stampOptions());
        const PdfPageRenderer renderer(output);
        const QImage exported = renderer.render(0, renderer.pageSize(0).toSize());
        const LivePreviewInk ink = livePreviewInk(exported, turn);
        ASSERT_FALSE(ink.box.isEmpty()) << label.toStdString();
        EXPECT_TRUE(exported.rect().adjusted(2, 2, -2, -2).contains(ink.box))
            << label.toStdString() << " drawn over " << ink.box.x() << "," << ink.box.y() << " " << ink.box.width()
            << "x" << ink.box.height();
        EXPECT_EQ(ink.lines, previewLines) << label.toStdString();
    }
}

TEST_F(LivePreview, ADamagedLaterFileShowsThePlaceholder)
{
    load(QStringLiteral("two.pdf"), markedPagesPdf(2));
    ASSERT_FALSE(preview->pagePicture().isNull());
    load(QStringLiteral("damaged.pdf"), "%PDF-1.7 not really");
    EXPECT_TRUE(preview->pagePicture().isNull());
    EXPECT_EQ(preview->totalPages(), 1);
    EXPECT_FALSE(preview->isLoading());
}

TEST_F(LivePreview, APageTooLargeToDrawIsNamedAndTheNextOneDrawn)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(rlim_t(1) << 30, 60);
        return;
    }
    // 1.6 GB of grey pixels decoded on the first page.
    load(QStringLiteral("huge.pdf"), hugePicturePdf({40000, 40000}, 0));
    EXPECT_TRUE(preview->pageTooLarge());
    EXPECT_TRUE(preview->pagePicture().isNull());
    EXPECT_EQ(preview->totalPages(), 2);
    press(QStringLiteral("pdf-stamp-preview-next"));
    EXPECT_FALSE(preview->pageTooLarge());
    EXPECT_FALSE(preview->pagePicture().isNull());
}

TEST_F(LivePreview, DraggingTheSignatureWritesItsPlacement)
{
    QImage signature(400, 100, QImage::Format_RGB32);
    signature.fill(Qt::blue);
    state->setSignature(signature);
    load(QStringLiteral("one.pdf"), markedPagesPdf(1));
    PDFWatermarkPreviewSheet *sheet = preview->sheet();
    const QRectF block = sheet->signatureBlock();
    ASSERT_FALSE(block.isEmpty());
    const QPoint start = block.center().toPoint();
    QTest::mousePress(sheet, Qt::LeftButton, {}, start);
    QTest::mouseMove(sheet, start + QPoint(4, 0));
    EXPECT_FALSE(state->signaturePlacement());
    const QPoint far(-200, qRound(sheet->sheetRect().center().y()));
    QMouseEvent move(QEvent::MouseMove, far, sheet->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(sheet, &move);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, far);
    ASSERT_TRUE(state->signaturePlacement());
    const QSizeF picture = signatureSize(sheet->sheetRect().size(), {400, 100});
    EXPECT_NEAR(state->signaturePlacement()->normalizedX, picture.width() / 2 / sheet->sheetRect().width(), 1e-9);
    EXPECT_DOUBLE_EQ(state->signaturePlacement()->relativeWidth, 0.28);
}

} // namespace
