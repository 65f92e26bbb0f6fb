/*
 * Turns byte counts and sample lists into widths, ratios and paths, without drawing or keeping
 * state. Both chart paths take their points from one helper, so the line and the filled area
 * match.
 */
#include "features/organization/systemmonitor/MonitorBars.h"

#include <algorithm>

namespace MonitorBars {

namespace {

// For samples 0, 512 and 1024 in a 100 by 50 box the points are (0, 48), (50, 26) and (100, 4).
QList<QPointF> wavePoints(const QList<double> &data, double width, double height)
{
    QList<QPointF> points;
    const qsizetype n = data.size();
    if (n < 2)
        return points;
    const double scale = std::max(1024.0, *std::max_element(data.begin(), data.end()));
    const double step = width / double(n - 1);
    for (qsizetype i = 0; i < n; ++i)
        points.append({double(i) * step, height - 2 - std::min(1.0, data[i] / scale) * (height - 6)});
    return points;
}

} // namespace

std::array<double, 4> memoryLayerWidths(const MemoryBreakdown &memory, quint64 totalBytes, double width)
{
    const double denominator = std::max(1.0, double(totalBytes));
    // With a total of 16, layers of 8, 4, 0 and 4 and a width of 106, 100 is available: 50, 25, 3
    // and 25 make 103, so the widest drops to 47.
    const std::array<double, 4> shares {double(memory.appBytes) / denominator, double(memory.wiredBytes) / denominator,
        double(memory.compressedBytes) / denominator, double(memory.freeBytes) / denominator};
    const double sum = std::max(0.0001, shares[0] + shares[1] + shares[2] + shares[3]);
    const double available = std::max(1.0, width - 3 * segmentGap);
    std::array<double, 4> widths {};
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(shares[i] / sum * available, minimumSegment);
    const double excess = widths[0] + widths[1] + widths[2] + widths[3] - available;
    if (excess > 0) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        *widest = std::max(minimumSegment, *widest - excess);
    }
    return widths;
}

double storageUsedRatio(qint64 usedBytes, qint64 totalBytes)
{
    // The floor of 1 avoids dividing by zero when the total is unknown.
    return std::clamp(double(usedBytes) / std::max(1.0, double(totalBytes)), 0.0, 1.0);
}

bool isSwapHigh(quint64 swapUsedBytes)
{
    // Exactly 1 GiB does not count as high.
    return swapUsedBytes > (quint64(1) << 30);
}

QPainterPath waveStroke(const QList<double> &data, double width, double height)
{
    QPainterPath path;
    const QList<QPointF> points = wavePoints(data, width, height);
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i]);
        else
            path.lineTo(points[i]);
    }
    return path;
}

QPainterPath wavePath(const QList<double> &data, double width, double height)
{
    QPainterPath path;
    const QList<QPointF> points = wavePoints(data, width, height);
    if (points.isEmpty())
        return path;
    // Starts and ends on the bottom edge, so closing the path adds a flat base.
    path.moveTo(0, height);
    for (const QPointF &point : points)
        path.lineTo(point);
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

} // namespace MonitorBars
