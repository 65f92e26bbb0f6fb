#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shared/components/SoftShadow.h"
#include "support/ImageDifference.h"

namespace {

// The shadow as rings drawn straight onto the target, each adding the same share.
void softShadowRings(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &color, qreal blurRadius,
    const QPointF &offset)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int steps = std::max(1, int(std::ceil(blurRadius)));
    QColor ring = color;
    ring.setAlphaF(float(1.0 - std::pow(1.0 - color.alphaF(), 1.0 / steps)));
    painter.setBrush(ring);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blurRadius * (qreal(i) - 0.5) / steps;
        painter.drawRoundedRect(
            shape.translated(offset).adjusted(-grow, -grow, grow, grow), cornerRadius + grow, cornerRadius + grow);
    }
    painter.restore();
}

} // namespace

// Drawn twice (the second time from what the first left cached) at several pixel ratios, sizes
// and positions between pixels, the shadow looks as the rings drawn directly do.
TEST(SoftShadow, CachedShadowMatchesRingsDrawnDirectly)
{
    struct Case
    {
        qreal ratio;
        QRectF shape;
    };
    const Case cases[] = {
        {1.0, QRectF(20, 30, 300, 200)},
        {1.0, QRectF(20.5, 30.5, 301.5, 17.25)},
        {2.0, QRectF(7.3, 9.9, 40, 500)},
        {1.5, QRectF(15, 15, 10, 10)},
        {2.0, QRectF(12, 14, 260, 90)},
    };
    for (const Case &c : cases) {
        QImage expected(QSize(400, 560) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(c.ratio);
        expected.fill(QColor(240, 240, 240));
        QImage drawn = expected;
        for (int pass = 0; pass < 2; ++pass) {
            QPainter reference(&expected);
            QPainter painter(&drawn);
            reference.translate(3, 5);
            painter.translate(3, 5);
            softShadowRings(reference, c.shape, 12, QColor(0, 0, 0, 40), 6, QPointF(0, 2));
            SoftShadow::paint(painter, c.shape, 12, QColor(0, 0, 0, 40), 6, QPointF(0, 2));
        }
        EXPECT_LE(largestImageDifference(expected, drawn), 3)
            << c.ratio << " " << c.shape.width() << "x" << c.shape.height();
    }
}
