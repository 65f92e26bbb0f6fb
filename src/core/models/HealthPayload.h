#pragma once

#include <QJsonObject>

#include <optional>
#include <variant>

#include "core/models/BPSession.h"
#include "core/models/GlucoseTiming.h"
#include "core/models/GlucoseUnit.h"
#include "core/models/HealthMetric.h"

// The fields of the three payload cases.
struct HealthBloodPressureValues
{
    qint64 systolic = 0;
    qint64 diastolic = 0;
    std::optional<qint64> pulse;
    BPSession session = BPSession::other;
    bool operator==(const HealthBloodPressureValues &) const = default;
};

struct HealthBloodGlucoseValues
{
    double value = 0;
    GlucoseUnit unit = GlucoseUnit::mmolL;
    GlucoseTiming timing = GlucoseTiming::random;
    bool operator==(const HealthBloodGlucoseValues &) const = default;
};

struct HealthWeightValues
{
    double kilograms = 0;
    bool operator==(const HealthWeightValues &) const = default;
};

// The measured values of a health entry: one of three cases.
struct HealthPayload
{
    using BloodPressure = HealthBloodPressureValues;
    using BloodGlucose = HealthBloodGlucoseValues;
    using Weight = HealthWeightValues;

    std::variant<BloodPressure, BloodGlucose, Weight> value;

    // The metric of the case.
    HealthMetric metric() const { return HealthMetric(value.index()); }
    const BloodPressure *bloodPressure() const { return std::get_if<BloodPressure>(&value); }
    const BloodGlucose *bloodGlucose() const { return std::get_if<BloodGlucose>(&value); }
    const Weight *weight() const { return std::get_if<Weight>(&value); }

    // {"<case>": {case fields}}; an absent pulse is left out.
    QJsonObject toJson() const;
    // Throws HealthJsonError; exactly one case key must be present.
    static HealthPayload fromJson(const QJsonValue &json, const QString &path);

    bool operator==(const HealthPayload &) const = default;
};
