#pragma once

#include <QDateTime>
#include <QString>

#include "features/home/diskhealth/HealthAssessment.h"

// One live reading of the health check: "memory", "storage", "thermal", "power", "cpu" or
// "network", its verdict, its display value and the rule behind it.
struct MacHealthReading
{
    QString id;
    HealthAssessment status = HealthAssessment::unavailable;
    QString value;
    QString detail;
    QDateTime date;

    bool operator==(const MacHealthReading &) const = default;
};
