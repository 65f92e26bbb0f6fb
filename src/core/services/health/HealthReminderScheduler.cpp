#include "core/services/health/HealthReminderScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/models/HealthJson.h"
#include "core/services/health/HealthStore.h"
#include "platform/files/FileOperationError.h"

namespace {

QString identifier(const HealthReminder &reminder, std::optional<qint64> day)
{
    return HealthReminderScheduler::identifierPrefix + HealthJson::uuidText(reminder.id) + u'.'
        + (day ? QString::number(*day) : QStringLiteral("daily"));
}

} // namespace

HealthReminderScheduler::HealthReminderScheduler(
    std::optional<QString> directory, UserNotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_fileURL(QDir(directory ? *directory : HealthStore::defaultDirectory())
                    .filePath(QStringLiteral("health-reminders.json")))
{
    load();
}

HealthReminderScheduler &HealthReminderScheduler::shared()
{
    static HealthReminderScheduler scheduler(std::nullopt, UserNotificationCenter::current());
    return scheduler;
}

QStringList HealthReminderScheduler::pendingIdentifiers(const QList<HealthReminder> &reminders)
{
    QStringList identifiers;
    for (const HealthReminder &reminder : reminders) {
        if (reminder.weekdays.isEmpty())
            identifiers.append(identifier(reminder, std::nullopt));
        for (const qint64 day : reminder.sortedWeekdays())
            identifiers.append(identifier(reminder, day));
    }
    return identifiers;
}

void HealthReminderScheduler::load()
{
    QFile file(m_fileURL);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_fileUnreadable = true;
        return;
    }
    try {
        const QJsonArray array = HealthJson::array(HealthJson::parse(file.readAll()), QStringLiteral("$"));
        QList<HealthReminder> reminders;
        for (qsizetype i = 0; i < array.size(); ++i)
            reminders.append(HealthReminder::fromJson(array.at(i), QStringLiteral("$[%1]").arg(i)));
        m_reminders = reminders;
    } catch (const HealthJsonError &) {
        m_fileUnreadable = true;
    }
}

void HealthReminderScheduler::persist()
{
    const auto failed = [this] {
        m_lastError = writeErrorKey;
        emit changed();
    };
    QJsonArray array;
    for (const HealthReminder &reminder : std::as_const(m_reminders))
        array.append(reminder.toJson());
    const QByteArray bytes = HealthJson::write(array);
    try {
        HealthStore::prepareLocalDirectory(QFileInfo(m_fileURL).absolutePath());
    } catch (const FileOperationError &) {
        failed();
        return;
    }
    if (m_fileUnreadable) {
        // Keep what could not be read rather than write over it.
        const QString aside = m_fileURL + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        if (QFileInfo::exists(m_fileURL) && !QFile::rename(m_fileURL, aside)) {
            failed();
            return;
        }
        m_fileUnreadable = false;
    }
    QSaveFile file(m_fileURL);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!written) {
        failed();
        return;
    }
    m_lastError.reset();
    emit changed();
}

bool HealthReminderScheduler::isAllowed() const
{
    return m_authorizationStatus == UserNotificationAuthorizationStatus::authorized
        || m_authorizationStatus == UserNotificationAuthorizationStatus::provisional
        || m_authorizationStatus == UserNotificationAuthorizationStatus::ephemeral;
}

void HealthReminderScheduler::refreshAuthorizationStatus()
{
    m_authorizationStatus = m_center.authorizationStatus();
    emit changed();
}

void HealthReminderScheduler::upsert(const HealthReminder &reminder, std::function<void(bool)> completion)
{
    if (!completion)
        completion = [](bool) {};
    if (isAllowed()) {
        store(reminder, completion);
        return;
    }
    QPointer<HealthReminderScheduler> self(this);
    m_center.requestAuthorization([self, reminder, completion](bool granted, std::optional<QString> error) {
        if (!self)
            return;
        if (error)
            self->m_lastError = permissionErrorKey;
        self->refreshAuthorizationStatus();
        if (error || !granted) {
            completion(false);
            return;
        }
        self->store(reminder, completion);
    });
}

void HealthReminderScheduler::store(const HealthReminder &reminder, const std::function<void(bool)> &completion)
{
    const QStringList before = pendingIdentifiers(m_reminders);
    const auto found = std::find_if(m_reminders.begin(), m_reminders.end(),
        [&reminder](const HealthReminder &old) { return old.id == reminder.id; });
    if (found != m_reminders.end())
        *found = reminder;
    else
        m_reminders.append(reminder);
    std::stable_sort(m_reminders.begin(), m_reminders.end(), [](const HealthReminder &a, const HealthReminder &b) {
        return a.hour != b.hour ? a.hour < b.hour : a.minute < b.minute;
    });
    persist();
    rescheduleAll(before);
    completion(!m_lastError);
}

void HealthReminderScheduler::setEnabled(bool enabled, const QUuid &id)
{
    const auto found = std::find_if(
        m_reminders.begin(), m_reminders.end(), [&id](const HealthReminder &reminder) { return reminder.id == id; });
    if (found == m_reminders.end())
        return;
    found->enabled = enabled;
    persist();
    rescheduleAll();
}

void HealthReminderScheduler::deleteReminder(const QUuid &id)
{
    const QStringList before = pendingIdentifiers(m_reminders);
    m_reminders.removeIf([&id](const HealthReminder &reminder) { return reminder.id == id; });
    persist();
    rescheduleAll(before);
}

void HealthReminderScheduler::rescheduleAll(const QStringList &previousIdentifiers)
{
    // The center answers at once, so reschedules never overlap: the pending requests
    // always end as the list says.
    m_center.removePendingRequests(pendingIdentifiers(m_reminders) + previousIdentifiers);
    if (!isAllowed())
        return;
    const QList<HealthReminder> reminders = m_reminders;
    for (const HealthReminder &reminder : reminders) {
        if (!reminder.enabled)
            continue;
        UserNotificationRequest request;
        request.title = reminder.titleText();
        request.body = AppLocalization::string(QStringLiteral("health.reminder.body"));
        request.defaultSound = true;
        request.hour = int(reminder.hour);
        request.minute = int(reminder.minute);
        QList<std::optional<qint64>> days;
        for (const qint64 day : reminder.sortedWeekdays())
            days.append(day);
        if (days.isEmpty())
            days.append(std::nullopt);
        for (const std::optional<qint64> &day : std::as_const(days)) {
            request.identifier = identifier(reminder, day);
            request.weekday = day ? std::optional<int>(int(*day)) : std::nullopt;
            // A request that cannot be added is left out; the others still go in.
            m_center.addRequest(request);
        }
    }
}

void HealthReminderScheduler::openSystemSettings()
{
    UserNotificationCenter::openSystemSettings();
}

#include "moc_HealthReminderScheduler.cpp"
