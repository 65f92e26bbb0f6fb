#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/models/HealthMetric.h"

// A repeating reminder to take a measurement at a time of day, on some weekdays or every day.
struct HealthReminder
{
    QUuid id;
    HealthMetric metric = HealthMetric::bloodPressure;
    std::optional<QString> customTitle;
    qint64 hour = 0;
    qint64 minute = 0;
    // 1 = Sunday ... 7 = Saturday; empty means every day.
    QSet<qint64> weekdays;
    bool enabled = true;
    QDateTime createdAt;

    // The weekday numbers in ascending order.
    QList<qint64> sortedWeekdays() const;

    // The custom title when it holds more than blanks, else the metric's default title.
    QString titleText() const;
    // The every-day text, or the short weekday names of the system locale in weekday order.
    QString repeatText() const;

    QJsonObject toJson() const;
    // Throws HealthJsonError.
    static HealthReminder fromJson(const QJsonValue &json, const QString &path);

    bool operator==(const HealthReminder &) const = default;
};
