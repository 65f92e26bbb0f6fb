#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "platform/notify/UserNotificationRequest.h"

class QLockFile;

// Notification permission as the center reports it.
enum class UserNotificationAuthorizationStatus {
    notDetermined = 0,
    denied = 1,
    authorized = 2,
    provisional = 3,
    ephemeral = 4,
};

// Repeating local notifications. Permission means that the desktop's notification service
// answers on the session bus. Pending requests live in a file of ours (mode 0600); the
// process holding the firing lock (the application, or the menu-bar helper) shows each
// request when the local time matches it, through org.freedesktop.Notifications.Notify.
class UserNotificationCenter final : public QObject
{
    Q_OBJECT

public:
    // No bus: the session bus, connected when first needed.
    UserNotificationCenter(QString pendingFilePath, std::optional<QDBusConnection> bus, QObject *parent = nullptr);
    ~UserNotificationCenter() override;

    // The application's center: its file under the app data folder, the session bus.
    static UserNotificationCenter &current();
    static QString defaultPendingFilePath();

    // Not determined until permission has been asked in this process.
    UserNotificationAuthorizationStatus authorizationStatus() const { return m_status; }
    // Asks the notification service; completes with whether it answered (granted).
    void requestAuthorization(std::function<void(bool granted, std::optional<QString> error)> completion);

    void removePendingRequests(const QStringList &identifiers);
    // Adds or replaces the request with its identifier; the error text when it cannot be kept.
    std::optional<QString> addRequest(const UserNotificationRequest &request);
    QList<UserNotificationRequest> pendingRequests() const;

    // Takes the firing lock when free and, while held, checks the pending requests every
    // few seconds. True when this process fires.
    bool startFiring();
    bool isFiring() const;
    // Shows the requests that match `localNow` to the minute, each at most once a minute.
    void fireDue(const QDateTime &localNow);

    // Shows one notification now, waiting at most a few seconds for the service; false
    // when it did not answer.
    bool notifyNow(const QString &title, const QString &body);

    // Opens the desktop's notification settings when a known settings program is present.
    static void openSystemSettings();

    // Whether `request` fires at `localNow` (its hour, minute and weekday match).
    static bool matches(const UserNotificationRequest &request, const QDateTime &localNow);

signals:
    void notificationSent(const QString &identifier);

private:
    QList<UserNotificationRequest> readRequests() const;
    bool writeRequests(const QList<UserNotificationRequest> &requests);
    void send(const UserNotificationRequest &request);
    void tick();
    QDBusConnection bus() const;

    QString m_pendingFilePath;
    std::optional<QDBusConnection> m_bus;
    UserNotificationAuthorizationStatus m_status = UserNotificationAuthorizationStatus::notDetermined;
    std::unique_ptr<QLockFile> m_firingLock;
    QTimer m_timer;
    QHash<QString, qint64> m_lastFiredMinute;
};
