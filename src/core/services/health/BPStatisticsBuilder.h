#pragma once

#include <QList>
#include <QTimeZone>

#include <optional>

#include "core/models/BloodPressureReading.h"
#include "core/services/health/BPStatistics.h"

// Statistics of blood-pressure rows. Days are calendar days in `timeZone`.
namespace BPStatisticsBuilder {

BPStatistics make(const QList<BloodPressureReading> &rows, const QTimeZone &timeZone);
// Mean morning systolic minus mean evening systolic; nothing with fewer than two of either.
std::optional<double> morningSurge(const QList<BloodPressureReading> &rows);

} // namespace BPStatisticsBuilder
