/*
 * Converts a logged measurement to and from JSON, and builds its display texts and its hash. The
 * payload reads and writes itself; the code here handles the fields around it. The display texts
 * ask the payload for its case in turn and treat what is left as weight, so they follow the
 * payload and not the metric field.
 */
#include "core/models/HealthEntry.h"

#include "core/localization/AppLocalization.h"
#include "core/models/HealthJson.h"
#include "platform/format/SystemLocale.h"

namespace {

QString withSeparator(double value, int fractionDigits, const QString &decimalSeparator)
{
    // One rounding for every separator, so the displayed value and the duplicate key agree.
    QString text = QString::number(value, 'f', fractionDigits);
    // QString::number() writes a point whatever the locale, so that is the character to replace:
    // 5.64 with one digit and a comma becomes "5,6". Without fraction digits there is no point and
    // the text stays as it is.
    text.replace(u'.', decimalSeparator);
    return text;
}

} // namespace

QJsonObject HealthEntry::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), HealthJson::uuidText(id)},
        {QStringLiteral("metric"), HealthMetrics.rawValue(metric)},
        {QStringLiteral("measuredAt"), HealthJson::dateText(measuredAt)}, {QStringLiteral("payload"), payload.toJson()},
        {QStringLiteral("source"), BPSources.rawValue(source)},
        {QStringLiteral("createdAt"), HealthJson::dateText(createdAt)}};
    if (note)
        object.insert(QStringLiteral("note"), *note);
    if (externalID)
        object.insert(QStringLiteral("externalID"), *externalID);
    return object;
}

HealthEntry HealthEntry::fromJson(const QJsonValue &json, const QString &path)
{
    using namespace HealthJson;
    const QJsonObject fields = object(json, path);
    const auto field = [&](const char *key) { return required(fields, QLatin1String(key), path); };
    const auto fieldPath = [&](const char *key) { return path + u'.' + QLatin1String(key); };
    HealthEntry entry;
    entry.id = uuid(field("id"), fieldPath("id"));
    entry.metric = enumeration(field("metric"), fieldPath("metric"), HealthMetrics);
    entry.measuredAt = date(field("measuredAt"), fieldPath("measuredAt"));
    // The payload carries the path on, so a failure inside it is reported as, for example,
    // "entries[0].payload.weight.kilograms".
    entry.payload = HealthPayload::fromJson(field("payload"), fieldPath("payload"));
    entry.note = optionalValue(fields, QStringLiteral("note"), path, string);
    entry.source = enumeration(field("source"), fieldPath("source"), BPSources);
    entry.createdAt = date(field("createdAt"), fieldPath("createdAt"));
    entry.externalID = optionalValue(fields, QStringLiteral("externalID"), path, string);
    return entry;
}

QString HealthEntry::primaryValueText(const HealthPayload &payload, const QString &decimalSeparator)
{
    if (const HealthPayload::BloodPressure *pressure = payload.bloodPressure())
        return QString::number(pressure->systolic) + u'/' + QString::number(pressure->diastolic);
    // The digits are chosen from the value before rounding, and the unit plays no part: 5.6 shows
    // as "5.6", 12.3 as "12", and 9.96, still below 10, as "10.0".
    if (const HealthPayload::BloodGlucose *glucose = payload.bloodGlucose())
        return withSeparator(glucose->value, glucose->value < 10 ? 1 : 0, decimalSeparator);
    // The other two cases have returned by now, so weight() is not null here.
    return withSeparator(payload.weight()->kilograms, 1, decimalSeparator);
}

QString HealthEntry::primaryValueText() const
{
    return primaryValueText(payload, SystemLocale::decimalSeparator());
}

QString HealthEntry::secondaryValueText() const
{
    const QString separator = QStringLiteral(" \u00B7 ");
    if (const HealthPayload::BloodPressure *pressure = payload.bloodPressure()) {
        // The raw value is the end of the text key: morning looks up "health.session.morning". A
        // renamed raw value therefore needs a renamed text.
        const QString sessionKey = QStringLiteral("health.session.") + BPSessions.rawValue(pressure->session);
        return QStringLiteral("mmHg") + separator + AppLocalization::string(sessionKey);
    }
    if (const HealthPayload::BloodGlucose *glucose = payload.bloodGlucose()) {
        const QString timingKey = QStringLiteral("health.glucose.timing.") + GlucoseTimings.rawValue(glucose->timing);
        return glucoseUnitSymbol(glucose->unit) + separator + AppLocalization::string(timingKey);
    }
    return QStringLiteral("kg");
}

size_t qHash(const HealthEntry &entry, size_t seed)
{
    // Hashes the id together with the whole JSON text, so each call serializes the entry. Entries
    // that differ only in fractions of a second hash alike, because the JSON drops those;
    // operator== still tells them apart.
    return qHashMulti(seed, entry.id, HealthJson::write(entry.toJson()));
}
