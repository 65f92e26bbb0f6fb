// The page view of the PDF previews on the offscreen platform, over PDFs written by the test.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/PdfTestSupport.h"
#include "platform/pdf/PdfViewDocument.h"
#include "platform/ui/PdfPagesView.h"

namespace {

constexpr int pdfPagesViewWaitMs = 20000;
const QSizeF pdfPagesViewA4(595, 842);

QString pdfPagesViewPlaceholder(int number)
{
    return QStringLiteral("Page %1 is too large").arg(number);
}

PdfTestSupport::RawPage pdfPagesViewFilled(const QSizeF &size, const QColor &color)
{
    PdfTestSupport::RawPage page;
    page.size = size;
    page.content = QByteArray::number(color.redF(), 'f', 3) + " " + QByteArray::number(color.greenF(), 'f', 3) + " "
        + QByteArray::number(color.blueF(), 'f', 3) + " rg 0 0 " + QByteArray::number(size.width()) + " "
        + QByteArray::number(size.height()) + " re f";
    return page;
}

std::shared_ptr<const PdfViewDocument> pdfPagesViewOpen(
    const QTemporaryDir &dir, const QList<PdfTestSupport::RawPage> &pages)
{
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(PdfTestSupport::simplePdf(pages)) < 0)
        return {};
    file.close();
    return PdfViewDocument::load(path);
}

// A shown view of `document`, once every page it wants drawn has been drawn or found undrawable.
struct PdfPagesViewShown
{
    PdfPagesView view {pdfPagesViewPlaceholder};

    PdfPagesViewShown(std::shared_ptr<const PdfViewDocument> document, const QSize &size)
    {
        view.resize(size);
        view.show();
        view.setDocument(std::move(document));
    }

    bool settles() const
    {
        return QTest::qWaitFor([&] { return view.drawingCount() == 0; }, pdfPagesViewWaitMs);
    }

    // Whether the middle of what is seen of page `index` shows `color`.
    bool shows(int index, const QColor &color) const
    {
        const QRect seen = view.pageRect(index).intersected(view.viewport()->rect());
        if (seen.isEmpty())
            return false;
        const QRgb pixel = view.viewport()->grab().toImage().pixel(seen.center());
        return std::abs(qRed(pixel) - color.red()) < 12 && std::abs(qGreen(pixel) - color.green()) < 12
            && std::abs(qBlue(pixel) - color.blue()) < 12;
    }
};

} // namespace

TEST(PdfPagesView, DrawsThePagesNearTheViewAndLetsFarOnesGo)
{
    QTemporaryDir dir;
    QList<PdfTestSupport::RawPage> pages;
    QList<QColor> colors;
    for (int index = 0; index < 12; ++index) {
        colors << QColor::fromHsv(index * 30, 200, 220);
        pages << pdfPagesViewFilled(pdfPagesViewA4, colors.last());
    }
    const std::shared_ptr<const PdfViewDocument> document = pdfPagesViewOpen(dir, pages);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->pageCount(), 12);
    // About two pages to a screen: the first two are drawn, the last ones wait.
    PdfPagesViewShown shown(document, QSize(300, 400));
    ASSERT_TRUE(shown.settles());
    EXPECT_EQ(shown.view.pageState(0), PdfPagesView::PageState::drawn);
    EXPECT_TRUE(shown.shows(0, colors.at(0)));
    EXPECT_EQ(shown.view.pageState(1), PdfPagesView::PageState::drawn);
    EXPECT_EQ(shown.view.pageState(11), PdfPagesView::PageState::waiting);
    EXPECT_TRUE(shown.view.verticalScrollBar()->isVisible());

    // At the end, the last page is drawn and the first one let go.
    shown.view.verticalScrollBar()->setValue(shown.view.verticalScrollBar()->maximum());
    ASSERT_TRUE(shown.settles());
    EXPECT_EQ(shown.view.pageState(11), PdfPagesView::PageState::drawn);
    EXPECT_TRUE(shown.shows(11, colors.at(11)));
    EXPECT_EQ(shown.view.pageState(0), PdfPagesView::PageState::waiting);
}

TEST(PdfPagesView, NamesAPageItCannotDrawAndShowsTheOthers)
{
    QTemporaryDir dir;
    const QColor red(200, 40, 60);
    const QColor blue(40, 80, 200);
    // Fitted to the width, the third page would be hundreds of thousands of pixels tall.
    const std::shared_ptr<const PdfViewDocument> document = pdfPagesViewOpen(dir,
        {pdfPagesViewFilled(pdfPagesViewA4, red), pdfPagesViewFilled(pdfPagesViewA4, blue),
            pdfPagesViewFilled(QSizeF(20, 14000), red)});
    ASSERT_NE(document, nullptr);
    PdfPagesViewShown shown(document, QSize(300, 900));
    ASSERT_TRUE(shown.settles());
    EXPECT_TRUE(shown.shows(0, red));
    EXPECT_TRUE(shown.shows(1, blue));
    ASSERT_EQ(shown.view.pageState(2), PdfPagesView::PageState::failed);
    EXPECT_EQ(shown.view.failedPageText(2), QStringLiteral("Page 3 is too large"));
    EXPECT_TRUE(shown.view.failedPageText(1).isEmpty());
    EXPECT_EQ(shown.view.accessibleDescription(), QStringLiteral("Page 3 is too large"));
}
