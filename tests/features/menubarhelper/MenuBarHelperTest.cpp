// The helper's texts, state, menu, services and command handling, with test tables,
// injected readings and a fake clock.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/threading/BackgroundCall.h"
#include "features/menubarhelper/HelperL10n.h"
#include "features/menubarhelper/MenuBarHelperApp.h"
#include "features/menubarhelper/MenuBarMenu.h"
#include "features/menubarhelper/MenuBarViewModel.h"
#include "features/menubarhelper/TrashAlertBox.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/threading/ManualClock.h"
#include "support/TestEnvironment.h"

using namespace Qt::StringLiterals;

namespace {

// Three listed languages, each with a different gap, so every step of the fallback has a case:
// French has one empty text and lacks another key, German is listed but has no table, and English
// holds all three keys.
HelperL10n testTables()
{
    return HelperL10n({QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de")}, [](const QString &code) {
        if (code == QLatin1String("fr"))
            return std::optional<HelperL10n::Table>({{u"menubar.quit"_s, u"Quitter"_s}, {u"empty"_s, u""_s}});
        if (code == QLatin1String("en"))
            return std::optional<HelperL10n::Table>({{u"menubar.quit"_s, u"Quit"_s},
                {u"empty"_s, u"Empty in English"_s}, {u"english-only"_s, u"Only in English"_s}});
        return std::optional<HelperL10n::Table>();
    });
}

// Binary units for the readings. Disk and trash sizes are shown in decimal units, so 1.2 GiB
// appears as 1.29 GB.
constexpr quint64 MiB = 1048576ull;
constexpr quint64 GiB = 1073741824ull;

// Readings the test sets; every text is its key.
struct Fake
{
    // Time in milliseconds for rates and reminders. It is separate from the manual clock below,
    // which drives the polling after a quit, so a test moves each on its own.
    qint64 now = 1000000;
    std::optional<qint64> disk = 245300000000;
    std::optional<double> memory = 0.45;
    // Counters that add up over time, so a load comes from the difference of two readings. Adding
    // 100 to user and 100 to idle gives 50%; an unchanged reading gives 0%.
    SystemStatistics::CpuTicks ticks {100, 0, 100, 800, 0};
    QMap<QString, SystemStatistics::InterfaceCounters> interfaces {{u"eth0"_s, {0, 0}}};
    // Empty means that the main program is not running.
    std::optional<qint64> mainPid;
    // Process 7 is the helper itself, the same number as ownPid in sources().
    QMap<qint64, quint64> resident {{7, 20 * MiB}};
    std::optional<QString> address = QStringLiteral("192.168.1.20");
    SystemStats::TrashSnapshot trash;
    int alerts = 0;
    bool keepAwakeWorks = true;
    QStringList opened;
    bool terminated = false;
    QStringList notices;
    MenuBarSources::TrashAlertChoice alertChoice = MenuBarSources::TrashAlertChoice::later;
    // Every running main program; empty leaves the sources with mainAppPid alone.
    QList<qint64> mainPids;
    ManualClock clock;

    // The callbacks capture this and read the fields when called, so a test changes a field and
    // the next refresh or scan sees it. In return the Fake must outlive every model and background
    // scan that uses these sources.
    MenuBarSources sources()
    {
        MenuBarSources s;
        // Without translations the expectations can name keys directly. The Chinese texts in the
        // tests are what comes out when nothing translates them.
        s.text = [](const QString &key) { return key; };
        s.diskFreeBytes = [this] { return disk; };
        s.memoryUsedRatio = [this] { return memory; };
        s.cpuTicks = [this] { return std::optional(ticks); };
        s.thermalState = [] { return std::optional(SystemStatistics::ThermalState::nominal); };
        s.localIP = [this] { return address; };
        s.interfaceCounters = [this] { return interfaces; };
        // An unknown process gives no value rather than zero bytes.
        s.residentBytes
            = [this](qint64 pid) { return resident.contains(pid) ? std::optional(resident.value(pid)) : std::nullopt; };
        s.mainAppPid = [this] { return mainPid; };
        s.ownPid = 7;
        s.nowMs = [this] { return now; };
        s.scanTrash = [this] { return std::optional(trash); };
        // Clears the fake trash, so the scan after an emptying finds nothing. The last field of
        // the result, the measured freed size, stays empty here.
        s.emptyTrash = [this](const SystemStats::TrashSnapshot &) {
            trash = {};
            return SystemStats::EmptyResult {true, std::nullopt, 0, std::nullopt};
        };
        // Returns the state reached, not whether the call worked: switching off gives false, and
        // so does switching on when keep-awake is unavailable.
        s.keepAwake = [this](bool on) { return on && keepAwakeWorks; };
        s.openWithMainApp = [this](const QStringList &arguments) {
            opened.append(arguments.join(u' '));
            return true;
        };
        s.terminateHelper = [this] { terminated = true; };
        s.clock = &clock;
        // Counts automatic reminders and requested confirmations alike; a test that must tell them
        // apart replaces this callback.
        s.trashAlert = [this](bool, const QString &, const QString &) {
            ++alerts;
            return alertChoice;
        };
        s.notice = [this](const QString &message) { notices.append(message); };
        // Whether this source exists is decided here, once, so a test fills mainPids before
        // calling sources(). Later changes to the list are still seen by the callback.
        if (!mainPids.isEmpty())
            s.mainAppPids = [this] { return mainPids; };
        return s;
    }
};

// The menu tests share one path: set up fake and the stored settings, build a MenuBarViewModel on
// fake.sources(), refresh or scan, then read the model's texts or a menu populated from it. Models
// are locals of the test body, so they are gone before TearDown drains the pool and before fake is
// destroyed.
class MenuBarHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings store is shared by the tests of this process. A metric or threshold left by
        // an earlier test would change what the next model shows, so these keys go back to their
        // defaults before any model is built.
        for (const char *key : {"mac.menubar.metric", "pexilon.host-language", "mac.menubar.trash-monitor.enabled",
                 "mac.menubar.trash-monitor.threshold-gb"})
            Settings::standard().remove(QString::fromLatin1(key));
    }

    // A scan started by a test's last step (the one after an emptying) reads the test's sources:
    // it ends before they go.
    void TearDown() override { BackgroundCall::sharedPool().waitForDone(); }

    // Runs one scan to its end.
    static void scan(MenuBarViewModel &model, bool allowAutoAlert)
    {
        // The spy exists before the scan starts, so the signal can't be missed. Waiting spins the
        // event loop, which the result needs to get from the worker back to the model.
        QSignalSpy scanned(&model, &MenuBarViewModel::trashScanned);
        model.refreshTrash(allowAutoAlert);
        ASSERT_TRUE(scanned.wait(TestEnvironment::eventWaitMs));
    }

    static QStringList titles(const QMenu &menu)
    {
        // Separators are kept as "--", so a comparison also checks how the items are grouped.
        QStringList texts;
        for (const QAction *action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }

    // The checked items of a choice; each of them is checkable.
    static QStringList checkedTitles(const QMenu &menu)
    {
        QStringList texts;
        for (const QAction *action : menu.actions()) {
            EXPECT_TRUE(action->isCheckable()) << action->text().toStdString();
            if (action->isChecked())
                texts.append(action->text());
        }
        return texts;
    }

    // Finds only items that open a menu and gives nullptr when none has this title. The pointer
    // belongs to the menu and must be fetched again after populate(), which rebuilds the items.
    static QMenu *submenu(const QMenu &menu, const QString &title)
    {
        for (const QAction *action : menu.actions()) {
            if (action->menu() && action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // A fixture member rather than a local of each test, so that it is still there while TearDown
    // waits for a last scan.
    Fake fake;
};

} // namespace

TEST(HelperL10nTest, PicksLanguagesByTheShippedListThenEnglish)
{
    const HelperL10n texts = testTables();
    // No shipped code equals fr-CA, so a match has to drop the region and arrive at fr.
    const QStringList system {QStringLiteral("fr-CA"), QStringLiteral("en")};
    EXPECT_EQ(texts.string(u"menubar.quit"_s, std::nullopt, system), QStringLiteral("Quitter"));
    EXPECT_EQ(texts.string(u"menubar.quit"_s, QStringLiteral("system"), system), QStringLiteral("Quitter"));
    // A stored language without a table reads English; the system languages are not asked.
    EXPECT_EQ(texts.string(u"menubar.quit"_s, QStringLiteral("ja"), system), QStringLiteral("Quit"));
    // A system with no shipped language at all (LANG=C) reads English too.
    EXPECT_EQ(texts.string(u"menubar.quit"_s, std::nullopt, {QStringLiteral("C")}), QStringLiteral("Quit"));
    // A table that cannot be read is passed over.
    EXPECT_EQ(texts.string(u"menubar.quit"_s, std::nullopt, {QStringLiteral("de"), QStringLiteral("en_US")}),
        QStringLiteral("Quit"));
    // An empty or missing text falls through to the next language and then to English; the key comes last.
    EXPECT_EQ(texts.string(u"empty"_s, std::nullopt, system), QStringLiteral("Empty in English"));
    EXPECT_EQ(texts.string(u"empty"_s, QStringLiteral("fr"), system), QStringLiteral("Empty in English"));
    EXPECT_EQ(texts.string(u"english-only"_s, QStringLiteral("fr"), system), QStringLiteral("Only in English"));
    EXPECT_EQ(texts.string(u"missing"_s, std::nullopt, system), QStringLiteral("missing"));
    EXPECT_EQ(HelperL10n::localizationFor({u"en"_s, u"fr"_s}, QStringLiteral("english")), QStringLiteral("en"));
}

TEST(HelperL10nTest, ReadsTheCompiledTables)
{
    // With an empty list of system languages, the result can come only from the stored code.
    EXPECT_EQ(HelperL10n::shared().string(u"menubar.quit"_s, QStringLiteral("zh-Hans"), {}), QStringLiteral("退出"));
    EXPECT_EQ(HelperL10n::shared().string(u"menubar.quit"_s, QStringLiteral("pt-BR"), {}), QStringLiteral("Sair"));
}

TEST_F(MenuBarHelperTest, FirstRefreshShowsZeroLoadAndZeroRates)
{
    // The constructor already takes the first readings, so the lines are filled without a call to
    // refresh(). With nothing earlier to subtract, load and rates are zero.
    MenuBarViewModel model(fake.sources());
    // The fake text is the bare key, which has no placeholder, so no figure shows in this line.
    EXPECT_EQ(model.cpuLine, QStringLiteral("menubar.status.cpu.format"));
    EXPECT_EQ(model.networkLine, QStringLiteral("网速: ↓0K/s · ↑0K/s"));
    EXPECT_EQ(model.statusText, QStringLiteral("245.3 GB"));
    Settings::standard().setValue(u"mac.menubar.metric"_s, u"cpu"_s);
    // The metric is read from the settings again on refresh. The counters have not moved since the
    // constructor, so the total difference is zero and has to give 0% rather than a division by
    // zero.
    model.refresh();
    EXPECT_EQ(model.statusText, QStringLiteral("0%"));
}

TEST_F(MenuBarHelperTest, NumbersFollowTheLanguageOfTheTexts)
{
    MenuBarSources sources = fake.sources();
    // Replaces the number format alone; the texts remain the fake's keys.
    sources.locale = [] { return QLocale(QLocale::German, QLocale::Germany); };
    MenuBarViewModel model(sources);
    EXPECT_EQ(model.statusText, QStringLiteral("245,3 GB"));
    EXPECT_EQ(model.networkLine, QStringLiteral("网速: ↓0K/s · ↑0K/s"));
    Settings::standard().setValue(u"mac.menubar.metric"_s, u"memory"_s);
    model.refresh();
    // German sets a no-break space before the percent sign, hence the escape in the expected text.
    EXPECT_EQ(model.statusText, QStringLiteral("45\u00a0%"));
    // Below one gigabyte the threshold is shown in megabytes of 1024 to the gigabyte: 0.5 gives
    // 512. From there on it is rounded to whole gigabytes, so 1.5 reads 2.
    EXPECT_EQ(model.thresholdText(0.5), QStringLiteral("512 MB"));
    EXPECT_EQ(model.thresholdText(1.5), QStringLiteral("2 GB"));
    // 1572864 bytes are 1.5 × 1048576, so the compact rates count in binary units.
    EXPECT_EQ(SystemStats::formatCompactSpeed(1572864, QLocale(QLocale::German)), QStringLiteral("1,5M"));
    // A language with its own unit symbols writes them in the compact rates too.
    EXPECT_EQ(SystemStats::formatCompactSpeed(1572864, QLocale(QLocale::French)), QStringLiteral("1,5Mo"));
    EXPECT_EQ(SystemStats::formatCompactSpeed(2048, QLocale(QLocale::Russian)), QStringLiteral("2КБ"));
}

TEST(HelperL10nTest, NumbersAreWrittenInTheLocaleOfTheChosenTable)
{
    const HelperL10n texts = testTables();
    EXPECT_EQ(texts.locale(QStringLiteral("fr"), {}).language(), QLocale::French);
    // A stored language without a table reads English, numbers too.
    EXPECT_EQ(texts.locale(QStringLiteral("ja"), {QStringLiteral("fr")}).language(), QLocale::English);
    EXPECT_EQ(texts.locale(std::nullopt, {QStringLiteral("fr-CA")}).language(), QLocale::French);
    // Uses the compiled tables because testTables() lists German without a table and would answer
    // in English.
    EXPECT_EQ(HelperL10n::shared().locale(QStringLiteral("de"), {}).toString(2.5, 'f', 1), QStringLiteral("2,5"));
}

TEST_F(MenuBarHelperTest, ProcessorAndNetworkBetweenRefreshes)
{
    Settings::standard().setValue(u"mac.menubar.metric"_s, u"networkCPU"_s);
    // Takes the base reading of 0 bytes at the starting time, from which the first step below is
    // subtracted.
    MenuBarViewModel model(fake.sources());
    EXPECT_EQ(model.refreshIntervalMs(), 2000);
    struct Step
    {
        qint64 elapsedMs;
        // The interface's running total at that moment, not the bytes added in the step.
        quint64 received;
        const char *status;
    };
    // 2 s with 2 MiB, then 0.1 s, 16 s, and a decrease: zero rates.
    const Step steps[] = {{2000, 2 * MiB, "↓1.0M · 50%"}, {100, 3 * MiB, "↓0K · 50%"}, {16000, 40 * MiB, "↓0K · 50%"},
        {2000, 1 * MiB, "↓0K · 50%"}};
    // The first step gives 2 MiB over 2 s, so 1.0M. After 0.1 s or 16 s the interval is too short
    // or too long for a fair rate, and a total falling from 40 to 1 MiB would wrap around in
    // unsigned arithmetic, so all three show zero. The processor gains 100 busy of 200 ticks each
    // time, hence a steady 50%.
    for (const Step &step : steps) {
        fake.now += step.elapsedMs;
        fake.interfaces[u"eth0"_s].receivedBytes = step.received;
        fake.ticks.user += 100;
        fake.ticks.idle += 100;
        model.refresh();
        EXPECT_EQ(model.statusText, QString::fromUtf8(step.status)) << step.elapsedMs;
    }
    // The choice takes effect without a refresh: the slower interval applies at once and the
    // metric is stored.
    model.selectMetric(MacMenuBarMetric::disk);
    EXPECT_EQ(model.refreshIntervalMs(), 5000);
    EXPECT_EQ(Settings::standard().string(u"mac.menubar.metric"_s), QStringLiteral("disk"));
}

TEST_F(MenuBarHelperTest, SuiteMemoryAndUnreadableMemory)
{
    // The line adds both processes, 20 + 300 MiB, and shows 320.0 MB, so memory is counted in
    // binary units, unlike the disk.
    fake.mainPid = 9;
    fake.resident.insert(9, 300 * MiB);
    // An unreadable value has to appear as a dash, since 0% would look like a real reading. The
    // processor half of the status text is unaffected.
    fake.memory.reset();
    Settings::standard().setValue(u"mac.menubar.metric"_s, u"cpuMemory"_s);
    MenuBarViewModel model(fake.sources());
    EXPECT_EQ(model.selfMemoryLine, QStringLiteral("本软件占用内存: 320.0 MB"));
    EXPECT_EQ(model.statusText, QStringLiteral("C 0% · M —"));
    EXPECT_EQ(model.memoryLine, QStringLiteral("—"));
    // Once the main program is gone the sum covers the helper alone, and the text says so.
    fake.mainPid.reset();
    model.refresh();
    EXPECT_EQ(model.selfMemoryLine, QStringLiteral("本软件占用内存: 20.0 MB（仅常驻助手）"));
}

TEST_F(MenuBarHelperTest, MetricTitlesComeFromTheTables)
{
    MenuBarViewModel model(fake.sources());
    EXPECT_EQ(model.displayTitle(MacMenuBarMetric::networkCPU), QStringLiteral("menubar.metric.networkCPU"));
    MenuBarSources translated = fake.sources();
    // Passes English and no system languages, so neither the stored language nor the machine's own
    // can change the title.
    translated.text = [](const QString &key) { return HelperL10n::shared().string(key, QStringLiteral("en"), {}); };
    MenuBarViewModel english(std::move(translated));
    EXPECT_EQ(english.displayTitle(MacMenuBarMetric::icon), QStringLiteral("Icon Only"));
}

TEST_F(MenuBarHelperTest, MenuFollowsTheState)
{
    Settings::standard().setValue(u"mac.menubar.metric"_s, u"icon"_s);
    MenuBarViewModel model(fake.sources());
    EXPECT_EQ(model.statusSymbol(), QStringLiteral("shippingbox"));
    EXPECT_TRUE(model.statusText.isEmpty());
    QMenu menu;
    MenuBarMenu::populate(menu, model);
    const QStringList items = titles(menu);
    // Stops here if the menu is too short, since last() on an empty list is not allowed.
    ASSERT_GE(items.size(), 15);
    EXPECT_EQ(items.mid(0, 5),
        (QStringList {u"Tandrel"_s, u"menubar.open-main-window"_s, u"--"_s, u"开启防休眠常亮 (Caffeine)"_s,
            u"复制局域网 IP：192.168.1.20"_s}));
    // The first item is a heading and can't be chosen.
    EXPECT_FALSE(menu.actions().first()->isEnabled());
    EXPECT_EQ(items.last(), QStringLiteral("menubar.quit"));
    EXPECT_EQ(menu.actions().last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    const QMenu *metrics = submenu(menu, QStringLiteral("状态栏显示内容"));
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->actions().size(), 8);
    EXPECT_EQ(checkedTitles(*metrics), QStringList {QStringLiteral("menubar.metric.icon")});

    // Keep-awake takes the symbol whatever the metric; no address, no copy item.
    model.toggleKeepAwake();
    fake.address.reset();
    model.refresh();
    // Fills the same menu again. The positions checked below hold only because populate() drops
    // the old items first; the separator now stands at index 4, where the address item was.
    MenuBarMenu::populate(menu, model);
    EXPECT_EQ(model.statusSymbol(), QStringLiteral("cup.and.saucer.fill"));
    // The switch is on as a checked item, not as a tick in its text.
    EXPECT_EQ(titles(menu).mid(3, 2), (QStringList {u"防休眠常亮（运行中，点击关闭）"_s, u"--"_s}));
    EXPECT_TRUE(menu.actions().at(3)->isCheckable());
    EXPECT_TRUE(menu.actions().at(3)->isChecked());
    // The symbol's name has to lead to a picture, or the status item would be blank while
    // keep-awake is on.
    EXPECT_FALSE(MenuBarMenu::statusPixmap(model.statusSymbol(), 22).isNull());
}

TEST_F(MenuBarHelperTest, TrashMenuAndThresholds)
{
    // Slightly off 1 on purpose: the title rounds it to 1 GB and the 1 GB item still gets its
    // check, so the stored value is not compared for exact equality.
    Settings::standard().setValue(u"mac.menubar.trash-monitor.threshold-gb"_s, 1.005);
    MenuBarViewModel model(fake.sources());
    // The menu describes the last finished scan, so one has to end before populate(). The fake
    // trash starts empty.
    scan(model, false);
    QMenu menu;
    MenuBarMenu::populate(menu, model);
    const QMenu *trash = submenu(menu, QStringLiteral("废纸篓: 已清空"));
    ASSERT_TRUE(trash);
    EXPECT_EQ(titles(*trash).mid(0, 3), (QStringList {u"废纸篓已为空"_s, u"在访达中打开废纸篓"_s, u"立即重新统计"_s}));
    const QMenu *thresholds = submenu(*trash, QStringLiteral("自动提醒阈值（当前 1 GB）"));
    ASSERT_TRUE(thresholds);
    EXPECT_EQ(titles(*thresholds), (QStringList {u"512 MB"_s, u"1 GB"_s, u"2 GB"_s, u"5 GB"_s}));
    EXPECT_EQ(checkedTitles(*thresholds), QStringList {u"1 GB"_s});
    // A new threshold scans again; the scan reads the fixture, so it ends within the test.
    QSignalSpy scanned(&model, &MenuBarViewModel::trashScanned);
    model.setTrashAlertThresholdGB(3);
    ASSERT_TRUE(scanned.wait(TestEnvironment::eventWaitMs));
    MenuBarMenu::populate(menu, model);
    // The title now holds the new threshold and the earlier submenu went with the old items, so
    // both levels are looked up again. 3 is not one of the four offered sizes, so no item is
    // checked.
    thresholds = submenu(*submenu(menu, model.trashMenuTitle()), QStringLiteral("自动提醒阈值（当前 3 GB）"));
    ASSERT_TRUE(thresholds);
    EXPECT_TRUE(checkedTitles(*thresholds).isEmpty());
}

TEST_F(MenuBarHelperTest, RemindersFollowSizeTimeAndThreshold)
{
    MenuBarViewModel model(fake.sources());
    // 1.2 GiB are about 1,288,490,188 bytes, shown as 1.29 GB. SetUp removed the stored threshold,
    // so the default applies and this size is over it.
    fake.trash = {quint64(1.2 * GiB), 3, SystemStats::TrashScanStatus::ready};
    scan(model, true);
    EXPECT_EQ(fake.alerts, 1);
    EXPECT_EQ(model.trashMenuTitle(), QStringLiteral("废纸篓: 1.29 GB（3 项） ⚠️"));
    // One hour later with the same size: neither the growth nor the time rule is met.
    fake.now += 3600 * 1000;
    scan(model, true);
    EXPECT_EQ(fake.alerts, 1) << "silent within six hours";
    // Growth counts from the size at the last reminder and exactly 512 MiB is enough, even though
    // only an hour has passed.
    fake.trash.bytes += 512 * MiB;
    scan(model, true);
    EXPECT_EQ(fake.alerts, 2) << "grown by 512 MiB";
    // Six hours after the second reminder, to the millisecond, so the limit itself counts as
    // reached.
    fake.now += 6 * 3600 * 1000;
    scan(model, true);
    EXPECT_EQ(fake.alerts, 3) << "six hours later";
    scan(model, false);
    EXPECT_EQ(fake.alerts, 3) << "a rescan never reminds";
    // A scan below the threshold forgets the last reminder. The next one over it reminds at once,
    // although no time has passed and the trash is smaller than at the reminder before.
    fake.trash.bytes = 100;
    scan(model, true);
    fake.trash.bytes = quint64(1.2 * GiB);
    scan(model, true);
    EXPECT_EQ(fake.alerts, 4) << "below the threshold re-arms";
    QSignalSpy scanned(&model, &MenuBarViewModel::trashScanned);
    // Size and time stay as they were, so only the change of threshold can cause this reminder.
    // The setter starts the scan itself and lets it remind.
    model.setTrashAlertThresholdGB(0.5);
    ASSERT_TRUE(scanned.wait(TestEnvironment::eventWaitMs));
    EXPECT_EQ(fake.alerts, 5) << "a new threshold re-arms";
}

TEST_F(MenuBarHelperTest, EmptyingNeverRemindsAndOnlyTheNewestScanPublishes)
{
    MenuBarSources sources = fake.sources();
    // A reminder is put off and a requested confirmation is accepted. Both are counted, so a final
    // count of one shows that no reminder came in between.
    sources.trashAlert = [this](bool automatic, const QString &, const QString &) {
        ++fake.alerts;
        return automatic ? MenuBarSources::TrashAlertChoice::later : MenuBarSources::TrashAlertChoice::empty;
    };
    // The first scan sees the full trash and ends only once the confirmation's own count has
    // begun, so its stale result always lands after a newer scan was started.
    struct Scans
    {
        // Scans run on pool threads, so the counter is atomic.
        std::atomic<int> calls = 0;
        QSemaphore rescanBegun;
    };
    const auto scans = std::make_shared<Scans>();
    sources.scanTrash = [this, scans] {
        // The old value of the counter picks out the first scan, which then holds its worker until
        // a later scan releases the semaphore.
        if (scans->calls++ == 0) {
            scans->rescanBegun.acquire();
            return std::optional(SystemStats::TrashSnapshot {2 * GiB, 4, SystemStats::TrashScanStatus::ready});
        }
        scans->rescanBegun.release();
        return std::optional(fake.trash);
    };
    // The held scan takes a worker; the emptying and the rescan need another.
    QThreadPool &pool = BackgroundCall::sharedPool();
    const int threads = pool.maxThreadCount();
    // With a single worker the held scan would block the very scan that has to release it, and the
    // test would hang.
    pool.setMaxThreadCount(std::max(threads, 2));
    // Declared before the model, so it runs after the model is destroyed. It releases the
    // semaphore first, or a failed assertion could leave waitForDone() waiting on the held scan
    // for good.
    const auto restore = qScopeGuard([&] {
        scans->rescanBegun.release();
        pool.waitForDone();
        pool.setMaxThreadCount(threads);
    });

    MenuBarViewModel model(std::move(sources));
    QSignalSpy scanned(&model, &MenuBarViewModel::trashScanned);
    // Reminders are allowed here, so if the stale 2 GiB result were published it could raise a
    // second alert.
    model.refreshTrash(true);
    // The pool may start tasks in any order: the emptying waits until the first scan runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scans->calls == 1; }, TestEnvironment::eventWaitMs));
    // Can be changed now without a race: the one scan running is held and returns its own
    // snapshot.
    fake.trash = {GiB, 4, SystemStats::TrashScanStatus::ready};
    model.requestEmptyTrashConfirmation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.alerts == 1; }, TestEnvironment::eventWaitMs));
    // Every scan and the emptying have landed once the model holds no work in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.findChildren<QFutureWatcherBase *>().isEmpty(); }, 30000));
    // Of the three scans two publish, the confirmation's count with 1 GiB and the rescan with
    // nothing. The first was overtaken before it could end.
    EXPECT_EQ(scans->calls, 3) << "the first, the confirmation's count and the rescan after the emptying";
    EXPECT_EQ(scanned.count(), 2) << "the first scan is never published";
    EXPECT_EQ(model.trashBytes, 0u);
    EXPECT_EQ(model.trashMenuTitle(), QStringLiteral("废纸篓: 已清空"));
    EXPECT_EQ(fake.alerts, 1);
}

TEST_F(MenuBarHelperTest, QuitAsksTheMainProgramAndEndsAfterIt)
{
    MenuBarViewModel model(fake.sources());
    model.quit();
    EXPECT_TRUE(fake.terminated) << "no main program: ends at once";
    // The same model quits a second time below, so the flag starts afresh.
    fake.terminated = false;
    fake.mainPid = 9;
    model.quit();
    EXPECT_EQ(fake.opened, QStringList {QStringLiteral("quorbex://quit")});
    // Moving the manual clock lets the polls come due without real waiting. The main program still
    // runs, so the helper has to stay.
    fake.clock.advance(600);
    EXPECT_FALSE(fake.terminated);
    // Only the next poll notices that the process is gone, so the clock moves one more interval
    // before the check.
    fake.mainPid.reset();
    fake.clock.advance(MenuBarViewModel::quitPollMs);
    EXPECT_TRUE(fake.terminated);
}

// The menu's keep-awake and empty-trash items say what they did, or that keep-awake is not
// available here.
TEST_F(MenuBarHelperTest, KeepAwakeAndEmptyingTheTrashSayWhatHappened)
{
    // Looks up any item by its text, while submenu() skips items that open no menu.
    const auto action = [](const QMenu &menu, const QString &title) -> QAction * {
        for (QAction *candidate : menu.actions()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    };
    for (const bool works : {false, true}) {
        fake.keepAwakeWorks = works;
        fake.notices.clear();
        MenuBarViewModel model(fake.sources());
        QMenu menu;
        MenuBarMenu::populate(menu, model);
        QAction *keepAwake = action(menu, u"开启防休眠常亮 (Caffeine)"_s);
        ASSERT_NE(keepAwake, nullptr);
        // Acts as a click would and has its effect before returning, so state and notice can be
        // read right away. Success needs no notice, as the menu shows it with a checked item.
        keepAwake->trigger();
        EXPECT_EQ(model.isKeepingAwake, works);
        EXPECT_EQ(fake.notices, works ? QStringList {} : QStringList {u"menubar.keep-awake.unavailable"_s});
    }

    fake.notices.clear();
    // With something in the trash, the first item of its submenu is the one that empties it; with
    // an empty trash that place holds a plain statement.
    fake.trash.itemCount = 3;
    fake.trash.bytes = 5'000'000;
    fake.alertChoice = MenuBarSources::TrashAlertChoice::empty;
    MenuBarViewModel model(fake.sources());
    scan(model, false);
    QMenu menu;
    MenuBarMenu::populate(menu, model);
    QMenu *trash = submenu(menu, model.trashMenuTitle());
    ASSERT_NE(trash, nullptr);
    // value(0) gives nullptr for an empty list, so the assertion below can report it, where at(0)
    // would end the program.
    QAction *empty = trash->actions().value(0);
    ASSERT_NE(empty, nullptr);
    // This starts a chain: a fresh count, the confirmation, which the fake accepts, the emptying,
    // then the notice. Part of it runs on workers, hence the wait.
    empty->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.notices.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(fake.notices, QStringList {u"menubar.trash.emptied.format"_s});
}

TEST_F(MenuBarHelperTest, TheFreedFigureIsWhatTheEmptyingMeasuredNotTheLastScan)
{
    fake.trash.itemCount = 3;
    fake.trash.bytes = 5'000'000;
    fake.alertChoice = MenuBarSources::TrashAlertChoice::empty;
    MenuBarSources sources = fake.sources();
    // Gives a placeholder to this one key, so the freed size becomes visible in the notice.
    sources.text = [](const QString &key) { return key == u"menubar.trash.emptied.format"_s ? u"freed %@"_s : key; };
    // More went to the trash after the last scan; the emptying measured 8 MB gone.
    sources.emptyTrash = [this](const SystemStats::TrashSnapshot &) {
        // Leaves 1 MB behind. The last scan said 5 MB, the emptying measured 8 MB and 1 MB
        // remains: three different numbers, so the notice shows which of them was used.
        fake.trash = {1'000'000, 1, SystemStats::TrashScanStatus::ready};
        return SystemStats::EmptyResult {true, std::nullopt, 0, 8'000'000};
    };
    MenuBarViewModel model(sources);
    scan(model, false);
    ASSERT_EQ(model.trashBytes, 5'000'000u);
    model.requestEmptyTrashConfirmation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.notices.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(fake.notices, QStringList {u"freed "_s + ByteCountFormatter::string(8'000'000)});
}

// The confirmation counts a real trash as it opens: what went to the trash after the helper's
// last scan is in its text, Return and Escape keep every file, and emptying removes exactly
// what the box stated.
TEST_F(MenuBarHelperTest, TheTrashBoxCountsAsItOpensKeepsOnReturnAndEscapeAndEmptiesWhatItStated)
{
    const QString root = SystemStats::trashRoot();
    // The layout is that of a freedesktop trash: each file under files has its record of the same
    // name under info. The lambda returns nothing, as ASSERT requires, and the callers wrap it so
    // that a failure ends the test too.
    const auto trashFile = [&root](const QString &name) {
        ASSERT_TRUE(QDir().mkpath(root + u"/files"_s) && QDir().mkpath(root + u"/info"_s));
        QFile file(root + u"/files/"_s + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(90'000, 'x'));
        file.close();
        QFile info(root + u"/info/"_s + name + u".trashinfo"_s);
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("[Trash Info]\n");
    };
    // QDir sorts by name unless told otherwise, so the result can be compared with a plain list.
    // Hidden entries are included so that no leftover goes unseen.
    const auto inTrash = [&root](const QString &folder) {
        return QDir(root + u"/"_s + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
        ASSERT_NO_FATAL_FAILURE(trashFile(name));

    // The live sources scan and empty real files. Only texts, notices and boxes are replaced,
    // before the model takes the sources over.
    MenuBarSources sources = MenuBarSources::live(QString());
    sources.text = [](const QString &key) { return key; };
    sources.notice = [this](const QString &message) { fake.notices.append(message); };
    // Failures go into the same list as notices, so the final comparison with a single success
    // notice also rules out a failure.
    sources.failureAlert = [this](const QString &message, const QString &) {
        fake.notices.append(message);
        return false;
    };
    QStringList said;
    // Each step below sets its own answer. The callback refers to these two locals, so they are
    // declared before the model and outlive it.
    std::function<void(QMessageBox &)> answer;
    sources.trashAlert = [&](bool, const QString &message, const QString &details) {
        said.append(details);
        const std::unique_ptr<QMessageBox> box
            = TrashAlertBox::make(u"Tandrel"_s, message, details, [](const QString &key) { return key; });
        // Shown without exec(), so no nested event loop waits for a user: the answer acts on the
        // box directly, and the choice is read right after it.
        box->show();
        answer(*box);
        return TrashAlertBox::choice(*box);
    };
    MenuBarViewModel model(std::move(sources));
    scan(model, false);
    ASSERT_EQ(model.trashItemCount, 3);

    // Three more after the scan: the box says six, in its size.
    for (const QString &name : {u"d"_s, u"e"_s, u"f"_s})
        ASSERT_NO_FATAL_FAILURE(trashFile(name));
    // Measures the same folder on its own for the expected size, so the text need not assume how a
    // scan arrives at its total.
    const std::optional<SystemStats::TrashSnapshot> six = SystemStats::scanTrash(root, 1000, 60);
    ASSERT_TRUE(six);
    ASSERT_EQ(six->itemCount, 6);
    const QString stated
        = model.filled(u"当前废纸篓共 %1$lld 项，占用 %2$@。是否立即清空以释放磁盘空间？清空后文件将无法恢复。"_s,
            {6, ByteCountFormatter::string(qint64(six->bytes), model.locale())});
    const QStringList all {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s};
    // Return and Escape both have to lead to keeping the files, so neither may reach the
    // destructive button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        // Emptied for each key, or the wait below would be met by the round before.
        said.clear();
        answer = [key](QMessageBox &box) { QTest::keyClick(&box, key); };
        model.requestEmptyTrashConfirmation();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, TestEnvironment::eventWaitMs));
        EXPECT_EQ(said, QStringList {stated});
        // The confirmation's count has replaced the 3 of the earlier scan, although no separate
        // refresh was made.
        EXPECT_EQ(model.trashItemCount, 6);
        // An emptying started by mistake would still be in flight here, so the files are checked
        // only once no work is left.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return model.findChildren<QFutureWatcherBase *>().isEmpty(); }, TestEnvironment::eventWaitMs));
        EXPECT_FALSE(model.isEmptyingTrash);
        EXPECT_EQ(inTrash(u"files"_s), all);
    }

    // One more while the box is open: the emptying takes the six it stated and leaves that one.
    said.clear();
    // Adds a file after the count but before the choice, then finds the button by its object name
    // rather than its text.
    answer = [&trashFile](QMessageBox &box) {
        trashFile(u"g"_s);
        auto *empty = box.findChild<QAbstractButton *>(u"destructive"_s);
        ASSERT_NE(empty, nullptr);
        empty->click();
    };
    model.requestEmptyTrashConfirmation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fake.notices.isEmpty(); }, TestEnvironment::eventWaitMs));
    EXPECT_EQ(said, QStringList {stated});
    EXPECT_EQ(fake.notices, QStringList {u"menubar.trash.emptied.format"_s});
    // The new file keeps its record too, so the emptying took matching pairs from both folders.
    EXPECT_EQ(inTrash(u"files"_s), QStringList {u"g"_s});
    EXPECT_EQ(inTrash(u"info"_s), QStringList {u"g.trashinfo"_s});
}

// Another instance of the main program (of another session) runs too: the helper ends once
// the instance that took the quit has ended.
TEST_F(MenuBarHelperTest, QuitEndsOnceTheInstanceThatQuitHasEnded)
{
    // Set before sources() is called, as an empty list at that moment would leave this source out.
    fake.mainPids = {5, 9};
    // The reported process is 5 but the one that ends is 9. Watching process 5 alone would keep
    // the helper waiting; it has to compare with the instances that ran at the quit.
    fake.mainPid = 5;
    MenuBarViewModel model(fake.sources());
    model.quit();
    EXPECT_EQ(fake.opened, QStringList {QStringLiteral("quorbex://quit")});
    fake.clock.advance(MenuBarViewModel::quitPollMs);
    EXPECT_FALSE(fake.terminated);
    fake.mainPids = {5};
    fake.clock.advance(MenuBarViewModel::quitPollMs);
    EXPECT_TRUE(fake.terminated);
}

// Over a tray that shows no transparency the picture carries the tray's colour, with the
// symbol in whichever of black and white reads on it.
TEST_F(MenuBarHelperTest, TheStatusPictureKeepsItsLinesAndTakesTheTraysColourWhereItShowsNoTransparency)
{
    // The helper's own symbols, as it draws them.
    SystemSymbols::useBundledTheme();
    // One light and one dark backdrop, each with the ink that contrasts with it.
    const struct
    {
        QColor backdrop;
        QColor ink;
    } cases[] = {{QColor(0xdc, 0xda, 0xd5), Qt::black}, {QColor(0x20, 0x24, 0x2a), Qt::white}};
    for (const auto &c : cases) {
        const QImage picture = MenuBarMenu::statusPixmap(u"internaldrive"_s, 22, 2.0, c.backdrop).toImage();
        // 22 points at a ratio of 2 make 44 pixels a side.
        ASSERT_EQ(picture.size(), QSize(44, 44));
        EXPECT_EQ(picture.pixelColor(0, 0).rgba(), c.backdrop.rgba());
        // Counts exact matches only. Pixels on smoothed edges mix ink and backdrop and do not
        // count, so the limit is a modest 20 of 1936.
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixelColor(x, y).rgb() == c.ink.rgb() ? 1 : 0;
        }
        EXPECT_GT(inked, 20) << c.backdrop.name().toStdString();
    }
    // Where the tray shows transparency the corners stay clear, and each symbol keeps its
    // inner lines at any pixel ratio rather than becoming a filled block.
    for (const QString &symbol : {u"internaldrive"_s, u"memorychip"_s, u"shippingbox"_s}) {
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage picture = MenuBarMenu::statusPixmap(symbol, 22, ratio).toImage();
            EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
            // Grows to the smallest rectangle around the pixels that are more than half opaque, so
            // the empty margin does not count as open space below.
            QRect drawn;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (picture.pixelColor(x, y).alpha() > 128)
                        drawn |= QRect(x, y, 1, 1);
                }
            }
            int clear = 0;
            for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
                for (int x = drawn.left(); x <= drawn.right(); ++x)
                    clear += picture.pixelColor(x, y).alpha() < 128 ? 1 : 0;
            }
            // More than a tenth of that rectangle has to be see-through; a filled block would come
            // close to none. A symbol that draws nothing fails as well, since 0 is not greater
            // than 0.
            EXPECT_GT(clear, drawn.width() * drawn.height() / 10) << symbol.toStdString() << " at " << ratio;
        }
    }
}

TEST_F(MenuBarHelperTest, CommandsApplyInOrderAndQuitStoresFirst)
{
    MenuBarHelperApp helper(fake.sources());
    QSignalSpy changed(&helper, &MenuBarHelperApp::languageChanged);
    QSignalSpy quit(&helper, &MenuBarHelperApp::quitRequested);
    // The foreign scheme and the unknown command are passed over without stopping the list. Of the
    // two valid commands the later one wins, so the metric ends as cpu.
    helper.handleURLs({u"https://example.com"_s, u"pexilon-menubar://configure?metric=memory"_s,
        u"pexilon-menubar://nope"_s, u"pexilon-menubar://configure?metric=cpu"_s});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(helper.model().metric, MacMenuBarMetric::cpu);
    // The settings carried by a quit have to be stored before the helper ends, or they would be
    // lost. Here only the spy hears the request, so the test can go on and read them.
    helper.handleURLs({u"pexilon-menubar://quit?metric=thermal&language=ko"_s});
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(Settings::standard().string(u"mac.menubar.metric"_s), QStringLiteral("thermal"));
    EXPECT_EQ(helper.model().metric, MacMenuBarMetric::thermal);
}

TEST_F(MenuBarHelperTest, TheMenuFollowsEveryLanguageOfTheAppAndAnUnknownOneReadsEnglish)
{
    MenuBarHelperApp helper(fake.sources());
    const struct
    {
        QString code;
        QString quit;
    } cases[] {{u"de"_s, u"Beenden"_s}, {u"it"_s, u"Esci"_s}, {u"ru"_s, u"Выйти"_s}, {u"id"_s, u"Keluar"_s},
        {u"vi"_s, u"Thoát"_s}, {u"tr"_s, u"Çık"_s}, {u"xx"_s, u"Quit"_s}};
    for (const auto &c : cases) {
        helper.handleURLs({u"pexilon-menubar://configure?language="_s + c.code});
        // Called without a language, so the lookup depends on what the command has just stored.
        // The code xx has no table and reads English.
        EXPECT_EQ(HelperL10n::shared().string(u"menubar.quit"_s), c.quit) << c.code.toStdString();
    }
}

TEST(MenuBarServices, ImagesByNameAndFilesAsTheyAre)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(u"a.png"_s);
    const QString pdf = folder.filePath(u"b.pdf"_s);
    // The files are created empty, so the selection can go only by their names, not by their
    // contents.
    QFile(png).open(QIODevice::WriteOnly);
    QFile(pdf).open(QIODevice::WriteOnly);
    using Kind = MenuBarHelperApp::ServiceKind;
    // The PDF and the folder are dropped silently as long as one image remains; an error comes
    // only when nothing is left.
    auto images = MenuBarHelperApp::selectServiceFiles(Kind::openImages, {png, pdf, folder.path()});
    EXPECT_EQ(images.files, QStringList {png});
    EXPECT_FALSE(images.error);
    images = MenuBarHelperApp::selectServiceFiles(Kind::openImages, {pdf});
    EXPECT_TRUE(images.files.isEmpty());
    ASSERT_TRUE(images.error);
    EXPECT_EQ(images.error->localizationKey(), QStringLiteral("mac.service.no-images"));
    // An empty selection is an error for plain files too, with a key of its own.
    const auto none = MenuBarHelperApp::selectServiceFiles(Kind::openFiles, {});
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->localizationKey(), QStringLiteral("mac.service.open-failed"));
    // This kind does no filtering: the PDF and even the folder pass through.
    EXPECT_EQ(MenuBarHelperApp::selectServiceFiles(Kind::openFiles, {pdf, folder.path()}).files.size(), 2);
}
