// The health check model and its live readings, with the monitor, plug-in names, pause, path
// and pressure sources as fakes, over folders made by the tests; and the platform observers it
// uses by default (netlink path monitor, PSI pressure, boot-time timer) on the real system.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "features/home/MacHealthCheckModel.h"
#include "features/home/MacHealthCheckCard.h"
#include "features/home/HealthCheckReview.h"
#include "features/home/MacHomeDashboardView.h"
#include "platform/ui/PromptDialogs.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/net/NetworkPathMonitor.h"
#include "platform/settings/Settings.h"
#include "platform/system/MemoryPressure.h"
#include "platform/threading/ContinuousTimer.h"
#include "shared/components/InlineErrorCard.h"

namespace {

// Upper limit in milliseconds for each wait on an event. The waits return as soon as their
// condition holds, so a passing run does not spend this time.
constexpr int healthCheckModelTimeoutMs = 30000;

// Holds work on a pool thread where it calls wait() until the test opens it; going out of scope
// opens it, so no worker is left waiting.
class HealthWorkerGate final
{
public:
    // Workers hold this through a shared_ptr, so it stays valid for a thread that is still leaving
    // wait() after the gate itself is gone.
    struct State
    {
        std::promise<void> release;
        // Once the promise is fulfilled the future stays ready, so each later wait() passes
        // straight through. It is built from `release`, which therefore has to be declared before
        // it.
        std::shared_future<void> released = release.get_future().share();
        // With this false, wait() returns at once and leaves `entered` alone. A test can so let a
        // first check pass and hold a later one.
        std::atomic_bool armed {true};
        std::atomic_bool entered {false};
        std::atomic_bool opened {false};

        void wait()
        {
            if (!armed)
                return;
            // Set before blocking, so that a test that sees it true knows the worker has reached
            // the gate.
            entered = true;
            released.wait();
        }
    };

    ~HealthWorkerGate() { open(); }
    void open()
    {
        // The exchange lets only the first call fulfil the promise. A test may call open() and the
        // destructor calls it again; a second set_value() would throw.
        if (!m_state->opened.exchange(true))
            m_state->release.set_value();
    }
    const std::shared_ptr<State> &state() const { return m_state; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A file in `folder` last changed a month ago, so the check proposes it.
void writeMonthOldFile(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // A failed assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'm'));
    file.close();
    // 30 days of 86,400 s are 2,592,000 s before now.
    const qint64 old = QDateTime::currentSecsSinceEpoch() - 30 * 86'400;
    const struct timespec times[2] = {{old, 0}, {old, 0}};
    // Done after close(), because writing the content would set the modification time to now
    // again.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), times, 0), 0);
}

// The baseline that the tests alter one value at a time. Its disk values lie well inside the
// limits: 200 GB free against 10 GB, usage 0.4 against 0.95.
SystemResourceSnapshot healthySnapshot()
{
    SystemResourceSnapshot snapshot;
    snapshot.memoryUsageRatio = 0.5;
    snapshot.diskFreeBytes = 200'000'000'000;
    snapshot.diskUsageRatio = 0.4;
    snapshot.cpuLoadRatio = 0.2;
    snapshot.thermalLevel = ThermalPressureLevel::nominal;
    BatteryPowerInfo battery;
    battery.capacity = 76;
    battery.isACPowered = false;
    snapshot.battery = battery;
    return snapshot;
}

// Builds a model whose outside sources are all replaced by values the test controls. open()
// creates the model, and the fakes read and write the fixture's members, so a test can change a
// member and see the model react.
class HealthModel : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Empty until the model asks for path observation. Afterwards a call to it plays the part of
    // the path monitor.
    std::function<void(NetworkPathStatus)> reportPath;
    // Shared with the reader function given to the model, so a test can set a new level at any
    // time after open().
    std::shared_ptr<std::optional<MemoryPressureLevel>> pressure
        = std::make_shared<std::optional<MemoryPressureLevel>>();
    // The answer of the fake bookmark store. False stands for a folder that could not be
    // remembered.
    bool bookmarkSaved = true;
    QStringList savedBookmarks;
    int fetches = 0;
    std::unique_ptr<MacHealthCheckModel> model;

    // Pins the language so that texts do not depend on the settings of the machine; one test
    // switches it while running.
    void SetUp() override { Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en")); }
    void TearDown() override
    {
        // The model's functions capture this fixture, so the model is destroyed first, while
        // everything they refer to still exists.
        model.reset();
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    // The order is home, caches, logs, downloads. Apart from the temporary folder itself none of
    // them exists yet; a test creates those it needs.
    MacHealthCheckModel::Folders folders() const
    {
        return {dir.path(), dir.filePath(QStringLiteral(".cache")), dir.filePath(QStringLiteral(".local/state")),
            dir.filePath(QStringLiteral("Downloads"))};
    }

    // The pause decides where a check stands when the test looks at it: 1 ms lets it run through
    // to the scan, while 60,000 ms keeps it in its first phase until the test cancels it.
    void open(qint64 pauseMilliseconds = 1, const std::function<void(MacHealthCheckModel::Environment &)> &adjust = {})
    {
        MacHealthCheckModel::Environment environment;
        environment.folders = folders();
        environment.fetchSnapshot
            = [this](QObject *receiver, std::function<void(const SystemResourceSnapshot &)> done) {
                  // Counted at the request and not at the answer, so a test can check it right
                  // after start().
                  ++fetches;
                  // The queued call delivers the snapshot from the event loop, after start() has
                  // returned, as a real asynchronous source would. Qt drops the call if the
                  // receiver is destroyed first.
                  QMetaObject::invokeMethod(
                      receiver, [done] { done(healthySnapshot()); }, Qt::QueuedConnection);
              };
        environment.protectionNames = [] { return QSet<QString> {QStringLiteral("org.example.running")}; };
        // Nothing is reported here, so the network stays without a known state until the test
        // calls reportPath. The plain QObject is merely the handle the model receives for its
        // observer.
        environment.observePath = [this](std::function<void(NetworkPathStatus)> report) {
            reportPath = std::move(report);
            return std::make_unique<QObject>();
        };
        // Each level is handed out once and then cleared, so the next read gives nullopt. That
        // matches MemoryPressure::poll(), which also gives a level only when it has changed.
        environment.pressureReader = [this] {
            return std::function<std::optional<MemoryPressureLevel>()>([source = pressure] {
                const std::optional<MemoryPressureLevel> level = *source;
                source->reset();
                return level;
            });
        };
        environment.loadBookmark = [] { return std::optional<QString>(); };
        environment.saveBookmark = [this](const QString &folder) {
            savedBookmarks << folder;
            return bookmarkSaved;
        };
        // A clock that stands still: however slow the machine is, no time passes for the scan.
        environment.scan.clock = [] { return 0.0; };
        // Counts each folder as local, so the outcome does not depend on the file system that
        // holds the temporary folder.
        environment.scan.isLocalVolume = [](const QString &, quint64) { return std::optional<bool>(true); };
        environment.pauseMilliseconds = pauseMilliseconds;
        // Runs after all fakes are set, so a test can replace any one of them and keep the rest.
        if (adjust)
            adjust(environment);
        model = std::make_unique<MacHealthCheckModel>(environment);
    }

    // Runs the event loop while it waits. Both conditions are needed, since checking and moving
    // files are separate activities with their own flags.
    void waitIdle()
    {
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !model->running() && !model->cleaning(); }, healthCheckModelTimeoutMs));
    }

    // An unknown id gives an empty reading, so a missing reading shows up as a failed comparison
    // in the test and not as a crash.
    const MacHealthReading &reading(const QString &id) const
    {
        for (const MacHealthReading &candidate : model->readings()) {
            if (candidate.id == id)
                return candidate;
        }
        // Static, because the function returns a reference that must stay valid after it ends.
        static const MacHealthReading none;
        return none;
    }
};

} // namespace

TEST_F(HealthModel, LiveReadingsFollowTheirRules)
{
    // The long pause holds the check before its scan, so the readings below change only through
    // the calls made here.
    open(60'000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Observation off: only the snapshot is kept.
    model->updateLiveReadings(healthySnapshot(), now);
    EXPECT_TRUE(model->readings().isEmpty());
    ASSERT_TRUE(model->latestSnapshot().has_value());

    // Turns observation on. The event loop has not run yet, so the fetched snapshot is still
    // queued and the readings checked next are built from the one kept above.
    model->start();
    QStringList ids;
    for (const MacHealthReading &r : model->readings())
        ids << r.id;
    EXPECT_EQ(ids,
        (QStringList {QStringLiteral("memory"), QStringLiteral("storage"), QStringLiteral("thermal"),
            QStringLiteral("power"), QStringLiteral("cpu"), QStringLiteral("network")}));
    // No path has been reported so far, which shows as unavailable and not as disconnected.
    EXPECT_EQ(reading(QStringLiteral("network")).status, HealthAssessment::unavailable);
    // Without a pressure level the usage of 0.5 is only shown, not judged. It becomes normal or
    // attention further down, once a level arrives.
    EXPECT_EQ(reading(QStringLiteral("memory")).status, HealthAssessment::observed);
    EXPECT_EQ(reading(QStringLiteral("power")).value,
        QStringLiteral("76% \u00B7 ") + AppLocalization::string(QStringLiteral("health.power.battery")));

    // One change to the healthy snapshot and the assessment it must give to the reading named by
    // `id`.
    struct Case
    {
        const char *name;
        std::function<void(SystemResourceSnapshot &)> change;
        const char *id;
        HealthAssessment expected;
    };
    // The cases sit on both sides of each limit. Storage needs attention below 10,000,000,000 free
    // bytes or above a usage of 0.95, and either one is enough. The battery needs attention at 19
    // % but not at 20 %, and only without mains power.
    const Case cases[] = {
        {"free 10 GB at 0.95",
            [](SystemResourceSnapshot &s) {
                // Both values lie exactly on their limits and the result is still normal, so
                // neither limit itself counts as exceeded.
                s.diskFreeBytes = 10'000'000'000;
                s.diskUsageRatio = 0.95;
            },
            "storage", HealthAssessment::normal},
        {"free just below 10 GB", [](SystemResourceSnapshot &s) { s.diskFreeBytes = 9'999'999'999; }, "storage",
            HealthAssessment::attention},
        {"usage just above 0.95", [](SystemResourceSnapshot &s) { s.diskUsageRatio = 0.9500001; }, "storage",
            HealthAssessment::attention},
        {"disk unavailable", [](SystemResourceSnapshot &s) { s.unavailableMetrics.insert(QStringLiteral("disk")); },
            "storage", HealthAssessment::unavailable},
        {"19 % on battery", [](SystemResourceSnapshot &s) { s.battery->capacity = 19; }, "power",
            HealthAssessment::attention},
        {"19 % on mains",
            [](SystemResourceSnapshot &s) {
                // The same charge as in the case before; only the mains supply turns attention
                // into observed.
                s.battery->capacity = 19;
                s.battery->isACPowered = true;
            },
            "power", HealthAssessment::observed},
        {"20 % on battery", [](SystemResourceSnapshot &s) { s.battery->capacity = 20; }, "power",
            HealthAssessment::observed},
        {"no battery", [](SystemResourceSnapshot &s) { s.battery.reset(); }, "power", HealthAssessment::unsupported},
        {"fair", [](SystemResourceSnapshot &s) { s.thermalLevel = ThermalPressureLevel::fair; }, "thermal",
            HealthAssessment::observed},
        {"critical", [](SystemResourceSnapshot &s) { s.thermalLevel = ThermalPressureLevel::critical; }, "thermal",
            HealthAssessment::attention},
        {"memory unavailable", [](SystemResourceSnapshot &s) { s.unavailableMetrics.insert(QStringLiteral("memory")); },
            "memory", HealthAssessment::unavailable},
    };
    for (const Case &c : cases) {
        // A fresh snapshot for each case, so that one change does not carry over into the next.
        SystemResourceSnapshot snapshot = healthySnapshot();
        c.change(snapshot);
        model->updateLiveReadings(snapshot, now);
        EXPECT_EQ(reading(QLatin1String(c.id)).status, c.expected) << c.name;
        // A source that is unavailable or unsupported keeps its place with that status; the list
        // does not get shorter.
        EXPECT_EQ(model->readings().size(), 6) << c.name;
    }

    // Paths and pressure show at the next snapshot.
    reportPath(NetworkPathStatus::unsatisfied);
    *pressure = MemoryPressureLevel::warning;
    model->updateLiveReadings(healthySnapshot(), now);
    EXPECT_EQ(reading(QStringLiteral("network")).status, HealthAssessment::attention);
    EXPECT_EQ(reading(QStringLiteral("network")).value,
        AppLocalization::string(QStringLiteral("health.network.disconnected")));
    EXPECT_EQ(reading(QStringLiteral("memory")).status, HealthAssessment::attention);
    reportPath(NetworkPathStatus::satisfied);
    *pressure = MemoryPressureLevel::normal;
    // A reported normal level gives memory the status normal, while a satisfied path gives the
    // network only observed.
    model->updateLiveReadings(healthySnapshot(), now);
    EXPECT_EQ(reading(QStringLiteral("network")).status, HealthAssessment::observed);
    EXPECT_EQ(reading(QStringLiteral("memory")).status, HealthAssessment::normal);

    const struct
    {
        // A half is rounded up: 0.125 is 12.5 % and gives 13, where rounding to even would give
        // 12. Likewise 0.4 % becomes 0 and 99.6 % becomes 100.
        double ratio;
        const char *text;
    } percentages[] = {{0.5, "50%"}, {0.125, "13%"}, {0.004, "0%"}, {0.996, "100%"}};
    for (const auto &p : percentages)
        EXPECT_EQ(MacHealthCheckModel::percentage(p.ratio), QLatin1String(p.text));
    // The check is still in its 60 s pause, so it has to be ended here.
    model->cancel();
}

TEST_F(HealthModel, TheProcessorWindowKeepsFiveSecondsAndStartsOverWhenUnavailable)
{
    open(60'000);
    model->start();
    // One minute ahead, so every sample fed below is later than the reading that start() made with
    // the current time.
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(60);
    // Feeds one processor load at a chosen time and returns the resulting status, so the window
    // can be tested without waiting.
    const auto feed = [this](const QDateTime &at, double load, bool unavailable = false) {
        SystemResourceSnapshot snapshot = healthySnapshot();
        snapshot.cpuLoadRatio = load;
        if (unavailable)
            snapshot.unavailableMetrics.insert(QStringLiteral("cpu"));
        model->updateLiveReadings(snapshot, at);
        return reading(QStringLiteral("cpu")).status;
    };
    // The window was emptied by the start's own reading at an earlier time; start afresh.
    EXPECT_EQ(feed(t0, 0.5, true), HealthAssessment::unavailable);
    // One sample, and likewise two, is too little to judge by, however high the load.
    EXPECT_EQ(feed(t0, 1.0), HealthAssessment::observed);
    EXPECT_EQ(feed(t0.addMSecs(1500), 1.0), HealthAssessment::observed);
    // The third sample completes the picture: 1.0, 1.0 and 0.9 within 3 s are all high, so 0.9
    // still counts as high.
    EXPECT_EQ(feed(t0.addMSecs(3000), 0.9), HealthAssessment::attention);
    // One low sample among four is enough to end the attention; all of the samples in the window
    // have to be high.
    EXPECT_EQ(feed(t0.addMSecs(4500), 0.1), HealthAssessment::normal);
    // The first sample is now 6 s old and goes; four remain, three of them high.
    EXPECT_EQ(feed(t0.addMSecs(6000), 0.95), HealthAssessment::normal);
    EXPECT_EQ(feed(t0.addMSecs(7500), 0.2, true), HealthAssessment::unavailable);
    // The unavailable reading emptied the window, so this is a first sample again. Had the samples
    // from 4.5 s and 6 s been kept, there would be three to judge and the status would not be
    // observed.
    EXPECT_EQ(feed(t0.addMSecs(9000), 1.0), HealthAssessment::observed);
    model->cancel();
}

TEST_F(HealthModel, AChecksPausesScansAndFinishes)
{
    QDir().mkpath(folders().caches);
    QFile stale(folders().downloads + QStringLiteral("/old.iso"));
    QDir().mkpath(folders().downloads);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(4096, 'i'));
    stale.close();
    const qint64 old = QDateTime::currentSecsSinceEpoch() - 30 * 86'400;
    const struct timespec times[2] = {{old, 0}, {old, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(stale.fileName()).constData(), times, 0);

    open(1);
    model->start();
    EXPECT_EQ(fetches, 1);
    // The snapshot is still waiting in the event queue, so the check cannot have left its first
    // phase.
    EXPECT_EQ(model->phase(), QStringLiteral("health.phase.system"));
    model->start(); // running: nothing changes
    EXPECT_EQ(fetches, 1);
    waitIdle();
    EXPECT_EQ(model->phase(), QStringLiteral("health.phase.done"));
    EXPECT_TRUE(model->checkedAt().has_value());
    EXPECT_TRUE(model->hasStarted());
    ASSERT_TRUE(model->fileReport().has_value());
    // The caches folder is empty and the logs folder was not created, so the old download is the
    // only file to propose.
    ASSERT_EQ(model->fileReport()->candidates.size(), 1);

    // Nothing valid selected: nothing happens.
    model->setSelected({QStringLiteral("/not/a/candidate")});
    // A path that is not among the candidates must never reach the move, whatever the caller
    // passes to setSelected().
    model->moveSelectedToTrash();
    EXPECT_FALSE(model->cleaning());

    // The second part starts with a new model over the same folder. The file is still there, since
    // nothing has been moved.
    model.reset();
    open(1);
    model->start();
    waitIdle();
    model->setSelected({model->fileReport()->candidates.first().url});
    model->moveSelectedToTrash();
    // The flag is set within the call itself, so a caller sees the model busy before the event
    // loop runs again.
    EXPECT_TRUE(model->cleaning());
    waitIdle();
    // After the move the report would list a file that is no longer there, so it is dropped
    // together with the selection. The result is kept in cleanup().
    EXPECT_FALSE(model->fileReport().has_value());
    EXPECT_TRUE(model->selected().isEmpty());
    ASSERT_TRUE(model->cleanup().has_value());
    EXPECT_EQ(model->cleanup()->moved, 1);
    // No fake for the move is set in this test, so the model's default one has taken the file from
    // its folder.
    EXPECT_FALSE(QFileInfo::exists(stale.fileName()));
}

TEST_F(HealthModel, CancellingInThePauseEndsTheCheckAtOnce)
{
    // The check cannot get past its pause by itself within the test, so the states below come from
    // cancel() alone.
    open(60'000);
    model->updateLiveReadings(healthySnapshot(), QDateTime::currentDateTimeUtc());
    model->start();
    EXPECT_TRUE(model->running());
    // Everything checked next holds without running the event loop: cancelling takes effect within
    // the call.
    model->cancel();
    EXPECT_FALSE(model->running());
    EXPECT_EQ(model->phase(), QStringLiteral("health.phase.cancelled"));
    EXPECT_FALSE(model->fileReport().has_value());
    EXPECT_FALSE(model->checkedAt().has_value());
    // Cancelling ends the live observation too, not just the check.
    EXPECT_FALSE(model->hasStarted());

    // resume() brings observation back with fresh readings; a second resume() does nothing.
    model->resume();
    // Having been started once is enough for resume(), even though that check was cancelled and
    // never finished.
    EXPECT_TRUE(model->hasStarted());
    EXPECT_EQ(reading(QStringLiteral("network")).status, HealthAssessment::unavailable);
    model->stopObserving();
    EXPECT_FALSE(model->hasStarted());
}

TEST_F(HealthModel, ResumeBeforeAnyCheckDoesNothing)
{
    open();
    model->updateLiveReadings(healthySnapshot(), QDateTime::currentDateTimeUtc());
    // A kept snapshot alone is not enough: without an earlier start() there is no observation to
    // bring back.
    model->resume();
    EXPECT_FALSE(model->hasStarted());
    EXPECT_TRUE(model->readings().isEmpty());
}

TEST_F(HealthModel, AuthorizingStoresTheFolderAndSaysWhenItIsNotRemembered)
{
    open(60'000);
    model->updateLiveReadings(healthySnapshot(), QDateTime::currentDateTimeUtc());
    model->start();
    const QString chosen = dir.filePath(QStringLiteral("Projects"));
    // Called while a check is already running. The folder is taken over and stored once, and the
    // check is found in its first phase afterwards.
    model->authorize(chosen);
    EXPECT_EQ(model->chosenURL(), chosen);
    EXPECT_EQ(savedBookmarks, QStringList {chosen});
    EXPECT_EQ(model->phase(), QStringLiteral("health.phase.system"));
    model->cancel();

    // From here the store refuses the folder. The error only says that the choice holds for this
    // session; the check runs all the same.
    bookmarkSaved = false;
    model->authorize(chosen);
    // The check was cancelled just before and start() is not called again, so it is authorize()
    // that began this one.
    EXPECT_TRUE(model->running());
    ASSERT_TRUE(model->error());
    const QString english = AppLocalization::string(QStringLiteral("health.authorization.session-only"));
    EXPECT_EQ(model->error()->errorDescription(), english);
    // Read after a language switch, it is in the new language.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    // The description is looked up at each call. An error that stored its finished text would
    // still give the English one here.
    EXPECT_NE(model->error()->errorDescription(), english);
    EXPECT_EQ(model->error()->errorDescription(),
        AppLocalization::string(QStringLiteral("health.authorization.session-only")));
    model->cancel();
}

TEST_F(HealthModel, TheCardShowsTheModelsErrorInTheInlineErrorCard)
{
    open(60'000);
    model->updateLiveReadings(healthySnapshot(), QDateTime::currentDateTimeUtc());
    MacHealthCheckCard card(*model, {});
    card.resize(900, 900);
    card.show();
    // The card builds its body anew on each change; the last one is the one shown.
    const auto shownError = [&card]() -> InlineErrorCard * {
        // Lets the card handle queued work first, so that the search sees its current body.
        QCoreApplication::processEvents();
        // Error cards of a replaced body may still be children of the card, so only one that is
        // visible within it counts.
        for (InlineErrorCard *error : card.findChildren<InlineErrorCard *>(QStringLiteral("health.error")))
            if (error->isVisibleTo(&card))
                return error;
        return nullptr;
    };
    EXPECT_EQ(shownError(), nullptr);
    model->start();
    bookmarkSaved = false;
    model->authorize(dir.filePath(QStringLiteral("Projects")));
    ASSERT_TRUE(model->error());
    InlineErrorCard *error = shownError();
    ASSERT_NE(error, nullptr);
    const QString text = AppLocalization::string(QStringLiteral("health.authorization.session-only"));
    EXPECT_EQ(error->textLabel()->text(), text);
    // Plain text keeps characters such as < from being read as markup.
    EXPECT_EQ(error->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->accessibleName(), text);
    model->cancel();
}

TEST(HealthScopes, TheChosenFolderComesFirstUnlessItIsHomeOrADefault)
{
    const MacHealthCheckModel::Folders folders {QStringLiteral("/home/al"), QStringLiteral("/home/al/.cache"),
        QStringLiteral("/home/al/.local/state"), QStringLiteral("/home/al/Downloads")};
    const QStringList defaults {folders.caches, folders.logs, folders.downloads};
    const auto paths = [&folders](const std::optional<QString> &chosen) {
        QStringList found;
        // Joins folder and kind, as in /srv/Logs:logs, so one list comparison covers order, path
        // and kind together.
        for (const HealthScanScope &scope : MacHealthCheckModel::scanScopes(chosen, folders))
            found << scope.url + QLatin1Char(':') + HealthScanScope::rawValue(scope.kind);
        return found;
    };
    const QStringList plain {QStringLiteral("/home/al/.cache:caches"), QStringLiteral("/home/al/.local/state:logs"),
        QStringLiteral("/home/al/Downloads:downloads")};
    EXPECT_EQ(paths(std::nullopt), plain);
    // The closing slash is ignored when comparing, so this is the home folder and adds no scope of
    // its own.
    EXPECT_EQ(paths(QStringLiteral("/home/al/")), plain);
    // The path is cleaned first: x/../Downloads becomes Downloads, which is already a default and
    // must not be scanned twice.
    EXPECT_EQ(paths(QStringLiteral("/home/al/x/../Downloads")), plain);
    // The last part of the path decides the kind, and upper and lower case matter: Logs is taken
    // as logs, while logs in the next line is just a chosen folder.
    EXPECT_EQ(paths(QStringLiteral("/srv/Logs")), QStringList {QStringLiteral("/srv/Logs:logs")} + plain);
    EXPECT_EQ(paths(QStringLiteral("/srv/logs")), QStringList {QStringLiteral("/srv/logs:chosen")} + plain);
    EXPECT_EQ(paths(QStringLiteral("/srv/Caches")), QStringList {QStringLiteral("/srv/Caches:caches")} + plain);
}

TEST(HealthObservers, PressureLevelsChangeOnlyOnChange)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("memory"));
    // Writes the two lines of a kernel memory pressure file. Only the ten-second average of the
    // "some" line varies; opening with WriteOnly replaces the earlier content.
    const auto write = [&file](const char *average) {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray("some avg10=") + average
            + " avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n");
    };
    // Each limit belongs to the higher level: 9.99 is normal and 10 a warning, 39.9 a warning and
    // 40 critical.
    const struct
    {
        double average;
        MemoryPressureLevel level;
    } levels[] = {{9.99, MemoryPressureLevel::normal}, {10, MemoryPressureLevel::warning},
        {39.9, MemoryPressureLevel::warning}, {40, MemoryPressureLevel::critical}};
    for (const auto &l : levels)
        EXPECT_EQ(MemoryPressure::levelFor(l.average), l.level) << l.average;

    MemoryPressure pressure(file);
    // 55 is critical by the limits above, but as the first value read it is only remembered and
    // not reported.
    write("55.00");
    EXPECT_EQ(pressure.poll(), std::nullopt); // the first read sets the baseline
    EXPECT_EQ(pressure.poll(), std::nullopt);
    // A fall from critical to warning is a change as well, so levels are reported in both
    // directions.
    write("12.50");
    EXPECT_EQ(pressure.poll(), MemoryPressureLevel::warning);
    write("0.10");
    EXPECT_EQ(pressure.poll(), MemoryPressureLevel::normal);
    // A pressure file that does not exist, as on a kernel without this feature, gives no level and
    // no failure.
    EXPECT_EQ(MemoryPressure(dir.filePath(QStringLiteral("none"))).poll(), std::nullopt);
}

TEST(HealthObservers, TheBootClockTimerFiresAndStops)
{
    ContinuousTimer timer;
    QSignalSpy fired(&timer, &ContinuousTimer::timeout);
    timer.start(1);
    ASSERT_TRUE(fired.wait(healthCheckModelTimeoutMs));
    // Started and stopped before the event loop runs, so the timer has no chance to fire in
    // between.
    timer.start(50);
    timer.stop();
    // Twice the interval of 50 ms: a timer that was not stopped would have fired by now and raised
    // the count to 2.
    QTest::qWait(100);
    EXPECT_EQ(fired.size(), 1);
}

TEST(HealthObservers, TheNetlinkMonitorReportsAtStartAndSeesNoPathInAnEmptyNamespace)
{
    NetworkPathMonitor monitor;
    // The spy is connected after the monitor has been constructed, so the first report must come
    // later, out of the event loop, to be seen here.
    QSignalSpy reported(&monitor, &NetworkPathMonitor::pathChanged);
    ASSERT_TRUE(reported.wait(healthCheckModelTimeoutMs));
    QFile routes(QStringLiteral("/proc/net/route"));
    bool defaultRoute = false;
    if (routes.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : routes.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The second field is the destination in hexadecimal, and all zeros mark an IPv4
            // default route. The heading line has a word there and does not match; the field count
            // skips the empty last line.
            defaultRoute = defaultRoute || (fields.size() > 3 && fields.at(1) == "00000000" && fields.at(0) != "lo");
        }
    }
    // Checked in one direction only: without an IPv4 default route the machine may still have
    // another path, so nothing can be expected then.
    if (defaultRoute) {
        EXPECT_EQ(reported.first().first().value<NetworkPathStatus>(), NetworkPathStatus::satisfied);
    }

    // The network namespace is changed in a child process, so that the test process keeps its own
    // network.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new namespace needs rights that may be missing. Exit code 2 reports that to the
        // parent, and _exit() leaves without running the exit handlers copied from the test
        // process.
        if (::unshare(CLONE_NEWNET) != 0)
            ::_exit(2);
        ::_exit(NetworkPathMonitor::currentStatus() == NetworkPathStatus::unsatisfied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Only the missing namespace skips the test. Code 1, a status other than unsatisfied, goes on
    // to fail the check below.
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "no new network namespace here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HealthModel, LeavingTheHomeScreenStopsObservationButNotTheCheck)
{
    // The pause of 200 ms keeps the check running past the end of the inner block, where the
    // dashboard is destroyed.
    open(200);
    model->updateLiveReadings(healthySnapshot(), QDateTime::currentDateTimeUtc());
    {
        MacHomeDashboardView dashboard(nullptr, {}, {}, nullptr, MacSystemMonitorService::shared(), model.get());
        model->start();
        EXPECT_TRUE(model->hasStarted());
    }
    // The view takes only the live readings with it. The check belongs to the model, which
    // outlives the view, and runs on to its end.
    EXPECT_FALSE(model->hasStarted());
    EXPECT_TRUE(model->running());
    waitIdle();
    EXPECT_EQ(model->phase(), QStringLiteral("health.phase.done"));
    EXPECT_TRUE(model->checkedAt().has_value());
}

// The home screen goes with the window around it while its card shows a finished check with the
// focus inside: the model's last change must not rebuild a card that is being destroyed.
TEST_F(HealthModel, TheHomeScreenGoesWithItsWindowWhileTheCardHasTheFocus)
{
    open();
    model->updateLiveReadings(healthySnapshot(), QDateTime::currentDateTimeUtc());
    // Created with new, since the test has to destroy it at a chosen moment. Layout and dashboard
    // are its children and go with it.
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    auto *dashboard = new MacHomeDashboardView(nullptr, {}, {}, window, MacSystemMonitorService::shared(), model.get());
    layout->addWidget(dashboard);
    window->resize(1000, 900);
    window->show();
    // A widget can take the keyboard focus only in a window that is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    model->start();
    waitIdle();
    ASSERT_TRUE(model->checkedAt().has_value());
    // Lets the card build its body for the finished check, so that the button found next is the
    // one that stays.
    QCoreApplication::processEvents();
    QPushButton *start = nullptr;
    // A replaced body may still hold a button of the same name, so only one visible within the
    // dashboard is taken.
    for (QPushButton *button : dashboard->findChildren<QPushButton *>(QStringLiteral("health.start")))
        start = button->isVisibleTo(dashboard) ? button : start;
    ASSERT_NE(start, nullptr);
    window->activateWindow();
    start->setFocus();
    // Counting begins just before the deletion, so the changes counted below are those it causes.
    int changes = 0;
    QObject::connect(model.get(), &MacHealthCheckModel::changed, [&changes] { ++changes; });
    delete window;
    EXPECT_FALSE(model->hasStarted());
    // The model does announce a change while the window is being destroyed. Without one the test
    // would not reach the situation it is about.
    EXPECT_GE(changes, 1);
}

TEST(HealthCard, ScopeNamesAreShortAndSiblingsOfHomeAreOutside)
{
    const QString home = QStringLiteral("/home/alice");
    EXPECT_EQ(MacHealthCheckCard::scopeDisplayName(QStringLiteral("/home/alice/"), home), QStringLiteral("~"));
    // Only the downloads folder itself gets a translated name; a folder below it is shown by its
    // path from home, as the case after next checks.
    EXPECT_EQ(MacHealthCheckCard::scopeDisplayName(QStringLiteral("/home/alice/Downloads"), home),
        AppLocalization::string(QStringLiteral("health.folder.downloads")));
    EXPECT_EQ(MacHealthCheckCard::scopeDisplayName(QStringLiteral("/home/alice/.local/state"), home),
        QStringLiteral("~/.local/state"));
    EXPECT_EQ(MacHealthCheckCard::scopeDisplayName(QStringLiteral("/home/alice/Downloads/x"), home),
        QStringLiteral("~/Downloads/x"));
    // A folder outside home is shown by its last part alone. This one is a beginning of the home
    // path, not a folder within it.
    EXPECT_EQ(MacHealthCheckCard::scopeDisplayName(QStringLiteral("/home/al"), home), QStringLiteral("al"));
    // The text /home/alice2 begins with /home/alice, but the match must end at a slash, so this is
    // a different user's folder and gets no ~.
    EXPECT_EQ(
        MacHealthCheckCard::scopeDisplayName(QStringLiteral("/home/alice2/Stuff"), home), QStringLiteral("Stuff"));
}

TEST(HealthCard, TheSummaryCountsAttentionAndUnavailableReadings)
{
    QList<MacHealthReading> readings;
    // Six different statuses, each used once, so the counts show how they are grouped.
    for (const HealthAssessment status :
        {HealthAssessment::normal, HealthAssessment::attention, HealthAssessment::unavailable,
            HealthAssessment::unsupported, HealthAssessment::observed, HealthAssessment::needsAccess})
        readings.append({QStringLiteral("x"), status, {}, {}, {}});
    // The expected numbers are 6 readings, 1 with attention and 2 unavailable. The third is 2
    // although the status unavailable occurs once, so another status is counted with it.
    EXPECT_EQ(MacHealthCheckCard::summary(readings),
        AppLocalization::format(QStringLiteral("health.summary.format"), {qint64(6), qint64(1), qint64(2)}));
}

TEST_F(HealthModel, TheCardShowsACheckAndItsReviewMovesTheTickedFiles)
{
    const QString downloads = folders().downloads;
    QDir().mkpath(downloads);
    QDir().mkpath(folders().caches);
    const qint64 old = QDateTime::currentSecsSinceEpoch() - 30 * 86'400;
    // The first name contains a tag on purpose: it must appear letter for letter in the card's
    // outcome below.
    for (const char *name : {"<b>x.log", "setup.iso"}) {
        QFile file(downloads + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'l'));
        file.close();
        const struct timespec times[2] = {{old, 0}, {old, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), times, 0);
    }
    // Long enough for the card to show its cancel button while the check is still in the pause.
    open(300);
    MacHealthCheckCard card(*model, {});
    card.resize(900, 900);
    card.show();
    // Finds the visible widget of that name in the card's current body. The body is rebuilt on
    // changes, so widgets are looked up anew and not kept.
    const auto named = [&card](const QString &name) {
        QCoreApplication::processEvents();
        for (QWidget *widget : card.findChildren<QWidget *>(name)) {
            if (widget->isVisibleTo(&card))
                return widget;
        }
        // The cast gives both return statements the same type, which the lambda needs to deduce
        // its own.
        return static_cast<QWidget *>(nullptr);
    };
    auto *start = qobject_cast<QPushButton *>(named(QStringLiteral("health.start")));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), AppLocalization::string(QStringLiteral("health.start")));
    start->click();
    EXPECT_TRUE(model->running());
    // Also stops if the check ends before the button is seen; the next check then fails at once
    // and does not wait for the timeout.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !model->running() || named(QStringLiteral("health.cancel")); }, healthCheckModelTimeoutMs));
    EXPECT_TRUE(model->running());
    waitIdle();
    EXPECT_EQ(qobject_cast<QPushButton *>(named(QStringLiteral("health.start")))->text(),
        AppLocalization::string(QStringLiteral("health.repeat")));
    // This search does not filter by visibility, so six also means that no tiles of earlier bodies
    // are left behind.
    EXPECT_EQ(card.findChildren<QWidget *>(QStringLiteral("health.tile")).size(), 6);
    // Descriptions read as written: no markup around a text that has none.
    for (QWidget *info : card.findChildren<QWidget *>(QStringLiteral("health.info"))) {
        EXPECT_FALSE(info->toolTip().contains(QLatin1Char('<'))) << info->toolTip().toStdString();
        EXPECT_EQ(info->toolTip(), info->accessibleDescription());
    }
    EXPECT_EQ(qobject_cast<QLabel *>(named(QStringLiteral("health.summary")))->text(), card.summary());
    EXPECT_EQ(qobject_cast<QLabel *>(named(QStringLiteral("health.value.power")))->text(),
        QStringLiteral("76% \u00B7 ") + AppLocalization::string(QStringLiteral("health.power.battery")));

    // Tick one file in the review and move it; the sheet closes and the card lists the outcome.
    auto *review = qobject_cast<QPushButton *>(named(QStringLiteral("health.review")));
    ASSERT_NE(review, nullptr);
    ASSERT_TRUE(review->isEnabled());
    review->click();
    ASSERT_NE(card.review(), nullptr);
    // The sheet may be deleted when it closes. QPointer then turns null, and the wait further down
    // accepts either a null or a hidden sheet.
    QPointer<HealthCheckReview> sheet = card.review();
    auto *trash = sheet->findChild<QPushButton *>(QStringLiteral("health.trash"));
    // Nothing is ticked yet, so there is nothing to move; ticking one file below enables the
    // button.
    EXPECT_FALSE(trash->isEnabled());
    for (QCheckBox *tick : sheet->findChildren<QCheckBox *>(QStringLiteral("health.review.tick"))) {
        if (tick->property("candidate").toString().endsWith(QLatin1String("<b>x.log")))
            tick->click();
    }
    EXPECT_EQ(model->selected().size(), 1);
    EXPECT_TRUE(trash->isEnabled());
    // The answer has to be queued before the click, because the click leads to the question and
    // nobody is there to answer it.
    PromptDialogs::queueConfirmAnswer(true);
    trash->click();
    ASSERT_TRUE(QTest::qWaitFor([&sheet] { return !sheet || !sheet->isVisible(); }, healthCheckModelTimeoutMs));
    waitIdle();
    ASSERT_TRUE(model->cleanup().has_value());
    EXPECT_EQ(model->cleanup()->moved, 1);
    auto *outcome = qobject_cast<QLabel *>(named(QStringLiteral("health.outcome")));
    ASSERT_NE(outcome, nullptr);
    // Only the ticked file appears, under its plain name followed by the outcome.
    EXPECT_EQ(outcome->text(),
        QStringLiteral("<b>x.log \u00B7 ") + AppLocalization::string(QStringLiteral("health.outcome.moved")));
    EXPECT_EQ(outcome->textFormat(), Qt::PlainText);
    EXPECT_EQ(qobject_cast<QLabel *>(named(QStringLiteral("health.cleanup.note")))->text(),
        AppLocalization::string(QStringLiteral("health.cleanup.trash-note")));
    // The report was dropped after the move, so the card no longer has a file section.
    EXPECT_EQ(named(QStringLiteral("health.files")), nullptr);

    // Hiding the card stops live readings only.
    card.hide();
    // Hiding acts like leaving the screen: observation ends without the card being destroyed.
    EXPECT_FALSE(model->hasStarted());
}

TEST_F(HealthModel, EscapeLeavesTheReviewOpenWhileFilesAreMoved)
{
    ASSERT_NO_FATAL_FAILURE(writeMonthOldFile(folders().downloads, QStringLiteral("setup.iso")));
    // A local of the test, so it goes before TearDown destroys the model. Even a test that fails
    // early releases its worker in time.
    HealthWorkerGate gate;
    // The function captures the shared state and not the gate, which may be gone while the model
    // still holds the function.
    open(1, [held = gate.state()](MacHealthCheckModel::Environment &environment) {
        environment.move = [held](const QString &path) {
            held->wait();
            // Removes the file in place of moving it to the trash; for the model the move has
            // succeeded.
            QFile::remove(path);
        };
    });
    model->start();
    waitIdle();
    ASSERT_TRUE(model->fileReport().has_value());
    ASSERT_EQ(model->fileReport()->candidates.size(), 1);

    HealthCheckReview sheet(*model);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    auto *tick = sheet.findChild<QCheckBox *>(QStringLiteral("health.review.tick"));
    ASSERT_NE(tick, nullptr);
    QTest::keyClick(tick, Qt::Key_Space);
    EXPECT_EQ(model->selected().size(), 1);
    auto *trash = sheet.findChild<QPushButton *>(QStringLiteral("health.trash"));
    PromptDialogs::queueConfirmAnswer(true);
    QTest::keyClick(trash, Qt::Key_Space);
    // Both are needed: cleaning() says that the model has begun, `entered` that the worker is
    // really inside the move and will stay there.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->cleaning() && gate.state()->entered.load(); }, healthCheckModelTimeoutMs));

    // Neither Escape nor the window's close button ends the sheet while the move runs.
    QTest::keyClick(trash, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    // close() returns false when the sheet refuses its close event, which is what keeps it open
    // here.
    EXPECT_FALSE(sheet.close());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(model->cleaning());

    // The move ends and the sheet closes itself.
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isVisible(); }, healthCheckModelTimeoutMs));
    waitIdle();
    ASSERT_TRUE(model->cleanup().has_value());
    EXPECT_EQ(model->cleanup()->moved, 1);
}

TEST_F(HealthModel, CancellingDuringOrJustAfterTheScanLeavesNoStaleResults)
{
    // Two orders of the same events: cancelled while the worker is still scanning, and cancelled
    // when it is done but its result has not been delivered.
    for (const bool duringScan : {true, false}) {
        SCOPED_TRACE(duringScan ? "during the scan" : "just after the scan");
        // Removes what the previous pass left, so each pass finds exactly the files it writes
        // itself.
        QDir(folders().downloads).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(writeMonthOldFile(folders().downloads, QStringLiteral("first.iso")));
        HealthWorkerGate gate;
        gate.state()->armed = false;
        // The scan asks this about its folders, so holding the answer holds the scan itself on its
        // worker thread.
        open(1, [held = gate.state()](MacHealthCheckModel::Environment &environment) {
            environment.scan.isLocalVolume = [held](const QString &, quint64) {
                held->wait();
                return std::optional<bool>(true);
            };
        });
        model->start();
        waitIdle();
        ASSERT_TRUE(model->fileReport().has_value());
        ASSERT_TRUE(model->checkedAt().has_value());

        // The second check finds another file; it is held in its scan.
        ASSERT_TRUE(QFile::remove(folders().downloads + QStringLiteral("/first.iso")));
        ASSERT_NO_FATAL_FAILURE(writeMonthOldFile(folders().downloads, QStringLiteral("second.iso")));
        // Armed only now, after the first check has gone through and before the second starts;
        // later the scan could slip past the gate.
        gate.state()->armed = true;
        model->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.state()->entered.load(); }, healthCheckModelTimeoutMs));
        EXPECT_EQ(model->phase(), QStringLiteral("health.phase.files"));
        // Starting again drops the first check's report at once, so its results are not shown as
        // those of the running check.
        EXPECT_FALSE(model->fileReport().has_value());
        if (duringScan) {
            // Cancelled first and opened afterwards, so the worker comes back to a check that has
            // already ended.
            model->cancel();
            gate.open();
        } else {
            // The scan returns; its result waits in the event queue while the check is cancelled.
            gate.open();
            // Waits for the worker without running the event loop, so the finished result stays
            // queued until after cancel().
            ASSERT_TRUE(BackgroundCall::sharedPool().waitForDone(healthCheckModelTimeoutMs));
            model->cancel();
        }
        waitIdle();
        EXPECT_FALSE(model->running());
        EXPECT_EQ(model->phase(), QStringLiteral("health.phase.cancelled"));
        EXPECT_FALSE(model->checkedAt().has_value());
        EXPECT_FALSE(model->error().has_value());
        // A scan cut short leaves no report. One that was complete keeps its report of second.iso,
        // although the phase says cancelled and checkedAt() stays empty.
        if (duringScan) {
            EXPECT_FALSE(model->fileReport().has_value());
        } else {
            ASSERT_TRUE(model->fileReport().has_value());
            ASSERT_EQ(model->fileReport()->candidates.size(), 1);
            EXPECT_TRUE(model->fileReport()->candidates.first().url.endsWith(QLatin1String("/second.iso")));
        }

        // A new check runs to its end afterwards.
        gate.state()->armed = false;
        // The cancelled check must leave nothing behind that keeps a new one from starting or
        // finishing.
        model->start();
        waitIdle();
        EXPECT_EQ(model->phase(), QStringLiteral("health.phase.done"));
        // The model goes before this pass's gate does and before the next pass builds its own
        // model.
        model.reset();
    }
}
