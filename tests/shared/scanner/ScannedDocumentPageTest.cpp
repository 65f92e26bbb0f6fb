#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shared/scanner/DocumentPageTransformer.h"
#include "shared/scanner/ScannedDocumentPage.h"
#include "platform/image/ImageMetadata.h"
#include "QuadTestSupport.h"

namespace {

// Left half red, right half blue.
QImage scannedDocumentPageHalves(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

bool scannedDocumentPageReddish(QRgb pixel)
{
    return qRed(pixel) > 180 && qBlue(pixel) < 80;
}

ScannedDocumentPage pageWithRotation(int rotation)
{
    return {QUuid::createUuid(), scannedDocumentPageHalves({40, 20}), DocumentQuad::fullImage(),
        DocumentFilterMode::original, scannedDocumentPageHalves({40, 20}), ScanMode::document, rotation, false};
}

} // namespace

TEST(ScannedDocumentPageTest, ImageStoredTurnedBecomesAnUprightPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(scannedDocumentPageHalves({200, 100}).save(path, "JPEG", 95));
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")));
    ASSERT_TRUE(metadata->writeTo(path));
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QImage stored = reader.read();
    ASSERT_EQ(reader.transformation(), QImageIOHandler::TransformationRotate90);

    const ScannedDocumentPage page(stored, reader.transformation());
    ASSERT_EQ(page.rawImage.size(), QSize(100, 200));
    // The stored left half is the upright top half.
    EXPECT_TRUE(scannedDocumentPageReddish(page.rawImage.pixel(50, 20)));
    EXPECT_FALSE(scannedDocumentPageReddish(page.rawImage.pixel(50, 180)));
    EXPECT_EQ(page.rawImage.cacheKey(), page.processedImage.cacheKey());
    EXPECT_FALSE(page.id.isNull());
    EXPECT_EQ(page.quad, DocumentQuad::fullImage());
    EXPECT_EQ(page.filterMode, DocumentFilterMode::original);
    EXPECT_EQ(page.scanMode, ScanMode::document);
    EXPECT_EQ(page.scanRotation, 0);
    EXPECT_FALSE(page.hasMarkup);
}

TEST(ScannedDocumentPageTest, RotationIsKeptWithinFourQuarterTurns)
{
    const struct
    {
        int given;
        int stored;
        int afterTurn;
    } cases[] = {{0, 0, 1}, {3, 3, 0}, {4, 0, 1}, {5, 1, 2}, {-1, 3, 0}, {-3, 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const ScannedDocumentPage page = pageWithRotation(c.given);
        EXPECT_EQ(page.scanRotation, c.stored);
        EXPECT_EQ(page.rotatedClockwise().scanRotation, c.afterTurn);
    }
}

TEST(ScannedDocumentPageTest, FourTurnsRestoreThePage)
{
    const DocumentQuad outline {{0.1, 0.2}, {0.83, 0.15}, {0.9, 0.77}, {0.17, 0.91}};
    const ScannedDocumentPage first(QUuid::createUuid(), scannedDocumentPageHalves({40, 20}), outline,
        DocumentFilterMode::grayscale, scannedDocumentPageHalves({30, 20}), ScanMode::leftPage, 0, true);
    ScannedDocumentPage page = first;
    for (int i = 0; i < 4; ++i)
        page = page.rotatedClockwise();
    expectQuadNear(page.quad, outline, 1e-9);
    EXPECT_EQ(page.scanRotation, 0);
    EXPECT_EQ(page.id, first.id);
    EXPECT_EQ(page.filterMode, DocumentFilterMode::grayscale);
    EXPECT_EQ(page.scanMode, ScanMode::leftPage);
    EXPECT_TRUE(page.hasMarkup);
    EXPECT_EQ(page.rawImage.size(), QSize(40, 20));
    EXPECT_TRUE(scannedDocumentPageReddish(page.rawImage.pixel(5, 10)));
}

TEST(ScannedDocumentPageTest, TurningKeepsTheFilteredImageAsItIs)
{
    // The processed image is marked green where a refiltered photo would be grey.
    QImage processed(30, 60, QImage::Format_RGB32);
    processed.fill(Qt::green);
    QPainter(&processed).fillRect(0, 0, 30, 10, Qt::magenta);
    const ScannedDocumentPage page(QUuid::createUuid(), scannedDocumentPageHalves({60, 40}), DocumentQuad::fullImage(),
        DocumentFilterMode::blackAndWhite, processed, ScanMode::document, 0, false);
    const ScannedDocumentPage turned = page.rotatedClockwise();
    EXPECT_EQ(turned.filterMode, DocumentFilterMode::blackAndWhite);
    EXPECT_EQ(turned.processedImage, DocumentPageTransformer().rotateClockwise(processed));
    EXPECT_EQ(turned.rawImage.size(), QSize(40, 60));
}
