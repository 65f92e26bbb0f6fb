/*
 * Converts the payload to and from a JSON object whose single case key tells which fields lie
 * under it. toJson() fills the fields of the active case and wraps them; fromJson() finds the case
 * key first and then reads the fields that case needs. Writing relies on the variant listing its
 * types in the order of HealthMetric, since metric() casts the variant's index.
 */
#include "core/models/HealthPayload.h"

#include "core/models/HealthJson.h"

namespace {

// Used for both writing and reading, which keeps the two directions on the same names.
const QString systolicKey = QStringLiteral("systolic");
const QString diastolicKey = QStringLiteral("diastolic");
const QString pulseKey = QStringLiteral("pulse");
const QString sessionKey = QStringLiteral("session");

} // namespace

QJsonObject HealthPayload::toJson() const
{
    QJsonObject fields;
    if (const BloodPressure *pressure = bloodPressure()) {
        fields.insert(systolicKey, pressure->systolic);
        fields.insert(diastolicKey, pressure->diastolic);
        if (pressure->pulse)
            fields.insert(pulseKey, *pressure->pulse);
        fields.insert(sessionKey, BPSessions.rawValue(pressure->session));
    } else if (const BloodGlucose *glucose = bloodGlucose()) {
        fields.insert(QStringLiteral("value"), glucose->value);
        fields.insert(QStringLiteral("unit"), GlucoseUnits.rawValue(glucose->unit));
        fields.insert(QStringLiteral("timing"), GlucoseTimings.rawValue(glucose->timing));
    } else {
        fields.insert(QStringLiteral("kilograms"), weight()->kilograms);
    }
    // A weight of 70.5 gives {"weight": {"kilograms": 70.5}}.
    return QJsonObject {{HealthMetrics.rawValue(metric()), fields}};
}

HealthPayload HealthPayload::fromJson(const QJsonValue &json, const QString &path)
{
    using namespace HealthJson;
    const QJsonObject cases = object(json, path);
    std::optional<HealthMetric> found;
    int count = 0;
    // Goes through all cases instead of stopping at the first match, so an object with both
    // "weight" and "bloodPressure" is refused just like one with neither. Keys that name no case
    // are not counted and have no effect.
    for (const HealthMetric metric : HealthMetrics.allCases()) {
        if (cases.contains(HealthMetrics.rawValue(metric))) {
            found = metric;
            ++count;
        }
    }
    if (count != 1)
        throw HealthJsonError(
            HealthJsonError::Kind::typeMismatch, QStringLiteral("Invalid number of keys found, expected one."));
    // The count is exactly 1 from here on, so `found` holds a value and may be dereferenced.
    const QString casePath = path + u'.' + HealthMetrics.rawValue(*found);
    // contains() looks only at the key, so a null under the case key passes the count and is
    // refused here as not being an object.
    const QJsonObject fields = object(cases.value(HealthMetrics.rawValue(*found)), casePath);
    const auto field = [&](const QString &key) { return required(fields, key, casePath); };
    const auto fieldPath = [&](const QString &key) { return casePath + u'.' + key; };
    switch (*found) {
    case HealthMetric::bloodPressure:
        // The values are matched to the struct's members by position. Systolic and diastolic have
        // the same type, so swapping them would still compile.
        return {BloodPressure {integer(field(systolicKey), fieldPath(systolicKey)),
            integer(field(diastolicKey), fieldPath(diastolicKey)), optionalValue(fields, pulseKey, casePath, integer),
            enumeration(field(sessionKey), fieldPath(sessionKey), BPSessions)}};
    case HealthMetric::bloodGlucose:
        return {BloodGlucose {number(field(QStringLiteral("value")), fieldPath(QStringLiteral("value"))),
            enumeration(field(QStringLiteral("unit")), fieldPath(QStringLiteral("unit")), GlucoseUnits),
            enumeration(field(QStringLiteral("timing")), fieldPath(QStringLiteral("timing")), GlucoseTimings)}};
    case HealthMetric::weight:
        // Weight is read after the switch, so the function ends in a return on every path.
        break;
    }
    return {Weight {number(field(QStringLiteral("kilograms")), fieldPath(QStringLiteral("kilograms")))}};
}
