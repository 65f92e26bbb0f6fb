// Reminders on the real notification center, over a private session bus on which the test
// serves the desktop's notification interface and sees every message sent to it.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QLockFile>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthReminderScheduler.h"
#include "platform/format/SystemLocale.h"
#include "support/PrivateBus.h"

using namespace HealthTestSupport;

namespace {

// What a notification service on the bus received.
class NotificationReceiver final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Titles and bodies are kept in the order they arrive, so a notification sent twice shows up
    // as a second item.
    QStringList summaries;
    QStringList bodies;

public slots:
    // Slots are exported under their own names, so these must stay spelled as the desktop's
    // notification interface has them.
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    // The unnamed parameters have to stay: together they form the D-Bus signature by which a call
    // finds this slot.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
        const QStringList &, const QVariantMap &, int)
    {
        summaries.append(summary);
        bodies.append(body);
        // The title is appended first, so identifiers start at 1; zero is not a valid one in this
        // interface.
        return uint(summaries.size());
    }
};

// The center is declared after the bus and the receiver, so it is destroyed before them.
class HealthReminderTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    PrivateBus bus;
    NotificationReceiver receiver;
    std::unique_ptr<UserNotificationCenter> center;
    QString folder = root.filePath(QStringLiteral("VorarOdovizurIri"));

    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, which would otherwise
        // run with a null center.
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        center = std::make_unique<UserNotificationCenter>(
            root.filePath(QStringLiteral("requests.json")), bus.connect(QStringLiteral("client")));
    }

    // Called by the tests that need permission. Without it nobody answers on the bus, which is how
    // the denied case is made.
    void serveNotifications()
    {
        QDBusConnection service = bus.connect(QStringLiteral("service"));
        // The object is registered before the name, so whoever finds the service by name also
        // finds something to call.
        ASSERT_TRUE(service.registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), &receiver, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Each call builds a new scheduler on the same folder, so a second one shows what was really
    // saved to disk.
    std::unique_ptr<HealthReminderScheduler> scheduler()
    {
        return std::make_unique<HealthReminderScheduler>(folder, *center);
    }

    // The answer comes later, so the event loop has to run while waiting, for up to ten seconds.
    // The callback refers to a local variable, so the wait must stay inside this method.
    static bool upsert(HealthReminderScheduler &scheduler, const HealthReminder &reminder)
    {
        std::optional<bool> result;
        scheduler.upsert(reminder, [&result](bool stored) { result = stored; });
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 10000));
        return result.value_or(false);
    }

    QStringList pendingIdentifiers() const
    {
        QStringList identifiers;
        for (const UserNotificationRequest &request : center->pendingRequests())
            identifiers.append(request.identifier);
        return identifiers;
    }
};

// An empty set of weekdays means every day. Each call makes a new identifier, so two reminders
// never replace each other. The creation time has whole seconds, as the saved file is not readable
// with fractions.
HealthReminder reminder(QSet<qint64> weekdays, int hour = 8, int minute = 0)
{
    return HealthReminder {QUuid::createUuid(), HealthMetric::bloodPressure, std::nullopt, hour, minute,
        std::move(weekdays), true, utc("2024-05-01T07:00:00Z")};
}

} // namespace

TEST_F(HealthReminderTest, WeekdayRequestsAreAddedInOrderAndFireOnTheirDay)
{
    serveNotifications();
    auto reminders = scheduler();
    // Days count from Sunday as 1 to Saturday as 7. They are given in reverse here to show that
    // the requests are sorted.
    const HealthReminder weekend = reminder({7, 1});
    ASSERT_TRUE(upsert(*reminders, weekend));
    EXPECT_EQ(reminders->authorizationStatus(), UserNotificationAuthorizationStatus::authorized);

    // Request identifiers hold the reminder's identifier in upper case and without braces,
    // followed by the day.
    const QString prefix = QStringLiteral("health.reminder.") + weekend.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(pendingIdentifiers(), (QStringList {prefix + QStringLiteral(".1"), prefix + QStringLiteral(".7")}));
    const UserNotificationRequest sunday = center->pendingRequests().first();
    EXPECT_EQ(sunday.weekday, 1);
    EXPECT_EQ(sunday.hour, 8);
    EXPECT_EQ(sunday.title, AppLocalization::string(QStringLiteral("health.reminder.default.bloodPressure")));

    {
        // Day names depend on the locale, which is set for this block only.
        const ScopedLocale english("en_US.UTF-8");
        const QString separator = AppLocalization::string(QStringLiteral("health.reminder.separator"));
        EXPECT_EQ(weekend.repeatText(), QStringLiteral("Sun") + separator + QStringLiteral("Sat"));
        // 0 and 8 are no weekdays and are left out, so only Monday remains.
        EXPECT_EQ(reminder({0, 2, 8}).repeatText(), QStringLiteral("Mon"));
        // When no valid day remains the text is empty; it does not turn into "every day", which
        // belongs to an empty set.
        EXPECT_EQ(reminder({0, 8}).repeatText(), QString());
    }
    {
        const ScopedLocale german("de_DE.UTF-8");
        const QStringList names = SystemLocale::shortWeekdaySymbols();
        // Only the start is compared, as the abbreviation may carry a point. The list begins with
        // Sunday.
        EXPECT_TRUE(names.first().startsWith(QStringLiteral("So"))) << names.first().toStdString();
    }

    // 2024-05-05 is a Sunday, 2024-05-06 a Monday.
    center->fireDue(QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
    // The Monday call had the right time on the wrong day; this one has the right day but is a
    // minute late. Neither may fire.
    center->fireDue(QDateTime(QDate(2024, 5, 5), QTime(8, 1)));
    // Any second within the minute counts, so this call fires.
    center->fireDue(QDateTime(QDate(2024, 5, 5), QTime(8, 0, 30)));
    // The same minute again must not fire a second time.
    center->fireDue(QDateTime(QDate(2024, 5, 5), QTime(8, 0, 50)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !receiver.summaries.isEmpty(); }, 10000));
    // Gives a wrongly sent second notification time to arrive before the list is compared with
    // exactly one title.
    QTest::qWait(100);
    EXPECT_EQ(receiver.summaries, QStringList {sunday.title});
    EXPECT_EQ(receiver.bodies, QStringList {AppLocalization::string(QStringLiteral("health.reminder.body"))});
}

TEST_F(HealthReminderTest, EveryDayHasOneDailyRequest)
{
    serveNotifications();
    auto reminders = scheduler();
    HealthReminder daily = reminder({});
    // The spaces around the title are kept as typed in the request, while a title of only white
    // space, tried further down, falls back to the default one.
    daily.customTitle = QStringLiteral("  Check  ");
    ASSERT_TRUE(upsert(*reminders, daily));
    const QList<UserNotificationRequest> requests = center->pendingRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().identifier.endsWith(QStringLiteral(".daily")));
    // A request without a weekday is the one that repeats daily.
    EXPECT_FALSE(requests.first().weekday);
    EXPECT_EQ(requests.first().title, QStringLiteral("  Check  "));
    EXPECT_EQ(daily.repeatText(), AppLocalization::string(QStringLiteral("health.reminder.everyday")));
    daily.customTitle = QStringLiteral(" \t ");
    EXPECT_EQ(daily.titleText(), AppLocalization::string(QStringLiteral("health.reminder.default.bloodPressure")));

    // Sorted by time; the saved file (0600) reads back the same list.
    ASSERT_TRUE(upsert(*reminders, reminder({}, 20, 0)));
    // Added after the 20:00 reminder, yet it must be listed between 8:00 and 20:00.
    ASSERT_TRUE(upsert(*reminders, reminder({}, 8, 5)));
    QStringList times;
    for (const HealthReminder &kept : reminders->reminders())
        times.append(QStringLiteral("%1:%2").arg(kept.hour).arg(kept.minute));
    EXPECT_EQ(times, (QStringList {QStringLiteral("8:0"), QStringLiteral("8:5"), QStringLiteral("20:0")}));
    EXPECT_EQ(scheduler()->reminders(), reminders->reminders());
    // In Qt's permission flags the last two hex digits stand for group and others, so the mask
    // checks that neither has any access.
    EXPECT_EQ(QFileInfo(reminders->fileURL()).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(center->defaultPendingFilePath()).fileName(), QStringLiteral("notification-requests.json"));
}

TEST_F(HealthReminderTest, DeniedPermissionSavesNothing)
{
    // No notification service answers on this bus.
    auto reminders = scheduler();
    EXPECT_FALSE(upsert(*reminders, reminder({2})));
    EXPECT_EQ(reminders->authorizationStatus(), UserNotificationAuthorizationStatus::denied);
    EXPECT_TRUE(reminders->reminders().isEmpty());
    // A refusal is not treated as an error. It only shows in the status and in the false result.
    EXPECT_FALSE(reminders->lastError());
    // Nothing was stored, so not even an empty file is created.
    EXPECT_FALSE(QFileInfo::exists(reminders->fileURL()));
    EXPECT_TRUE(center->pendingRequests().isEmpty());
}

TEST_F(HealthReminderTest, QuickTogglesEndWithThePendingRequestsOfTheList)
{
    serveNotifications();
    auto reminders = scheduler();
    const HealthReminder first = reminder({2, 4});
    const HealthReminder second = reminder({}, 9);
    ASSERT_TRUE(upsert(*reminders, first));
    ASSERT_TRUE(upsert(*reminders, second));
    // Odd steps enable and even ones disable; multiples of three go to the first reminder. The
    // first is last touched at step 18 and ends disabled, the second at step 19 and ends enabled.
    for (int i = 0; i < 20; ++i)
        reminders->setEnabled(i % 2 == 1, i % 3 == 0 ? first.id : second.id);
    QList<HealthReminder> enabled;
    for (const HealthReminder &kept : reminders->reminders())
        if (kept.enabled)
            enabled.append(kept);
    // No event loop runs between the toggles and this check, so the requests must already match
    // the list when the last call returns.
    EXPECT_EQ(pendingIdentifiers(), HealthReminderScheduler::pendingIdentifiers(enabled));

    // An edit from Monday and Wednesday to every day leaves only the daily request.
    HealthReminder edited = first;
    // The copy keeps the identifier of the first reminder, so the upsert replaces it, and its
    // requests for Monday and Wednesday have to go.
    edited.weekdays.clear();
    edited.enabled = true;
    ASSERT_TRUE(upsert(*reminders, edited));
    // Deleting a reminder must take its pending request along, not just its place in the list.
    reminders->deleteReminder(second.id);
    EXPECT_EQ(pendingIdentifiers(), HealthReminderScheduler::pendingIdentifiers({edited}));
    EXPECT_EQ(reminders->reminders().size(), 1);
}

TEST_F(HealthReminderTest, UnreadableFileLoadsEmptyAndIsKeptAside)
{
    serveNotifications();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("health-reminders.json"));
    // The half second in createdAt is what makes this file unreadable.
    const QByteArray fractional
        = R"([{"id":"6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB","metric":"weight","hour":8,"minute":0,"weekdays":[],)"
          R"("enabled":true,"createdAt":"2024-05-01T07:00:00.5Z"}])";
    // The file is in place before the scheduler is built, so it is what the scheduler finds.
    ASSERT_TRUE(writeFile(file, fractional));
    auto reminders = scheduler();
    EXPECT_TRUE(reminders->reminders().isEmpty());
    // Saving must not overwrite the unreadable file: its bytes are found unchanged under a new
    // name, and the new list gets the usual one.
    ASSERT_TRUE(upsert(*reminders, reminder({})));
    const QStringList aside = QDir(folder).entryList({QStringLiteral("health-reminders.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(QDir(folder).filePath(aside.first())), fractional);
    // A new scheduler reads the list written after the old file was set aside.
    EXPECT_EQ(scheduler()->reminders(), reminders->reminders());
}

TEST_F(HealthReminderTest, OneProcessFiresAtATime)
{
    EXPECT_TRUE(center->startFiring());
    // A second center on the same request file stands for another process and competes for the
    // same lock.
    UserNotificationCenter second(
        root.filePath(QStringLiteral("requests.json")), bus.connect(QStringLiteral("second")));
    EXPECT_FALSE(second.startFiring());
    // Destroying the first center gives up the lock, so the second can take over.
    center.reset();
    EXPECT_TRUE(second.startFiring());
}

TEST(HealthReminderFiringLock, AnotherProcessHoldsItUntilItEnds)
{
    QTemporaryDir root;
    const QString requests = root.filePath(QStringLiteral("requests.json"));
    // Built without a bus connection, since this test is only about the lock.
    UserNotificationCenter center(requests, std::nullopt);
    // The pipe tells the parent when the child has tried the lock. Without it the parent could get
    // there first.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test framework, and it leaves by _exit or a kill, so
    // its copy of the temporary directory is not cleaned up under the parent.
    if (child == 0) {
        // The other process: the helper's center takes this same lock.
        ::close(ready[0]);
        // The name must match the lock file the center uses, or the two would not compete.
        QLockFile lock(requests + QStringLiteral(".firing.lock"));
        // With zero the lock never counts as stale because of its age.
        lock.setStaleLockTime(0);
        const char taken = lock.tryLock(0) ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1)
            ::_exit(1);
        // Keeps the lock object alive until the process is killed; pause returns after a handled
        // signal, hence the loop.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char taken = 0;
    // Blocks until the child has reported. The parent has closed its own writing end, so if the
    // child dies early the read returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 'y');
    EXPECT_FALSE(center.startFiring());
    ::kill(child, SIGKILL);
    // Waits until the killed child is reaped; until then its process identifier still exists and
    // it could pass for a living holder.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // A killed process runs no destructors, so the lock file is left behind. Firing can start only
    // because the center sees that its holder has ended.
    EXPECT_TRUE(center.startFiring());
}

#include "HealthReminderSchedulerTest.moc"
