#pragma once

#include <QDateTime>
#include <QUuid>

#include <optional>

// One point of a trend chart.
struct HealthTrendReading
{
    QUuid id;
    QDateTime measuredAt;
    double primary = 0;
    std::optional<double> secondary;

    bool operator==(const HealthTrendReading &) const = default;
};
