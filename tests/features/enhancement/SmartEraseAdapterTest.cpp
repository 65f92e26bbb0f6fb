#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

#include "SmartEraseTestImages.h"
#include "features/enhancement/smarterase/CoreMLInpaintingAdapter.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "platform/ml/InpaintingModel.h"
#include "platform/ml/InpaintingModelResources.h"

namespace {

using SmartEraseTestImages::mask;

SmartEraseError::Kind smartEraseAdapterFailureOf(const QImage &image)
{
    try {
        CoreMLInpaintingAdapter::contextRegion(image);
    } catch (const SmartEraseError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error";
    return SmartEraseError::Kind::modelUnavailable;
}

} // namespace

TEST(SmartEraseAdapter, ContextRegionsOfPaintedAreas)
{
    struct Case
    {
        const char *name;
        std::function<bool(int, int)> painted;
        QRect region;
    };
    const Case cases[] = {
        {"one pixel near the corner", [](int x, int y) { return x == 10 && y == 10; }, QRect(0, 0, 139, 139)},
        {"a box", [](int x, int y) { return x >= 400 && x <= 499 && y >= 300 && y <= 349; }, QRect(322, 197, 256, 256)},
        {"the left column", [](int x, int) { return x == 0; }, QRect(0, 0, 801, 800)},
        {"all but one pixel", [](int x, int y) { return !(x == 999 && y == 799); }, QRect(0, 0, 1000, 800)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CoreMLInpaintingAdapter::contextRegion(mask(1000, 800, c.painted)), c.region) << c.name;
}

TEST(SmartEraseAdapter, RejectsEmptyAndFullMasksAndSplitsGreyAt128)
{
    EXPECT_EQ(
        smartEraseAdapterFailureOf(mask(1000, 800, [](int, int) { return true; })), SmartEraseError::Kind::invalidMask);
    EXPECT_EQ(
        smartEraseAdapterFailureOf(mask(1000, 800, [](int, int) { return false; })), SmartEraseError::Kind::emptyMask);

    QImage grey = mask(300, 200, [](int, int) { return false; });
    grey.scanLine(50)[60] = 127;
    EXPECT_EQ(smartEraseAdapterFailureOf(grey), SmartEraseError::Kind::emptyMask);
    grey.scanLine(50)[60] = 128;
    EXPECT_EQ(CoreMLInpaintingAdapter::contextRegion(grey), QRect(0, 0, 189, 179));
    EXPECT_EQ(SmartEraseError::emptyMask(), SmartEraseError::emptyMask());
    EXPECT_FALSE(SmartEraseError::emptyMask() == SmartEraseError::invalidMask());
}

TEST(SmartEraseAdapter, FitsRegionWithBlackBands)
{
    const QRectF fitted = CoreMLInpaintingAdapter::fittedRect(QSize(300, 150), QSize(512, 512));
    EXPECT_EQ(fitted, QRectF(0, 128, 512, 256));
    QImage region(300, 150, QImage::Format_RGB32);
    region.fill(qRgb(200, 180, 20));
    const QImage image = CoreMLInpaintingAdapter::fittedImage(region, QSize(512, 512), fitted);
    ASSERT_EQ(image.size(), QSize(512, 512));
    for (const int y : {0, 127, 384, 511})
        EXPECT_EQ(image.pixel(256, y), qRgb(0, 0, 0)) << y;
    for (const int y : {129, 256, 382})
        EXPECT_EQ(image.pixel(256, y), qRgb(200, 180, 20)) << y;
}

TEST(SmartEraseAdapter, OutputKeepsSizeAndEveryUnpaintedByte)
{
    const auto model = InpaintingModel::load(InpaintingModelResources::bundledModelPath());
    const QImage input = SmartEraseTestImages::gradient(1000, 800);
    const QImage painted = mask(1000, 800, [](int x, int y) { return x >= 600 && x < 700 && y >= 100 && y < 160; });
    const QImage output = CoreMLInpaintingAdapter::render(input, painted, *model).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(output.size(), input.size());
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x) {
            const bool differs = output.pixel(x, y) != input.pixel(x, y);
            (painted.scanLine(y)[x] ? changedInside : changedOutside) += differs ? 1 : 0;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 0);
}

TEST(SmartEraseAdapter, ErasesRedDiscFromGradient)
{
    const auto model = InpaintingModel::load(InpaintingModelResources::bundledModelPath());
    const QImage clean = SmartEraseTestImages::gradient(1000, 800);
    QImage scene = clean;
    {
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 20, 30));
        painter.drawEllipse(QPointF(420, 380), 45, 45);
    }
    // The user paints a little beyond the disc, as a brush does.
    const QImage painted = mask(1000, 800, [](int x, int y) { return std::hypot(x - 420, y - 380) <= 52; });
    const QImage output = CoreMLInpaintingAdapter::render(scene, painted, *model).convertToFormat(QImage::Format_RGB32);
    int reddish = 0;
    double difference = 0;
    int count = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x) {
            if (!painted.scanLine(y)[x])
                continue;
            const QRgb p = output.pixel(x, y);
            const QRgb c = clean.pixel(x, y);
            reddish += qRed(p) > 170 && qGreen(p) < 80 ? 1 : 0;
            difference
                += (std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c)) + std::abs(qBlue(p) - qBlue(c)))
                / 3.0;
            ++count;
        }
    EXPECT_EQ(reddish, 0);
    // Mean difference per channel to the clean background, out of 255.
    EXPECT_LT(difference / count, 8.0);
}

TEST(SmartEraseAdapter, ModelWithoutMaskInputIsUnavailable)
{
    QTemporaryDir folder;
    const QString path = SmartEraseTestImages::writeModelFolder(folder.path(),
        R"({"inputs":{"image":{"type":"image","pixelsWide":512,"pixelsHigh":512,"pixelFormat":"RGB24"}},
            "outputs":{"output":{"type":"imageBuffer"}},"backend":{"kind":"xphoto-fsr"}})");
    const auto model = InpaintingModel::load(path);
    const QImage input = SmartEraseTestImages::gradient(300, 200);
    try {
        CoreMLInpaintingAdapter::render(input, mask(300, 200, [](int x, int) { return x == 5; }), *model);
        FAIL() << "rendered";
    } catch (const SmartEraseError &error) {
        EXPECT_EQ(error.kind(), SmartEraseError::Kind::modelUnavailable);
    }
}
