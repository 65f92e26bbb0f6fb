// The health log's data card, its health-store block and its reminders: real store folders, an
// in-memory system health store, and the real reminder scheduler over a private session bus.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/services/health/HealthTestSupport.h"
#include "core/localization/AppLocalization.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthReminderScheduler.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthLogModel.h"
#include "features/health/HealthLogView.h"
#include "features/health/HealthReminderCard.h"
#include "features/health/HealthReminderDraft.h"
#include "platform/settings/Settings.h"
#include "support/LanguageSwitch.h"
#include "support/MemoryHealthStore.h"
#include "support/PrivateBus.h"
#include "support/TestTexts.h"

using namespace HealthTestSupport;

namespace {

// Each test gets its own temporary folder and a health store service backed by memory.
// Settings::standard() is the one thing here that outlives a test, so SetUp writes the sync
// setting before each of them instead of relying on what an earlier test left.
class HealthDataCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // folder that was not created.
        ASSERT_TRUE(dir.isValid());
        Settings::standard().setValue(HealthLogModel::syncSettingKey, false);
    }

    // The model receives plain pointers to the store and to fixture members, so a test declares
    // its store before the model and thereby destroys it after the model. The clock is the
    // system's, which makes the export's date stamp today's.
    std::unique_ptr<HealthLogModel> model(HealthStore &store)
    {
        return std::make_unique<HealthLogModel>(
            HealthLogModel::Environment {&store, &healthKit, &Settings::standard(), &Clock::system()});
    }

    // A store folder whose file does not read: its times carry fractions of a second.
    QString unreadableFolder()
    {
        // The store itself writes a valid file first and only one time in it is then altered,
        // 07:20:00Z to 07:20:00.250Z, so the fraction is the sole difference from a file that
        // reads. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        const QString folder = dir.filePath(QStringLiteral("unreadable"));
        EXPECT_TRUE(QDir().mkpath(folder));
        {
            // The inner scope ends the writer before its file is changed on disk, so no live store
            // still holds the old contents.
            HealthStore writer(folder);
            EXPECT_TRUE(writer.add(entry(weight(70), utc("2024-05-01T07:20:00Z"))));
        }
        QByteArray bytes = readFile(folder + QStringLiteral("/health-entries.json"));
        bytes.replace("07:20:00Z", "07:20:00.250Z");
        EXPECT_TRUE(writeFile(folder + QStringLiteral("/health-entries.json"), bytes));
        return folder;
    }

    QTemporaryDir dir;
    // The raw pointer is kept so that tests can script errors and samples, while the unique_ptr in
    // healthKit owns the object. It must stay declared before healthKit, whose initialiser reads
    // it, and nothing else may delete it.
    MemoryHealthStore *memory = new MemoryHealthStore;
    HealthKitService healthKit {std::unique_ptr<SystemHealthStore>(memory)};
};

TEST_F(HealthDataCardTest, EmptyAndUnreadableLogsOfferWhatTheyCan)
{
    HealthStore store(dir.filePath(QStringLiteral("empty")));
    auto screen = model(store);
    // With no entries there is nothing to export or clear, and the sample button is offered.
    // Loading the samples fills the same store, after which the button goes and the CSV export
    // becomes available.
    EXPECT_FALSE(screen->canExportJSON());
    EXPECT_FALSE(screen->canExportCSV());
    EXPECT_FALSE(screen->canClear());
    EXPECT_TRUE(screen->showsSampleButton());
    screen->loadSampleData();
    EXPECT_FALSE(store.entries().isEmpty());
    EXPECT_FALSE(screen->showsSampleButton());
    EXPECT_TRUE(screen->canExportCSV());

    // A file with fractions of a second does not read: JSON gives its bytes back unchanged.
    const QString folder = unreadableFolder();
    // The bytes are read before a store opens the folder, so the comparison at the end would also
    // notice a store that rewrote the file while failing to read it.
    const QByteArray bytes = readFile(folder + QStringLiteral("/health-entries.json"));
    HealthStore unreadable(folder);
    auto failed = model(unreadable);
    EXPECT_TRUE(failed->canExportJSON());
    EXPECT_FALSE(failed->canExportCSV());
    EXPECT_FALSE(failed->canClear());
    ASSERT_TRUE(failed->storeError());
    EXPECT_EQ(failed->storeError()->errorDescription(), text("health.error.readFailed"));
    failed->exportJSON();
    ASSERT_TRUE(failed->exportURL());
    EXPECT_TRUE(failed->isShowingShare());
    EXPECT_EQ(readFile(*failed->exportURL()), bytes);
}

TEST_F(HealthDataCardTest, TheStoreErrorShownFollowsALanguageSwitch)
{
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    // The guard removes the language setting even when an ASSERT below leaves the test early, so
    // the choice of English does not leak into later tests.
    const auto restore = qScopeGuard([] { Settings::standard().remove(AppLocalization::languageSettingKey); });
    HealthStore unreadable(unreadableFolder());
    // After release() the test no longer deletes the model. The store is declared first and
    // therefore outlives the view that shows it.
    HealthLogView view(model(unreadable).release());
    view.show();
    // The label is looked up again on each call, so the checks after the switch hold even if the
    // view replaces its widgets when the language changes.
    const auto shown = [&] { return view.findChild<QLabel *>(QStringLiteral("health.data.error")); };
    ASSERT_TRUE(shown() && shown()->isVisible());
    const QString english = text("health.error.readFailed");
    EXPECT_EQ(shown()->text(), english);
    switchLanguage(view, QStringLiteral("zh-Hans"));
    // text() follows the current language. Without this check the next one could pass on an
    // unchanged English label if the switch had no effect.
    EXPECT_NE(text("health.error.readFailed"), english);
    EXPECT_EQ(shown()->text(), text("health.error.readFailed"));
    EXPECT_TRUE(shown()->isVisible());
}

TEST_F(HealthDataCardTest, ExportsArePrivateReplaceTheDayAndReadBack)
{
    HealthStore store(dir.filePath(QStringLiteral("log")));
    auto screen = model(store);
    screen->loadSampleData();
    // The note has umlauts, a comma and double quotes, which a CSV field must encode and quote
    // correctly for the read-back below to return the same text.
    ASSERT_TRUE(store.add(entry(glucose(5.6), utc("2024-05-01T07:20:00Z"), QStringLiteral("äußerst, \"ruhig\""))));

    // A link planted at the day's name is replaced, never followed.
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    ASSERT_TRUE(writeFile(victim, "keep"));
    const std::optional<QString> folder = HealthLogModel::exportFolder();
    ASSERT_TRUE(folder);
    const QString name = QStringLiteral("health-log-") + screen->dateStamp() + QStringLiteral(".csv");
    // The export folder does not depend on this test's temporary folder and may hold today's file
    // from an earlier run. It is removed first because symlink() fails when the name exists; the
    // result is ignored since usually there may be nothing to remove.
    QFile::remove(*folder + u'/' + name);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(*folder + u'/' + name).constData()), 0);

    screen->exportCSV();
    ASSERT_TRUE(screen->exportURL());
    const QString first = *screen->exportURL();
    EXPECT_EQ(QFileInfo(first).fileName(), name);
    // Had the export written through the link, the target would now contain the table instead of
    // its original word.
    EXPECT_EQ(readFile(victim), "keep");
    struct stat info
    {
    };
    // lstat describes the name itself and does not follow a link, so the regular-file check fails
    // if the planted link is still there. The mask 0777 strips the file type bits and leaves the
    // permissions: 0600 for the file, 0700 for its folder.
    ASSERT_EQ(::lstat(QFile::encodeName(first).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::lstat(QFile::encodeName(*folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    const QByteArray csv = readFile(first);
    EXPECT_FALSE(csv.startsWith("\xEF\xBB\xBF"));

    // The same day's second export takes the same name.
    ASSERT_TRUE(store.add(entry(weight(71), utc("2024-05-02T07:20:00Z"))));
    screen->exportCSV();
    EXPECT_EQ(*screen->exportURL(), first);
    // Same name but different bytes: the second export replaced the first one's contents, now with
    // the added weight, and did not just return the earlier path.
    EXPECT_NE(readFile(first), csv);

    // The table reads back into a fresh log as the same entries.
    HealthStore fresh(dir.filePath(QStringLiteral("fresh")));
    // The import gets the text and the file name only, so all it knows of the entries comes from
    // the table. Payloads and notes are compared index by index, which also requires both logs to
    // end up in the same order; ids are not compared.
    const HealthStore::ImportSummary summary = fresh.importData(readFile(first), name);
    EXPECT_EQ(summary.added, store.entries().size());
    ASSERT_EQ(fresh.entries().size(), store.entries().size());
    for (int i = 0; i < fresh.entries().size(); ++i) {
        EXPECT_EQ(fresh.entries()[i].payload, store.entries()[i].payload);
        EXPECT_EQ(fresh.entries()[i].note, store.entries()[i].note);
    }

    // This is a static call that needs no model, and it also cleans up after the test, since the
    // export folder is not deleted together with dir.
    HealthLogModel::removeEarlierExports();
    EXPECT_FALSE(QFileInfo::exists(first));
}

TEST_F(HealthDataCardTest, HealthStoreImportAndPermission)
{
    HealthStore store(dir.filePath(QStringLiteral("log")));
    auto screen = model(store);
    ASSERT_TRUE(screen->showsHealthKitBlock());

    // With the error set, asking for permission and importing must both end in the denied banner.
    // Clearing the banner between the two keeps the second check from passing on the first one's
    // text.
    memory->authorizationError = QStringLiteral("no");
    screen->authorizeHealthKit();
    EXPECT_EQ(screen->banner(), text("health.healthkit.denied"));
    screen->setBanner(std::nullopt);
    screen->importFromHealthKit();
    EXPECT_EQ(screen->banner(), text("health.healthkit.denied"));

    // Two readings the log already holds: nothing added, two counted.
    memory->authorizationError.reset();
    // The times are taken relative to now, so the samples are two and three days old whenever the
    // test runs. Their distinct times and values make them two entries.
    const QDateTime recent = QDateTime::currentDateTimeUtc().addDays(-2);
    const QDateTime other = QDateTime::currentDateTimeUtc().addDays(-3);
    memory->samples = {{QUuid::createUuid(), SystemHealthQuantityType::bodyMass, 70, recent, recent},
        {QUuid::createUuid(), SystemHealthQuantityType::bodyMass, 71, other, other}};
    screen->importFromHealthKit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->banner().has_value(); }, 5000));
    ASSERT_EQ(store.entries().size(), 2);
    // The banner doubles as the sign that an import has ended: it is cleared first, and the wait
    // then runs the event loop until a new one appears or five seconds pass.
    screen->setBanner(std::nullopt);
    screen->importFromHealthKit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->banner().has_value(); }, 5000));
    // The first number is what was added and the second what was already there, so importing the
    // same two samples again reads +0 and 2, followed by the note on reading.
    EXPECT_EQ(*screen->banner(),
        text("health.healthkit.imported") + QStringLiteral(": +0 \u00b7 2 \u00b7 ")
            + text("health.healthkit.readNote"));

    memory->failReads = true;
    screen->setBanner(std::nullopt);
    screen->importFromHealthKit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->banner().has_value(); }, 5000));
    EXPECT_TRUE(screen->banner()->endsWith(text("health.healthkit.readError")));
}

TEST(HealthReminderDraftTest, WhatTheEditorHandsOver)
{
    // make() takes the current time as an argument, so the creation time can be compared exactly.
    const QDateTime now = utc("2024-05-01T09:30:00Z");
    HealthReminderDraft fresh = HealthReminderDraft::load(std::nullopt);
    const HealthReminder made = fresh.make(now);
    EXPECT_EQ(made.metric, HealthMetric::bloodPressure);
    EXPECT_EQ(made.hour, 8);
    EXPECT_EQ(made.minute, 0);
    EXPECT_TRUE(made.weekdays.isEmpty());
    EXPECT_FALSE(made.customTitle);
    EXPECT_TRUE(made.enabled);
    EXPECT_EQ(made.createdAt, now);

    // The title is trimmed at both ends while the two spaces inside it stay. One that is blank
    // after trimming is saved as no title, not as an empty one.
    const struct
    {
        const char *title;
        std::optional<QString> saved;
    } titles[] = {{" \n ", std::nullopt}, {"  morning  check ", QStringLiteral("morning  check")}};
    for (const auto &t : titles) {
        fresh.customTitle = QString::fromUtf8(t.title);
        EXPECT_EQ(fresh.make(now).customTitle, t.saved);
    }

    // Every day off selects today alone; the last chip off means every day again.
    fresh.setEveryDay(false, QDate(2024, 5, 1));
    // Days are numbered from Sunday as 1. 1 May 2024 is a Wednesday, hence 4. Toggling 4 off
    // empties the set, and an empty set stands for every day, so a reminder without any day cannot
    // arise this way.
    EXPECT_EQ(fresh.weekdays, QSet<qint64> {4});
    fresh.toggleDay(4);
    EXPECT_TRUE(fresh.everyDay());

    HealthReminder off = made;
    off.enabled = false;
    // The creation time differs from now, so the check below can tell a preserved value from a
    // newly stamped one. The id and the disabled state must survive the edit as well, and the 42
    // seconds of the edited time are dropped.
    off.createdAt = utc("2023-01-01T00:00:00Z");
    HealthReminderDraft edited = HealthReminderDraft::load(off);
    edited.time = QTime(7, 5, 42);
    const HealthReminder saved = edited.make(now);
    EXPECT_EQ(saved.id, off.id);
    EXPECT_FALSE(saved.enabled);
    EXPECT_EQ(saved.createdAt, off.createdAt);
    EXPECT_EQ(saved.hour, 7);
    EXPECT_EQ(saved.minute, 5);

    const struct
    {
        const char *locale;
        const char *symbols;
    } locales[] = {
        {"en_US.UTF-8", "SMTWTFS"},
        {"de_DE.UTF-8", "SMDMDFS"},
    };
    // Joining the symbols for 1 to 7 shows that the numbering starts on Sunday in both locales,
    // even though a German week starts on Monday: S M D M D F S is Sonntag to Samstag.
    for (const auto &l : locales) {
        ScopedLocale locale(l.locale);
        QString symbols;
        for (qint64 n = 1; n <= 7; ++n)
            symbols += HealthReminderDraft::shortSymbol(n);
        EXPECT_EQ(symbols, QString::fromLatin1(l.symbols)) << l.locale;
    }
    // A number outside 1 to 7 has no weekday and comes back as its digits.
    EXPECT_EQ(HealthReminderDraft::shortSymbol(8), QStringLiteral("8"));
}

// A notification service on the private bus, answering every call.
class NotificationService final : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    // Returning false tells Qt the message was not handled, and Qt then sends the caller an error.
    // Only the two methods below get a real reply.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("GetCapabilities"))
            return connection.send(message.createReply(QVariant(QStringList {QStringLiteral("body")})));
        // The reply must be an unsigned 32-bit value, the type the notification interface declares
        // for the id; a plain int would carry another D-Bus signature. Each notification gets the
        // same id, 1.
        if (message.member() == QLatin1String("Notify"))
            return connection.send(message.createReply(QVariant::fromValue(uint(1))));
        return false;
    }
};

// The bus starts without a notification service, and a test that needs one calls serve() before it
// builds the scheduler. Leaving the call out is how the last test gets a refusal. The center is
// declared last, so it is destroyed before the bus and the service.
class HealthReminderCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
        center = std::make_unique<UserNotificationCenter>(
            root.filePath(QStringLiteral("requests.json")), bus.connect(QStringLiteral("client")));
    }

    void serve()
    {
        // The service has its own connection, apart from the client's, so calls really cross the
        // bus. The object is registered before the name, so whoever finds the name also finds
        // something to answer.
        QDBusConnection connection = bus.connect(QStringLiteral("service"));
        ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    QTemporaryDir root;
    PrivateBus bus;
    NotificationService service;
    std::unique_ptr<UserNotificationCenter> center;
};

// A screen reader's toggle on a weekday picks it as a click does.
TEST_F(HealthReminderCardTest, AWeekdaysAccessibleTogglePicksIt)
{
    serve();
    HealthReminderScheduler scheduler(root.filePath(QStringLiteral("health")), *center);
    HealthReminderCard card(scheduler);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    card.openEditor(std::nullopt);
    ASSERT_TRUE(card.editor());
    QAccessibleInterface *tuesday = QAccessible::queryAccessibleInterface(
        card.editor()->findChild<QAbstractButton *>(QStringLiteral("health.reminder.day.3")));
    ASSERT_TRUE(tuesday && tuesday->actionInterface());
    // A new editor starts with every day, which is the empty set. The toggle must therefore give
    // Tuesday alone, {3}, and not the week without Tuesday.
    tuesday->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    card.editor()->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.reminders().size() == 1; }, 10000));
    EXPECT_EQ(scheduler.reminders().first().weekdays, QSet<qint64> {3});
}

TEST_F(HealthReminderCardTest, RowsFollowTheSchedulerAndEditsKeepTheirRow)
{
    serve();
    HealthReminderScheduler scheduler(root.filePath(QStringLiteral("health")), *center);
    HealthReminderCard card(scheduler);
    card.resize(600, 400);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("health.reminder.empty"))->isVisible());

    // The first save: every day at 07:05.
    card.openEditor(std::nullopt);
    ASSERT_TRUE(card.editor());
    EXPECT_EQ(card.editor()->windowTitle(), text("health.reminder.add"));
    // The field is found from the card although it sits in the editor, because findChild searches
    // all descendants.
    card.findChild<QTimeEdit *>(QStringLiteral("health.reminder.time"))->setTime(QTime(7, 5));
    // The title as a screen reader sets it.
    QAccessibleInterface *title = QAccessible::queryAccessibleInterface(
        card.editor()->findChild<QLineEdit *>(QStringLiteral("health.reminder.customTitle")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(QAccessible::Name), text("health.reminder.customTitle"));
    title->setText(QAccessible::Value, QStringLiteral("Blutdruck messen"));
    card.editor()->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.reminders().size() == 1; }, 10000));
    EXPECT_EQ(scheduler.reminders().first().customTitle, QStringLiteral("Blutdruck messen"));
    // The wait above ends once the scheduler has the reminder. Running the pending events lets the
    // card catch up before its rows are inspected.
    QCoreApplication::processEvents();
    // Only dividers not hidden within the card are counted: one row needs none and two rows need
    // one, so a leftover or a missing one changes the number.
    const auto dividers = [&] {
        int shown = 0;
        for (QFrame *divider : card.findChildren<QFrame *>(QStringLiteral("health.reminder.divider")))
            shown += divider->isVisibleTo(&card) ? 1 : 0;
        return shown;
    };
    const auto details = [&] {
        QStringList texts;
        for (QLabel *label : card.findChildren<QLabel *>(QStringLiteral("health.reminder.detail")))
            if (label->isVisibleTo(&card))
                texts << label->text();
        return texts;
    };
    EXPECT_EQ(details(), QStringList {QStringLiteral("07:05 \u00b7 ") + scheduler.reminders().first().repeatText()});
    EXPECT_FALSE(card.findChild<QLabel *>(QStringLiteral("health.reminder.empty"))->isVisible());
    EXPECT_EQ(dividers(), 0);

    // An earlier second reminder, then the first edited to 06:00: same id, now first.
    const QUuid first = scheduler.reminders().first().id;
    // The copy needs a new id, because upsert would otherwise replace the first reminder. At 06:30
    // it sorts before 07:05, so last() below is the reminder saved first; moved to 06:00, that one
    // comes to the front.
    HealthReminder second = scheduler.reminders().first();
    second.id = QUuid::createUuid();
    second.hour = 6;
    second.minute = 30;
    scheduler.upsert(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.reminders().size() == 2; }, 10000));
    card.openEditor(scheduler.reminders().last());
    EXPECT_EQ(card.editor()->windowTitle(), text("health.reminder.edit"));
    card.findChild<QTimeEdit *>(QStringLiteral("health.reminder.time"))->setTime(QTime(6, 0));
    card.editor()->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.reminders().first().id == first; }, 10000));
    EXPECT_EQ(scheduler.reminders().first().hour, 6);
    QCoreApplication::processEvents();
    EXPECT_EQ(dividers(), 1);

    // A write that fails shows the scheduler's error under the list.
    ASSERT_TRUE(QFile::remove(scheduler.fileURL()));
    ASSERT_TRUE(QDir().mkdir(scheduler.fileURL()));
    scheduler.deleteReminder(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.lastError().has_value(); }, 10000));
    QCoreApplication::processEvents();
    auto *error = card.findChild<QLabel *>(QStringLiteral("health.reminder.error"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), AppLocalization::string(*scheduler.lastError()));
}

TEST_F(HealthReminderCardTest, WithoutNotificationsTheSaveIsRefusedAndTheNoticeShows)
{
    // The private bus has no notification service: asking for permission is answered "denied".
    HealthReminderScheduler scheduler(root.filePath(QStringLiteral("health")), *center);
    HealthReminderCard card(scheduler);
    card.resize(600, 400);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // The same widget is kept through the whole test: hidden while permission has not been asked
    // for, shown once the attempt to save has been denied.
    QWidget *notice = card.findChild<QWidget *>(QStringLiteral("health.reminder.permission"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible()) << "not asked yet";

    QTest::mouseClick(card.findChild<QPushButton *>(QStringLiteral("health.reminder.add")), Qt::LeftButton);
    ASSERT_TRUE(card.editor());
    auto *save = card.editor()->findChild<QPushButton *>(QStringLiteral("health.reminder.save"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), text("health.reminder.save"));
    EXPECT_NE(save->text(), text("health.save")) << "the entry card's button names a reading";
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 10000));
    EXPECT_EQ(scheduler.authorizationStatus(), UserNotificationAuthorizationStatus::denied);
    // The refused save must leave nothing behind, neither a reminder in the scheduler nor a row in
    // place of the empty text.
    EXPECT_TRUE(scheduler.reminders().isEmpty());
    EXPECT_TRUE(card.findChild<QLabel *>(QStringLiteral("health.reminder.empty"))->isVisible());
    // Collecting every label in the notice checks that the denied text is there once and that no
    // other text stands beside it. The button is not a QLabel and is checked on its own.
    QStringList texts;
    for (const QLabel *label : notice->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_EQ(texts, QStringList {text("health.reminder.denied")});
    auto *openSettings = notice->findChild<QPushButton *>(QStringLiteral("health.reminder.openSettings"));
    ASSERT_NE(openSettings, nullptr);
    EXPECT_TRUE(openSettings->isVisible());
    EXPECT_EQ(openSettings->text(), text("health.reminder.openSettings"));
}

} // namespace
