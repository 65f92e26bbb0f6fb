#pragma once

#include <QList>
#include <QPainterPath>

#include <array>

#include "core/services/system/SystemResourceSnapshot.h"

// Geometry of the monitor's bars and traffic chart.
namespace MonitorBars {

inline constexpr double segmentGap = 2;
inline constexpr double minimumSegment = 3;

// The four memory layers (app, wired, compressed, free) across `width`: in proportion to
// one another over the width less three gaps, each at least 3 wide, the widest (the first
// of equal ones) giving up any excess down to 3.
std::array<double, 4> memoryLayerWidths(const MemoryBreakdown &memory, quint64 totalBytes, double width);

// The used share of the startup disk, held between 0 and 1.
double storageUsedRatio(qint64 usedBytes, qint64 totalBytes);

// Swap use above 1 GiB is drawn as a warning.
bool isSwapHigh(quint64 swapUsedBytes);

// One series of the traffic chart in a w × h box: scaled by its largest sample (at least
// 1024), the first sample at the left edge and the last at the right, 0 sitting 2 above the
// bottom and full scale 4 below the top. Fewer than two samples give an empty path.
QPainterPath waveStroke(const QList<double> &data, double width, double height);
// The same line closed down to the bottom edge.
QPainterPath wavePath(const QList<double> &data, double width, double height);

} // namespace MonitorBars
