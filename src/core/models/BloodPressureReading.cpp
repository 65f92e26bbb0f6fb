/*
 * Converts a blood-pressure row to and from a JSON object. Both directions use the same key names
 * and raw-value tables, so a change to one must be made in the other. Reading is all or nothing:
 * the first field that fails throws, and no partly filled row reaches the caller.
 */
#include "core/models/BloodPressureReading.h"

#include "core/models/HealthJson.h"

QJsonObject BloodPressureReading::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), HealthJson::uuidText(id)},
        {QStringLiteral("measuredAt"), HealthJson::dateText(measuredAt)}, {QStringLiteral("systolic"), systolic},
        {QStringLiteral("diastolic"), diastolic}, {QStringLiteral("session"), BPSessions.rawValue(session)},
        {QStringLiteral("source"), BPSources.rawValue(source)},
        {QStringLiteral("createdAt"), HealthJson::dateText(createdAt)}};
    // Unset optionals are left out instead of being written as null; fromJson() reads a missing
    // key and a null alike as unset.
    if (pulse)
        object.insert(QStringLiteral("pulse"), *pulse);
    if (arm)
        object.insert(QStringLiteral("arm"), BPArms.rawValue(*arm));
    if (posture)
        object.insert(QStringLiteral("posture"), BPPostures.rawValue(*posture));
    if (medicationTaken)
        object.insert(QStringLiteral("medicationTaken"), *medicationTaken);
    if (note)
        object.insert(QStringLiteral("note"), *note);
    return object;
}

BloodPressureReading BloodPressureReading::fromJson(const QJsonValue &json, const QString &path)
{
    using namespace HealthJson;
    const QJsonObject fields = object(json, path);
    const auto field = [&](const char *key) { return required(fields, QLatin1String(key), path); };
    // With path "rows[2]" and key "systolic" this gives "rows[2].systolic", the place an error
    // message names.
    const auto fieldPath = [&](const char *key) { return path + u'.' + QLatin1String(key); };
    // optionalValue() hands its reader just a value and a path, so these two lambdas supply the
    // case table that enumeration() needs as well.
    const auto armValue = [](const QJsonValue &value, const QString &at) { return enumeration(value, at, BPArms); };
    const auto postureValue
        = [](const QJsonValue &value, const QString &at) { return enumeration(value, at, BPPostures); };
    BloodPressureReading row;
    row.id = uuid(field("id"), fieldPath("id"));
    row.measuredAt = date(field("measuredAt"), fieldPath("measuredAt"));
    row.systolic = integer(field("systolic"), fieldPath("systolic"));
    row.diastolic = integer(field("diastolic"), fieldPath("diastolic"));
    // The reader passed last runs only when the key is present and not null; a value of the wrong
    // type still throws.
    row.pulse = optionalValue(fields, QStringLiteral("pulse"), path, integer);
    row.session = enumeration(field("session"), fieldPath("session"), BPSessions);
    row.arm = optionalValue(fields, QStringLiteral("arm"), path, armValue);
    row.posture = optionalValue(fields, QStringLiteral("posture"), path, postureValue);
    row.medicationTaken = optionalValue(fields, QStringLiteral("medicationTaken"), path, boolean);
    row.note = optionalValue(fields, QStringLiteral("note"), path, string);
    row.source = enumeration(field("source"), fieldPath("source"), BPSources);
    row.createdAt = date(field("createdAt"), fieldPath("createdAt"));
    return row;
}
