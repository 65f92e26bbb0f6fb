// The system monitor screen: its texts and geometry, the screen over a real service reading
// trees the tests write, and the network diagnosis against an HTTPS server on loopback.
#include <QAccessible>
#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacSystemMonitorService.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/organization/systemmonitor/MonitorBars.h"
#include "core/services/system/MonitorCommands.h"
#include "features/organization/systemmonitor/MonitorJunkCleanSheet.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "features/organization/systemmonitor/NetworkDiagnostic.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "support/LanguageSwitch.h"
#include "support/LoopbackTlsServer.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/EventWait.h"

namespace {

// The screen's texts are read in Chinese, the language they were written in.
class MonitorScreen : public ::testing::Test
{
protected:
    // Expectations below compare literal Chinese strings, so the language has to be fixed before a
    // test builds a text or a widget. Dropping the skip key makes each test start with the junk
    // confirmation still being asked.
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
        Settings::standard().remove(SystemMonitorState::skipJunkCleanConfirmationKey);
    }
    void TearDown() override
    {
        // Both keys live in the shared standard settings, so leaving them would carry the language
        // or a ticked choice over into tests that run later in the same process.
        Settings::standard().remove(AppLocalization::languageSettingKey);
        Settings::standard().remove(SystemMonitorState::skipJunkCleanConfirmationKey);
    }
};

// A machine of /proc and /sys files: its processor ticks move on with each `advance()`.
struct FakeMachine
{
    // Owns the whole tree and deletes it on destruction. The tests declare the machine before the
    // service that reads it, so the service is destroyed first.
    QTemporaryDir dir;
    // Running total, never reset: the stat file holds counters since boot, and a load figure comes
    // from the difference between two readings.
    int ticks = 0;

    // Passing false leaves out meminfo, which makes the memory figure unavailable while the
    // processor can still be sampled.
    explicit FakeMachine(bool withMemory = true)
    {
        if (withMemory)
            writeTestFile(proc() + QStringLiteral("/meminfo"),
                "MemTotal: 16000000 kB\nMemFree: 8000000 kB\nMemAvailable: 9000000 kB\n"
                "SwapTotal: 1048576 kB\nSwapFree: 1048576 kB\n");
        // One processor entry only, so a larger core count in a test must come from elsewhere. The
        // model name is what the screen later shows as the chip.
        writeTestFile(proc() + QStringLiteral("/cpuinfo"), "processor : 0\nmodel name : Test CPU 9000\n");
        // Writes the first stat file with ticks at 100, so a sampler started right after
        // construction finds a baseline but no difference yet.
        advance();
        QDir().mkpath(sys() + QStringLiteral("/class/net"));
    }
    QString proc() const { return dir.path() + QStringLiteral("/proc"); }
    QString sys() const { return dir.path() + QStringLiteral("/sys"); }
    // Each call adds 100 user, 100 system and 800 idle ticks. Two samples with one call between
    // them therefore differ by 1000 ticks, of which 10% are user, 10% system and 80% idle.
    void advance()
    {
        ticks += 100;
        // arg() replaces every occurrence of the lowest marker, so the first call fills both the
        // user and the system column and the second fills idle.
        writeTestFile(proc() + QStringLiteral("/stat"),
            QStringLiteral("cpu  %1 0 %1 %2 0 0 0 0 0 0\n").arg(ticks).arg(ticks * 8).toLatin1());
    }
    // Points the sampler's three roots into the temporary directory, so its figures come from the
    // written files and not from the computer running the test.
    SystemResourceSampler::Roots roots() const
    {
        SystemResourceSampler::Roots r;
        r.proc = proc();
        r.sys = sys();
        r.home = dir.path();
        return r;
    }
};

// Searches all descendants but not the root itself, and gives null when the name is absent or the
// object is not a T. Tests use that null to prove a widget was not built.
template <typename T = QWidget> T *systemMonitorScreenChild(const QObject &root, const QString &name)
{
    return root.findChild<T *>(name);
}

// A missing label gives a marker instead of an empty string, so a failed comparison tells an
// absent label from a blank one and nothing dereferences null.
QString systemMonitorScreenLabelText(const QObject &root, const QString &name)
{
    const auto *label = systemMonitorScreenChild<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<missing>");
}

// Visibility in Qt needs every ancestor shown as well, so this answers true only inside a window
// that has been shown. Panels built alone in these tests are checked by their properties and text
// instead.
bool shows(const QObject &root, const QString &name)
{
    const QWidget *widget = systemMonitorScreenChild(root, name);
    return widget && widget->isVisible();
}

// Fills just what the panels need: 16 shifted by 30 is 17179869184 bytes, or 16 GiB. The other
// figures keep their defaults, and tests change the fields they examine.
SystemResourceSnapshot sampleSnapshot()
{
    SystemResourceSnapshot s;
    s.memoryTotalBytes = quint64(16) << 30;
    s.diskTotalBytes = 500'000'000'000;
    s.thermalStateText = QStringLiteral("nominal");
    return s;
}

} // namespace

TEST_F(MonitorScreen, GaugeTexts)
{
    // Percentages are cut, not rounded: 0.999 stays at 99%. Yet 0.29 times 100 is
    // 28.999999999999996 in a double, so a bare cast would print 28%. The 1.2 row shows there is
    // no upper clamp.
    const struct
    {
        double ratio;
        const char *text;
    } percents[] = {{0, "0%"}, {0.004, "0%"}, {0.999, "99%"}, {0.29, "29%"}, {1.2, "120%"}};
    for (const auto &c : percents)
        EXPECT_EQ(MonitorTexts::percent(c.ratio), QString::fromLatin1(c.text)) << c.ratio;
    EXPECT_EQ(MonitorTexts::cpuSubtitle(0.123, 0.05), QStringLiteral("用户 12% · 内核 5%"));

    // The unit is chosen before the number is rounded. 1023.6 is below 1024, so it stays in B/s
    // and then prints as 1024; likewise 1048575 / 1024 is 1023.999 and prints as 1024.0 KB/s.
    // Negative values fall into the lowest unit.
    const struct
    {
        double value;
        const char *text;
    } speeds[] = {{0, "0 B/s"}, {1023.6, "1024 B/s"}, {1024, "1.0 KB/s"}, {1048575, "1024.0 KB/s"},
        {1048576, "1.0 MB/s"}, {-5, "-5 B/s"}};
    for (const auto &c : speeds)
        EXPECT_EQ(MonitorTexts::formatSpeed(c.value), QString::fromLatin1(c.text)) << c.value;

    // All parts present: state, cycle count and temperature, with 31.46 rounded to one decimal as
    // 31.5.
    BatteryPowerInfo charged;
    charged.capacity = 100;
    charged.isACPowered = true;
    charged.isCharged = true;
    charged.cycleCount = 312;
    charged.temperatureCelsius = 31.46;
    EXPECT_EQ(MonitorTexts::batteryLine(charged), QStringLiteral("已充满 · 312 次循环 · 31.5°C"));
    // A default value has no mains power, cycle count or temperature, and the line must shrink to
    // the power source without stray separators.
    BatteryPowerInfo onBattery;
    EXPECT_EQ(MonitorTexts::batteryLine(onBattery), QStringLiteral("电池供电"));

    // Inputs that compete for a single line of text; the table below fixes which one wins.
    struct HealthCase
    {
        bool lowPower;
        std::optional<int> maxCapacity;
        std::optional<double> watts;
        const char *text;
    };
    // Low power mode outranks everything. Next, a missing capacity falls back to the condition
    // text, even with a wattage present. With a capacity, a negative wattage is shown without its
    // sign, while a positive or absent one leaves just the capacity.
    const HealthCase health[] = {
        {true, 87, -0.6, "低电量模式已开"},
        {false, std::nullopt, -0.6, "健康度: Normal"},
        {false, 87, -0.6, "健康 87% · 0.6W"},
        {false, 87, 0.4, "最大容量 87%"},
        {false, 87, std::nullopt, "最大容量 87%"},
    };
    for (const HealthCase &c : health) {
        BatteryPowerInfo b;
        b.isLowPowerMode = c.lowPower;
        // Set in all rows, so the row without a capacity is the one that can reveal it; its
        // appearance elsewhere would mean the order of choices changed.
        b.condition = QStringLiteral("Normal");
        b.maxCapacityPercent = c.maxCapacity;
        b.powerWatts = c.watts;
        EXPECT_EQ(MonitorTexts::batteryHealthLine(b), QString::fromUtf8(c.text)) << c.text;
    }

    // Memory in units of 1,024, files in units of 1,000.
    EXPECT_EQ(ByteCountFormatter::memoryString(1073741824), QStringLiteral("1 GB"));
    // The same byte count as the line before: 1073741824 / 1000000000 is 1.07.
    EXPECT_EQ(ByteCountFormatter::string(1073741824), QStringLiteral("1.07 GB"));

    // A count of zero drops the parentheses altogether instead of showing (0).
    EXPECT_EQ(MonitorTexts::portsTabTitle(0), QStringLiteral("监听端口排查"));
    EXPECT_EQ(MonitorTexts::portsTabTitle(3), QStringLiteral("监听端口排查 (3)"));
    EXPECT_EQ(MonitorTexts::memoryGigabytes(17179869184ull), QStringLiteral("16 GB"));
    // One byte short of 1 GiB gives 0, so whole units are cut and not rounded up.
    EXPECT_EQ(MonitorTexts::memoryGigabytes(1073741823ull), QStringLiteral("0 GB"));
}

// The expected widths leave 6 of the bar's width for the gaps between four segments, so A, the
// width to share out, is the bar width minus 6. Shares are proportional, with a minimum of 3 per
// segment.
TEST(MonitorBars, MemoryLayerWidths)
{
    const quint64 gib = quint64(1) << 30;
    struct Case
    {
        const char *name;
        MemoryBreakdown memory;
        double width;
        std::array<double, 4> widths;
    };
    // Fourth row: A is 100, so the layers want 60, 30, nearly 0 and 10. The one-byte layer is
    // raised to 3 and the widest pays for it, giving 57. In the first row just the first of the
    // two equal layers gives way, and it stops at the minimum of 3.
    const Case cases[] = {
        {"two large, two empty, A = 12", {6 * gib, 6 * gib, 0, 0}, 18, {3, 6, 3, 3}},
        {"all empty", {}, 100, {3, 3, 3, 3}},
        {"narrower than four minimum segments", {gib, gib, gib, gib}, 10, {3, 3, 3, 3}},
        {"a tiny layer takes from the widest", {60 * gib, 30 * gib, 1, 10 * gib}, 106, {57, 30, 3, 10}},
        {"proportional", {gib, gib, 2 * gib, 4 * gib}, 86, {10, 10, 20, 40}},
    };
    for (const Case &c : cases) {
        // The layers' own sum is the divisor, not the total passed in. In the last row they add up
        // to 8 GiB against a total of 16, and 4 GiB still gets 4/8 of 80, which is 40.
        const std::array<double, 4> widths = MonitorBars::memoryLayerWidths(c.memory, 16 * gib, c.width);
        // The tolerance absorbs the one-byte layer, whose true share is about a billionth of the
        // width and shifts its neighbours by as little.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(widths[i], c.widths[i], 1e-6) << c.name << " segment " << i;
    }
    // The same layers against no total still fill the bar among themselves.
    const auto noTotal = MonitorBars::memoryLayerWidths({gib, gib, 2 * gib, 4 * gib}, 0, 86);
    // A total of zero must not lead to a division by zero: the last layer again gets 4/8 of 86 -
    // 6.
    EXPECT_NEAR(noTotal[3], 40, 1e-6);

    // The limit is exclusive: exactly 1 GiB of swap is not yet high.
    EXPECT_FALSE(MonitorBars::isSwapHigh(gib));
    EXPECT_TRUE(MonitorBars::isSwapHigh(gib + 1));
    // Arguments are used, then total. With no total the ratio is 1 if anything is used and 0
    // otherwise, so nothing divides by zero, and 30 of 20 is held at 1.
    EXPECT_EQ(MonitorBars::storageUsedRatio(5, 0), 1.0);
    EXPECT_EQ(MonitorBars::storageUsedRatio(0, 0), 0.0);
    EXPECT_EQ(MonitorBars::storageUsedRatio(30, 20), 1.0);
    EXPECT_EQ(MonitorBars::storageUsedRatio(5, 20), 0.25);
}

// Samples are spread evenly over the width and scaled to their own peak. The peak lies 4 below the
// top and zero lies 2 above the bottom.
TEST(MonitorBars, WavePaths)
{
    const double w = 200;
    const double h = 52;
    const QPainterPath line = MonitorBars::waveStroke({0, 1024, 2048}, w, h);
    // Three samples must give exactly three elements, one move and two straight lines; a curve
    // would add three elements for each section.
    ASSERT_EQ(line.elementCount(), 3);
    // With h at 52 the heights are 50, 27 and 4: the middle sample is half the peak, so it rises
    // half of the 46 available.
    const QPointF expected[] = {{0, h - 2}, {w / 2, h - 2 - (h - 6) / 2}, {w, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(line.elementAt(i).x, expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(line.elementAt(i).y, expected[i].y(), 1e-9) << i;
    }
    const QPainterPath area = MonitorBars::wavePath({0, 1024, 2048}, w, h);
    // The filled area wraps the same three points in two bottom corners: element 0 is the left
    // corner, 1 to 3 are the samples and 4 is the right corner.
    EXPECT_EQ(area.elementAt(0).x, 0);
    EXPECT_EQ(area.elementAt(0).y, h);
    EXPECT_EQ(area.elementAt(4).x, w);
    EXPECT_EQ(area.elementAt(4).y, h);

    // Zeros lie flat 2 above the bottom; a single sample draws nothing.
    const QPainterPath flat = MonitorBars::waveStroke({0, 0, 0, 0}, w, h);
    // All-zero samples have a peak of zero, so scaling by the peak needs its own guard; without it
    // the heights would not be numbers.
    for (int i = 0; i < flat.elementCount(); ++i)
        EXPECT_EQ(flat.elementAt(i).y, h - 2);
    // One point has no neighbour to set a horizontal step, and an empty list has no points, so
    // both paths come back empty.
    EXPECT_TRUE(MonitorBars::waveStroke({5000}, w, h).isEmpty());
    EXPECT_TRUE(MonitorBars::wavePath({}, w, h).isEmpty());
}

// The panels are built directly from values with no parent, so each unique_ptr is the sole owner
// and no service or polling is involved.
TEST_F(MonitorScreen, StatusBarAndCards)
{
    SystemResourceSnapshot s = sampleSnapshot();
    // Before the hardware is known, and the thermal colour.
    for (const ThermalPressureLevel level : {ThermalPressureLevel::nominal, ThermalPressureLevel::fair}) {
        s.thermalLevel = level;
        // No hardware info makes the bar use its placeholder names, checked below. The false says
        // the junk confirmation is not being skipped, which is why no bell may appear.
        std::unique_ptr<QWidget> bar(MonitorPanels::statusBar(s, std::nullopt, false, {}, nullptr));
        EXPECT_EQ(
            systemMonitorScreenLabelText(*bar, QStringLiteral("monitor.status.model")), QStringLiteral("MacBook"));
        EXPECT_EQ(
            systemMonitorScreenLabelText(*bar, QStringLiteral("monitor.status.chip")), QStringLiteral("Apple Silicon"));
        EXPECT_EQ(systemMonitorScreenLabelText(*bar, QStringLiteral("monitor.status.system")), QStringLiteral("macOS"));
        // The colour is published as a dynamic property, so it can be compared exactly without
        // painting the widget.
        EXPECT_EQ(systemMonitorScreenChild(*bar, QStringLiteral("monitor.status.thermal"))
                      ->property("statusColor")
                      .value<QColor>(),
            level == ThermalPressureLevel::nominal ? QColor(52, 199, 89) : QColor(255, 149, 0));
        EXPECT_EQ(systemMonitorScreenChild(*bar, QStringLiteral("monitor.status.bell")), nullptr);
    }

    // The network card's buttons follow the flush and the diagnosis.
    struct ButtonCase
    {
        bool flushing;
        bool testing;
        std::optional<QString> result;
        QString testText;
    };
    // The middle row has both a running test and an earlier result: the running text must win and
    // both buttons must be disabled. In the last row the finished result replaces the button's
    // caption.
    const ButtonCase buttons[] = {
        {false, false, std::nullopt, QStringLiteral("网络诊断")},
        {true, true, QStringLiteral("外网连接异常"), QStringLiteral("测速中…")},
        {false, false, QStringLiteral("延迟 30 ms (极佳)"), QStringLiteral("延迟 30 ms (极佳)")},
    };
    for (const ButtonCase &c : buttons) {
        MonitorNetworkActions actions;
        actions.isFlushingDNS = c.flushing;
        actions.isRunningSpeedTest = c.testing;
        actions.speedTestResult = c.result;
        std::unique_ptr<QWidget> card(MonitorPanels::networkCard(s, actions, nullptr));
        auto *test = systemMonitorScreenChild<QPushButton>(*card, QStringLiteral("monitor.network.diagnosis"));
        EXPECT_EQ(test->text(), c.testText);
        EXPECT_EQ(test->isEnabled(), !c.testing);
        EXPECT_EQ(systemMonitorScreenChild<QPushButton>(*card, QStringLiteral("monitor.network.dns"))->isEnabled(),
            !c.flushing);
    }

    // Swap at exactly 1 GiB stays muted; a byte more warns. No external volume: no list.
    const quint64 gib = quint64(1) << 30;
    // The startup volume on its own must not open the external list; the stick added further down
    // does.
    MountedVolumeInfo root {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"), 100, 50, false, false};
    MountedVolumeInfo stick {QStringLiteral("/media/u/STICK"), QStringLiteral("STICK"),
        QStringLiteral("/media/u/STICK"), 32'000'000'000, 16'000'000'000, true, true};
    // The swap total stays at 2 GiB in both rounds, so the warning can depend on nothing but the
    // used amount crossing 1 GiB.
    for (const quint64 swap : {gib, gib + 1}) {
        s.memoryBreakdown.swapUsedBytes = swap;
        s.memoryBreakdown.swapTotalBytes = 2 * gib;
        std::unique_ptr<QWidget> card(MonitorPanels::memoryStorageCard(s, {root}, {}, nullptr));
        EXPECT_EQ(systemMonitorScreenChild(*card, QStringLiteral("monitor.memory.swap"))->property("warning").toBool(),
            swap > gib);
        EXPECT_EQ(systemMonitorScreenChild(*card, QStringLiteral("monitor.volumes.divider")), nullptr);
    }
    // Memory and disk get the same number of bytes, which shows the two unit systems side by side
    // in one card: 1 GB of memory but 1.07 GB of storage.
    s.memoryTotalBytes = gib;
    s.diskTotalBytes = qint64(gib);
    std::unique_ptr<QWidget> card(MonitorPanels::memoryStorageCard(s, {root, stick}, {}, nullptr));
    EXPECT_EQ(systemMonitorScreenLabelText(*card, QStringLiteral("monitor.memory.total")), QStringLiteral("总计 1 GB"));
    EXPECT_EQ(
        systemMonitorScreenLabelText(*card, QStringLiteral("monitor.storage.total")), QStringLiteral("总量 1.07 GB"));
    EXPECT_NE(systemMonitorScreenChild(*card, QStringLiteral("monitor.volumes.divider")), nullptr);
    EXPECT_EQ(systemMonitorScreenLabelText(*card, QStringLiteral("monitor.volumes.heading")),
        QStringLiteral("已挂载外置磁盘 (1)"));
    // Two volumes are passed but one eject button is expected: the startup volume gets none.
    EXPECT_EQ(card->findChildren<QPushButton *>(QStringLiteral("monitor.volume.eject")).size(), 1);
}

TEST_F(MonitorScreen, HardwareTabAndMemory)
{
    // Installed 16 GiB of which the kernel reports less: the online blocks count.
    FakeMachine machine;
    // The kernel writes this size in hexadecimal: 0x8000000 is 134217728 bytes, or 128 MiB. The
    // 128 online blocks below therefore make 16 GiB, while meminfo's 16000000 kB is only about
    // 15.3 GiB.
    writeTestFile(machine.sys() + QStringLiteral("/devices/system/memory/block_size_bytes"), "8000000\n");
    for (int i = 0; i < 128; ++i)
        writeTestFile(machine.sys() + QStringLiteral("/devices/system/memory/memory%1/online").arg(i), "1\n");
    // An offline block must not be added; counting it would give 128 MiB too much.
    writeTestFile(machine.sys() + QStringLiteral("/devices/system/memory/memory128/online"), "0\n");
    // The root entry supplies two things: the file system name, and the device number 259:2 that
    // leads to the disk's entry under sys.
    writeTestFile(machine.proc() + QStringLiteral("/self/mountinfo"),
        "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n");
    // The rotational flag belongs to the whole disk, not to the partition, hence the step up from
    // 259:2. A 0 means no spinning platters, which gives the solid-state wording below.
    writeTestFile(machine.sys() + QStringLiteral("/dev/block/259:2/../queue/rotational"), "0\n");
    // The machine's processors count, whatever mask this process runs under.
    writeTestFile(machine.sys() + QStringLiteral("/devices/system/cpu/online"), "0-39,44,60-65\n");
    const SystemHardwareInfo info = MacSystemMonitorService::readHardwareInfo(machine.proc(), machine.sys());
    EXPECT_EQ(info.coreCount, 47);
    EXPECT_EQ(info.physicalMemoryBytes, quint64(16) << 30);
    EXPECT_EQ(MonitorTexts::memoryGigabytes(info.physicalMemoryBytes), QStringLiteral("16 GB"));
    EXPECT_EQ(MonitorTexts::storageKind(info), QStringLiteral("ext4 高速固态"));
    // Without the memory blocks the kernel's total stands in.
    FakeMachine bare;
    // The meminfo figure is in units of 1024 bytes, so 16000000 becomes 16384000000.
    EXPECT_EQ(
        MacSystemMonitorService::readHardwareInfo(bare.proc(), bare.sys()).physicalMemoryBytes, 16000000ull * 1024);

    // Any tab but 0 and 1 shows the six hardware tiles, and no tab reads as selected.
    std::unique_ptr<QWidget> section(MonitorPanels::tabSection(7, info, nullptr));
    // The section carries the name itself, so it is read from the object directly; a search would
    // cover only its descendants.
    EXPECT_EQ(section->objectName(), QStringLiteral("monitor.section.hardware"));
    EXPECT_EQ(section->findChildren<QWidget *>(QStringLiteral("monitor.hardware.tile")).size(), 6);
    // Without hardware info the section is still built, but with no tiles.
    std::unique_ptr<QWidget> empty(MonitorPanels::tabSection(2, std::nullopt, nullptr));
    EXPECT_EQ(empty->findChildren<QWidget *>(QStringLiteral("monitor.hardware.tile")).size(), 0);
    // The first argument is the current tab and the second the port count shown in a title. Tab 7
    // does not exist, so no button may be checked.
    std::unique_ptr<QWidget> tabs(MonitorPanels::tabSelector(
        7, 3, [](int) {}, nullptr));
    for (QPushButton *tab : tabs->findChildren<QPushButton *>())
        EXPECT_FALSE(tab->isChecked()) << tab->text().toStdString();
    EXPECT_EQ(systemMonitorScreenChild<QPushButton>(*tabs, QStringLiteral("monitor.tab.1"))->text(),
        QStringLiteral("监听端口排查 (3)"));

    // A tab is chosen by a click and by a screen reader's toggle alike; the current one asks nothing.
    QList<int> chosen;
    std::unique_ptr<QWidget> bar(MonitorPanels::tabSelector(
        0, 3, [&chosen](int tab) { chosen << tab; }, nullptr));
    // A screen reader works through the accessibility interface rather than through mouse events,
    // so the test fetches the same interface that Qt would hand out.
    QAccessibleInterface *hardwareTab = QAccessible::queryAccessibleInterface(
        systemMonitorScreenChild<QPushButton>(*bar, QStringLiteral("monitor.tab.2")));
    ASSERT_TRUE(hardwareTab && hardwareTab->actionInterface());
    // Qt's toggle action changes the checked state without emitting clicked, so a handler attached
    // to clicked alone would miss this choice.
    hardwareTab->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    systemMonitorScreenChild<QPushButton>(*bar, QStringLiteral("monitor.tab.1"))->click();
    // The list shows that each action arrived exactly once and in order; a click that both toggles
    // and clicks must not report its tab twice.
    EXPECT_EQ(chosen, (QList<int> {2, 1}));
}

// Runs against the real machine, not a fake tree, and takes the lsmem program as an independent
// count of the same memory.
TEST(MonitorHardware, InstalledMemoryMatchesTheOnlineBlocks)
{
    QProcess lsmem;
    lsmem.start(QStringLiteral("/usr/bin/lsmem"), {QStringLiteral("-b"), QStringLiteral("--summary=only")});
    // A program that is absent or fails to start also makes the wait return false, so such
    // machines skip the test instead of failing it.
    if (!lsmem.waitForFinished(TestEnvironment::eventWaitMs) || lsmem.exitCode() != 0)
        GTEST_SKIP() << "lsmem cannot list this machine's memory";
    quint64 online = 0;
    for (const QByteArray &line : lsmem.readAllStandardOutput().split('\n')) {
        // Takes what follows the colon as a byte count, which the -b flag guarantees. If no line
        // matches, the value stays 0 and the assertion below stops the test.
        if (line.startsWith("Total online memory:"))
            online = line.mid(line.indexOf(':') + 1).trimmed().toULongLong();
    }
    ASSERT_GT(online, 0u);
    // Shifting by 30 compares whole GiB.
    EXPECT_EQ(MacSystemMonitorService::readHardwareInfo().physicalMemoryBytes >> 30, online >> 30);
}

// Follows one view through four cycles: notice, dashboard, hidden in mid-cycle, shown again. The
// cycle counter is the clock that every step waits on.
TEST_F(MonitorScreen, PollsWhileShownAndShowsTheDashboardOnceComplete)
{
    FakeMachine machine;
    MacSystemMonitorService service(machine.roots());
    MacSystemMonitorView view(nullptr, service);
    // Must be short for the test's sake, yet long enough to act between two cycles: the checks and
    // advance() after cycle 1 have to happen before cycle 2 reads the stat file.
    view.state().setPollingInterval(100);
    EXPECT_TRUE(systemMonitorScreenChild(view, QStringLiteral("monitor.loading")) != nullptr);
    view.resize(1180, 900);
    view.show();
    // Polling and the hardware read start within show() itself, as both are visible here before
    // the event loop has run.
    EXPECT_TRUE(view.state().isPollingActive());
    EXPECT_EQ(view.state().hardwareFetchCount(), 1);

    // The first sample has no processor figure: the notice, for one interval.
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() == 1; }));
    EXPECT_TRUE(shows(view, QStringLiteral("monitor.unavailable")));
    EXPECT_EQ(systemMonitorScreenLabelText(view, QStringLiteral("monitor.unavailable")),
        AppLocalization::string(QStringLiteral("health.monitor.unavailable")));
    // The tabs belong to the dashboard and stay away until a complete sample arrives.
    EXPECT_FALSE(shows(view, QStringLiteral("monitor.tabs")));
    ASSERT_TRUE(view.state().hardwareInfo().has_value());
    EXPECT_EQ(view.state().hardwareInfo()->chipName, QStringLiteral("Test CPU 9000"));
    // Without new ticks the second sample would equal the first, leaving no difference to work out
    // a processor load from.
    machine.advance();
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() == 2; }));
    EXPECT_TRUE(shows(view, QStringLiteral("monitor.dashboard")));
    EXPECT_TRUE(shows(view, QStringLiteral("monitor.tabs")));
    EXPECT_EQ(
        systemMonitorScreenLabelText(view, QStringLiteral("monitor.status.chip")), QStringLiteral("Test CPU 9000"));

    // Hidden during a cycle: that cycle is stored, none follows.
    machine.advance();
    // Waiting until a cycle is under way puts hide() in the middle of it, the case where a late
    // result could restart the timer.
    ASSERT_TRUE(waitForEvent([&] { return view.state().isCycleInFlight(); }));
    view.hide();
    EXPECT_FALSE(view.state().isPollingActive());
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() == 3; }));
    EXPECT_FALSE(view.state().isCycleInFlight());
    // Two ways to continue are ruled out: no cycle running and none waiting on the timer.
    EXPECT_FALSE(view.state().isCycleScheduled());

    // Shown again: the hardware is read again and polling resumes.
    machine.advance();
    view.show();
    EXPECT_EQ(view.state().hardwareFetchCount(), 2);
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() == 4; }));
    view.hide();
    // Lets the service finish its work before the locals go in reverse order: the view, the
    // service and last the directory it reads.
    service.waitForIdle();
}

TEST_F(MonitorScreen, AMissingFigureKeepsTheDashboardHidden)
{
    FakeMachine machine(false);
    MacSystemMonitorService service(machine.roots());
    MacSystemMonitorView view(nullptr, service);
    view.state().setPollingInterval(100);
    view.show();
    // Two rounds are needed. In the first the processor figure is missing as well, so only the
    // second proves that missing memory alone keeps the notice up.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() == cycle; }));
        EXPECT_TRUE(view.state().snapshot()->unavailableMetrics.contains(SystemResourceSnapshot::memoryMetric));
        EXPECT_TRUE(shows(view, QStringLiteral("monitor.unavailable")));
        // Null rather than hidden: the dashboard is not even built while a figure is missing.
        EXPECT_EQ(systemMonitorScreenChild(view, QStringLiteral("monitor.dashboard")), nullptr);
        // Gives the second round a processor figure, leaving memory as the missing one.
        machine.advance();
    }
    view.hide();
    service.waitForIdle();
}

// Covers the way from the junk request through the sheet to the notification that opens the
// cleaner, and when the choice not to be asked again is stored.
TEST_F(MonitorScreen, JunkCleanHandOver)
{
    FakeMachine machine;
    MacSystemMonitorService service(machine.roots());
    MacSystemMonitorView view(nullptr, service);
    QStringList opened;
    // Records the tool named in each notification, so the test can tell how often the cleaner
    // would have been opened without opening it.
    NotificationCenter::defaultCenter().observe(
        NotificationCenter::openTool, &view, [&](const QVariant &object) { opened.append(object.toString()); });
    // A tick by a screen reader's toggle counts as a click's.
    auto answerSheet = [&](bool tick, bool byScreenReader, bool go) {
        view.requestJunkClean();
        MonitorJunkCleanSheet *sheet = view.junkCleanSheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return;
        EXPECT_FALSE(view.rememberChoice()) << "the box starts unticked every time";
        EXPECT_GE(sheet->minimumWidth(), 500);
        EXPECT_LE(sheet->maximumWidth(), 540);
        auto *box = systemMonitorScreenChild<QPushButton>(*sheet, QStringLiteral("monitor.junk.remember"));
        if (tick && byScreenReader)
            QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
        else if (tick)
            box->click();
        // Read from the view, not from the button, to show that the tick reached the state that Go
        // acts on.
        EXPECT_EQ(view.rememberChoice(), tick);
        systemMonitorScreenChild<QPushButton>(
            *sheet, go ? QStringLiteral("monitor.junk.go") : QStringLiteral("monitor.junk.cancel"))
            ->click();
        EXPECT_FALSE(view.state().activeConfirmation().has_value());
    };
    struct Case
    {
        const char *name;
        bool tick;
        bool byScreenReader;
        bool go;
        bool skipAfter;
        int opened;
    };
    // The tick is stored only together with Go: the first row ticks and cancels, and must neither
    // save the choice nor open anything.
    const Case cases[] = {
        {"ticked, then cancelled", true, false, false, false, 0},
        {"go without the tick", false, false, true, false, 1},
        {"go with the tick", true, false, true, true, 1},
        {"go with the screen reader's tick", true, true, true, true, 1},
    };
    for (const Case &c : cases) {
        opened.clear();
        // Needed in every round: the third row stores the skip, and with it still set the fourth
        // would open the cleaner straight away and have no sheet to answer.
        Settings::standard().remove(SystemMonitorState::skipJunkCleanConfirmationKey);
        answerSheet(c.tick, c.byScreenReader, c.go);
        EXPECT_EQ(view.state().skipJunkCleanConfirmation(), c.skipAfter) << c.name;
        EXPECT_EQ(opened.size(), c.opened) << c.name;
        if (c.opened) {
            EXPECT_EQ(opened.first(), QStringLiteral("mac-junk-cleaner")) << c.name;
        }
    }
    // The ticked Go is on disk for the next launch.
    Settings::standard().sync();
    QSettings stored(TestEnvironment::rootPath() + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    EXPECT_TRUE(stored.value(SystemMonitorState::skipJunkCleanConfirmationKey).toBool());

    // Skipping: the cleaner opens at once, no sheet; the bell brings the sheet back.
    opened.clear();
    view.requestJunkClean();
    EXPECT_EQ(opened, QStringList {QStringLiteral("mac-junk-cleaner")});
    EXPECT_EQ(view.junkCleanSheet(), nullptr);
    SystemResourceSnapshot s = sampleSnapshot();
    // A separate status bar is built from the view's current skip value, with a callback into the
    // view's state, so pressing its bell has the real effect.
    std::unique_ptr<QWidget> bar(MonitorPanels::statusBar(
        s, std::nullopt, view.state().skipJunkCleanConfirmation(), [&] { view.state().restoreJunkCleanConfirmation(); },
        nullptr));
    auto *bell = systemMonitorScreenChild<QPushButton>(*bar, QStringLiteral("monitor.status.bell"));
    ASSERT_NE(bell, nullptr);
    // The bell needs a spoken name for screen readers.
    EXPECT_FALSE(bell->accessibleName().isEmpty());
    bell->click();
    EXPECT_FALSE(view.state().skipJunkCleanConfirmation());
    EXPECT_EQ(view.state().actionFeedback(), QStringLiteral("已恢复垃圾清理操作的确认与安全提示。"));
    view.requestJunkClean();
    EXPECT_NE(view.junkCleanSheet(), nullptr);
    // Dismissing the sheet by reject(), rather than by its Cancel button, must clear the
    // confirmation just the same.
    view.junkCleanSheet()->reject();
    EXPECT_FALSE(view.state().activeConfirmation().has_value());
}

// Calls the state directly and reads the feedback it leaves. The view is never shown, so no
// polling runs alongside.
TEST_F(MonitorScreen, ActionsReportTheirOutcome)
{
    FakeMachine machine;
    MacSystemMonitorService service(machine.roots());
    MacSystemMonitorView view(nullptr, service);

    // Two quick presses run one flush; closing the card and flushing again shows it again.
    view.state().runFlushDNS();
    view.state().runFlushDNS();
    EXPECT_EQ(view.state().flushCount(), 1);
    ASSERT_TRUE(waitForEvent([&] { return !view.state().isFlushingDNS(); }));
    const QString flushed = *view.state().actionFeedback();
    // Whether the real flush works depends on the computer running the test, so both messages are
    // accepted; that exactly one of them is reported is what matters.
    EXPECT_TRUE(flushed == QStringLiteral("已刷新本机 DNS 缓存") || flushed == QStringLiteral("刷新 DNS 缓存失败"))
        << flushed.toStdString();
    EXPECT_EQ(systemMonitorScreenLabelText(view, QStringLiteral("monitor.feedback.text")), flushed);
    // Closing has to clear the state and remove the card at once, as both are checked without
    // waiting.
    systemMonitorScreenChild<QPushButton>(view, QStringLiteral("monitor.feedback.close"))->click();
    EXPECT_FALSE(view.state().actionFeedback().has_value());
    EXPECT_EQ(systemMonitorScreenChild(view, QStringLiteral("monitor.feedback")), nullptr);
    view.state().runFlushDNS();
    ASSERT_TRUE(waitForEvent([&] { return !view.state().isFlushingDNS(); }));
    EXPECT_EQ(view.state().flushCount(), 2);
    EXPECT_TRUE(view.state().actionFeedback().has_value());

    // The startup volume is never ejected.
    view.state().ejectMountedVolume(
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"), 100, 50, false, false});
    ASSERT_TRUE(
        waitForEvent([&] { return view.state().actionFeedback() == QStringLiteral("推出失败：系统主卷不可推出"); }));

    // Without an address nothing is copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    view.state().copyLocalIP();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // A cancelled termination dialog ends nothing and clears its state.
    ProcessMemoryInfo process;
    process.id = 4242;
    process.displayName = QStringLiteral("Editor");
    // The answer must be queued before the process is set, because the dialog takes it from there
    // instead of waiting for a person.
    PromptDialogs::queueChoiceAnswer(PromptDialogs::ChoiceAnswer::cancel);
    view.setProcessToTerminate(process);
    // Still set right after the call, so the dialog is handled later from the event loop and the
    // test has to wait for the state to clear.
    EXPECT_TRUE(view.state().processToTerminate().has_value());
    ASSERT_TRUE(waitForEvent([&] { return !view.state().processToTerminate().has_value(); }));
    ASSERT_TRUE(PromptDialogs::lastAnsweredChoice().has_value());
    EXPECT_EQ(PromptDialogs::lastAnsweredChoice()->title, QStringLiteral("结束进程「Editor」？"));
    EXPECT_EQ(PromptDialogs::lastAnsweredChoice()->destructiveAction, QStringLiteral("强制退出 (SIGKILL)"));
    service.waitForIdle();
}

namespace {

// A clock that reads the given instants, one per reading, in milliseconds.
std::function<qint64()> scriptedClock(std::deque<qint64> milliseconds)
{
    // The function object may be copied along with the options. A shared queue makes all copies
    // draw from the same list, where separate queues would repeat instants.
    auto readings = std::make_shared<std::deque<qint64>>(std::move(milliseconds));
    return [readings] {
        const qint64 ms = readings->empty() ? 0 : readings->front();
        if (!readings->empty())
            readings->pop_front();
        // The clock reports nanoseconds: 79 milliseconds become 79000000.
        return ms * 1000000;
    };
}

// Turns the callback into a return value by running the event loop until the result arrives. On a
// timeout the expectation fails and an empty result is returned, so the caller can carry on.
NetworkDiagnosticResult diagnose(const NetworkDiagnostic::Options &options)
{
    QObject owner;
    std::optional<NetworkDiagnosticResult> result;
    NetworkDiagnostic::perform(&owner, options, [&](const NetworkDiagnosticResult &r) { result = r; });
    EXPECT_TRUE(waitForEvent([&] { return result.has_value(); }));
    return result.value_or(NetworkDiagnosticResult {});
}

} // namespace

// Each attempt takes two clock readings, one before and one after, so the scripted instants also
// prove how many addresses were tried.
TEST_F(MonitorScreen, NetworkDiagnosis)
{
    LoopbackTlsServer server;
    ASSERT_TRUE(server.isListening());
    ASSERT_FALSE(LoopbackTlsServer::caCertificates().isEmpty()) << "the openssl program made the test CA";
    server.setRoute(QStringLiteral("/missing"), {404, 10, {}, false, {}, false});
    server.setRoute(QStringLiteral("/broken"), {500, 10, {}, false, {}, false});
    server.setRoute(QStringLiteral("/ok"), {200, 100, {}, false, {}, false});
    server.setRoute(QStringLiteral("/empty"), {200, 0, {}, false, {}, false});
    server.setRoute(QStringLiteral("/file"), {200, 1048576, {}, false, {}, false});
    // Plain HTTP goes here, and must never arrive.
    QTcpServer plain;
    // Port 0 lets the system pick a free port, which is then built into the address. Connections
    // are never accepted, so any that came in would stay pending and be noticed.
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    const QString plainURL = QStringLiteral("http://127.0.0.1:%1/ok").arg(plain.serverPort());
    server.setRoute(QStringLiteral("/to-http"), {302, 0, plainURL.toLatin1(), false, {}, false});
    server.setRoute(
        QStringLiteral("/to-https"), {302, 0, server.url(QStringLiteral("/ok")).toEncoded(), false, {}, false});

    // Bundles the addresses with the test certificate authority, without which the loopback
    // server's certificate would be refused, and with the scripted clock.
    auto options = [&](QStringList latency, QStringList download, std::deque<qint64> clock) {
        NetworkDiagnostic::Options o;
        o.latencyEndpoints = std::move(latency);
        o.downloadEndpoints = std::move(download);
        o.http.extraCaCertificates = LoopbackTlsServer::caCertificates();
        o.clock = scriptedClock(std::move(clock));
        return o;
    };
    auto at = [&](const char *path) { return server.url(QString::fromLatin1(path)).toString(); };

    // 404 and 500 are skipped; an http address and a redirect to http are never followed.
    const NetworkDiagnosticResult skipped
        = diagnose(options({at("/missing"), at("/broken"), plainURL, at("/to-http"), at("/to-https")},
            {at("/empty"), at("/file")}, {0, 1, 10, 11, 20, 21, 30, 31, 40, 119, 1000, 1001, 2000, 2500}));
    // The last latency address runs from 40 to 119, which is 79 ms. Accepting an earlier one would
    // have given 1.
    EXPECT_EQ(skipped.latencyMs, 79) << "the redirect to https counts, the one to http does not";
    ASSERT_TRUE(skipped.downloadMbps.has_value()) << "the empty body is skipped";
    // 1048576 bytes are 8388608 bits; over the 500 ms from 2000 to 2500 that is 16.777216 million
    // bits a second.
    EXPECT_NEAR(*skipped.downloadMbps, 16.777216, 1e-9);
    EXPECT_FALSE(skipped.failureReason.has_value());
    EXPECT_EQ(server.requestCount(QStringLiteral("/missing")), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/to-http")), 1);
    // One request, which came through the redirect to https, as /ok is not in the address list
    // under its own https address.
    EXPECT_EQ(server.requestCount(QStringLiteral("/ok")), 1);
    EXPECT_EQ(NetworkDiagnostic::resultText(skipped), QStringLiteral("延迟 79 ms (良好) · 下载 16.8 Mbps"));
    // Gives a connection that has already reached the plain server the chance to be noticed before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(plain.hasPendingConnections()) << "nothing is fetched over plain HTTP";

    // Every latency probe failing: exactly the failure text, and nothing is downloaded.
    const int before = server.requestCount(QStringLiteral("/file"));
    // The clock is empty and reads 0 throughout; with no successful probe the durations do not
    // matter.
    const NetworkDiagnosticResult offline = diagnose(options({at("/missing"), at("/broken")}, {at("/file")}, {}));
    EXPECT_EQ(offline.failureReason, QStringLiteral("外网连接异常"));
    EXPECT_FALSE(offline.latencyMs.has_value());
    EXPECT_EQ(NetworkDiagnostic::resultText(offline), QStringLiteral("外网连接异常"));
    EXPECT_EQ(server.requestCount(QStringLiteral("/file")), before);
}

// A body that never completes must be given up after the request limit, and the next address
// tried.
TEST_F(MonitorScreen, NetworkDiagnosisCutsAStalledDownload)
{
    LoopbackTlsServer server;
    server.setRoute(QStringLiteral("/ok"), {200, 100, {}, false, {}, false});
    server.setRoute(QStringLiteral("/file"), {200, 1048576, {}, false, {}, false});
    // The same size as /file, but with the stall flag set.
    server.setRoute(QStringLiteral("/stall"), {200, 1048576, {}, true, {}, false});
    // The limit is shortened from 15 s, yet left far above what a loopback request takes.
    NetworkDiagnostic::Options options;
    options.latencyEndpoints = {server.url(QStringLiteral("/ok")).toString()};
    options.downloadEndpoints
        = {server.url(QStringLiteral("/stall")).toString(), server.url(QStringLiteral("/file")).toString()};
    options.http.extraCaCertificates = LoopbackTlsServer::caCertificates();
    options.http.requestLimitMs = 3000;
    options.http.transferTimeoutMs = TestEnvironment::eventWaitMs; // only the request limit can cut the stall
    // The pairs are 0-12 for the latency, 100-200 for the stalled download and 300-800 for the
    // good one. These are scripted instants; the 3000 ms limit runs in real time.
    options.clock = scriptedClock({0, 12, 100, 200, 300, 800});
    const NetworkDiagnosticResult cut = diagnose(options);
    EXPECT_EQ(cut.latencyMs, 12);
    ASSERT_TRUE(cut.downloadMbps.has_value()) << "the stalled download gave way to the next";
    EXPECT_NEAR(*cut.downloadMbps, 16.777216, 1e-9);
    // The stalled address is asked once and not retried before moving on.
    EXPECT_EQ(server.requestCount(QStringLiteral("/stall")), 1);
}

TEST_F(MonitorScreen, TheDiagnosisButtonShowsTheRunAndItsResult)
{
    LoopbackTlsServer server;
    server.setRoute(QStringLiteral("/ok"), {200, 10, {}, false, {}, false});
    FakeMachine machine;
    MacSystemMonitorService service(machine.roots());
    MacSystemMonitorView view(nullptr, service);
    NetworkDiagnostic::Options options;
    options.latencyEndpoints = {server.url(QStringLiteral("/ok")).toString()};
    options.http.extraCaCertificates = LoopbackTlsServer::caCertificates();
    options.clock = scriptedClock({0, 30});
    // Has to come before the run starts, so that it asks the loopback server and uses the scripted
    // clock.
    view.state().setDiagnosticOptions(options);
    view.state().runQuickSpeedTest();
    // The running flag is set before the call returns, which is what lets the button react at
    // once.
    EXPECT_TRUE(view.state().isRunningSpeedTest());
    EXPECT_FALSE(view.state().speedTestResult().has_value()) << "the previous result is not shown while a test runs";
    ASSERT_TRUE(waitForEvent([&] { return !view.state().isRunningSpeedTest(); }));
    // The clock pair 0-30 gives 30 ms, below the 50 ms limit for the best grade.
    EXPECT_EQ(view.state().speedTestResult(), QStringLiteral("延迟 30 ms (极佳)"));
}

TEST_F(MonitorScreen, DiagnosisText)
{
    struct Case
    {
        std::optional<int> latency;
        std::optional<double> mbps;
        const char *text;
    };
    // The rows sit on both sides of each limit: up to 49 is the best grade, 50 to 119 the middle
    // one, and 120 upwards slow. A missing half is left out with its separator, and with both
    // missing the failure text appears although no failure reason was set.
    const Case cases[] = {
        {49, std::nullopt, "延迟 49 ms (极佳)"},
        {50, std::nullopt, "延迟 50 ms (良好)"},
        {119, std::nullopt, "延迟 119 ms (良好)"},
        {120, std::nullopt, "延迟 120 ms (稍慢)"},
        {38, 92.4, "延迟 38 ms (极佳) · 下载 92.4 Mbps"},
        {std::nullopt, 16.777216, "下载 16.8 Mbps"},
        {std::nullopt, std::nullopt, "外网连接异常"},
    };
    for (const Case &c : cases) {
        NetworkDiagnosticResult r;
        r.latencyMs = c.latency;
        r.downloadMbps = c.mbps;
        EXPECT_EQ(NetworkDiagnostic::resultText(r), QString::fromUtf8(c.text));
    }
    // The rate's decimal separator follows the language.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("de"));
    NetworkDiagnosticResult r;
    r.downloadMbps = 16.777216;
    EXPECT_TRUE(NetworkDiagnostic::resultText(r).contains(QStringLiteral("16,8")))
        << NetworkDiagnostic::resultText(r).toStdString();
}

TEST_F(MonitorScreen, TheFlushButtonShowsWhatTheFlushCommandAnswered)
{
    // The two programs do nothing but exit, with 0 and with 1, so the outcome no longer depends on
    // the resolver of the computer running the test.
    const struct
    {
        const char *program;
        const char *feedbackKey;
    } cases[] = {{"/bin/true", "monitor.dns.flushed"}, {"/bin/false", "monitor.dns.failed"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        FakeMachine machine;
        // The second argument replaces the flush command, so the press below runs this program.
        MacSystemMonitorService service(machine.roots(), {QString::fromLatin1(c.program)});
        MacSystemMonitorView view(nullptr, service);
        view.state().setPollingInterval(100);
        view.resize(1180, 900);
        view.show();
        // The dashboard shows once a second sample gives the processor's figure.
        ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() == 1; }));
        // Ticks must move after the first sample, or the second would have no processor figure and
        // the button would never appear.
        machine.advance();
        QPushButton *flush = nullptr;
        // Looks the button up again on each try, because it does not exist until the dashboard is
        // built, and keeps the pointer from the successful try.
        ASSERT_TRUE(waitForEvent([&] {
            flush = systemMonitorScreenChild<QPushButton>(view, QStringLiteral("monitor.network.dns"));
            return flush && flush->isVisible();
        }));
        // A simulated mouse press on the visible button tests its connection to the flush, which
        // calling the state directly would leave out.
        QTest::mouseClick(flush, Qt::LeftButton);
        EXPECT_EQ(view.state().flushCount(), 1);
        ASSERT_TRUE(waitForEvent([&] { return !view.state().isFlushingDNS(); }));
        const QString expected = AppLocalization::string(QString::fromLatin1(c.feedbackKey));
        EXPECT_EQ(view.state().actionFeedback(), expected);
        EXPECT_EQ(systemMonitorScreenLabelText(view, QStringLiteral("monitor.feedback.text")), expected);
        view.hide();
        service.waitForIdle();
    }
}

// A failure on display has to be worded anew when the language changes, which a finished string
// could not be; the state therefore also keeps the error itself.
TEST_F(MonitorScreen, AFailedEjectShownFollowsALanguageSwitch)
{
    FakeMachine machine;
    MacSystemMonitorService service(machine.roots());
    MacSystemMonitorView view(nullptr, service);
    view.state().ejectMountedVolume(
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"), 100, 50, false, false});
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionError().has_value(); }));
    EXPECT_EQ(systemMonitorScreenLabelText(view, QStringLiteral("monitor.feedback.text")),
        QStringLiteral("推出失败：系统主卷不可推出"));
    switchLanguage(view, QStringLiteral("en"));
    // The card shown before goes once the event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(systemMonitorScreenLabelText(view, QStringLiteral("monitor.feedback.text")),
        QStringLiteral("Could not eject: The system volume cannot be ejected"));
}

// A result of success would mean the planted scripts had run, as they do nothing but exit with 0.
TEST(MonitorCommandsPath, EjectAndFlushRunTheSystemProgramsNotOnesFoundOnThePath)
{
    // Programs of these names early on the PATH would succeed; the system's do not here.
    QTemporaryDir bin;
    for (const char *name : {"gio", "resolvectl"}) {
        const QString path = bin.path() + QLatin1Char('/') + QLatin1String(name);
        writeTestFile(path, "#!/bin/sh\nexit 0\n");
        // Without the execute permission the scripts would be passed over in the PATH search, and
        // the test could not catch anything.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    // The planted directory goes in front, so a search by bare name would find these scripts
    // before the installed programs.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    QTemporaryDir resolved;
    const QString socket = resolved.path() + QStringLiteral("/io.systemd.Resolve");
    // An ordinary empty file at the socket path, with no resolver listening behind it.
    writeTestFile(socket, "");
    const auto ejected = MonitorCommands::ejectVolume(bin.path() + QStringLiteral("/no-such-volume"));
    const bool flushed = MonitorCommands::flushDNSCache(socket);
    // Put back before the checks, since the environment is shared by the whole test process.
    qputenv("PATH", oldPath);
    EXPECT_FALSE(ejected.hasValue());
    // Where resolvectl is installed its answer depends on that computer, so the flush is judged
    // only where the program is absent and success could have come from nothing but the planted
    // script.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/resolvectl"))) {
        EXPECT_FALSE(flushed);
    }
}

// Goes through the supported languages by explicit locale, so it needs neither the fixture nor the
// language setting.
TEST(MonitorTexts, TheHardwareTextsNameThisComputerInEveryLanguage)
{
    const QList<QLocale> locales {
        QLocale(QStringLiteral("en")),
        QLocale(QStringLiteral("de")),
        QLocale(QStringLiteral("es")),
        QLocale(QStringLiteral("fr")),
        QLocale(QStringLiteral("id")),
        QLocale(QStringLiteral("it")),
        QLocale(QStringLiteral("ja")),
        QLocale(QStringLiteral("ko")),
        QLocale(QStringLiteral("pt_BR")),
        QLocale(QStringLiteral("ru")),
        QLocale(QStringLiteral("tr")),
        QLocale(QStringLiteral("vi")),
        QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China),
        QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan),
    };
    // Collects the distinct language codes. If one locale fell back to another's language, two
    // would share a code and the set would end up smaller than 14; the two Chinese scripts must
    // stay apart for the same reason.
    QSet<QString> codes;
    for (const QLocale &locale : locales) {
        codes.insert(AppLocalization::languageCode(locale));
        for (const QString &key : {QStringLiteral("monitor.loading"), QStringLiteral("monitor.tab.hardware")})
            EXPECT_FALSE(AppLocalization::string(key, locale).contains(QStringLiteral("Mac")))
                << locale.name().toStdString() << " " << key.toStdString();
    }
    EXPECT_EQ(codes.size(), 14);
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    // One exact text as well, since the loop above would also accept an empty string or a bare
    // key.
    EXPECT_EQ(AppLocalization::string(QStringLiteral("monitor.tab.hardware"), chinese), QStringLiteral("本机硬件概览"));
}
