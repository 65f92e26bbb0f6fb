#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

#include "shared/photoreview/HighResolutionPhoto.h"

// The age filter of the screenshot review.
enum class ScreenshotTimeFilter { all, past30Days, over3Months, over1Year };

namespace ScreenshotTimeFilters {

inline constexpr std::array<ScreenshotTimeFilter, 4> allCases {ScreenshotTimeFilter::all,
    ScreenshotTimeFilter::past30Days, ScreenshotTimeFilter::over3Months, ScreenshotTimeFilter::over1Year};

// The stored raw value: the filter's Simplified Chinese title, read from that table.
QString rawValue(ScreenshotTimeFilter filter);
// The title shown, in the application's language.
QString title(ScreenshotTimeFilter filter);

// The rows the filter keeps at `now`, order kept. Thresholds are local calendar arithmetic:
// 30 days back (on or after it is kept), 3 months and 1 year back (strictly before); a row
// without a date counts as the distant past; an invalid threshold keeps every row.
std::vector<HighResolutionPhoto> filtered(
    const std::vector<HighResolutionPhoto> &rows, ScreenshotTimeFilter filter, const QDateTime &now);

} // namespace ScreenshotTimeFilters
