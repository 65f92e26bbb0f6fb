#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTime>

#include <optional>

#include "core/models/HealthReminder.h"

// What the reminder editor holds: a new reminder, or one being changed.
struct HealthReminderDraft
{
    std::optional<HealthReminder> reminder;
    HealthMetric metric = HealthMetric::bloodPressure;
    QTime time {8, 0};
    // 1 = Sunday ... 7 = Saturday; empty: every day.
    QSet<qint64> weekdays;
    QString customTitle;

    // The editor's starting values for `reminder` (a new one when nothing).
    static HealthReminderDraft load(const std::optional<HealthReminder> &reminder);

    bool everyDay() const { return weekdays.isEmpty(); }
    // Off: today's weekday alone.
    void setEveryDay(bool on, const QDate &today);
    // A chip: removing the last day leaves every day.
    void toggleDay(qint64 weekday);
    // The reminder to store: hour and minute only, the title trimmed (absent when blank); an
    // edited reminder keeps its id, on or off state and creation date.
    HealthReminder make(const QDateTime &now) const;

    // The weekday number of `date`.
    static qint64 weekdayOf(const QDate &date);
    // The system locale's narrow name of weekday `n` (1 = Sunday), or `n` in digits.
    static QString shortSymbol(qint64 n);
};
