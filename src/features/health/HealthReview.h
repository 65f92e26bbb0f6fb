#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

#include "core/models/BloodPressureReading.h"
#include "core/models/GlucoseTiming.h"
#include "core/models/HealthEntry.h"
#include "core/models/HealthMetric.h"
#include "core/models/HealthTrendReading.h"

class HealthStore;

// One statistic tile of the overview card.
struct HealthStatTile
{
    QString title;
    QString value;
    QString detail;
    QColor tint;
    bool operator==(const HealthStatTile &) const = default;
};

// A coloured verdict or warning line under the tiles.
struct HealthVerdictRow
{
    QString text;
    bool isWarning = false;
    bool isDanger = false;
    bool operator==(const HealthVerdictRow &) const = default;
};

// What the overview card shows for one metric over its window.
struct HealthOverview
{
    // No entry in the window: only the empty hint.
    bool isEmpty = true;
    QList<HealthStatTile> tiles;
    QList<HealthVerdictRow> rows;
    QString note;
};

// What the trend card shows.
struct HealthTrend
{
    QString unit;
    double minimumSpan = 0;
    bool showsSecondary = false;
    // Oldest first.
    QList<HealthTrendReading> points;
    QList<std::pair<QColor, QString>> legend;
    QString caption;
};

namespace HealthTrendBuilder {

// The chart points of `entries` of `metric`: pressures (or the pulse), glucose in mmol/L
// (of one timing when given) or kilograms, by time and then by upper-case identifier.
QList<HealthTrendReading> readings(
    const QList<HealthEntry> &entries, HealthMetric metric, std::optional<GlucoseTiming> glucoseTiming, bool pulse);

} // namespace HealthTrendBuilder

// The overview and trend of the health log, computed from the store each time they are asked
// for. Calendar days are those of `timeZone`.
namespace HealthReview {

inline constexpr double mgdLPerMmolL = 18.0182;

HealthOverview overview(
    const HealthStore &store, HealthMetric metric, int range, const QDateTime &now, const QTimeZone &timeZone);
HealthTrend trend(const HealthStore &store, HealthMetric metric, int range, std::optional<GlucoseTiming> glucoseTiming,
    bool showPulse, const QDateTime &now);

QList<BloodPressureReading> bloodPressureReadings(const QList<HealthEntry> &window);
// The morning surge tile's value: "+12", "0", "-7", or "—".
QString surgeText(const QList<BloodPressureReading> &readings);
// "%.1f" and "%+.1f" with a point, whatever the locale.
QString fixed1(double value);
QString signedFixed1(double value);

QColor primaryColor();
QColor secondaryColor();

} // namespace HealthReview
