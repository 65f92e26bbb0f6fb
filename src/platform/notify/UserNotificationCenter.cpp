/*
 * Keeps notification requests in a JSON file and sends those due to the desktop's notification
 * service over D-Bus. Adding and removing read the whole list, change it and write it back;
 * nothing of the list is cached, so changes by another process are seen at the next read.
 * startFiring starts a timer whose ticks match the requests against local time, but only the
 * process that holds the lock file sends them. notifyNow and requestAuthorization go straight to
 * the service without touching the file.
 */
#include "platform/notify/UserNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");
// Also the longest time notifyNow can block its caller.
constexpr int answerTimeoutMs = 5000;
// Shorter than a minute, so that no matching minute is missed between ticks; one minute sees about
// six, and fireDue keeps them to one notification.
constexpr int tickMs = 10000;

// The service name serves twice, as the destination and as the interface.
QDBusMessage serviceCall(const QString &method)
{
    return QDBusMessage::createMethodCall(serviceName, servicePath, serviceName, method);
}

QJsonObject toJson(const UserNotificationRequest &request)
{
    QJsonObject object {{QStringLiteral("identifier"), request.identifier}, {QStringLiteral("title"), request.title},
        {QStringLiteral("body"), request.body}, {QStringLiteral("sound"), request.defaultSound}};
    // An unset time part is left out instead of being written as 0, because hour 0 and minute 0
    // are real times.
    if (request.hour)
        object.insert(QStringLiteral("hour"), *request.hour);
    if (request.minute)
        object.insert(QStringLiteral("minute"), *request.minute);
    if (request.weekday)
        object.insert(QStringLiteral("weekday"), *request.weekday);
    return object;
}

std::optional<int> component(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key is no number either, so it comes back as unset, the counterpart of what toJson
    // leaves out.
    if (!value.isDouble())
        return std::nullopt;
    return value.toInt();
}

UserNotificationRequest fromJson(const QJsonObject &object)
{
    UserNotificationRequest request;
    request.identifier = object.value(QStringLiteral("identifier")).toString();
    request.title = object.value(QStringLiteral("title")).toString();
    request.body = object.value(QStringLiteral("body")).toString();
    request.defaultSound = object.value(QStringLiteral("sound")).toBool();
    request.hour = component(object, QStringLiteral("hour"));
    request.minute = component(object, QStringLiteral("minute"));
    request.weekday = component(object, QStringLiteral("weekday"));
    return request;
}

} // namespace

UserNotificationCenter::UserNotificationCenter(
    QString pendingFilePath, std::optional<QDBusConnection> bus, QObject *parent)
    : QObject(parent)
    , m_pendingFilePath(std::move(pendingFilePath))
    , m_bus(std::move(bus))
{
    // Only set up here; nothing fires until startFiring starts the timer.
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &UserNotificationCenter::tick);
}

UserNotificationCenter::~UserNotificationCenter() = default;

QString UserNotificationCenter::defaultPendingFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("notification-requests.json"));
}

// The first call must come while the application object exists, since that object becomes the
// owner. The pointer is set once and not renewed, so it must not be used after the application
// object is gone.
UserNotificationCenter &UserNotificationCenter::current()
{
    // Owned by the application object, so its timer and lock end before the event loop's thread data.
    static UserNotificationCenter *center
        = new UserNotificationCenter(defaultPendingFilePath(), std::nullopt, QCoreApplication::instance());
    return *center;
}

QDBusConnection UserNotificationCenter::bus() const
{
    return m_bus ? *m_bus : QDBusConnection::sessionBus();
}

// Shows no prompt: permission counts as granted when the notification service answers a harmless
// query. Without a bus connection `completion` runs inside this call, otherwise later from the
// event loop, so callers must cope with both. The status is stored before `completion` runs, and
// the error text is always empty.
void UserNotificationCenter::requestAuthorization(std::function<void(bool, std::optional<QString>)> completion)
{
    const auto answer = [this, completion = std::move(completion)](bool granted) {
        m_status
            = granted ? UserNotificationAuthorizationStatus::authorized : UserNotificationAuthorizationStatus::denied;
        completion(granted, std::nullopt);
    };
    QDBusConnection connection = bus();
    if (!connection.isConnected()) {
        answer(false);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(
        connection.asyncCall(serviceCall(QStringLiteral("GetCapabilities")), answerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answer] {
        // Deferred, because the watcher is still emitting its signal and is read once more below.
        watcher->deleteLater();
        answer(!watcher->isError());
    });
}

// A file that is missing or does not parse gives an empty list, the same as no requests.
QList<UserNotificationRequest> UserNotificationCenter::readRequests() const
{
    QFile file(m_pendingFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<UserNotificationRequest> requests;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : array)
        requests.append(fromJson(value.toObject()));
    return requests;
}

bool UserNotificationCenter::writeRequests(const QList<UserNotificationRequest> &requests)
{
    const QString folder = QFileInfo(m_pendingFilePath).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QJsonArray array;
    for (const UserNotificationRequest &request : requests)
        array.append(toJson(request));
    // Written to a temporary file that replaces the old one at commit, so a reader in another
    // process sees the old list or the new one, never half of it.
    QSaveFile file(m_pendingFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before any content is written, so the texts are readable by the owner alone from the
    // start.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
    // An earlier write error makes the commit fail too, which is why the result of write is not
    // checked on its own.
    return file.commit();
}

QList<UserNotificationRequest> UserNotificationCenter::pendingRequests() const
{
    return readRequests();
}

void UserNotificationCenter::removePendingRequests(const QStringList &identifiers)
{
    QList<UserNotificationRequest> requests = readRequests();
    const qsizetype removed = requests.removeIf(
        [&identifiers](const UserNotificationRequest &request) { return identifiers.contains(request.identifier); });
    // The file is left alone when no identifier matched.
    if (removed > 0)
        writeRequests(requests);
}

// The identifier is the key: a request with a known one replaces the old entry and moves to the
// end of the list. Returns nothing on success and a message on failure.
std::optional<QString> UserNotificationCenter::addRequest(const UserNotificationRequest &request)
{
    if (request.identifier.isEmpty())
        return QStringLiteral("a request needs an identifier");
    QList<UserNotificationRequest> requests = readRequests();
    requests.removeIf([&request](const UserNotificationRequest &old) { return old.identifier == request.identifier; });
    requests.append(request);
    if (!writeRequests(requests))
        return QStringLiteral("cannot write %1").arg(m_pendingFilePath);
    return std::nullopt;
}

// An unset part matches any value: hour 9 and minute 30 without a weekday means daily at 9:30, and
// a request with no part set matches at any time. Request weekdays run from Sunday as 1 to
// Saturday as 7, so the formula turns 1 into 7, 2 into 1 and 7 into 6 to compare with Qt's
// numbering.
bool UserNotificationCenter::matches(const UserNotificationRequest &request, const QDateTime &localNow)
{
    const QTime time = localNow.time();
    if (request.hour && *request.hour != time.hour())
        return false;
    if (request.minute && *request.minute != time.minute())
        return false;
    // Qt counts Monday as 1 and Sunday as 7.
    return !request.weekday || (*request.weekday + 5) % 7 + 1 == localNow.date().dayOfWeek();
}

// May be called repeatedly: the lock object is made once, and a lock already held is kept. Returns
// whether this process is the one that fires.
bool UserNotificationCenter::startFiring()
{
    if (!m_firingLock) {
        if (!QDir().mkpath(QFileInfo(m_pendingFilePath).absolutePath()))
            return false;
        m_firingLock = std::make_unique<QLockFile>(m_pendingFilePath + QStringLiteral(".firing.lock"));
        // Held for the life of the process; a lock left by a process that ended is taken over.
        m_firingLock->setStaleLockTime(0);
    }
    // Does not wait, so the event loop is not held up while another process has the lock.
    if (!m_firingLock->isLocked())
        m_firingLock->tryLock(0);
    // Started even without the lock, so that each tick tries for it again.
    if (!m_timer.isActive())
        m_timer.start();
    return m_firingLock->isLocked();
}

bool UserNotificationCenter::isFiring() const
{
    return m_firingLock && m_firingLock->isLocked();
}

void UserNotificationCenter::tick()
{
    // Another process may have ended and left the lock to us.
    if (startFiring())
        fireDue(QDateTime::currentDateTime());
}

void UserNotificationCenter::fireDue(const QDateTime &localNow)
{
    // Minutes since the epoch, not the minute of the hour: ticks at 9:30:05 and 9:30:15 give the
    // same number, while 9:30 on the next day gives another. The default of -1 stands for never
    // fired.
    const qint64 minute = localNow.toSecsSinceEpoch() / 60;
    for (const UserNotificationRequest &request : readRequests()) {
        if (!matches(request, localNow) || m_lastFiredMinute.value(request.identifier, -1) == minute)
            continue;
        m_lastFiredMinute.insert(request.identifier, minute);
        send(request);
    }
}

void UserNotificationCenter::send(const UserNotificationRequest &request)
{
    QDBusMessage message = serviceCall(QStringLiteral("Notify"));
    QVariantMap hints;
    if (request.defaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    // The service checks argument types, hence the explicit uint and int: 0 replaces no earlier
    // notification, and -1 leaves the display time to the service.
    message << QStringLiteral("Tandrel") << uint(0) << QStringLiteral("orvanta") << request.title << request.body
            << QStringList() << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(message, answerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    // Tells that the call was handed to the bus, not that it was shown; the answer is not looked
    // at.
    emit notificationSent(request.identifier);
}

// Waits for the service's reply and returns true only if one arrives that is not an error. Unlike
// send, it adds no sound hint and emits no signal.
bool UserNotificationCenter::notifyNow(const QString &title, const QString &body)
{
    QDBusMessage message = serviceCall(QStringLiteral("Notify"));
    message << QStringLiteral("Tandrel") << uint(0) << QStringLiteral("orvanta") << title << body << QStringList()
            << QVariantMap() << int(-1);
    return bus().call(message, QDBus::Block, answerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

void UserNotificationCenter::openSystemSettings()
{
    const QList<QStringList> candidates {{QStringLiteral("gnome-control-center"), QStringLiteral("notifications")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")}};
    // The first program found in the search path is started with the rest of its entry as
    // arguments, and it keeps running after this process ends. If none is installed, nothing
    // happens.
    for (const QStringList &candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (!program.isEmpty()) {
            QProcess::startDetached(program, candidate.mid(1));
            return;
        }
    }
}

#include "moc_UserNotificationCenter.cpp"
