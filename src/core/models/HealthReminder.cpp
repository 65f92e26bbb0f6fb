/*
 * Builds a reminder's display texts and converts it to and from JSON. Both repeatText() and
 * toJson() take the weekdays through sortedWeekdays(), so the shown list and the written array are
 * in ascending order whatever order the container yields. An empty set of weekdays is a valid
 * state, shown as every day and written as an empty array.
 */
#include "core/models/HealthReminder.h"

#include <QJsonArray>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/models/HealthJson.h"
#include "platform/format/SystemLocale.h"

namespace {

// Covers the tab and Unicode space separators, the no-break space among them. Line breaks are
// control characters and do not count as blank.
bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QList<qint64> HealthReminder::sortedWeekdays() const
{
    QList<qint64> days(weekdays.begin(), weekdays.end());
    std::sort(days.begin(), days.end());
    return days;
}

QString HealthReminder::titleText() const
{
    // all_of() is true for an empty range, so an empty title falls back to the default just like
    // one of spaces. Any other title is returned unchanged, with its outer spaces.
    if (customTitle && !std::all_of(customTitle->begin(), customTitle->end(), isBlank))
        return *customTitle;
    const QString defaultTitleKey = QStringLiteral("health.reminder.default.") + HealthMetrics.rawValue(metric);
    return AppLocalization::string(defaultTitleKey);
}

QString HealthReminder::repeatText() const
{
    if (weekdays.isEmpty())
        return AppLocalization::string(QStringLiteral("health.reminder.everyday"));
    const QStringList names = SystemLocale::shortWeekdaySymbols();
    QStringList picked;
    // Days count from 1 and the list from 0: with seven names, day 1 takes the first and day 7 the
    // last. The range check keeps at() within the list; a day outside it is missing from the text
    // but is still written by toJson().
    for (const qint64 day : sortedWeekdays())
        if (day >= 1 && day <= names.size())
            picked.append(names.at(day - 1));
    return picked.join(AppLocalization::string(QStringLiteral("health.reminder.separator")));
}

QJsonObject HealthReminder::toJson() const
{
    QJsonArray days;
    for (const qint64 day : sortedWeekdays())
        days.append(day);
    QJsonObject object {{QStringLiteral("id"), HealthJson::uuidText(id)},
        {QStringLiteral("metric"), HealthMetrics.rawValue(metric)}, {QStringLiteral("hour"), hour},
        {QStringLiteral("minute"), minute}, {QStringLiteral("weekdays"), days}, {QStringLiteral("enabled"), enabled},
        {QStringLiteral("createdAt"), HealthJson::dateText(createdAt)}};
    // A blank title is written as it stands; only titleText() replaces it, and only for display.
    if (customTitle)
        object.insert(QStringLiteral("customTitle"), *customTitle);
    return object;
}

HealthReminder HealthReminder::fromJson(const QJsonValue &json, const QString &path)
{
    using namespace HealthJson;
    const QJsonObject fields = object(json, path);
    // `required` reports the key together with the path of the whole object, while the typed
    // readers are given the field's own path from the next helper.
    const auto field = [&](const char *key) { return required(fields, QLatin1String(key), path); };
    const auto fieldPath = [&](const char *key) { return path + u'.' + QLatin1String(key); };
    HealthReminder reminder;
    reminder.id = uuid(field("id"), fieldPath("id"));
    reminder.metric = enumeration(field("metric"), fieldPath("metric"), HealthMetrics);
    reminder.customTitle = optionalValue(fields, QStringLiteral("customTitle"), path, string);
    reminder.hour = integer(field("hour"), fieldPath("hour"));
    reminder.minute = integer(field("minute"), fieldPath("minute"));
    const QJsonArray days = array(field("weekdays"), fieldPath("weekdays"));
    // The index goes into the path, so a wrong third element is reported at "weekdays[2]" below
    // the reminder's path. One bad element fails the whole reminder.
    for (qsizetype i = 0; i < days.size(); ++i)
        reminder.weekdays.insert(integer(days.at(i), fieldPath("weekdays") + QStringLiteral("[%1]").arg(i)));
    reminder.enabled = boolean(field("enabled"), fieldPath("enabled"));
    reminder.createdAt = date(field("createdAt"), fieldPath("createdAt"));
    return reminder;
}
