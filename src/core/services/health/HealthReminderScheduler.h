#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

#include "core/models/HealthReminder.h"
#include "platform/notify/UserNotificationCenter.h"

// The health reminders: the list, kept in "health-reminders.json" (mode 0600), mirrored into
// repeating notification requests, and the notification permission. A file that cannot be
// read is moved aside before the next save. Used on the GUI thread.
class HealthReminderScheduler final : public QObject
{
    Q_OBJECT

public:
    static inline const QString identifierPrefix = QStringLiteral("health.reminder.");
    static inline const QString writeErrorKey = QStringLiteral("health.reminder.error.write");
    static inline const QString permissionErrorKey = QStringLiteral("health.reminder.error.permission");

    // No folder: the health store's default folder.
    HealthReminderScheduler(
        std::optional<QString> directory, UserNotificationCenter &center, QObject *parent = nullptr);

    static HealthReminderScheduler &shared();

    const QList<HealthReminder> &reminders() const { return m_reminders; }
    UserNotificationAuthorizationStatus authorizationStatus() const { return m_authorizationStatus; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    const QString &fileURL() const { return m_fileURL; }

    void refreshAuthorizationStatus();
    // Inserts or replaces the reminder, asking for permission first when it is not allowed.
    // Completes with true when the reminder was stored and the file written.
    void upsert(const HealthReminder &reminder, std::function<void(bool)> completion = {});
    void setEnabled(bool enabled, const QUuid &id);
    void deleteReminder(const QUuid &id);
    void openSystemSettings();

    // The notification identifiers of `reminders`, reminder by reminder.
    static QStringList pendingIdentifiers(const QList<HealthReminder> &reminders);

signals:
    void changed();

private:
    void load();
    void persist();
    void rescheduleAll(const QStringList &previousIdentifiers = {});
    void store(const HealthReminder &reminder, const std::function<void(bool)> &completion);
    bool isAllowed() const;

    UserNotificationCenter &m_center;
    QString m_fileURL;
    QList<HealthReminder> m_reminders;
    UserNotificationAuthorizationStatus m_authorizationStatus = UserNotificationAuthorizationStatus::notDetermined;
    std::optional<QString> m_lastError;
    bool m_fileUnreadable = false;
};
