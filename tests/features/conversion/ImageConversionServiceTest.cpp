/*
 * Runs the image conversion service on pictures made by the tests themselves and judges the files
 * it writes: they are decoded again, searched for leftover metadata and measured. A typical test
 * saves a picture among the inputs, hands its path to `convert`, `write` or `compress`, and gets
 * back the path of a new file in the output folder. Colours are compared as averages over areas
 * with a tolerance, because JPEG and HEIC lose detail. Tables of cases pin down the typed target
 * sizes, the enumerations and the format badges.
 */
#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "ImageTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/conversion/imagecompression/CompressionLevel.h"
#include "features/conversion/imagecompression/CompressionMode.h"
#include "features/conversion/imagecompression/CompressionResultSummary.h"
#include "features/conversion/imagecompression/CompressionTargetUnit.h"
#include "features/conversion/imageformat/ImageConversionResultSummary.h"
#include "core/services/image/ImageConversionService.h"
#include "core/services/image/ImageOutputFormat.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/ImageMetadata.h"

using namespace ImageTestSupport;

namespace {

// GoogleTest makes a new object for each test, so each starts with its own temporary directory and
// no outputs. The order of the members counts: `inputs` and `outputs` are built from `dir`, and
// `service` from `outputs`.
class ImageConversion : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString inputs = dir.filePath(QStringLiteral("inputs"));
    // Only `inputs` is made in `SetUp`, so this folder has to come into being when a file is first
    // written. The space in its name puts such a path to the test as well.
    QString outputs = dir.filePath(QStringLiteral("Processed Files"));
    ImageConversionService service {FileExportService(outputs)};

    void SetUp() override
    {
        ImageFormats::ensureRegistered();
        ASSERT_TRUE(QDir().mkpath(inputs));
    }

    QString input(const QString &name) const { return QDir(inputs).filePath(name); }

    // The decoded output, failing the test when it does not decode.
    static QImage decode(const QString &path)
    {
        QImageReader reader(path);
        // Applies an orientation tag, as a viewer would. An output that had its pixels turned and
        // still kept the old tag would be turned twice here and fail the colour checks.
        reader.setAutoTransform(true);
        QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
        return image;
    }

    // A JPEG of the quadrant picture stored turned, with camera EXIF, GPS and a comment.
    QString cameraJpeg(int orientation, const QString &name = QStringLiteral("camera.jpg")) const
    {
        // The pixels stay 96 by 64 whatever the orientation; only the tag added after saving says
        // how to turn them. With orientation 6 the upright picture is therefore 64 by 96.
        QImage stored = quadrants(QSize(96, 64));
        stored.setText(QStringLiteral("Description"), QStringLiteral("Camera Maker comment"));
        const QString path = save(stored, input(name), "jpeg", 95);
        addCameraExif(path, orientation);
        return path;
    }
};

// What an output must not carry: the source's EXIF, GPS, comments and colour profile.
void expectNoSourceMetadata(const QString &output)
{
    QFile file(output);
    // A fatal failure leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("Camera Maker")) << "maker or comment copied into " << output.toStdString();
    // The literal keeps its two zero bytes, so the whole six-byte header is searched for. A plain
    // C string would end at the first zero and match the bare word as well.
    EXPECT_FALSE(bytes.contains(QByteArrayLiteral("Exif\0\0"))) << "EXIF block in " << output.toStdString();
    EXPECT_FALSE(bytes.contains("ICC_PROFILE")) << "JPEG colour profile in " << output.toStdString();
    EXPECT_FALSE(bytes.contains("iCCP")) << "PNG colour profile in " << output.toStdString();
    // A file from which no metadata can be read passes this step; the byte searches above still
    // cover it.
    if (const std::optional<ImageMetadata> metadata = ImageMetadata::read(output)) {
        EXPECT_TRUE(metadata->isEmpty()) << metadata->keys().join(QLatin1Char(' ')).toStdString();
    }
    QImageReader reader(output);
    EXPECT_TRUE(reader.textKeys().isEmpty()) << reader.textKeys().join(QLatin1Char(' ')).toStdString();
    const QColorSpace colorSpace = reader.read().colorSpace();
    // An untagged picture is taken as sRGB, so both no profile and sRGB itself are accepted. A
    // picture that does not decode has no valid colour space and passes here too, which is why
    // callers check the decoding on their own.
    EXPECT_TRUE(!colorSpace.isValid() || colorSpace == QColorSpace(QColorSpace::SRgb));
}

// One typed text and the bytes its unit stands for; no `expected` value means that the text has to
// be refused.
struct ByteCountCase
{
    const char *text;
    qint64 bytesPerUnit;
    std::optional<qint64> expected;
};

} // namespace

TEST(ImageConversionTargetByteCount, ReadsTypedSizes)
{
    // Fractions of a byte are cut off, not rounded: 1.9999 x 1000 is 1999.9 and gives 1999. What
    // comes to less than one byte is refused like zero, so 0.0004 x 1000 = 0.4 gives nothing. The
    // largest size accepted is one below the maximum of `qint64`, with or without a decimal point.
    // Doubles could not keep that limit, as they can't tell 9223372036854775806 from
    // 9223372036854775807. Signs, exponents, commas and inner spaces are refused, while blanks
    // around the number are ignored.
    const ByteCountCase cases[] = {
        {" 500 ", 1'000, 500'000},
        {"\n 1.5 \t", 1'000'000, 1'500'000},
        {"0.5", 1'000'000, 500'000},
        {"1.9999", 1'000, 1'999},
        {"2.0009", 1'000, 2'000},
        {"00500", 1'000, 500'000},
        {"1.", 1'000, 1'000},
        {".5", 1'000, 500},
        {"0.001", 1'000, 1},
        {"\xef\xbc\x95\xef\xbc\x90\xef\xbc\x90", 1'000, 500'000}, // full-width digits
        {"9223372036854775806", 1, 9223372036854775806},
        {"9223372036854775.806", 1'000, 9223372036854775806},
        {".", 1'000, std::nullopt},
        {"0.0001", 1'000, std::nullopt},
        {"0.0004", 1'000, std::nullopt},
        {"0", 1'000, std::nullopt},
        {"0.000", 1'000'000, std::nullopt},
        {"", 1'000, std::nullopt},
        {"  \n ", 1'000, std::nullopt},
        {"500", 0, std::nullopt},
        {"500", -1'000, std::nullopt},
        {"abc", 1'000, std::nullopt},
        {"1.2.3", 1'000, std::nullopt},
        {"1..2", 1'000, std::nullopt},
        {"1,5", 1'000, std::nullopt},
        {"-5", 1'000, std::nullopt},
        {"+5", 1'000, std::nullopt},
        {"5a", 1'000, std::nullopt},
        {"1.a", 1'000, std::nullopt},
        {"1 000", 1'000, std::nullopt},
        {"1e3", 1'000, std::nullopt},
        {"9223372036854775807", 1, std::nullopt},
        {"9223372036854775.807", 1'000, std::nullopt},
        {"123456789012345678901234567890", 1, std::nullopt},
        {"0.00000000000000000000000000000000000001", 1'000'000'000'000'000'000, std::nullopt},
    };
    for (const ByteCountCase &c : cases) {
        // The texts are decoded as UTF-8 because the full-width digits take three bytes each.
        EXPECT_EQ(ImageConversionService::targetByteCount(QString::fromUtf8(c.text), c.bytesPerUnit), c.expected)
            << '"' << c.text << "\" x " << c.bytesPerUnit;
    }
}

TEST(ImageConversionTargetByteCount, UnitsAreDecimal)
{
    const std::pair<const char *, qint64> units[] = {{"KB", 1'000}, {"MB", 1'000'000}};
    // The loop walks the table, not the enumeration, so a unit added later would go untested
    // without this count.
    ASSERT_EQ(CompressionTargetUnits::allCases().size(), 2);
    for (const auto &[raw, bytes] : units) {
        const auto unit = CompressionTargetUnits::fromRawValue(QLatin1String(raw));
        ASSERT_TRUE(unit.has_value()) << raw;
        EXPECT_EQ(CompressionTargetUnits::bytesPerUnit(*unit), bytes);
        EXPECT_EQ(CompressionTargetUnits::rawValue(*unit), QLatin1String(raw));
    }
    // Raw values are matched by exact case: "KB" is known, "kB" is not.
    EXPECT_FALSE(CompressionTargetUnits::fromRawValue(QStringLiteral("kB")).has_value());
}

TEST(ImageConversionEnumerations, LevelsModesAndFormats)
{
    struct LevelCase
    {
        CompressionLevel level;
        const char *raw;
        double quality;
        bool progressive;
    };
    // In the order of `allCases()`, since the loop below compares the two by index.
    const LevelCase levels[] = {
        {CompressionLevel::light, "light", 0.85, true},
        {CompressionLevel::standard, "standard", 0.65, false},
        {CompressionLevel::high, "high", 0.42, false},
    };
    // Fatal, because the loop indexes both lists up to 2.
    ASSERT_EQ(CompressionLevels::allCases().size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        const LevelCase &c = levels[i];
        EXPECT_EQ(CompressionLevels::allCases()[i], c.level);
        EXPECT_EQ(CompressionLevels::rawValue(c.level), QLatin1String(c.raw));
        EXPECT_EQ(CompressionLevels::fromRawValue(QLatin1String(c.raw)), c.level);
        EXPECT_DOUBLE_EQ(CompressionLevels::jpegQuality(c.level), c.quality);
        EXPECT_EQ(CompressionLevels::progressive(c.level), c.progressive);
    }
    EXPECT_FALSE(CompressionLevels::fromRawValue(QStringLiteral("Light")).has_value());
    EXPECT_FALSE(CompressionLevels::fromRawValue(QStringLiteral("strong")).has_value());

    // The raw values of the modes are these Chinese texts, not the names of the enumerators, so
    // "preset" is unknown. Translating or rewording them would stop `fromRawValue` from
    // recognising the present ones.
    EXPECT_EQ(CompressionModes::fromRawValue(QStringLiteral("推荐画质档位")), CompressionMode::preset);
    EXPECT_EQ(CompressionModes::fromRawValue(QStringLiteral("指定目标大小")), CompressionMode::targetSize);
    EXPECT_FALSE(CompressionModes::fromRawValue(QStringLiteral("preset")).has_value());

    struct FormatCase
    {
        ImageOutputFormat format;
        const char *raw;
        const char *extension;
    };
    const FormatCase formats[] = {
        {ImageOutputFormat::jpeg, "jpeg", "jpg"},
        {ImageOutputFormat::png, "png", "png"},
        {ImageOutputFormat::heic, "heic", "heic"},
        {ImageOutputFormat::pdf, "pdf", "pdf"},
    };
    // As with the levels, the table follows the order of `allCases()`, and a different count has
    // to stop the test before the loop.
    ASSERT_EQ(ImageOutputFormats::allCases().size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        const FormatCase &c = formats[i];
        EXPECT_EQ(ImageOutputFormats::allCases()[i], c.format);
        EXPECT_EQ(ImageOutputFormats::rawValue(c.format), QLatin1String(c.raw));
        EXPECT_EQ(ImageOutputFormats::fromRawValue(QLatin1String(c.raw)), c.format);
        EXPECT_EQ(ImageOutputFormats::fileExtension(c.format), QLatin1String(c.extension));
    }
    // "jpg" is only the file extension of this format; its raw value is "jpeg".
    EXPECT_FALSE(ImageOutputFormats::fromRawValue(QStringLiteral("jpg")).has_value());
}

TEST(ImageConversionResultSummaryTest, BadgesByExtension)
{
    // The badge comes from the path alone, as none of these files exist. The extension is put in
    // capitals and JPEG is shortened to JPG; one that is no output format, such as tiff, still
    // gets its badge.
    const std::pair<const char *, const char *> cases[] = {
        {"/out/a.jpg", "JPG"},
        {"/out/a.JPEG", "JPG"},
        {"/out/a.png", "PNG"},
        {"/out/a.HEIC", "HEIC"},
        {"/out/a.pdf", "PDF"},
        {"/out/a.tiff", "TIFF"},
        {"/out/noextension", ""},
    };
    for (const auto &[path, badge] : cases)
        EXPECT_EQ(ImageConversionResultSummary {QLatin1String(path)}.formatBadge(), QLatin1String(badge)) << path;
}

TEST_F(ImageConversion, EveryFormatIsUprightAndCarriesNothingOfTheSource)
{
    struct OrientationCase
    {
        int exif;
        std::array<QColor, 4> upright;
    };
    // The quadrants run top left, top right, bottom left, bottom right. Orientation 6 means a
    // quarter turn clockwise: the stored bottom left, blue, comes to the top left, and the stored
    // top left, red, to the top right. That gives blue, red, yellow, green. Orientation 3 is half
    // a turn and reverses the list.
    const auto &[red, green, blue, yellow] = quadrantColours;
    const OrientationCase orientations[] = {
        {1, {red, green, blue, yellow}},
        {3, {yellow, blue, green, red}},
        {6, {blue, red, yellow, green}},
        {8, {green, yellow, red, blue}},
    };
    struct Output
    {
        const char *name;
        std::function<QString(const ImageConversionService &, const QString &)> make;
    };
    // The different ways to an image file: by format, at a given JPEG quality, and towards a
    // target size. A step such as turning the picture or dropping metadata that is missing from
    // just one of them shows up under its name. PDF has its own test, as its output is checked
    // with qpdf.
    const Output writers[] = {
        {"convert jpeg", [](const auto &s, const auto &p) { return s.convert(p, ImageOutputFormat::jpeg); }},
        {"convert png", [](const auto &s, const auto &p) { return s.convert(p, ImageOutputFormat::png); }},
        {"convert heic", [](const auto &s, const auto &p) { return s.convert(p, ImageOutputFormat::heic); }},
        {"level high",
            [](const auto &s, const auto &p) {
                return s.write(p, ImageConversionService::ImageType::jpeg, 0.42, QStringLiteral("compressed"));
            }},
        {"target size", [](const auto &s, const auto &p) { return s.compress(p, 4'000); }},
    };
    for (const OrientationCase &orientation : orientations) {
        const QString source = cameraJpeg(orientation.exif, QStringLiteral("camera-%1.jpg").arg(orientation.exif));
        // Orientations 5 to 8 swap width and height; of these the table uses 6 and 8.
        const bool turned = orientation.exif >= 5;
        for (const Output &writer : writers) {
            SCOPED_TRACE(::testing::Message() << writer.name << ", EXIF orientation " << orientation.exif);
            const QString output = writer.make(service, source);
            ASSERT_TRUE(QFileInfo(output).isFile());
            const QImage image = decode(output);
            EXPECT_EQ(image.size(), turned ? QSize(64, 96) : QSize(96, 64));
            const auto shown = quadrantsOf(image);
            for (int q = 0; q < 4; ++q) {
                // The leeway is needed even for PNG output, since the source is itself a JPEG.
                EXPECT_TRUE(near(shown[q], orientation.upright[q], 40))
                    << "quadrant " << q << ": " << describe(shown[q]).toStdString();
            }
            expectNoSourceMetadata(output);
        }
    }
}

TEST_F(ImageConversion, WideGamutColoursAreConvertedToSRGBBeforeTheProfileIsDropped)
{
    // Saturated Display P3 colours: their numbers mean different colours in sRGB.
    QImage wide(QSize(64, 48), QImage::Format_RGB32);
    wide.fill(QColor(40, 200, 60));
    {
        QPainter painter(&wide);
        painter.fillRect(32, 0, 32, 48, QColor(210, 50, 160));
    }
    // Only labels the pixels as Display P3; their numbers stay as painted. The conversion on the
    // next line is what changes the numbers, so `wide` and `expected` show the same colours with
    // different values.
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QImage expected = wide.convertedToColorSpace(QColorSpace::SRgb);
    // Both areas keep clear of the edge at x = 32, ending at 24 and starting at 40, so that colour
    // smeared across the edge by lossy coding does not enter the averages.
    const QRect areas[] = {QRect(4, 8, 20, 32), QRect(40, 8, 20, 32)};
    for (const QRect &area : areas) {
        // Guards the test itself. An output that merely lost its profile would keep the numbers of
        // `wide`; as these are more than 24 away from `expected`, the tolerance of 10 below can't
        // let it through.
        ASSERT_FALSE(near(averageColour(expected, area), averageColour(wide, area), 24))
            << "the colours chosen do not differ between the spaces";
    }

    const QString jpegInput = save(wide, input(QStringLiteral("wide.jpg")), "jpeg", 97);
    const QString pngInput = save(wide, input(QStringLiteral("wide.png")), "png");
    // Without a profile in the input there would be nothing to convert, and the comparison below
    // would not test the conversion.
    ASSERT_TRUE(QImageReader(jpegInput).read().colorSpace().isValid()) << "the input lost its profile";
    ASSERT_TRUE(QImageReader(pngInput).read().colorSpace().isValid()) << "the input lost its profile";

    for (const QString &source : {jpegInput, pngInput}) {
        for (const ImageOutputFormat format :
            {ImageOutputFormat::jpeg, ImageOutputFormat::png, ImageOutputFormat::heic}) {
            SCOPED_TRACE(::testing::Message() << QFileInfo(source).fileName().toStdString() << " to "
                                              << ImageOutputFormats::rawValue(format).toStdString());
            const QString output = service.convert(source, format);
            const QImage image = decode(output);
            for (const QRect &area : areas) {
                const QColor shown = averageColour(image, area);
                EXPECT_TRUE(near(shown, averageColour(expected, area), 10))
                    << describe(shown).toStdString() << " instead of "
                    << describe(averageColour(expected, area)).toStdString();
            }
            expectNoSourceMetadata(output);
        }
    }
}

TEST_F(ImageConversion, TransparencyIsKeptInPNGAndHEICAndWhiteInJPEG)
{
    QImage half(QSize(80, 48), QImage::Format_ARGB32);
    // A new `QImage` holds undefined pixels, so the left half has to be cleared before the right
    // one is painted.
    half.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&half);
        painter.fillRect(40, 0, 40, 48, QColor(20, 90, 200));
    }
    const QString source = save(half, input(QStringLiteral("half.png")), "png");
    // The painted half begins at x = 40. This area ends at 34 and the next one starts at 46, which
    // keeps the edge out of both averages.
    const QRect clear(4, 8, 30, 32);
    const QRect blue(46, 8, 30, 32);
    const QColor solid(20, 90, 200);

    struct Case
    {
        ImageOutputFormat format;
        QColor clearArea;
        int tolerance;
    };
    const Case cases[] = {
        {ImageOutputFormat::png, QColor(0, 0, 0, 0), 0},
        {ImageOutputFormat::heic, QColor(0, 0, 0, 0), 8},
        {ImageOutputFormat::jpeg, QColor(255, 255, 255), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ImageOutputFormats::rawValue(c.format).toStdString());
        const QImage image = decode(service.convert(source, c.format));
        const QColor shownClear = averageColour(image, clear);
        // For a clear area only the alpha counts, as the colour behind a transparent pixel can't
        // be seen. PNG has to give exactly 0, while lossy HEIC may reach 8. JPEG has no alpha, so
        // there the area is compared with white.
        if (c.clearArea.alpha() == 0)
            EXPECT_LE(shownClear.alpha(), c.tolerance) << describe(shownClear).toStdString();
        else
            EXPECT_TRUE(near(shownClear, c.clearArea, c.tolerance)) << describe(shownClear).toStdString();
        EXPECT_TRUE(near(averageColour(image, blue), solid, 10)) << describe(averageColour(image, blue)).toStdString();
    }
}

TEST_F(ImageConversion, HEICOutputDecodesThroughLibheif)
{
    const QImage photo = photoLike(QSize(320, 240), 7);
    const QString source = save(photo, input(QStringLiteral("photo.png")), "png");
    const QString output = service.convert(source, ImageOutputFormat::heic);
    EXPECT_TRUE(output.endsWith(QLatin1String(".heic")));
    QImageReader reader(output);
    // Asks the reader which format it found, so a file of another kind under a .heic name does not
    // pass on its suffix alone.
    EXPECT_EQ(reader.format(), QByteArrayLiteral("heic"));
    EXPECT_EQ(reader.size(), QSize(320, 240));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    // The centre of the picture: 120 = (320 - 80) / 2 and 90 = (240 - 60) / 2.
    const QRect middle(120, 90, 80, 60);
    EXPECT_TRUE(near(averageColour(image, middle), averageColour(photo, middle), 12));
}

TEST_F(ImageConversion, HEICOutputIsNoLargerThanJPEGAtTheConversionQuality)
{
    // HEIC is encoded with a quality number of its own, derived from the one shared with JPEG. A
    // change to that mapping shifts the sizes compared below.
    EXPECT_EQ(ImageConversionService::heicEncoderQuality(ImageConversionService::convertedQuality), 50);
    const QString source = save(photoLike(QSize(800, 600), 13), input(QStringLiteral("photo.png")), "png");
    const qint64 heic = QFileInfo(service.convert(source, ImageOutputFormat::heic)).size();
    const qint64 jpeg = QFileInfo(service.convert(source, ImageOutputFormat::jpeg)).size();
    // `QFileInfo` gives 0 for a file that is missing, which would satisfy the comparison with the
    // JPEG.
    EXPECT_GT(heic, 0);
    EXPECT_LE(heic, jpeg);
}

TEST_F(ImageConversion, PDFOutputIsOnePageThatPassesQpdfCheck)
{
    // The two sources bring what a PDF page could get wrong: a picture that has to be turned and
    // one that is wholly transparent.
    const QString jpeg = cameraJpeg(6);
    QImage half(QSize(80, 48), QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    const QString png = save(half, input(QStringLiteral("clear.png")), "png");
    for (const QString &source : {jpeg, png}) {
        SCOPED_TRACE(source.toStdString());
        const QString output = service.convert(source, ImageOutputFormat::pdf);
        EXPECT_TRUE(QFileInfo(output).fileName().startsWith(QLatin1String("images-to-pdf-")));
        EXPECT_TRUE(output.endsWith(QLatin1String(".pdf")));
        QString said;
        // qpdf reports a sound file by exit code 0; `said` takes its output, so that a failure
        // shows the reason.
        EXPECT_EQ(runQpdf({QStringLiteral("--check"), output}, &said), 0) << said.toStdString();
        EXPECT_EQ(runQpdf({QStringLiteral("--show-npages"), output}, &said), 0);
        EXPECT_EQ(said.trimmed(), QStringLiteral("1"));
        expectNoSourceMetadata(output);
    }
}

TEST_F(ImageConversion, OutputsAreNamedByStemAndUUIDAndLeaveNothingElse)
{
    const QString source = cameraJpeg(1);
    // The stem contains a slash, which would name a subfolder if it were used as it is. It has to
    // become a hyphen, giving "a-b-", an upper-case UUID and the extension.
    const QString output = service.write(source, ImageConversionService::ImageType::jpeg, 0.8, QStringLiteral("a/b"));
    static const QRegularExpression name(
        QStringLiteral("^a-b-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"));
    EXPECT_TRUE(name.match(QFileInfo(output).fileName()).hasMatch()) << output.toStdString();
    EXPECT_EQ(QFileInfo(output).absolutePath(), QFileInfo(outputs).absoluteFilePath());
    // Compares the whole listing, so a temporary file left beside the output fails the test.
    EXPECT_EQ(entriesIn(outputs), QStringList {QFileInfo(output).fileName()});
    // The same source and stem again must give a second file and not replace the first.
    const QString second = service.write(source, ImageConversionService::ImageType::jpeg, 0.8, QStringLiteral("a/b"));
    EXPECT_NE(second, output);
    EXPECT_EQ(entriesIn(outputs).size(), 2);
}

TEST_F(ImageConversion, JPEGLevelsUseOptimizedTablesAndTheirScanMode)
{
    // Large enough for progressive scans.
    const QImage photo = photoLike(QSize(1000, 750), 3);
    // 1000 by 750 is 750,000 pixels. Should the threshold be raised above that, this stops the
    // test here, before the light level fails for want of progressive scans.
    ASSERT_GE(qint64(photo.width()) * photo.height(), ImageConversionService::progressiveFromPixels);
    const QString source = save(photo, input(QStringLiteral("photo.png")), "png");
    for (const CompressionLevel level : CompressionLevels::allCases()) {
        SCOPED_TRACE(CompressionLevels::rawValue(level).toStdString());
        const double quality = CompressionLevels::jpegQuality(level);
        const QString output
            = service.write(source, ImageConversionService::ImageType::jpeg, quality, QStringLiteral("compressed"));
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // FF C2 marks the frame of a progressive JPEG and FF C0 that of a baseline one. In
        // compressed scan data an FF byte is followed by 00 or a restart marker, so the pair does
        // not turn up there by chance.
        const bool progressive = bytes.contains(QByteArrayLiteral("\xFF\xC2"));
        EXPECT_EQ(progressive, CompressionLevels::progressive(level));

        // The same picture through Qt's writer with its default tables is larger.
        QByteArray plain;
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // Quality and scan mode are set as in the service's file, which leaves the coding of the
        // data to account for the difference in size.
        writer.setQuality(ImageConversionService::jpegQualityPercent(quality));
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(photo));
        // Qt's progressive writer uses libjpeg's standard progression, with optimized tables; its
        // baseline one the default tables.
        EXPECT_LT(bytes.size(), plain.size());
    }

    // A small picture stays baseline even at the light level: there the scans' headers would
    // cost more than they save.
    const QString small = save(photoLike(QSize(400, 300), 3), input(QStringLiteral("small.png")), "png");
    // 400 by 300 is 120,000 pixels, against 750,000 above. The same light level that gave
    // progressive scans there must give a baseline file here, so level and size decide together.
    QFile file(service.write(small, ImageConversionService::ImageType::jpeg,
        CompressionLevels::jpegQuality(CompressionLevel::light), QStringLiteral("compressed")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(QByteArrayLiteral("\xFF\xC0")));
    EXPECT_FALSE(bytes.contains(QByteArrayLiteral("\xFF\xC2")));
}

TEST_F(ImageConversion, UnreadableInputsFailWithTheirPathAndWriteNothing)
{
    const QString broken = input(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a picture");
    }
    const QString missing = input(QStringLiteral("missing.png"));
    // A file that exists but holds no picture and one that does not exist must end in the same
    // error, naming the path that was passed.
    for (const QString &path : {broken, missing}) {
        const std::function<void()> calls[] = {
            [&] { service.convert(path, ImageOutputFormat::jpeg); },
            [&] { service.convert(path, ImageOutputFormat::png); },
            [&] { service.convert(path, ImageOutputFormat::heic); },
            [&] { service.convert(path, ImageOutputFormat::pdf); },
            [&] { service.compress(path, 10'000); },
        };
        for (const auto &call : calls) {
            try {
                call();
                // Not fatal, so the remaining calls are still tried. An exception of another type
                // is not caught here and fails the test.
                ADD_FAILURE() << "no error for " << path.toStdString();
            } catch (const ProcessingError &error) {
                EXPECT_EQ(error, ProcessingError::unreadableFile(path));
            }
        }
    }
    // Covers all the calls above at once: a failed one may not leave even an empty or partial
    // file.
    EXPECT_TRUE(entriesIn(outputs).isEmpty()) << entriesIn(outputs).join(QLatin1Char(' ')).toStdString();
}

TEST_F(ImageConversion, TargetSizeOutputsFitTheirTargetClosely)
{
    const QImage photo = photoLike(QSize(800, 600), 11);
    // Lossless, so that even the highest JPEG encoding is smaller than the input.
    const QString source = save(photo, input(QStringLiteral("photo.png")), "png");
    // Takes the source through decoding, preparing and flattening here in the test, so that
    // `encodeJpeg` gets the picture the service would encode. The byte-for-byte check at the end
    // depends on these steps matching the service's own.
    const QImage prepared = ImageConversionService::preparedImage(decode(source));
    const QImage opaque = ImageEncoder::opaqueImage(prepared, prepared.size());
    // 0.05 and 0.98 are the ends of the quality range the search may use, so `low` and `high` are
    // the smallest and largest files possible at full size.
    const qint64 low = ImageConversionService::encodeJpeg(opaque, 0.05).size();
    const QByteArray highest = ImageConversionService::encodeJpeg(opaque, 0.98);
    const qint64 high = highest.size();
    // Keeps the range wide enough for the fractions below to be clearly different targets.
    ASSERT_LT(low * 4, high);

    // Between the lowest and highest encodings: the full picture at the best quality that fits.
    for (const double fraction : {0.02, 0.1, 0.25, 0.5, 0.75}) {
        // With `low` at 10,000 and `high` at 110,000 bytes, the fraction 0.25 would give a target
        // of 35,000. The output may then have from 31,500 to 35,000 bytes.
        const qint64 target = low + qint64(double(high - low) * fraction);
        SCOPED_TRACE(::testing::Message() << "target " << target << " between " << low << " and " << high);
        const QString output = service.compress(source, target);
        const qint64 size = QFileInfo(output).size();
        EXPECT_LE(size, target);
        // The lower bound matters as much as the upper: without it, encoding at the lowest quality
        // each time would pass.
        EXPECT_GE(double(size), 0.9 * double(target));
        EXPECT_EQ(decode(output).size(), QSize(800, 600));
    }

    // Below the lowest encoding: a smaller picture, still close to the target.
    for (const double fraction : {0.7, 0.3, 0.1}) {
        // With `low` at 10,000 bytes, 0.3 would ask for 3,000, which no quality reaches at 800 by
        // 600. Only fewer pixels can help.
        const qint64 target = qint64(double(low) * fraction);
        SCOPED_TRACE(::testing::Message() << "target " << target << " below " << low);
        const QString output = service.compress(source, target);
        const qint64 size = QFileInfo(output).size();
        EXPECT_LE(size, target);
        EXPECT_GE(double(size), 0.9 * double(target));
        const QImage image = decode(output);
        EXPECT_LT(image.width(), 800);
        // Whole pixels can't keep the ratio of 4 to 3 exactly, above all in the smallest picture,
        // hence the leeway.
        EXPECT_NEAR(double(image.width()) / image.height(), 800.0 / 600.0, 0.05);
    }

    // Above the highest: that encoding, byte for byte.
    const QString output = service.compress(source, high + 1000);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), highest);
}

TEST_F(ImageConversion, TargetSizeOutputIsNeverLargerThanTheInput)
{
    // A photo already well under the target, saved at a low quality with camera metadata.
    const QString source = save(photoLike(QSize(800, 600), 12), input(QStringLiteral("small.jpg")), "jpeg", 40);
    // Added before the size is taken, so the metadata counts towards `inputSize`.
    addCameraExif(source, 1);
    const qint64 inputSize = QFileInfo(source).size();

    // The target is ten times the input, so it is the input's own size that has to act as the
    // limit. The checks below ask for an output of 90 to 100 percent of that size at full
    // dimensions. Handing back a copy of the input would meet them, but not the last check, since
    // the copy would still carry its EXIF.
    const QString output = service.compress(source, inputSize * 10);
    const qint64 size = QFileInfo(output).size();
    EXPECT_LE(size, inputSize);
    EXPECT_GE(double(size), 0.9 * double(inputSize));
    EXPECT_EQ(decode(output).size(), QSize(800, 600));
    expectNoSourceMetadata(output);
}

TEST_F(ImageConversion, TargetSizeInputSmallerThanAnyJpegStillGetsAnOutputWithinTheTarget)
{
    // A flat icon whose PNG, at the strongest compression, is smaller than the smallest JPEG of it.
    QImage icon(64, 64, QImage::Format_RGB32);
    icon.fill(QColor(0x33, 0x66, 0xcc));
    const QString source = save(icon, input(QStringLiteral("icon.png")), "png", 0);
    const qint64 inputSize = QFileInfo(source).size();
    // The condition the test stands on: not even the lowest quality gets a JPEG of this icon down
    // to the size of its PNG.
    ASSERT_LT(inputSize, ImageConversionService::encodeJpeg(icon, 0.05).size());

    const qint64 target = 100'000;
    const QString output = service.compress(source, target);
    // Measured against the target and not the input. Here the rule that an output is no larger
    // than its input has to give way; insisting on it would mean an error or a shrunken icon.
    EXPECT_LE(QFileInfo(output).size(), target);
    EXPECT_EQ(decode(output).size(), QSize(64, 64));
    // One file only: encodings tried on the way may not remain in the folder.
    EXPECT_EQ(entriesIn(outputs).size(), 1);
}

TEST_F(ImageConversion, TargetSizesThatCannotWorkFailWithoutWriting)
{
    const QString source = cameraJpeg(1);
    struct Case
    {
        QString path;
        qint64 target;
        ProcessingError error;
    };
    // A target of zero or less is refused for its value alone. One byte is a valid target that
    // can't be met, so it fails with a different error, after the service has tried.
    const Case cases[] = {
        {source, 0, ProcessingError(ProcessingError::Kind::invalidImageDimensions)},
        {source, -5, ProcessingError(ProcessingError::Kind::invalidImageDimensions)},
        // Checked before the file is read.
        {input(QStringLiteral("missing.jpg")), 0, ProcessingError(ProcessingError::Kind::invalidImageDimensions)},
        // Nothing fits even at 1 by 1 pixel.
        {source, 1, ProcessingError(ProcessingError::Kind::unableToWrite)},
    };
    for (const Case &c : cases) {
        try {
            service.compress(c.path, c.target);
            // Lets the other targets run even if one of them does not throw.
            ADD_FAILURE() << "no error for target " << c.target;
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error, c.error) << "target " << c.target;
        }
    }
    EXPECT_TRUE(entriesIn(outputs).isEmpty()) << entriesIn(outputs).join(QLatin1Char(' ')).toStdString();
}

TEST_F(ImageConversion, SummariesCompareUprightSizes)
{
    for (const int orientation : {1, 6, 8}) {
        const QString source = cameraJpeg(orientation, QStringLiteral("summary-%1.jpg").arg(orientation));
        const QString output
            = service.write(source, ImageConversionService::ImageType::jpeg, 0.65, QStringLiteral("compressed"));
        const auto summary = CompressionResultSummary::make(source, output);
        ASSERT_TRUE(summary.has_value());
        // The source is stored as 96 by 64 each time. For 6 and 8 the summary has to swap the
        // sides of the input by its tag, while the output already has its pixels turned. Read
        // without the tag, the input would seem to have changed shape.
        const QSizeF upright = orientation >= 5 ? QSizeF(64, 96) : QSizeF(96, 64);
        EXPECT_EQ(summary->inputPixelSize, upright) << "orientation " << orientation;
        EXPECT_EQ(summary->resultPixelSize, upright) << "orientation " << orientation;
        EXPECT_EQ(summary->inputBytes, QFileInfo(source).size());
        EXPECT_EQ(summary->resultBytes, QFileInfo(output).size());
    }
    const QString present = cameraJpeg(1);
    const QString missing = input(QStringLiteral("gone.jpg"));
    // A missing file on either side gives no summary at all, not one with a size of zero.
    EXPECT_FALSE(CompressionResultSummary::make(present, missing).has_value());
    EXPECT_FALSE(CompressionResultSummary::make(missing, present).has_value());
}

TEST_F(ImageConversion, FileSizeTextIsTheDesktopByteCount)
{
    const QString source = cameraJpeg(1);
    const ImageConversionResultSummary summary {source};
    EXPECT_FALSE(summary.fileSizeText().isEmpty());
    EXPECT_EQ(summary.fileSizeText(),
        ByteCountFormatter::string(QFileInfo(source).size(), AppLocalization::selectedLocale()));
    // Unlike the compression summary, this one accepts a missing file and shows it as zero bytes.
    EXPECT_EQ(ImageConversionResultSummary {input(QStringLiteral("none.jpg"))}.fileSizeText(),
        ByteCountFormatter::string(0, AppLocalization::selectedLocale()));
}
