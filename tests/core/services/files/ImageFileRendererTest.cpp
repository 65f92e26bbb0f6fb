#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/ImageMetadata.h"

namespace {

enum Quadrant { topLeft, topRight, bottomLeft, bottomRight };

const QColor red(220, 30, 30);
const QColor green(30, 200, 40);
const QColor blue(30, 40, 220);
const QColor yellow(230, 220, 40);

// A landscape image with one colour per quadrant, so every turn and mirror is visible.
QImage quadrants(int width = 96, int height = 64)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, red);
    painter.fillRect(w, 0, width - w, h, green);
    painter.fillRect(0, h, w, height - h, blue);
    painter.fillRect(w, h, width - w, height - h, yellow);
    return image;
}

QColor colourAt(const QImage &image, Quadrant quadrant)
{
    const int x = (quadrant == topLeft || quadrant == bottomLeft) ? image.width() / 4 : image.width() * 3 / 4;
    const int y = (quadrant == topLeft || quadrant == topRight) ? image.height() / 4 : image.height() * 3 / 4;
    return image.pixelColor(x, y);
}

::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 24)
{
    const bool close = qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance && qAbs(actual.blue() - expected.blue()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not near "
                                         << expected.name().toStdString();
}

void expectQuadrants(const QImage &image, const std::array<QColor, 4> &expected)
{
    for (const Quadrant quadrant : {topLeft, topRight, bottomLeft, bottomRight})
        EXPECT_TRUE(near(colourAt(image, quadrant), expected[quadrant])) << "quadrant " << quadrant;
}

// Writes `image` as a JPEG carrying `orientation` in its EXIF, through the metadata writer.
QString orientedJpeg(const QTemporaryDir &dir, const QImage &image, int orientation, const QString &name)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
    EXPECT_TRUE(metadata.has_value());
    if (!metadata)
        return path;
    EXPECT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Orientation"), QString::number(orientation)));
    EXPECT_TRUE(metadata->writeTo(path));
    return path;
}

QString writeHeic(const QString &path, const QImage &image, int quality = 90)
{
    QImageWriter writer(path, "heic");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return path;
}

// Every entry as "key=value", for comparing metadata by content rather than encoding.
QStringList entries(const ImageMetadata &metadata)
{
    QStringList list;
    for (const QString &key : metadata.keys())
        list.append(key + QLatin1Char('=') + metadata.value(key).value_or(QString()));
    return list;
}

QImage halfTransparent()
{
    QImage image(80, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(40, 0, 40, 48, QColor(20, 90, 200));
    return image;
}

struct OrientationCase
{
    int exifOrientation;
    QImageIOHandler::Transformations transformation;
    bool swapsSides;
    std::array<QColor, 4> quadrants; // upright: top left, top right, bottom left, bottom right
};

const OrientationCase orientationCases[] = {
    {1, QImageIOHandler::TransformationNone, false, {red, green, blue, yellow}},
    {2, QImageIOHandler::TransformationMirror, false, {green, red, yellow, blue}},
    {3, QImageIOHandler::TransformationRotate180, false, {yellow, blue, green, red}},
    {4, QImageIOHandler::TransformationFlip, false, {blue, yellow, red, green}},
    {5, QImageIOHandler::TransformationFlipAndRotate90, true, {red, blue, green, yellow}},
    {6, QImageIOHandler::TransformationRotate90, true, {blue, red, yellow, green}},
    {7, QImageIOHandler::TransformationMirrorAndRotate90, true, {yellow, green, blue, red}},
    {8, QImageIOHandler::TransformationRotate270, true, {green, yellow, red, blue}},
};

} // namespace

TEST(ImageFileRenderer, EveryExifOrientationComesBackUpright)
{
    QTemporaryDir dir;
    const QImage stored = quadrants();
    for (const OrientationCase &c : orientationCases) {
        SCOPED_TRACE(c.exifOrientation);
        const QString path
            = orientedJpeg(dir, stored, c.exifOrientation, QStringLiteral("photo-%1.jpg").arg(c.exifOrientation));
        const QImage upright = ImageFileRenderer::normalizedImage(path);
        EXPECT_EQ(upright.size(), c.swapsSides ? stored.size().transposed() : stored.size());
        expectQuadrants(upright, c.quadrants);

        // The in-memory form agrees pixel for pixel with the decoder's.
        QImageReader reader(path);
        reader.setAutoTransform(false);
        EXPECT_EQ(reader.transformation(), c.transformation);
        const QImage raw = reader.read();
        ASSERT_FALSE(raw.isNull());
        EXPECT_EQ(ImageFileRenderer::normalizedImage(raw, reader.transformation()), upright);
    }
}

TEST(ImageFileRenderer, UprightImagesStayAsTheyAre)
{
    const QImage image = quadrants();
    const QImage same = ImageFileRenderer::normalizedImage(image, QImageIOHandler::TransformationNone);
    EXPECT_EQ(same.cacheKey(), image.cacheKey());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upright.png"));
    ASSERT_TRUE(image.save(path));
    EXPECT_EQ(ImageFileRenderer::normalizedImage(path).convertToFormat(image.format()), image);
}

TEST(ImageFileRenderer, ABatchDecodesIntoOnePicturesMemoryAndCarriesNothingOver)
{
    QTemporaryDir dir;
    // The first picture has a colour profile, the second none: the second must come back without one.
    QImage wide = quadrants();
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString first = dir.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(wide.save(first, "JPEG", 95));
    const QString second = dir.filePath(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(quadrants().save(second, "JPEG", 95));
    const QString small = dir.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(quadrants(48, 32).save(small, "JPEG", 95));

    QImage pixels;
    EXPECT_TRUE(ImageFileRenderer::normalizedImage(first, pixels).colorSpace().isValid());
    const uchar *memory = pixels.constBits();
    const QImage image = ImageFileRenderer::normalizedImage(second, pixels);
    EXPECT_EQ(image.constBits(), memory) << "the second picture of the same size has fresh memory";
    EXPECT_FALSE(image.colorSpace().isValid());
    EXPECT_EQ(image, ImageFileRenderer::normalizedImage(second));
    // Another size gets memory of its own; a failure leaves nothing behind.
    EXPECT_EQ(ImageFileRenderer::normalizedImage(small, pixels).size(), QSize(48, 32));
    EXPECT_EQ(image.size(), quadrants().size());
    EXPECT_THROW(
        ImageFileRenderer::normalizedImage(dir.filePath(QStringLiteral("missing.jpg")), pixels), ProcessingError);
    EXPECT_TRUE(pixels.isNull());
}

TEST(ImageFileRenderer, TransparencyIsKept)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(halfTransparent().save(png));
    const QString heic = writeHeic(dir.filePath(QStringLiteral("clear.heic")), halfTransparent());

    for (const QString &path : {png, heic}) {
        SCOPED_TRACE(path.toStdString());
        const QImage image = ImageFileRenderer::normalizedImage(path);
        ASSERT_EQ(image.size(), QSize(80, 48));
        EXPECT_TRUE(image.hasAlphaChannel());
        EXPECT_LE(image.pixelColor(10, 24).alpha(), 8);
        EXPECT_GE(image.pixelColor(70, 24).alpha(), 247);
        EXPECT_TRUE(near(image.pixelColor(70, 24), QColor(20, 90, 200)));
    }
}

TEST(ImageFileRenderer, UnreadableFilesThrowWithTheirPath)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    const QString fakePng = dir.filePath(QStringLiteral("fake.png"));
    for (const QString &path : {text, fakePng}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("just some words, no pixels\n");
    }
    const QString truncatedHeic = dir.filePath(QStringLiteral("cut.heic"));
    {
        QFile whole(writeHeic(dir.filePath(QStringLiteral("whole.heic")), quadrants()));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(truncatedHeic);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(64));
    }

    for (const QString &path : {text, fakePng, truncatedHeic, dir.filePath(QStringLiteral("missing.jpg"))}) {
        SCOPED_TRACE(path.toStdString());
        try {
            ImageFileRenderer::normalizedImage(path);
            ADD_FAILURE() << "expected unreadableFile";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, ProcessingError::unreadableFile(path));
        }
        EXPECT_FALSE(ImageFileRenderer::metadataWithoutOrientation(path).has_value());
    }
}

TEST(HeifImageFormat, WritesAndReadsThroughQtWithSizeFromTheHeader)
{
    ImageFormats::ensureRegistered();
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("heic"));
    EXPECT_TRUE(QImageWriter::supportedImageFormats().contains("heif"));

    QTemporaryDir dir;
    const QImage source = quadrants(150, 100);
    const QString path = writeHeic(dir.filePath(QStringLiteral("photo.heic")), source);

    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("heic"));
    EXPECT_EQ(reader.size(), QSize(150, 100));
    EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
    reader.setAutoTransform(true);
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(decoded.size(), QSize(150, 100));
    EXPECT_FALSE(decoded.hasAlphaChannel());
    expectQuadrants(decoded, {red, green, blue, yellow});
}

TEST(HeifImageFormat, TheFilesOwnOrientationIsAppliedExactlyOnce)
{
    QTemporaryDir dir;
    const QImage stored = quadrants();
    for (const OrientationCase &c : orientationCases) {
        SCOPED_TRACE(c.exifOrientation);
        const QString path = dir.filePath(QStringLiteral("turned-%1.heic").arg(c.exifOrientation));
        QImageWriter writer(path, "heic");
        writer.setTransformation(c.transformation);
        ASSERT_TRUE(writer.write(stored)) << writer.errorString().toStdString();

        QImageReader reader(path);
        EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
        const QSize expectedSize = c.swapsSides ? stored.size().transposed() : stored.size();
        EXPECT_EQ(reader.size(), expectedSize);
        const QImage upright = ImageFileRenderer::normalizedImage(path);
        EXPECT_EQ(upright.size(), expectedSize);
        expectQuadrants(upright, c.quadrants);
    }
}

TEST(HeifImageFormat, SizeComesFromTheHeaderAlone)
{
    QTemporaryDir dir;
    const QString path = writeHeic(dir.filePath(QStringLiteral("damaged.heic")), quadrants(150, 100));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Wipe the coded pixels: everything in the media data box after its header.
    const qsizetype media = bytes.indexOf("mdat");
    ASSERT_GT(media, 0);
    bytes.replace(media + 4, bytes.size() - media - 4, QByteArray(bytes.size() - media - 4, '\0'));
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    QImageReader reader(path);
    EXPECT_EQ(reader.size(), QSize(150, 100));
    EXPECT_TRUE(reader.canRead());
    EXPECT_TRUE(reader.read().isNull()) << "the pixels were wiped, yet the size was known";
}

TEST(HeifImageFormat, QualityControlsTheEncoding)
{
    QTemporaryDir dir;
    QImage noisy(128, 128, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, seed >> 8);
        }
    }
    const QString low = writeHeic(dir.filePath(QStringLiteral("low.heic")), noisy, 10);
    const QString high = writeHeic(dir.filePath(QStringLiteral("high.heic")), noisy, 95);
    EXPECT_LT(QFile(low).size() * 2, QFile(high).size());
}

TEST(HeifImageFormat, ContentDecidesWhateverTheName)
{
    QTemporaryDir dir;
    const QImage source = quadrants();
    for (const QString &name : {QStringLiteral("photo.jpg"), QStringLiteral("photo.png"), QStringLiteral("photo")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = writeHeic(dir.filePath(name), source);
        EXPECT_EQ(QImageReader(path).format(), QByteArray("heic"));
        const QImage image = ImageFileRenderer::normalizedImage(path);
        EXPECT_EQ(image.size(), source.size());
        expectQuadrants(image, {red, green, blue, yellow});
    }
    // A JPEG named .heic still reads as the JPEG it is.
    const QString misnamedJpeg = dir.filePath(QStringLiteral("really-a-jpeg.heic"));
    ASSERT_TRUE(source.save(misnamedJpeg, "JPEG"));
    EXPECT_EQ(QImageReader(misnamedJpeg).read().size(), source.size());
}

TEST(ImageFileRenderer, MetadataLosesEveryOrientationAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = orientedJpeg(dir, quadrants(), 6, QStringLiteral("camera.jpg"));
    std::optional<ImageMetadata> tagged = ImageMetadata::read(path);
    ASSERT_TRUE(tagged.has_value());
    const std::pair<QString, QString> kept[] = {
        {QStringLiteral("Exif.Image.Make"), QStringLiteral("Orvanta Optics")},
        {QStringLiteral("Exif.Image.Model"), QStringLiteral("Test Body 1")},
        {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2023:04:05 06:07:08")},
        {QStringLiteral("Xmp.xmp.Rating"), QStringLiteral("4")},
        {QStringLiteral("Iptc.Application2.City"), QStringLiteral("Lisbon")},
    };
    for (const auto &[key, value] : kept)
        ASSERT_TRUE(tagged->setValue(key, value)) << key.toStdString();
    const QString orientations[] = {
        QStringLiteral("Exif.Image.Orientation"),
        QStringLiteral("Exif.Thumbnail.Orientation"),
        QStringLiteral("Xmp.tiff.Orientation"),
        QStringLiteral("Xmp.exif.Orientation"),
    };
    for (const QString &key : orientations)
        ASSERT_TRUE(tagged->setValue(key, QStringLiteral("6"))) << key.toStdString();
    ASSERT_TRUE(tagged->writeTo(path));
    ASSERT_EQ(ImageMetadata::read(path)->value(orientations[0]), QStringLiteral("6"));

    const std::optional<ImageMetadata> metadata = ImageFileRenderer::metadataWithoutOrientation(path);
    ASSERT_TRUE(metadata.has_value());
    for (const QString &key : orientations)
        EXPECT_FALSE(metadata->value(key).has_value()) << key.toStdString();
    for (const QString &key : metadata->keys())
        EXPECT_FALSE(key.endsWith(QLatin1String(".Orientation"))) << key.toStdString();
    for (const auto &[key, value] : kept)
        EXPECT_EQ(metadata->value(key), value) << key.toStdString();

    // An upright output carrying that metadata is not turned a second time.
    const QImage upright = ImageFileRenderer::normalizedImage(path);
    const QString output = dir.filePath(QStringLiteral("output.jpg"));
    ASSERT_TRUE(upright.save(output, "JPEG", 95));
    ASSERT_TRUE(metadata->writeTo(output));
    EXPECT_EQ(entries(*ImageMetadata::read(output)), entries(*metadata));
    const QImage reread = ImageFileRenderer::normalizedImage(output);
    EXPECT_EQ(reread.size(), upright.size());
    expectQuadrants(reread, {blue, red, yellow, green});
}

TEST(ImageFileRenderer, MetadataOfFilesWithoutAny)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(quadrants().save(png));
    const QString heic = writeHeic(dir.filePath(QStringLiteral("plain.heic")), quadrants());
    for (const QString &path : {png, heic}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<ImageMetadata> metadata = ImageFileRenderer::metadataWithoutOrientation(path);
        ASSERT_TRUE(metadata.has_value());
        EXPECT_TRUE(metadata->isEmpty());
    }
}

TEST(ImageMetadata, WritesOntoEachWritableKindAndLeavesThePixelsAlone)
{
    QTemporaryDir dir;
    for (const char *format : {"jpg", "png", "tif", "webp"}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("picture.") + QLatin1String(format));
        ASSERT_TRUE(quadrants().save(path, format));
        const QImage before(path);
        ASSERT_FALSE(before.isNull());

        std::optional<ImageMetadata> metadata = ImageMetadata::read(path);
        ASSERT_TRUE(metadata.has_value());
        ASSERT_TRUE(metadata->setValue(QStringLiteral("Exif.Image.Model"), QStringLiteral("Test Body 2")));
        ASSERT_TRUE(metadata->setValue(QStringLiteral("Xmp.xmp.Label"), QStringLiteral("Quadrants")));
        ASSERT_TRUE(metadata->writeTo(path));

        const std::optional<ImageMetadata> reread = ImageMetadata::read(path);
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(reread->value(QStringLiteral("Exif.Image.Model")), QStringLiteral("Test Body 2"));
        EXPECT_EQ(reread->value(QStringLiteral("Xmp.xmp.Label")), QStringLiteral("Quadrants"));
        EXPECT_EQ(QImage(path), before);
    }

    // HEIF metadata is read, not written.
    const QString heic = writeHeic(dir.filePath(QStringLiteral("picture.heic")), quadrants());
    ImageMetadata metadata;
    ASSERT_TRUE(metadata.setValue(QStringLiteral("Exif.Image.Model"), QStringLiteral("Test Body 2")));
    EXPECT_FALSE(metadata.writeTo(heic));
    EXPECT_TRUE(ImageMetadata::read(heic)->isEmpty());
}
