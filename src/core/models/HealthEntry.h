#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/models/BPSource.h"
#include "core/models/HealthMetric.h"
#include "core/models/HealthPayload.h"

// One logged measurement.
struct HealthEntry
{
    QUuid id;
    HealthMetric metric = HealthMetric::bloodPressure;
    QDateTime measuredAt;
    HealthPayload payload;
    std::optional<QString> note;
    BPSource source = BPSource::manual;
    QDateTime createdAt;
    std::optional<QString> externalID;

    QJsonObject toJson() const;
    // Throws HealthJsonError. The metric is not compared with the payload's case.
    static HealthEntry fromJson(const QJsonValue &json, const QString &path);

    // The main value: "128/82", or the glucose or weight with the system locale's decimal
    // separator (one fraction digit, none for glucose of 10 or more).
    QString primaryValueText() const;
    // The same with a given decimal separator.
    static QString primaryValueText(const HealthPayload &payload, const QString &decimalSeparator);
    // The unit line: "mmHg · <session>", "<unit> · <timing>" or "kg".
    QString secondaryValueText() const;

    bool operator==(const HealthEntry &) const = default;
};

size_t qHash(const HealthEntry &entry, size_t seed = 0);
