/*
 * Names the age filters and applies them to rows. key() gives a filter's localization key, which
 * rawValue() reads in a fixed locale and title() in the application's language. filtered() works
 * on its own, comparing creation dates with a threshold counted back from `now`.
 */
#include "features/organization/photoreview/ScreenshotTimeFilter.h"

#include <QLocale>

#include "core/localization/AppLocalization.h"

namespace ScreenshotTimeFilters {

namespace {

QString key(ScreenshotTimeFilter filter)
{
    // Indexed by the enum's value, so the order must follow its declaration; a new filter needs an
    // entry here too.
    static const char *const keys[] = {"screenshot-review.filter.all", "screenshot-review.filter.past-30-days",
        "screenshot-review.filter.over-3-months", "screenshot-review.filter.over-1-year"};
    return QString::fromLatin1(keys[int(filter)]);
}

} // namespace

QString rawValue(ScreenshotTimeFilter filter)
{
    return AppLocalization::string(key(filter), QLocale(QStringLiteral("zh_CN")));
}

QString title(ScreenshotTimeFilter filter)
{
    return AppLocalization::string(key(filter));
}

std::vector<HighResolutionPhoto> filtered(
    const std::vector<HighResolutionPhoto> &rows, ScreenshotTimeFilter filter, const QDateTime &now)
{
    if (filter == ScreenshotTimeFilter::all)
        return rows;
    // Months differ in length, and Qt falls back to the last valid day: three months before 31 May
    // is the end of February.
    const QDateTime local = now.toLocalTime();
    const QDateTime threshold = filter == ScreenshotTimeFilter::past30Days ? local.addDays(-30)
        : filter == ScreenshotTimeFilter::over3Months                      ? local.addMonths(-3)
                                                                           : local.addYears(-1);
    if (!threshold.isValid())
        return rows;
    std::vector<HighResolutionPhoto> kept;
    for (const HighResolutionPhoto &row : rows) {
        const bool dated = row.creationDate.has_value() && row.creationDate->isValid();
        const bool keep = filter == ScreenshotTimeFilter::past30Days ? dated && *row.creationDate >= threshold
                                                                     : !dated || *row.creationDate < threshold;
        if (keep)
            kept.push_back(row);
    }
    return kept;
}

} // namespace ScreenshotTimeFilters
