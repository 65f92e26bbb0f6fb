#include "core/services/health/BPStatisticsBuilder.h"

#include <QSet>

#include <cmath>

#include "core/services/health/BPClassifier.h"

namespace BPStatisticsBuilder {

namespace {

std::optional<double> mean(const QList<double> &values)
{
    if (values.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / double(values.size());
}

QList<double> systolicOf(const QList<BloodPressureReading> &rows, BPSession session)
{
    QList<double> values;
    for (const BloodPressureReading &row : rows)
        if (row.session == session)
            values.append(double(row.systolic));
    return values;
}

} // namespace

BPStatistics make(const QList<BloodPressureReading> &rows, const QTimeZone &timeZone)
{
    BPStatistics statistics;
    if (rows.isEmpty())
        return statistics;
    statistics.count = int(rows.size());
    QSet<QDate> days;
    QList<double> systolic;
    QList<double> diastolic;
    QList<double> pulses;
    int inTarget = 0;
    for (const BloodPressureReading &row : rows) {
        days.insert(row.measuredAt.toTimeZone(timeZone).date());
        systolic.append(double(row.systolic));
        diastolic.append(double(row.diastolic));
        if (row.pulse)
            pulses.append(double(*row.pulse));
        if (row.systolic < 135 && row.diastolic < 85)
            ++inTarget;
    }
    statistics.dayCount = int(days.size());
    statistics.averageSystolic = mean(systolic);
    statistics.averageDiastolic = mean(diastolic);
    statistics.averagePulse = mean(pulses);
    statistics.inTargetRatio = double(inTarget) / double(statistics.count);
    statistics.meetsHomeThreshold = *statistics.averageSystolic >= 135.0 || *statistics.averageDiastolic >= 85.0;
    // std::round takes halves away from zero.
    statistics.grade = BPClassifier::grade(
        qint64(std::round(*statistics.averageSystolic)), qint64(std::round(*statistics.averageDiastolic)));
    statistics.hasEnoughDays = statistics.dayCount >= 5;
    return statistics;
}

std::optional<double> morningSurge(const QList<BloodPressureReading> &rows)
{
    const QList<double> morning = systolicOf(rows, BPSession::morning);
    const QList<double> evening = systolicOf(rows, BPSession::evening);
    if (morning.size() < 2 || evening.size() < 2)
        return std::nullopt;
    return *mean(morning) - *mean(evening);
}

} // namespace BPStatisticsBuilder
