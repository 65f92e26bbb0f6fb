// The cut-out masker on pictures made by the test with a known subject.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "platform/vision/VisionImageRequestHandler.h"

namespace {

// A soft green-to-blue backdrop with light noise, and textured discs at `centres` (radius r).
QImage scene(QSize size, const QList<QPoint> &centres, int radius, QImage *alpha)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int noise = int(random.bounded(9)) - 4;
            row[x] = qRgb(std::clamp(60 + noise, 0, 255), std::clamp(140 + 40 * y / size.height() + noise, 0, 255),
                std::clamp(90 + 80 * x / size.width() + noise, 0, 255));
        }
    }
    *alpha = QImage(size, QImage::Format_Grayscale8);
    alpha->fill(0);
    QPainter painter(&image);
    QPainter known(alpha);
    for (const QPoint centre : centres) {
        QImage texture(2 * radius, 2 * radius, QImage::Format_RGB32);
        for (int y = 0; y < texture.height(); ++y)
            for (int x = 0; x < texture.width(); ++x)
                texture.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(230, 40, 30) : qRgb(250, 210, 60));
        QPainterPath disc;
        disc.addEllipse(centre, radius, radius);
        painter.setClipPath(disc);
        painter.drawImage(centre - QPoint(radius, radius), texture);
        known.fillPath(disc, Qt::white);
    }
    return image;
}

double overlap(const VisionPixelBuffer &mask, const QImage &alpha, double *covered = nullptr, QRect within = {})
{
    qint64 both = 0, either = 0, inside = 0, insideKept = 0;
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x) {
            const bool kept = mask.bytes[size_t(y) * size_t(mask.bytesPerRow) + size_t(x)] >= 128;
            const bool truth = alpha.constScanLine(y)[x] >= 128;
            both += kept && truth;
            either += kept || truth;
            if (truth && (within.isNull() || within.contains(x, y))) {
                ++inside;
                insideKept += kept;
            }
        }
    if (covered)
        *covered = inside ? double(insideKept) / double(inside) : 0;
    return either ? double(both) / double(either) : 0;
}

} // namespace

TEST(ForegroundCutout, FindsATexturedSubjectAndRepeatsItself)
{
    QImage alpha;
    const QImage picture = scene({240, 180}, {QPoint(110, 95)}, 45, &alpha);
    const auto mask = VisionImageRequestHandler(picture, {}).performForegroundCutoutMask({});
    ASSERT_TRUE(mask.has_value());
    ASSERT_EQ(mask->width, 240);
    ASSERT_EQ(mask->height, 180);
    // The first run measured 0.997; the bound leaves room for other OpenCV builds.
    EXPECT_GT(overlap(*mask, alpha), 0.95);
    const auto again = VisionImageRequestHandler(picture, {}).performForegroundCutoutMask({});
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->bytes == mask->bytes);
}

TEST(ForegroundCutout, KeepsTwoSubjectsSideBySide)
{
    QImage alpha;
    const QImage picture = scene({400, 200}, {QPoint(100, 100), QPoint(300, 100)}, 55, &alpha);
    const auto mask = VisionImageRequestHandler(picture, {}).performForegroundCutoutMask({});
    ASSERT_TRUE(mask.has_value());
    double left = 0, right = 0;
    overlap(*mask, alpha, &left, QRect(0, 0, 200, 200));
    overlap(*mask, alpha, &right, QRect(200, 0, 200, 200));
    EXPECT_GE(left, 0.9);
    EXPECT_GE(right, 0.9);
}

TEST(ForegroundCutout, AFlatPictureHasNoSubject)
{
    QImage flat(320, 240, QImage::Format_RGB32);
    flat.fill(qRgb(120, 130, 140));
    EXPECT_FALSE(VisionImageRequestHandler(flat, {}).performForegroundCutoutMask({}).has_value());
}
