/*
 * Computes the texts, colours and chart points that the health log shows for one metric.
 * overview() takes the metric's window of entries from the store and passes it to the section
 * function for that metric, which fills the tiles and the verdict rows. trend() takes the same
 * kind of window through HealthTrendBuilder::readings() and adds the unit, legend and caption.
 * Nothing is kept between calls. The sections treat the first entry of the window as the newest,
 * so they depend on the store's order, while the chart points are sorted here, oldest first.
 */
#include "features/health/HealthReview.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/health/BPClassifier.h"
#include "core/services/health/BPStatisticsBuilder.h"
#include "core/services/health/GlucoseClassifier.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogModel.h"
#include "shared/AppTheme.h"
#include "platform/format/PercentText.h"

namespace {

// Stands for a missing value in the tiles. surgeText() returns it too, and bloodPressureSection()
// compares against it, so both have to use this same constant.
const QString dash = QStringLiteral("\u2014");

// The components run from 0 to 1, as fromRgbF() expects.
QColor reviewRgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// Halves away from zero.
QString rounded(double value)
{
    // The step through an integer also drops a negative zero: -0.4 rounds to -0.0 and is shown as
    // "0".
    return QString::number(qint64(std::round(value)));
}

QString roundedOrDash(std::optional<double> value)
{
    return value ? rounded(*value) : dash;
}

QString fixed1OrDash(std::optional<double> value)
{
    return value ? HealthReview::fixed1(*value) : dash;
}

// No values give no mean rather than a division by zero; the tiles then show the dash.
std::optional<double> mean(const QList<double> &values)
{
    if (values.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / double(values.size());
}

// Brings both units to mmol/L so that they can be averaged and drawn together: 126 mg/dL becomes
// 126 / 18.0182, about 6.99. The classifier is given the value and unit as entered instead, so
// this conversion does not affect the level.
double mmolL(const HealthPayload::BloodGlucose &glucose)
{
    return glucose.unit == GlucoseUnit::mgdL ? glucose.value / HealthReview::mgdLPerMmolL : glucose.value;
}

// The newest entry of the window needs care at once.
bool isUrgent(const QList<HealthEntry> &window)
{
    if (window.isEmpty())
        return false;
    const HealthPayload &payload = window.first().payload;
    // Either number is enough: 182/85 and 150/112 are urgent, 179/109 is not. A weight entry falls
    // through to false.
    if (const auto *pressure = payload.bloodPressure())
        return pressure->systolic >= 180 || pressure->diastolic >= 110;
    if (const auto *glucose = payload.bloodGlucose())
        return GlucoseClassifier::level(glucose->value, glucose->unit, glucose->timing) == GlucoseLevel::veryHigh;
    return false;
}

// Counts the different dates on which something was measured, so three readings on one day count
// once. The time zone matters because one instant can fall on different dates in different zones.
int calendarDays(const QList<HealthEntry> &entries, const QTimeZone &timeZone)
{
    QSet<QDate> days;
    for (const HealthEntry &entry : entries)
        days.insert(entry.measuredAt.toTimeZone(timeZone).date());
    return int(days.size());
}

// Fills the four pressure tiles from one set of statistics, then adds up to two rows. Statistics
// that could not be computed are empty optionals and come out as the dash.
void bloodPressureSection(HealthOverview &overview, const QList<HealthEntry> &window, const QTimeZone &timeZone)
{
    // Made once and used for both the statistics and the surge, so the tiles describe the same
    // readings.
    const QList<BloodPressureReading> readings = HealthReview::bloodPressureReadings(window);
    const BPStatistics statistics = BPStatisticsBuilder::make(readings, timeZone);
    const QString surge = HealthReview::surgeText(readings);
    overview.tiles = {
        {AppLocalization::string("health.average"), roundedOrDash(statistics.averageSystolic),
            roundedOrDash(statistics.averageDiastolic) + QStringLiteral("  \u00b7  ")
                + AppLocalization::plural(QStringLiteral("health.count.format"), statistics.count),
            HealthLogModel::accent()},
        {AppLocalization::string("health.grade.title"),
            statistics.grade ? HealthLogModel::keyedText("health.grade.", QString::number(int(*statistics.grade)))
                             : dash,
            AppLocalization::string(statistics.hasEnoughDays ? "health.sample.ok" : "health.sample.short"),
            HealthLogModel::gradeColor(statistics.grade)},
        {AppLocalization::string("health.inTarget"),
            statistics.inTargetRatio
                ? PercentText::withSign(rounded(*statistics.inTargetRatio * 100), AppLocalization::selectedLocale())
                : dash,
            AppLocalization::plural(QStringLiteral("health.days.format"), statistics.dayCount),
            reviewRgb(0.10, 0.50, 0.42)},
        {AppLocalization::string("health.surge"), surge,
            AppLocalization::string(surge == dash ? "health.surge.missing" : "health.surge.unit"),
            AppTheme::mutedInk()},
    };
    // Without enough days there is no verdict row in either direction; the grade tile's detail
    // line then says that the sample is short. Meeting the threshold is the case that is marked as
    // a warning.
    if (statistics.hasEnoughDays)
        overview.rows.append(
            {AppLocalization::string(statistics.meetsHomeThreshold ? "health.verdict.meets" : "health.verdict.below"),
                statistics.meetsHomeThreshold, false});
    // Kept outside the test for enough days, so a single reading of 185/100 already brings up the
    // danger row.
    if (isUrgent(window))
        overview.rows.append({AppLocalization::string("health.verdict.urgent"), false, true});
}

// Collects the averages and the level counts in one pass over the window. Averages use mmol/L,
// while levels are judged from the value, unit and timing of the entry, since the same number can
// mean different levels at different times of the day's meals.
void glucoseSection(HealthOverview &overview, const QList<HealthEntry> &window)
{
    QList<double> all;
    QList<double> fasting;
    QList<double> afterMeal;
    int low = 0;
    int high = 0;
    for (const HealthEntry &entry : window) {
        const auto *glucose = entry.payload.bloodGlucose();
        if (!glucose)
            continue;
        const double value = mmolL(*glucose);
        all.append(value);
        // Readings before a meal are averaged with the fasting ones. A timing other than these
        // three counts in the overall average alone.
        if (glucose->timing == GlucoseTiming::fasting || glucose->timing == GlucoseTiming::beforeMeal)
            fasting.append(value);
        else if (glucose->timing == GlucoseTiming::afterMeal)
            afterMeal.append(value);
        const GlucoseLevel level = GlucoseClassifier::level(glucose->value, glucose->unit, glucose->timing);
        if (level == GlucoseLevel::low)
            ++low;
        else if (level == GlucoseLevel::high || level == GlucoseLevel::veryHigh)
            ++high;
    }
    // The level tile describes the newest entry, not the average of the window.
    std::optional<GlucoseLevel> latest;
    if (const auto *glucose = window.isEmpty() ? nullptr : window.first().payload.bloodGlucose())
        latest = GlucoseClassifier::level(glucose->value, glucose->unit, glucose->timing);
    const QString unit = QStringLiteral("mmol/L");
    overview.tiles = {
        {AppLocalization::string("health.average"), fixed1OrDash(mean(all)),
            unit + QStringLiteral(" \u00b7 ")
                + AppLocalization::plural(QStringLiteral("health.count.format"), all.size()),
            HealthLogModel::accent()},
        {AppLocalization::string("health.glucose.level"),
            latest ? HealthLogModel::keyedText("health.glucose.level.", QString::number(int(*latest))) : dash,
            AppLocalization::string("health.glucose.level.hint"), HealthLogModel::glucoseColor(latest)},
        {AppLocalization::string("health.glucose.fastingAvg"), fixed1OrDash(mean(fasting)), unit,
            reviewRgb(0.12, 0.38, 0.88)},
        {AppLocalization::string("health.glucose.afterMealAvg"), fixed1OrDash(mean(afterMeal)), unit,
            reviewRgb(0.55, 0.32, 0.80)},
    };
    // One low reading outranks any number of high ones: with one low and five high, just the low
    // warning appears, marked as danger.
    if (low > 0)
        overview.rows.append({AppLocalization::string("health.glucose.lowWarning"), false, true});
    else if (high > 0)
        overview.rows.append({AppLocalization::string("health.glucose.highWarning"), true, false});
    // Judged from the newest entry alone and added to the row above, if there is one. A newest
    // reading that is very high, with no low one in the window, therefore gives two rows: the high
    // warning and this one.
    if (isUrgent(window))
        overview.rows.append({AppLocalization::string("health.glucose.veryHighWarning"), false, true});
}

// Needs the whole store besides the window, because the weight to compare with may be older than
// the window. With 70.2 kg as the one entry in the window and 71.0 kg before it, the change is
// still shown, as "-0.8".
void weightSection(HealthOverview &overview, const QList<HealthEntry> &window, const QList<HealthEntry> &all,
    const QTimeZone &timeZone)
{
    QList<double> weights;
    for (const HealthEntry &entry : window)
        if (const auto *weight = entry.payload.weight())
            weights.append(weight->kilograms);
    // The first weight is the latest one because the window starts with the newest entry.
    const std::optional<double> latest = weights.isEmpty() ? std::nullopt : std::optional(weights.first());
    std::optional<double> previous;
    if (!window.isEmpty()) {
        const QDateTime newest = window.first().measuredAt;
        for (const HealthEntry &entry : all) {
            const auto *weight = entry.payload.weight();
            // The time must be strictly earlier, which skips the newest entry itself and others
            // measured at the same instant. The loop stops at the first match, so that match is
            // the nearest earlier weight only while the list runs from newest to oldest.
            if (entry.metric == HealthMetric::weight && weight && entry.measuredAt < newest) {
                previous = weight->kilograms;
                break;
            }
        }
    }
    // With one weight in the whole store there is nothing to subtract, and the tile shows the dash
    // and its hint instead of a change of zero.
    const std::optional<double> change = latest && previous ? std::optional(*latest - *previous) : std::nullopt;
    const QString kilograms = QStringLiteral("kg");
    overview.tiles = {
        {AppLocalization::string("health.weight.latest"), fixed1OrDash(latest), kilograms, HealthLogModel::accent()},
        {AppLocalization::string("health.weight.delta"), change ? HealthReview::signedFixed1(*change) : dash,
            change ? kilograms : AppLocalization::string("health.weight.delta.empty"), AppTheme::mutedInk()},
        {AppLocalization::string("health.average"), fixed1OrDash(mean(weights)),
            kilograms + QStringLiteral(" \u00b7 ")
                + AppLocalization::plural(QStringLiteral("health.count.format"), weights.size()),
            reviewRgb(0.12, 0.38, 0.88)},
        {AppLocalization::string("health.days"), QString::number(calendarDays(window, timeZone)),
            AppLocalization::string("health.weight.days.hint"), reviewRgb(0.10, 0.50, 0.42)},
    };
}

} // namespace

namespace HealthTrendBuilder {

// Picks the entries of one metric, turns them into points and sorts them. The second value of a
// point is set for pressures alone, where it holds the diastolic number; the other kinds leave it
// empty.
QList<HealthTrendReading> readings(
    const QList<HealthEntry> &entries, HealthMetric metric, std::optional<GlucoseTiming> glucoseTiming, bool pulse)
{
    QList<HealthTrendReading> points;
    for (const HealthEntry &entry : entries) {
        if (entry.metric != metric)
            continue;
        if (const auto *pressure = entry.payload.bloodPressure()) {
            if (pulse) {
                // The pulse is optional in a pressure entry. An entry without one gives no point,
                // so the pulse chart can have fewer points than the pressure chart of the same
                // window.
                if (pressure->pulse)
                    points.append({entry.id, entry.measuredAt, double(*pressure->pulse), std::nullopt});
            } else {
                points.append({entry.id, entry.measuredAt, double(pressure->systolic), double(pressure->diastolic)});
            }
        } else if (const auto *glucose = entry.payload.bloodGlucose()) {
            // No timing means that readings of every timing are taken.
            if (!glucoseTiming || *glucoseTiming == glucose->timing)
                points.append({entry.id, entry.measuredAt, mmolL(*glucose), std::nullopt});
        } else if (const auto *weight = entry.payload.weight()) {
            points.append({entry.id, entry.measuredAt, weight->kilograms, std::nullopt});
        }
    }
    // Equal times are ordered by identifier, so points measured at the same instant come out in
    // the same order whatever order the entries arrive in.
    std::stable_sort(points.begin(), points.end(), [](const HealthTrendReading &a, const HealthTrendReading &b) {
        if (a.measuredAt != b.measuredAt)
            return a.measuredAt < b.measuredAt;
        // The identifier texts are built just for equal times, which keeps the usual comparison
        // cheap.
        return a.id.toString(QUuid::WithoutBraces).toUpper() < b.id.toString(QUuid::WithoutBraces).toUpper();
    });
    return points;
}

} // namespace HealthTrendBuilder

namespace HealthReview {

// Repacks entries into the type that BPStatisticsBuilder works on. The order of the window is
// kept, and entries that hold no pressure are left out.
QList<BloodPressureReading> bloodPressureReadings(const QList<HealthEntry> &window)
{
    QList<BloodPressureReading> readings;
    for (const HealthEntry &entry : window) {
        const auto *pressure = entry.payload.bloodPressure();
        if (!pressure)
            continue;
        BloodPressureReading reading;
        reading.id = entry.id;
        reading.measuredAt = entry.measuredAt;
        reading.systolic = pressure->systolic;
        reading.diastolic = pressure->diastolic;
        reading.pulse = pressure->pulse;
        reading.session = pressure->session;
        reading.note = entry.note;
        reading.source = entry.source;
        reading.createdAt = entry.createdAt;
        readings.append(reading);
    }
    return readings;
}

QString surgeText(const QList<BloodPressureReading> &readings)
{
    const std::optional<double> surge = BPStatisticsBuilder::morningSurge(readings);
    if (!surge)
        return dash;
    // Rounded before the sign is chosen, so that the sign fits the number shown: 0.4 gives "0"
    // rather than "+0", 11.6 gives "+12", and -6.5 gives "-7".
    const qint64 whole = qint64(std::round(*surge));
    return whole > 0 ? u'+' + QString::number(whole) : QString::number(whole);
}

QString fixed1(double value)
{
    char buffer[64];
    // to_chars() takes no notice of the locale, so the decimal separator is a point. It writes no
    // terminating zero, which is why the length is passed on to fromLatin1().
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString signedFixed1(double value)
{
    const QString text = fixed1(value);
    // The minus sign is already in the text; anything else gets a plus, so a change of 0 reads
    // "+0.0".
    return text.startsWith(u'-') ? text : u'+' + text;
}

QColor primaryColor()
{
    return reviewRgb(0.85, 0.32, 0.32);
}

QColor secondaryColor()
{
    return reviewRgb(0.12, 0.38, 0.88);
}

HealthOverview overview(
    const HealthStore &store, HealthMetric metric, int range, const QDateTime &now, const QTimeZone &timeZone)
{
    HealthOverview overview;
    // The window holds one metric over the given range, counted from `now`.
    const QList<HealthEntry> window = store.entries(metric, range, now);
    // An untouched overview has isEmpty set, so the caller gets the empty state without tiles,
    // rows or note.
    if (window.isEmpty())
        return overview;
    overview.isEmpty = false;
    // There is no default case, so a compiler that checks enum switches can point out a new metric
    // that has no section here.
    switch (metric) {
    case HealthMetric::bloodPressure:
        bloodPressureSection(overview, window, timeZone);
        break;
    case HealthMetric::bloodGlucose:
        glucoseSection(overview, window);
        break;
    case HealthMetric::weight:
        weightSection(overview, window, store.entries(), timeZone);
        break;
    }
    overview.note = HealthLogModel::keyedText("health.notes.", HealthMetrics.rawValue(metric));
    return overview;
}

// Describes the chart even when the window holds no entries: unit, legend and caption are set and
// the points are an empty list.
HealthTrend trend(const HealthStore &store, HealthMetric metric, int range, std::optional<GlucoseTiming> glucoseTiming,
    bool showPulse, const QDateTime &now)
{
    HealthTrend trend;
    // The pulse switch has a meaning for pressure alone. Left on while another metric is shown, it
    // changes nothing.
    const bool pulse = metric == HealthMetric::bloodPressure && showPulse;
    trend.points = HealthTrendBuilder::readings(store.entries(metric, range, now), metric, glucoseTiming, pulse);
    switch (metric) {
    case HealthMetric::bloodPressure:
        trend.unit = pulse ? AppLocalization::string("health.unit.pulse") : QStringLiteral("mmHg");
        // The minimum span is in the unit of the points, so it differs by metric: 20 for pressure
        // or pulse, 4 for glucose, 5 for weight.
        trend.minimumSpan = 20;
        // Has to agree with readings(), which fills the second value of a point exactly when the
        // pulse is not asked for.
        trend.showsSecondary = !pulse;
        if (pulse)
            trend.legend = {{primaryColor(), AppLocalization::string("health.pulse")}};
        else
            trend.legend = {{primaryColor(), AppLocalization::string("health.systolic")},
                {secondaryColor(), AppLocalization::string("health.diastolic")}};
        break;
    case HealthMetric::bloodGlucose:
        trend.unit = QStringLiteral("mmol/L");
        trend.minimumSpan = 4;
        trend.legend = {{primaryColor(), AppLocalization::string("health.metric.bloodGlucose")}};
        break;
    case HealthMetric::weight:
        trend.unit = QStringLiteral("kg");
        trend.minimumSpan = 5;
        trend.legend = {{primaryColor(), AppLocalization::string("health.metric.weight")}};
        break;
    }
    // Glucose without a chosen timing mixes fasting and after-meal values in one line, and the
    // caption says so.
    trend.caption
        = AppLocalization::string(metric == HealthMetric::bloodGlucose && !glucoseTiming ? "health.trend.glucoseMixed"
                                                                                         : "health.trend.eachReading");
    return trend;
}

} // namespace HealthReview
