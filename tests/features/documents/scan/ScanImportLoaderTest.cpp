/*
 * Checks that scan import turns picture and PDF files into document pages, writing real files to a
 * temporary folder and passing their paths to ScanImportLoader. One test calls the page-size and
 * file-type helpers directly; the others go through loadPages and inspect the raw image, the
 * detected outline and the processed image of the pages it returns. Inputs are generated in code,
 * so expected sizes, colours and corners are known beforehand. Unreadable input is covered both
 * mixed with good files, where it adds no page, and alone, where loading must throw.
 */
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "core/PdfTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/documents/scan/ScanImportLoader.h"
#include "support/SyntheticPagePhoto.h"

namespace {

class ScanImportLoaderTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // The file name's suffix selects the format, so a .jpg is lossy and colour checks on it need
    // tolerance. The orientation is stored as metadata and the pixels stay as given.
    QString writeImage(const QString &name, const QImage &image,
        QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone) const
    {
        QImageWriter writer(path(name));
        writer.setQuality(95);
        writer.setTransformation(orientation);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path(name);
    }

    static QImage solid(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    QTemporaryDir m_folder;
};

TEST_F(ScanImportLoaderTest, PdfPagesKeepTheirProportionsUnderTheSizeCap)
{
    // Sizes in points map to two pixels per point until the short side would pass 1600: 1500x1000
    // would give 3000x2000, so it scales by 1.6 to 2400x1600. Fractions round, 1190.55 becoming
    // 1191, and an empty page still gets 2x2 pixels.
    const std::pair<QSizeF, QSize> cases[] = {
        {{300, 400}, {600, 800}},
        {{1500, 1000}, {2400, 1600}},
        {{1000, 2000}, {1600, 3200}},
        {{595.2756, 841.8898}, {1191, 1684}},
        {{0, 0}, {2, 2}},
    };
    for (const auto &[points, pixels] : cases)
        EXPECT_EQ(ScanImportLoader::pdfPagePixelSize(points), pixels) << points.width() << "x" << points.height();
    EXPECT_TRUE(ScanImportLoader::isPDF(QStringLiteral("/a/X.PDF")));
    EXPECT_FALSE(ScanImportLoader::isPDF(QStringLiteral("/a/pdf.jpg")));
}

TEST_F(ScanImportLoaderTest, FilesBecomePagesInFileOrderAndPageOrder)
{
    const QString first = writeImage(QStringLiteral("first.png"), solid({500, 300}, QColor(90, 90, 90)));
    const QString pdf = path(QStringLiteral("X.PDF"));
    PdfTestSupport::writeFile(pdf, PdfTestSupport::sizedPagesPdf({{300, 400}, {1500, 1000}, {200, 200}}));
    const QString last = writeImage(QStringLiteral("last.png"), solid({320, 640}, QColor(90, 90, 90)));
    // Has a picture suffix but no picture data, so it must be skipped without stopping the files
    // after it: one page, three PDF pages and one page make five.
    const QString text = path(QStringLiteral("notes.jpg"));
    PdfTestSupport::writeFile(text, QByteArrayLiteral("not an image at all"));

    const QList<ScannedDocumentPage> pages = ScanImportLoader::loadPages({first, text, pdf, last});
    ASSERT_EQ(pages.size(), 5);
    const QSize sizes[] = {{500, 300}, {600, 800}, {2400, 1600}, {400, 400}, {320, 640}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pages.at(i).rawImage.size(), sizes[i]) << i;
        // A plain picture holds no document: the whole picture with the full outline.
        EXPECT_EQ(pages.at(i).processedImage.size(), sizes[i]) << i;
        EXPECT_EQ(pages.at(i).quad, DocumentQuad::fullImage()) << i;
    }
    EXPECT_NE(pages.at(0).id, pages.at(4).id);
}

TEST_F(ScanImportLoaderTest, NothingReadableIsAnUnreadableFileNamingTheFirst)
{
    const QString text = path(QStringLiteral("notes.txt"));
    PdfTestSupport::writeFile(text, QByteArrayLiteral("plain text"));
    const QString empty = path(QStringLiteral("empty.pdf"));
    PdfTestSupport::writeFile(empty, PdfTestSupport::zeroPagePdf());
    const QString fake = path(QStringLiteral("fake.pdf"));
    // JPEG data under a .pdf name must not be rescued as a picture.
    PdfTestSupport::writeFile(fake, PdfTestSupport::jpegBytes(solid({40, 40}, Qt::red), 90));
    // With two bad files the error has to carry the first path, fake.pdf, not the last one tried.
    for (const QStringList &paths : {QStringList {text}, QStringList {empty}, QStringList {fake, text}}) {
        try {
            ScanImportLoader::loadPages(paths);
            ADD_FAILURE() << paths.join(QLatin1Char(',')).toStdString();
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, ProcessingError::unreadableFile(paths.first()));
        }
    }
}

TEST_F(ScanImportLoaderTest, LargePhotosAreReducedUprightAndTheirCardStraightened)
{
    // Stored sideways with an orientation tag: left half red, right half blue, turned a quarter.
    QImage sideways = solid({3000, 1500}, QColor(220, 30, 30));
    // The temporary painter ends with this statement, so drawing is finished before the image is
    // saved.
    QPainter(&sideways).fillRect(1500, 0, 1500, 1500, QColor(30, 30, 220));
    const QList<ScannedDocumentPage> turned = ScanImportLoader::loadPages(
        {writeImage(QStringLiteral("sideways.jpg"), sideways, QImageIOHandler::TransformationRotate90)});
    ASSERT_EQ(turned.size(), 1);
    const QImage upright = turned.first().rawImage;
    // Turning 3000x1500 gives 1500x3000, which is then reduced by 0.8. The clockwise turn puts the
    // left, red half on top.
    ASSERT_EQ(upright.size(), QSize(1200, 2400));
    EXPECT_GT(upright.pixelColor(600, 300).red(), 150);
    EXPECT_GT(upright.pixelColor(600, 2100).blue(), 150);

    // A card photographed on a table.
    QImage card = solid({856, 540}, QColor(235, 225, 200));
    {
        QPainter painter(&card);
        painter.fillRect(40, 40, 200, 260, QColor(120, 140, 170));
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 28));
        painter.drawText(280, 100, QStringLiteral("居民身份证 ID 1234"));
        painter.drawText(280, 200, QStringLiteral("姓名 NAME"));
    }
    SyntheticPagePhoto::Options options;
    options.size = QSize(1600, 1200);
    options.page = card;
    // Fractions of the photo size, clockwise from top left, slightly uneven so the card appears in
    // perspective.
    options.corners = {{{0.2, 0.25}, {0.8, 0.22}, {0.82, 0.75}, {0.18, 0.78}}};
    const SyntheticPagePhoto::Photo photo = SyntheticPagePhoto::make(7, options);
    const QList<ScannedDocumentPage> pages
        = ScanImportLoader::loadPages({writeImage(QStringLiteral("card.jpg"), photo.image)});
    ASSERT_EQ(pages.size(), 1);
    // Corners are put in a fixed order first, since they are compared with the true ones index by
    // index.
    const DocumentQuad found = pages.first().quad.orderedForImage(photo.image.size());
    const auto &truth = *photo.corners;
    const QPointF corners[] = {found.topLeft, found.topRight, found.bottomRight, found.bottomLeft};
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::hypot(corners[i].x() - truth[i].x(), corners[i].y() - truth[i].y()), 0.02) << i;
    const QSize straight = pages.first().processedImage.size();
    // The card's ratio is about 1.585, so 1.435 to 1.735 passes, while a card left on its side,
    // about 0.63, fails.
    EXPECT_NEAR(double(straight.width()) / straight.height(), 856.0 / 540.0, 0.15);
}

} // namespace
