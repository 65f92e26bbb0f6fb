/*
 * Estimates the output size of one Live Photo from its stored figures alone, without opening a
 * file. The movie's size is returned as it is, while the other two formats are computed in
 * floating point and brought into the integer range by atLeastOne().
 */
#include "features/enhancement/livephoto/LivePhotoExportPreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At least 1; 1 for a value that is not a number, the largest integer past the range.
qint64 atLeastOne(double value)
{
    if (std::isnan(value))
        return 1;
    // 2^63 is exact as a double.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return std::max<qint64>(1, qint64(std::trunc(std::max(value, 0.0))));
}

} // namespace

qint64 LivePhotoExportPreview::estimatedBytes(LivePhotoExportFormat format) const
{
    const double width = dimensions.width();
    const double height = dimensions.height();
    switch (format) {
    case LivePhotoExportFormat::video:
        return videoBytes;
    case LivePhotoExportFormat::gif: {
        const double longer = std::max(width, height);
        // Only shrinks: 1920 x 1080 scales by 1/3 to 640 x 360, and 3 s of it gives about 663,552
        // bytes.
        const double scale = longer <= 1 ? 1 : std::min(640 / longer, 1.0);
        const double bytes = width * scale * height * scale * duration * 8 * 0.12;
        return std::isfinite(bytes) ? atLeastOne(bytes) : 1;
    }
    case LivePhotoExportFormat::frame:
        break;
    }
    const double bytes = width * height * 0.28;
    if (!std::isfinite(bytes))
        return 1;
    // With stillBytes at 0 the inner minimum is 0, which the outer maximum lifts to 1.
    return std::max<qint64>(1, std::min(atLeastOne(bytes), stillBytes));
}
