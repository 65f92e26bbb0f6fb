/*
 * Turns a stored reminder into values the editor can change, and back into a reminder. load()
 * fills the draft, the day setters change its weekdays, and make() builds the result, taking from
 * the loaded reminder what the editor leaves alone.
 */
#include "features/health/HealthReminderDraft.h"

#include <QUuid>

#include "platform/format/SystemLocale.h"

HealthReminderDraft HealthReminderDraft::load(const std::optional<HealthReminder> &reminder)
{
    HealthReminderDraft draft;
    draft.reminder = reminder;
    if (reminder) {
        draft.metric = reminder->metric;
        draft.weekdays = reminder->weekdays;
        draft.customTitle = reminder->customTitle.value_or(QString());
        // An hour or minute out of range gives an invalid time, which make() replaces with 8:00.
        draft.time = QTime(int(reminder->hour), int(reminder->minute));
    }
    return draft;
}

void HealthReminderDraft::setEveryDay(bool on, const QDate &today)
{
    // An empty set already means every day, so switching off has to put one day in.
    weekdays = on ? QSet<qint64>() : QSet<qint64> {weekdayOf(today)};
}

void HealthReminderDraft::toggleDay(qint64 weekday)
{
    // remove() returns false when the day was absent, so one call both tests and removes.
    if (!weekdays.remove(weekday))
        weekdays.insert(weekday);
}

HealthReminder HealthReminderDraft::make(const QDateTime &now) const
{
    HealthReminder made;
    made.id = reminder ? reminder->id : QUuid::createUuid();
    made.metric = metric;
    const QString title = customTitle.trimmed();
    made.customTitle = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    made.hour = time.isValid() ? time.hour() : 8;
    made.minute = time.isValid() ? time.minute() : 0;
    made.weekdays = weekdays;
    made.enabled = reminder ? reminder->enabled : true;
    made.createdAt = reminder ? reminder->createdAt : now;
    return made;
}

qint64 HealthReminderDraft::weekdayOf(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return date.dayOfWeek() % 7 + 1;
}

QString HealthReminderDraft::shortSymbol(qint64 n)
{
    const QStringList symbols = SystemLocale::narrowWeekdaySymbols();
    return n >= 1 && n <= symbols.size() ? symbols.at(n - 1) : QString::number(n);
}
