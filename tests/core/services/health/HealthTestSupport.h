#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

#include "core/models/HealthEntry.h"

namespace HealthTestSupport {

inline QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

inline HealthEntry entry(const HealthPayload &payload, const QDateTime &measuredAt,
    std::optional<QString> note = std::nullopt, std::optional<QString> externalID = std::nullopt)
{
    return HealthEntry {QUuid::createUuid(), payload.metric(), measuredAt, payload, std::move(note), BPSource::manual,
        utc("2024-01-01T00:00:00Z"), std::move(externalID)};
}

inline HealthPayload pressure(qint64 systolic, qint64 diastolic, std::optional<qint64> pulse = std::nullopt,
    BPSession session = BPSession::morning)
{
    return {HealthPayload::BloodPressure {systolic, diastolic, pulse, session}};
}

inline HealthPayload glucose(
    double value, GlucoseUnit unit = GlucoseUnit::mmolL, GlucoseTiming timing = GlucoseTiming::fasting)
{
    return {HealthPayload::BloodGlucose {value, unit, timing}};
}

inline HealthPayload weight(double kilograms)
{
    return {HealthPayload::Weight {kilograms}};
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets the locale variables for the life of the object, then puts the old values back.
class ScopedLocale final
{
public:
    explicit ScopedLocale(const char *name)
    {
        for (const char *variable : variables) {
            m_saved[index(variable)]
                = qEnvironmentVariableIsSet(variable) ? std::optional<QByteArray>(qgetenv(variable)) : std::nullopt;
            qunsetenv(variable);
        }
        qputenv("LC_ALL", name);
    }
    ~ScopedLocale()
    {
        for (const char *variable : variables) {
            const std::optional<QByteArray> &saved = m_saved[index(variable)];
            if (saved)
                qputenv(variable, *saved);
            else
                qunsetenv(variable);
        }
    }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    static constexpr const char *variables[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};
    static int index(const char *variable)
    {
        for (int i = 0; i < 4; ++i)
            if (qstrcmp(variables[i], variable) == 0)
                return i;
        return 0;
    }
    std::optional<QByteArray> m_saved[4];
};

} // namespace HealthTestSupport
