/*
 * Runs the enhancement service on generated pictures and judges the results by mean colours,
 * largest channel differences and file properties. One settings value feeds three routes:
 * filterChain lists the steps it leads to, preview renders an image in memory, and enhance reads a
 * file and writes a new JPEG. Exports go to a folder inside the fixture's temporary directory, so
 * a test can count what was written or show that nothing was. The picture helpers produce dull or
 * full-range tones on purpose, because the automatic adjustment depends on them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "../../conversion/ImageTestSupport.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imageenhance/ImageEnhancementPreset.h"
#include "features/enhancement/imageenhance/ImageEnhancementService.h"
#include "platform/image/ImageMetadata.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "EnhancementTestFilters.h"

namespace {

struct MeanColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Averages each channel over the whole picture, from 0 to 255. The conversion to 32-bit pixels
// comes first because the rows are read as QRgb. The picture must not be empty, since the sums are
// divided by the pixel count.
MeanColour meanColour(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    MeanColour mean;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            mean.red += qRed(line[x]);
            mean.green += qGreen(line[x]);
            mean.blue += qBlue(line[x]);
        }
    }
    const double count = static_cast<double>(rgb.width()) * rgb.height();
    return {mean.red / count, mean.green / count, mean.blue / count};
}

// A dull, low-contrast picture: tones between about 70 and 170, weak colour.
QImage dullPicture(const QSize &size)
{
    QImage image = ImageTestSupport::photoLike(size, 7).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            // Pulls a channel three quarters of the way to the pixel's grey, then maps 0..255 onto
            // 70..170. With grey 100 and a channel of 200: (300 + 200) / 4 = 125, 125 * 100 / 255
            // = 49, so 119.
            const auto squeeze = [grey](int c) { return 70 + ((grey * 3 + c) / 4) * 100 / 255; };
            line[x] = qRgb(squeeze(qRed(p)), squeeze(qGreen(p)), squeeze(qBlue(p)));
        }
    }
    return image;
}

// A dull picture of smooth gradients only, so a reduced copy holds the same tones.
QImage smoothDullPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Red rises from 80 to at most 159 across, green from 90 to at most 149 down, and blue
        // from 100 to at most 139 along both, so no channel comes near black or white.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(80 + 80 * x / size.width(), 90 + 60 * y / size.height(),
                100 + 40 * (x + y) / (size.width() + size.height()));
    }
    return image;
}

// Full tonal range and strong colours: hues across, black to white down.
QImage spreadPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Dividing by the height less one makes the last row exactly white, so the range is
            // full; it needs at least two rows. Hue is divided by the full width and stays below
            // 1.
            const double lightness = static_cast<double>(y) / (size.height() - 1);
            image.setPixelColor(x, y,
                QColor::fromHslF(
                    static_cast<float>(x) / static_cast<float>(size.width()), 1.0F, static_cast<float>(lightness)));
        }
    return image;
}

class ImageEnhancementServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString outDir() const { return m_dir.filePath(QStringLiteral("out")); }
    // Each call makes a new service on the same folder, so nothing carries over between exports
    // but the files themselves.
    ImageEnhancementService service() const { return ImageEnhancementService(FileExportService(outDir())); }
    // Hidden files are listed too, so a leftover under a dot name would also be counted.
    QStringList outputs() const { return QDir(outDir()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

// Returns the largest gap in any single channel, so one wrong pixel shows up that a mean would
// hide. The loops follow the first picture's size, and the second must be at least as large.
int maxDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

TEST_F(ImageEnhancementServiceTest, NeutralExportIsANewUprightJpegWithoutMetadata)
{
    QImage source = ImageTestSupport::quadrants(QSize(120, 80));
    source.setColorSpace(QColorSpace::DisplayP3);
    const QString input = ImageTestSupport::save(source, m_dir.filePath(QStringLiteral("turned.jpg")), "jpeg");
    ImageTestSupport::addCameraExif(input, 6);
    // XMP is added on top of the Exif data, so the check for empty metadata below covers both
    // kinds.
    ImageMetadata withXmp = *ImageMetadata::read(input);
    ASSERT_TRUE(withXmp.setValue(QStringLiteral("Xmp.dc.title"), QStringLiteral("holiday")));
    ASSERT_TRUE(withXmp.writeTo(input));
    QFile check(input);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // Proves that the source really carries a colour profile; otherwise its absence from the
    // output would show nothing.
    ASSERT_TRUE(check.readAll().contains("ICC_PROFILE"));
    check.close();
    QImageReader upright(input);
    // Applies the Exif orientation while reading, which turns the stored 120 x 80 into 80 x 120.
    // This upright picture is the reference for the export.
    upright.setAutoTransform(true);
    const QImage expected = upright.read();
    ASSERT_EQ(expected.size(), QSize(80, 120));

    const QString first = service().enhance(input, ImageEnhancementSettings::neutral());
    const QString second = service().enhance(input, ImageEnhancementSettings::neutral());
    EXPECT_NE(first, second);
    // Only upper-case hexadecimal digits match, in the 8-4-4-4-12 grouping of a UUID.
    const QRegularExpression name(
        QStringLiteral("^enhanced-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.jpg$"));
    for (const QString &path : {first, second}) {
        EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(outDir()).absolutePath());
    }
    EXPECT_EQ(outputs().size(), 2);

    // ImageMagick's identify reports the format and the JPEG quality, which Qt's reader does not
    // recover from a file. The tool must be installed for this test to pass.
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %Q"), first});
    ASSERT_TRUE(identify.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(identify.readAllStandardOutput()).trimmed(), QStringLiteral("JPEG 92"));
    const std::optional<ImageMetadata> metadata = ImageMetadata::read(first);
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(metadata->isEmpty()) << metadata->keys().join(QLatin1Char(' ')).toStdString();
    QFile output(first);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_FALSE(output.readAll().contains("ICC_PROFILE"));

    const QImage written(first);
    ASSERT_EQ(written.size(), QSize(80, 120));
    const auto want = ImageTestSupport::quadrantsOf(expected);
    const auto got = ImageTestSupport::quadrantsOf(written);
    // The tolerance of 12 leaves room for lossy JPEG coding, which happens once for the input and
    // once for the export.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(ImageTestSupport::near(got[i], want[i], 12))
            << i << ' ' << ImageTestSupport::describe(got[i]).toStdString();
}

TEST_F(ImageEnhancementServiceTest, FailuresWriteNothing)
{
    // The file exists and has a picture's extension, so the error has to come from its content.
    const QString notAnImage = m_dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words, no pixels");
    file.close();
    try {
        service().enhance(notAnImage, ImageEnhancementSettings::neutral());
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        EXPECT_EQ(error, ProcessingError::unreadableFile(notAnImage));
    }
    EXPECT_TRUE(outputs().isEmpty());

    const QString photo = ImageTestSupport::save(
        ImageTestSupport::quadrants(QSize(40, 30)), m_dir.filePath(QStringLiteral("photo.png")), "png");
    // A correction whose copy is not a filter, and one that yields no output.
    for (const auto &broken :
        {std::make_shared<FlatFilter>(0.5F, false), std::make_shared<FlatFilter>(0.5F, true, false)}) {
        ImageEnhancementSettings settings;
        // The entry is built from a working filter and only then given the broken one, so the
        // failure arises during the export. The first broken filter returns null from copy(); the
        // second copies well but has no kernel.
        settings.automaticFilters.emplace_back(FlatFilter(0.5F));
        settings.automaticFilters.back().filterTemplate = broken;
        try {
            service().enhance(photo, settings);
            ADD_FAILURE() << "no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite);
        }
    }
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_THROW(ImageEnhancementService::preview(QImage(), ImageEnhancementSettings::neutral()), ProcessingError);
    try {
        ImageEnhancementService::autoEnhancedSettings(QImage());
        ADD_FAILURE() << "no error";
    } catch (const ProcessingError &error) {
        // No file is involved here, so a fixed word stands in the error where a path would be.
        EXPECT_EQ(error, ProcessingError::unreadableFile(QStringLiteral("automatic-adjustment")));
    }
}

TEST_F(ImageEnhancementServiceTest, StepsRunOnlyAwayFromNeutral)
{
    // In the longer initialisers the last four values are temperature, highlights, shadows and
    // sharpness, neutral at 6500, 1, 0 and 0. Half a kelvin is enough to add the temperature step.
    // Negative sharpness adds nothing, and neither does a temperature that is not a number.
    const struct
    {
        const char *label;
        ImageEnhancementSettings settings;
        bool temperature;
        std::optional<std::pair<double, double>> highlightShadow;
        bool sharpening;
    } cases[] = {
        {"neutral", {}, false, std::nullopt, false},
        {"6500.5 K", {{}, 0, 1, 1, 6500.5F, 1, 0, 0}, true, std::nullopt, false},
        {"shadows only", {{}, 0, 1, 1, 6500, 1, 0.01F, 0}, false, std::pair(1.0, 0.01F), false},
        {"highlights only", {{}, 0, 1, 1, 6500, 0.9F, 0, 0}, false, std::pair(0.9F, 0.0), false},
        {"sharpness -1", {{}, 0, 1, 1, 6500, 1, 0, -1}, false, std::nullopt, false},
        {"sharpness 0.01", {{}, 0, 1, 1, 6500, 1, 0, 0.01F}, false, std::nullopt, true},
        {"not a number", {{}, 0, 1, 1, std::nanf(""), 1, 0, 0}, false, std::nullopt, false},
    };
    for (const auto &c : cases) {
        const EnhancementFilters::Steps steps = ImageEnhancementService::filterChain(c.settings);
        EXPECT_TRUE(steps.colorControls) << c.label;
        EXPECT_EQ(steps.temperature.has_value(), c.temperature) << c.label;
        // Has to stop the test on a mismatch, because the block below reads the step's values.
        ASSERT_EQ(steps.highlightShadow.has_value(), c.highlightShadow.has_value()) << c.label;
        if (c.highlightShadow) {
            EXPECT_DOUBLE_EQ(steps.highlightShadow->highlights, c.highlightShadow->first) << c.label;
            // Moving one of the pair brings in the step with both values, the other at its
            // neutral. The expected 0.01F is a float widened to double, so it equals the setting
            // exactly, which a plain 0.01 would not.
            EXPECT_DOUBLE_EQ(steps.highlightShadow->shadows, c.highlightShadow->second) << c.label;
        }
        EXPECT_EQ(steps.sharpness.has_value(), c.sharpening) << c.label;
    }

    // A filter that cannot be made leaves its step out, and the render still works.
    const ImageEnhancementSettings film = ImageEnhancementPresets::settings(ImageEnhancementPreset::film);
    // The listed filters count as unavailable while the variable is set. The later chain has both
    // steps again, so the list must be read anew and not remembered.
    qputenv("ORVANTA_UNAVAILABLE_IMAGE_FILTERS", "CITemperatureAndTint,CISharpenLuminance");
    const EnhancementFilters::Steps without = ImageEnhancementService::filterChain(film);
    const QImage rendered = ImageEnhancementService::preview(ImageTestSupport::quadrants(QSize(40, 30)), film);
    // Unset before any check runs, so the later chain and the other tests see all filters.
    qunsetenv("ORVANTA_UNAVAILABLE_IMAGE_FILTERS");
    EXPECT_FALSE(without.temperature);
    EXPECT_FALSE(without.sharpness);
    EXPECT_TRUE(without.highlightShadow);
    EXPECT_EQ(rendered.size(), QSize(40, 30));
    const EnhancementFilters::Steps with = ImageEnhancementService::filterChain(film);
    EXPECT_TRUE(with.temperature);
    EXPECT_TRUE(with.sharpness);
}

TEST_F(ImageEnhancementServiceTest, AutomaticFiltersRunFirstAndKeepTheSize)
{
    ImageEnhancementSettings settings;
    // The flat filter sets 0.5 and brightness then adds 0.2: 0.7 x 255 = 178.5, so about 179. In
    // the other order the flat filter would wipe out the brightness and leave about 128.
    settings.automaticFilters.emplace_back(FlatFilter(0.5F));
    settings.brightness = 0.2F;
    const QImage rendered = ImageEnhancementService::preview(ImageTestSupport::quadrants(QSize(30, 20)), settings);
    ASSERT_EQ(rendered.size(), QSize(30, 20));
    const QColor centre = rendered.pixelColor(15, 10);
    EXPECT_NEAR(centre.red(), 179, 1);
    EXPECT_NEAR(centre.blue(), 179, 1);
}

TEST_F(ImageEnhancementServiceTest, AutomaticAdjustmentProposesOnlyForDullPictures)
{
    EXPECT_TRUE(ImageEnhancementService::autoEnhancedSettings(spreadPicture(QSize(200, 120)))
        == ImageEnhancementSettings::neutral());
    const ImageEnhancementSettings dull = ImageEnhancementService::autoEnhancedSettings(dullPicture(QSize(200, 120)));
    ASSERT_EQ(dull.automaticFilters.size(), 2U);
    EXPECT_EQ(dull.automaticFilters[0].name, QStringLiteral("CIToneCurve"));
    EXPECT_EQ(dull.automaticFilters[1].name, QStringLiteral("CIVibrance"));
    ImageEnhancementSettings sliders = dull;
    // With the filters removed nothing but neutral remains, so the proposal lives in the filter
    // list alone and leaves the user's sliders where they were.
    sliders.automaticFilters.clear();
    EXPECT_TRUE(sliders == ImageEnhancementSettings::neutral());
}

TEST_F(ImageEnhancementServiceTest, ColoursMoveTheWayEachSettingSays)
{
    const QImage source = ImageTestSupport::photoLike(QSize(160, 120), 3);
    const QImage neutral = ImageEnhancementService::preview(source, ImageEnhancementSettings::neutral());
    // One level of difference is allowed for rounding on the way through the filters.
    EXPECT_LE(maxDifference(neutral, source), 1);

    const QImage mono = ImageEnhancementService::preview(
        source, ImageEnhancementPresets::settings(ImageEnhancementPreset::monochrome))
                            .convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x) {
            const QRgb p = mono.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ',' << y;
        }

    // The base comes from the neutral render, not the source, so any rounding in the chain affects
    // both sides alike. Below 6500 the red to blue ratio must rise by over 2 percent, and above it
    // must fall by as much.
    const MeanColour base = meanColour(neutral);
    const double baseRatio = base.red / base.blue;
    for (const auto &[kelvin, warmer] : {std::pair(5200.0F, true), std::pair(7800.0F, false)}) {
        ImageEnhancementSettings settings;
        settings.temperature = kelvin;
        const MeanColour mean = meanColour(ImageEnhancementService::preview(source, settings));
        EXPECT_EQ(mean.red / mean.blue > baseRatio * 1.02, warmer) << kelvin;
        EXPECT_EQ(mean.red / mean.blue < baseRatio / 1.02, !warmer) << kelvin;
    }
}

TEST_F(ImageEnhancementServiceTest, CaptureFromThePreviewCopyReplaysAtFullSize)
{
    const QString input = ImageTestSupport::save(
        smoothDullPicture(QSize(1800, 1200)), m_dir.filePath(QStringLiteral("dull.jpg")), "jpeg");
    // The filters are worked out on the reduced copy and replayed on the full file. Smooth
    // gradients keep the same mean colours at both sizes, so the two renders can be compared
    // within 2 levels.
    const QImage previewCopy = *SharedImageProcessingContext::downsampledImage(input, 1080);
    ImageEnhancementSettings settings = ImageEnhancementService::autoEnhancedSettings(previewCopy);
    // Without automatic filters the rest would compare only the slider and still pass.
    ASSERT_FALSE(settings.automaticFilters.empty());
    settings.saturation = 1.1F;
    const MeanColour preview = meanColour(ImageEnhancementService::preview(previewCopy, settings));
    const MeanColour full = meanColour(QImage(service().enhance(input, settings)));
    EXPECT_NEAR(full.red, preview.red, 2);
    EXPECT_NEAR(full.green, preview.green, 2);
    EXPECT_NEAR(full.blue, preview.blue, 2);
}

TEST_F(ImageEnhancementServiceTest, FortyEightMegapixelExport)
{
    // Comes before the large file is read: Qt's image readers apply an allocation limit, and 8000
    // x 6000 at four bytes a pixel takes 192 million bytes.
    SharedImageProcessingContext::configureDecoding();
    QImage large(8000, 6000, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            line[x] = qRgb(x * 255 / 8000, y * 255 / 6000, 128);
    }
    const QString input = ImageTestSupport::save(large, m_dir.filePath(QStringLiteral("large.jpg")), "jpeg", 80);
    // Frees those pixels before the export, which needs room for its own full-size image.
    large = QImage();
    const QString output = service().enhance(input, ImageEnhancementSettings::neutral());
    // Asks for the size only, which spares decoding the whole picture again.
    QImageReader reader(output);
    EXPECT_EQ(reader.size(), QSize(8000, 6000));
}
