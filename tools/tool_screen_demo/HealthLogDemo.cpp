/*
 * Opens the health log in a state picked by the arguments. The stored data comes first: reminders
 * are written and the shared store is filled before the request to open the tool is posted. A poll
 * then waits for the screen and applies one state through its model and widgets, with short timers
 * for steps that need a finished layout. The "healthkit" state goes its own way, with a separate
 * window and no seeding.
 */
#include "HealthLogDemo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include "core/models/HealthJson.h"
#include "core/services/health/HealthKitService.h"
#include "core/services/health/HealthStore.h"
#include "features/health/HealthReminderCard.h"
#include "platform/settings/Settings.h"
#include "support/MemoryHealthStore.h"
#include "features/health/HealthLogView.h"
#include "platform/settings/NotificationCenter.h"
#include "support/MonitorPhoto.h"

namespace {

// Two weeks of readings of every metric, morning and evening, drifting a little.
void seedTwoWeeks(HealthStore &store)
{
    // Read once, so that all entries are measured against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QList<HealthEntry> entries;
    const auto add = [&](int daysAgo, int hour, HealthPayload payload) {
        QDateTime time(now.date().addDays(-daysAgo), QTime(hour, 10 + daysAgo % 40));
        // Today's later readings would lie in the future, so they are moved to ten minutes ago. At
        // 09:00, today's 21:10 reading becomes 08:50.
        if (time > now)
            time = now.addSecs(-600);
        entries.append(HealthEntry {
            QUuid::createUuid(), payload.metric(), time, payload, std::nullopt, BPSource::manual, now, std::nullopt});
    };
    // Runs from the oldest day to today. The remainders vary the values without chance, so every
    // run shows the same figures: on day 13 the morning pressure is 134 + 91 % 11 = 137 over 84 +
    // 39 % 7 = 88, with a pulse of 68 + 13 % 9 = 72.
    for (int day = 13; day >= 0; --day) {
        add(day, 7,
            {HealthPayload::BloodPressure {
                134 + (day * 7) % 11, 84 + (day * 3) % 7, 68 + day % 9, BPSession::morning}});
        add(day, 21,
            {HealthPayload::BloodPressure {126 + (day * 5) % 9, 80 + (day * 2) % 6, 64 + day % 7, BPSession::evening}});
        add(day, 6, {HealthPayload::BloodGlucose {5.4 + (day % 5) * 0.2, GlucoseUnit::mmolL, GlucoseTiming::fasting}});
        add(day, 13,
            {HealthPayload::BloodGlucose {7.2 + (day % 4) * 0.5, GlucoseUnit::mmolL, GlucoseTiming::afterMeal}});
        // Weight is added on even days only, seven readings in all, falling from 69.32 on day 12
        // to 68.36 today.
        if (day % 2 == 0)
            add(day, 7, {HealthPayload::Weight {69.4 - (13 - day) * 0.08}});
    }
    // Handed over in one call, after the whole list is built.
    store.merge(entries);
}

// Two reminders in the scheduler's file, before the scheduler first reads it.
void writeTwoReminders()
{
    QJsonArray array;
    const QDateTime now = QDateTime::currentDateTime();
    array.append(
        HealthReminder {QUuid::createUuid(), HealthMetric::bloodPressure, std::nullopt, 7, 30, {}, true, now}.toJson());
    array.append(HealthReminder {
        QUuid::createUuid(), HealthMetric::weight, QStringLiteral("Weigh-in"), 21, 5, {2, 4, 6}, false, now}
                     .toJson());
    const QString folder = HealthStore::defaultDirectory();
    // The folder is prepared first, as opening a file for writing does not create its directory.
    HealthStore::prepareLocalDirectory(folder);
    QFile file(folder + QStringLiteral("/health-reminders.json"));
    // Opening for writing replaces an earlier file. If it cannot be opened, the demo goes on
    // without these reminders.
    if (file.open(QIODevice::WriteOnly))
        file.write(HealthJson::write(array));
}

} // namespace

int openHealthLogDemo(QMainWindow &window, const QStringList &arguments)
{
    // The three states that show the overview card; they get the two weeks of readings in place of
    // the sample data.
    const bool review = arguments.contains(QStringLiteral("overview"))
        || arguments.contains(QStringLiteral("trend-glucose")) || arguments.contains(QStringLiteral("weight"));
    if (arguments.contains(QStringLiteral("healthkit"))) {
        // The block over a system health store held in memory, in a window of its own.
        auto *memory = new MemoryHealthStore;
        // The service takes ownership of the memory store and itself belongs to the main window.
        auto *bridge
            = new HealthKitService(std::unique_ptr<SystemHealthStore>(memory), QTimeZone::systemTimeZone(), &window);
        auto *screen = new HealthLogView(new HealthLogModel(
            HealthLogModel::Environment {&HealthStore::shared(), bridge, &Settings::standard(), &Clock::system()}));
        // This screen has no parent to delete it, so closing it does.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->resize(1000, 860);
        screen->show();
        // Gives the new window time to lay itself out, since the card's position is read from the
        // layout. The card ends up 12 pixels below the top edge.
        QTimer::singleShot(400, screen, [screen] {
            if (auto *card = screen->findChild<QWidget *>(QStringLiteral("health-data")))
                screen->scrollArea()->verticalScrollBar()->setValue(
                    card->mapTo(screen->scrollArea()->widget(), QPoint()).y() - 12);
        });
        return 0;
    }
    if (arguments.contains(QStringLiteral("data")) || arguments.contains(QStringLiteral("editor"))
        || arguments.contains(QStringLiteral("denied")))
        writeTwoReminders();
    // The store is filled before the tool is opened, so the screen finds the readings when it
    // appears.
    if (review)
        seedTwoWeeks(HealthStore::shared());
    else
        HealthStore::shared().seedSampleData(QDateTime::currentDateTime());
    NotificationCenter::defaultCenter().post(NotificationCenter::openTool, QString::fromLatin1(HealthLogView::toolID));
    auto *timer = new QTimer(&window);
    timer->setInterval(150);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, arguments] {
        auto *screen = window.findChild<HealthLogView *>();
        if (!screen || !screen->isVisible())
            return;
        // Stopped before the state is applied, so the set-up below runs once.
        timer->stop();
        HealthLogModel &model = screen->model();
        // Scrolls so that the named card lies 12 pixels below the top edge; an unknown name does
        // nothing. It captures the screen pointer by value, so the delayed calls below can keep
        // copies of it after this slot has returned.
        const auto scrollTo = [screen](const char *name) {
            if (auto *card = screen->findChild<QWidget *>(QString::fromLatin1(name)))
                screen->scrollArea()->verticalScrollBar()->setValue(
                    card->mapTo(screen->scrollArea()->widget(), QPoint()).y() - 12);
        };
        // The list is searched for whole arguments, so "editor" does not match "edit", nor
        // "trend-glucose" "glucose". If several states are given, the first branch that matches
        // wins.
        if (arguments.contains(QStringLiteral("edit"))) {
            for (const HealthEntry &entry : HealthStore::shared().entries())
                if (entry.metric == HealthMetric::bloodPressure) {
                    model.beginEdit(entry);
                    break;
                }
        } else if (arguments.contains(QStringLiteral("glucose"))) {
            // The metric is chosen before its timing and text are filled in. The value is typed
            // with a decimal comma.
            model.setMetric(HealthMetric::bloodGlucose);
            model.setGlucoseTiming(GlucoseTiming::afterMeal);
            model.setText(InputField::glucose, QStringLiteral("7,8"));
        } else if (arguments.contains(QStringLiteral("photo")) || arguments.contains(QStringLiteral("crop"))) {
            const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                     .filePath(QStringLiteral("monitor-demo.jpg"));
            // Draws a monitor showing 128, 82 and 71 and saves it first, because the model loads
            // the photo by its path.
            MonitorPhoto::layoutMonitor(QStringLiteral("128"), QStringLiteral("82"), QStringLiteral("71"))
                .save(path, "JPEG", 90);
            model.loadPhoto(path);
            if (arguments.contains(QStringLiteral("crop"))) {
                auto *wait = new QTimer(screen);
                wait->setInterval(100);
                // A region can be picked only on a loaded picture, so this waits until there is a
                // preview and no recognition request is pending.
                QObject::connect(wait, &QTimer::timeout, screen, [wait, &model] {
                    if (!model.previewImage() || model.recognitionRequest())
                        return;
                    wait->stop();
                    model.chooseRegion(InputField::pulse);
                });
                wait->start();
            } else {
                QTimer::singleShot(300, screen, [scrollTo] { scrollTo("health-metric"); });
            }
        } else if (arguments.contains(QStringLiteral("import"))) {
            // A blood-pressure monitor's German export, the time of day in a column of its own.
            const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                     .filePath(QStringLiteral("Blutdruck.csv"));
            QFile table(path);
            // The rows write the time in two ways, 07:12 and 7h12, so the import has to read both.
            if (table.open(QIODevice::WriteOnly))
                table.write("Datum;Uhrzeit;Systolisch (mmHg);Diastolisch (mmHg);Puls (1/min)\n"
                            "15.12.2026;07:12;135;86;74\n15.12.2026;19:40;128;82;70\n16.12.2026;7h12;130;84;72\n");
            // Closing flushes the rows to disk before the import opens the file by its path.
            table.close();
            model.handleImport(path);
        } else if (arguments.contains(QStringLiteral("clear"))) {
            // The delay lets the layout settle before the card is scrolled to. The screen is the
            // timer's context, so nothing runs if it has been closed by then.
            QTimer::singleShot(300, screen, [screen, scrollTo] {
                scrollTo("health-data");
                if (auto *clear = screen->findChild<QPushButton *>(QStringLiteral("health.clear")))
                    clear->click();
            });
        } else if (arguments.contains(QStringLiteral("data"))) {
            QTimer::singleShot(300, screen, [scrollTo] { scrollTo("health-data"); });
        } else if (arguments.contains(QStringLiteral("denied"))) {
            // A new reminder saved from the editor asks for permission, which a session without
            // a notification service refuses.
            QTimer::singleShot(300, screen, [screen, scrollTo] {
                scrollTo("health-reminders");
                // Opens an empty editor and saves it as it stands, with the fields at their
                // starting values.
                if (auto *card = screen->findChild<HealthReminderCard *>()) {
                    card->openEditor(std::nullopt);
                    if (HealthReminderEditor *editor = card->editor())
                        editor->save();
                }
            });
        } else if (arguments.contains(QStringLiteral("editor"))) {
            QTimer::singleShot(300, screen, [screen, scrollTo] {
                scrollTo("health-reminders");
                if (auto *card = screen->findChild<HealthReminderCard *>())
                    card->openEditor(std::nullopt);
            });
        } else if (arguments.contains(QStringLiteral("overview"))) {
            QTimer::singleShot(300, screen, [scrollTo] { scrollTo("health-overview"); });
        } else if (arguments.contains(QStringLiteral("trend-glucose"))) {
            model.setMetric(HealthMetric::bloodGlucose);
            QTimer::singleShot(300, screen, [screen, scrollTo] {
                scrollTo("health-overview");
                // The menu has a timer of its own, so the scrolling is done before it pops up.
                // showMenu returns only when the menu is closed, so it also comes last.
                if (auto *filter = screen->findChild<QToolButton *>(QStringLiteral("health.trend.glucoseFilter")))
                    QTimer::singleShot(200, filter, [filter] { filter->showMenu(); });
            });
        } else if (arguments.contains(QStringLiteral("weight"))) {
            // Set at once, while the scrolling waits, so the overview already shows weight when it
            // comes into view.
            model.setMetric(HealthMetric::weight);
            model.setRange(30);
            QTimer::singleShot(300, screen, [scrollTo] { scrollTo("health-overview"); });
        } else {
            // The state for any other argument: a blood pressure half typed in, with no pulse
            // entered.
            model.setText(InputField::systolic, QStringLiteral("126"));
            model.setText(InputField::diastolic, QStringLiteral("81"));
        }
    });
    timer->start();
    return 0;
}
