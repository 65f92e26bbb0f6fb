// The system monitor's process and port tabs: the ranking and port filters, the panels built
// from made states, and the screen over a real service ending children the tests start.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <unistd.h>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "core/services/system/MacSystemMonitorService.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/organization/systemmonitor/MonitorLists.h"
#include "features/organization/systemmonitor/MonitorPortPanel.h"
#include "features/organization/systemmonitor/MonitorProcessPanel.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "core/services/system/ProcessClassifier.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/EventWait.h"

namespace {

// Exercises the monitor at three depths: list and number helpers called directly, panels redrawn
// from hand-built state structs, and the whole view polling a service. The screen tests read
// either a temporary proc tree or the running system, and they act on Python children whose pids
// are real. Work there finishes asynchronously, so a test clears the previous feedback text,
// starts an action and waits for the next text before checking anything. The fixture pins the
// interface language because the expected texts are exact Chinese strings. Each screen test ends
// by hiding the view and waiting for the service to go idle while its locals still exist.
class MonitorTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    }
    // The key is deleted, not put back to an earlier value, so no language choice carries over
    // into tests that run later in the same process.
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }
};

// The defaults describe an ordinary desktop app, so a test names a category or a false flag only
// where that matters. Start time, cache path and insight stay at the struct's own defaults.
ProcessMemoryInfo process(qint32 id, const char *name, qint64 mib, double cpu, bool regular = true,
    ProcessCategory category = ProcessCategory::desktopApp)
{
    ProcessMemoryInfo p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.displayName = p.name;
    // Shifting by 20 turns mebibytes into bytes: 300 becomes 314572800. The parameter is 64 bits
    // wide, so figures of 2048 and above don't overflow an int.
    p.residentBytes = mib << 20;
    p.cpuPercent = cpu;
    p.isRegularApp = regular;
    p.category = category;
    p.iconSystemImage = QStringLiteral("app");
    return p;
}

// Keeps the list's order, so comparing two results checks the sorting as well as which processes
// passed the filter.
QList<qint32> systemMonitorTabsIds(const QList<ProcessMemoryInfo> &list)
{
    QList<qint32> result;
    for (const ProcessMemoryInfo &p : list)
        result << p.id;
    return result;
}

// The address is plain text that isn't tied to `number`: the scrolling test gives 400 different
// ports the same address. `guarded` is stored as passed, not worked out from the pid or the user.
ListeningPortInfo port(
    int number, qint32 pid, const char *name, const char *user, const char *address, bool guarded = false)
{
    return ListeningPortInfo(
        number, pid, QString::fromUtf8(name), QString::fromUtf8(user), QString::fromUtf8(address), guarded);
}

// A python child named `name` (at most 9 letters, as lsof shows them): `script` runs after the
// common imports; it prints a line once ready.
struct Child
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    // First line of output, trimmed: "ready" for a plain child, the port number or numbers for a
    // listening one.
    QString line;
    // Copied at start because QProcess reports 0 once the child has ended, while the expected
    // messages still need the pid after that.
    qint32 id = 0;

    // Returns once the child has printed its first line, so whatever the script did before
    // printing is already in effect when the test goes on.
    Child(const char *name, const QString &script)
    {
        process->setProgram(QStringLiteral("/usr/bin/python3"));
        // `-u` turns off Python's buffering; without it the line would stay inside the child,
        // since its output is a pipe. The name is filled into the first literal alone, before
        // `script` is appended. The closing sleep keeps the child alive until a test or the
        // destructor ends it.
        process->setArguments({QStringLiteral("-u"), QStringLiteral("-c"),
            QStringLiteral("import ctypes, os, signal, socket, sys, time\n"
                           "ctypes.CDLL(None).prctl(15, b'%1', 0, 0, 0)\n")
                    .arg(QLatin1String(name))
                + script + QStringLiteral("\nsys.stdout.write('ready\\n')\ntime.sleep(600)\n")});
        process->start();
        EXPECT_TRUE(process->waitForStarted());
        id = qint32(process->processId());
        // The second condition ends the wait when the script stops early, for example on a Python
        // error, as no line would come then. `line` is empty in that case and the tests that parse
        // it notice.
        EXPECT_TRUE(waitForEvent([&] { return process->canReadLine() || process->state() != QProcess::Running; }));
        // Trimming matters for the two-port child: its second number is pasted into an expected
        // address, where a trailing newline would spoil the comparison.
        line = QString::fromUtf8(process->readLine()).trimmed();
        if (line != QLatin1String("ready"))
            process->readLine();
    }
    // Uses kill, not terminate, because some children ignore SIGTERM. Waiting afterwards reaps the
    // child before its QProcess is destroyed.
    ~Child()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
    qint32 pid() const { return id; }
    // The state changes when QProcess handles the exit, which needs a running event loop. Tests
    // therefore poll this through waitForEvent after a signal instead of reading it once.
    bool running() const { return process->state() == QProcess::Running; }
};

// The screen's tree: processor and memory files, and the processes the test puts there.
struct FakeProc
{
    // Deleted with this object, so a FakeProc has to be declared before the service and view that
    // read it, as the tests do.
    QTemporaryDir dir;
    // Running total, not a step: processor counters in /proc/stat only grow, and load comes from
    // the difference between two readings.
    int ticks = 0;

    FakeProc()
    {
        writeTestFile(proc() + QStringLiteral("/meminfo"),
            "MemTotal: 16000000 kB\nMemFree: 8000000 kB\nMemAvailable: 9000000 kB\n");
        writeTestFile(proc() + QStringLiteral("/cpuinfo"), "processor : 0\nmodel name : Test CPU\n");
        // Comes after the writes above because QSaveFile creates no folders. It also gives the
        // first sample a stat file to read.
        advance();
        // Left empty, so the tree offers no network interfaces.
        QDir().mkpath(dir.path() + QStringLiteral("/sys/class/net"));
    }
    // Processor ticks move on, so each sample has a load to show; replaced whole, as the
    // service may be reading.
    void advance()
    {
        ticks += 100;
        QSaveFile file(proc() + QStringLiteral("/stat"));
        if (file.open(QIODevice::WriteOnly)) {
            // Both places marked %1 take the same number. With ticks at 100 the line reads 100
            // user, 0 nice, 100 system, 800 idle. Each call adds 100, 100 and 800, so between two
            // neighbouring writes the processor is 200 / 1000 = 20 percent busy.
            file.write(QStringLiteral("cpu  %1 0 %1 %2 0 0 0 0 0 0\n").arg(ticks).arg(ticks * 8).toLatin1());
            // The commit renames the finished file over the old one, so a reader gets either the
            // old line or the new one, not half of each.
            file.commit();
        }
    }
    // Advances the ticks after each change of `view`.
    void drive(MacSystemMonitorView &view)
    {
        // The view is the connection's context object, so the connection ends with it. The lambda
        // holds `this`, so the tree must outlive the view.
        QObject::connect(&view, &MacSystemMonitorView::stateChanged, &view, [this] { advance(); });
    }
    QString proc() const { return dir.path() + QStringLiteral("/proc"); }
    // Points all three roots into the temporary folder, so a service built with them lists the
    // processes a test added or linked, not those of the machine.
    SystemResourceSampler::Roots roots() const
    {
        SystemResourceSampler::Roots r;
        r.proc = proc();
        r.sys = dir.path() + QStringLiteral("/sys");
        r.home = dir.path();
        return r;
    }
    // A made process of `mib` resident memebibytes named `name`.
    void add(qint32 pid, const char *name, int mib)
    {
        // Supplies fields 1 to 4 of a stat line: pid, name in parentheses, state and parent pid.
        // The loop below continues from field 5.
        QByteArray stat = QByteArray::number(pid) + " (" + name + ") S 1";
        // Field 22 is the start time, the same for every made process, so one that is removed and
        // added again looks like the same process. Field 24 is resident memory in pages: at 4 KiB
        // a page, 256 pages make a MiB, so 400 MiB is written as 102400.
        for (int field = 5; field <= 52; ++field)
            stat += field == 22 ? " 5000" : field == 24 ? " " + QByteArray::number(mib * 256) : " 0";
        writeTestFile(QStringLiteral("%1/%2/stat").arg(proc()).arg(pid), stat + '\n');
        // The second number of statm is resident pages too, so it has to agree with field 24
        // above.
        writeTestFile(
            QStringLiteral("%1/%2/statm").arg(proc()).arg(pid), "1 " + QByteArray::number(mib * 256) + " 0 0 0 0 0\n");
    }
    // A real process, seen through its own /proc folder.
    void link(qint32 pid)
    {
        // A symbolic link, so the service reads live data. Once the process has exited and been
        // reaped the link points nowhere, and the pid drops out of the tree without any clean-up
        // here.
        QFile::link(QStringLiteral("/proc/%1").arg(pid), QStringLiteral("%1/%2").arg(proc()).arg(pid));
    }
    // Used on a folder that add() wrote, to act out a process that exits.
    void remove(qint32 pid) { QDir(QStringLiteral("%1/%2").arg(proc()).arg(pid)).removeRecursively(); }
};

// Null means the panel has no row for that pid at the moment. Tests use that as a result in its
// own right, when they wait for a process to leave or return. The panel owns the row.
MonitorProcessRow *rowOf(const MonitorProcessPanel &panel, qint32 pid)
{
    for (MonitorProcessRow *row : panel.rows()) {
        if (row->process().id == pid)
            return row;
    }
    return nullptr;
}

// Gives a visible marker instead of an empty string, so a comparison tells a label that isn't
// there from one with no text. A null root gives the marker as well.
QString systemMonitorTabsLabelText(const QWidget *root, const char *name)
{
    const auto *label = root ? root->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QStringLiteral("<missing>");
}

// Null covers both a missing root and a missing button, so a test can assert that a button was not
// built.
QPushButton *systemMonitorTabsButton(const QWidget *root, const char *name)
{
    return root ? root->findChild<QPushButton *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

TEST_F(MonitorTabs, RankingFilterAndOrder)
{
    // Listed from most to least memory, which is why the expected results for sort 0 keep this
    // order. Pids and names overlap on purpose: "12" is found in pids 120 and 3124 and in the name
    // App12.
    const QList<ProcessMemoryInfo> list = {process(120, "Editor", 900, 1), process(3124, "Mail", 800, 30, false),
        process(7, "App12", 700, 30), process(8, "Viewer", 600, 50), process(9, "BROWSER", 500, 5, false)};
    // A query matches pid or name regardless of case, and blanks count as no query. The
    // regular-apps switch drops 3124 and 9. By processor the loads run 50, 30, 30, 5, 1; of the
    // two at 30, Mail comes before App12 because it stood earlier.
    const struct
    {
        const char *query;
        bool regularOnly;
        int sortBy;
        QList<qint32> expected;
    } cases[] = {
        {"12", false, 0, {120, 3124, 7}},
        {"   ", false, 0, {120, 3124, 7, 8, 9}},
        {"browser", false, 0, {9}},
        {"", true, 0, {120, 7, 8}},
        {"12", true, 0, {120, 7}},
        // Processor order, ties keep memory order.
        {"", false, 1, {8, 3124, 7, 9, 120}},
        {"zzz", false, 0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(systemMonitorTabsIds(
                      MonitorLists::rankedProcesses(list, QString::fromUtf8(c.query), c.regularOnly, c.sortBy)),
            c.expected)
            << c.query << c.regularOnly << c.sortBy;

    // 10.04 is shown as 10.0% yet counts as highlighted, while exactly 10.0 does not. The limit is
    // compared with the raw value, strictly above 10, so two rows with the same figure can differ
    // in colour.
    EXPECT_EQ(MonitorLists::cpuFigure(10.04, true), QStringLiteral("10.0%"));
    EXPECT_EQ(MonitorLists::cpuFigure(10.04, false), QStringLiteral("\u2014"));
    EXPECT_FALSE(MonitorLists::isCpuHighlighted(10.0));
    EXPECT_TRUE(MonitorLists::isCpuHighlighted(10.04));
}

// Runs without the fixture because it sets the language itself. Its checks are all non-fatal, so
// the clean-up at the end is reached even when a figure is wrong.
TEST(SystemMonitorNumbers, FiguresFollowTheInterfaceLanguage)
{
    // The rows differ in decimal mark, unit names, the side the percent sign stands on and the
    // no-break space before it. An ordinary space in that place would fail the comparison.
    const struct
    {
        const char *language;
        const char *cpu;
        const char *memory;
        const char *speed;
        const char *percent;
    } cases[] {
        {"en", "10.0%", "1.5 GB", "2.5 MB/s", "29%"},
        {"de", "10,0\u00a0%", "1,5 GB", "2,5 MB/s", "29\u00a0%"},
        {"fr", "10,0\u00a0%", "1,5 Go", "2,5 Mo/s", "29\u00a0%"},
        {"tr", "%10,0", "1,5 GB", "2,5 MB/sn", "%29"},
        {"ru", "10,0\u00a0%", "1,5 ГБ", "2,5 МБ/с", "29\u00a0%"},
    };
    for (const auto &c : cases) {
        // Nothing is rebuilt after the change, so the formatters have to use the new language from
        // their next call on.
        Settings::standard().setValue(AppLocalization::languageSettingKey, QString::fromLatin1(c.language));
        EXPECT_EQ(MonitorLists::cpuFigure(10.04, true), QString::fromUtf8(c.cpu)) << c.language;
        // 1536 MiB divided by 1024 is 1.5, so units step by 1024, not 1000. The speed below works
        // alike: 2.5 times 1048576 bytes gives 2.5 MB/s.
        EXPECT_EQ(ProcessClassifier::memoryText(qint64(1536) << 20), QString::fromUtf8(c.memory)) << c.language;
        EXPECT_EQ(MonitorTexts::formatSpeed(2.5 * 1048576.0), QString::fromUtf8(c.speed)) << c.language;
        // Takes a fraction. In floating point 0.29 times 100 falls just below 29, so cutting off
        // the decimals instead of rounding would show 28.
        EXPECT_EQ(MonitorTexts::percent(0.29), QString::fromUtf8(c.percent)) << c.language;
    }
    Settings::standard().remove(AppLocalization::languageSettingKey);
}

TEST_F(MonitorTabs, PortFilter)
{
    // Number, pid, name and address are searched, and the user is not: "dev" owns three of these
    // ports and still finds none. Case and surrounding blanks don't count, and matches keep the
    // order of this list.
    const QList<ListeningPortInfo> ports = {port(80, 1, "nginx", "root", "*:80", true),
        port(8080, 200, "java", "dev", "*:8080"), port(18080, 300, "node", "dev", "[::1]:18080"),
        port(5432, 480, "postgres", "postgres", "127.0.0.1:5432"), port(3000, 500, "ruby", "dev", "10.0.0.5:3000")};
    const struct
    {
        const char *query;
        QList<int> expected;
    } cases[] = {
        {"80", {80, 8080, 18080, 5432}}, // 5432's pid 480
        {"Node", {18080}},
        {"127.0.0", {5432}},
        {"dev", {}},
        {"  ", {80, 8080, 18080, 5432, 3000}},
        {" java\n", {8080}},
    };
    for (const auto &c : cases) {
        QList<int> numbers;
        for (const ListeningPortInfo &p : MonitorLists::filteredPorts(ports, QString::fromUtf8(c.query)))
            numbers << p.port;
        EXPECT_EQ(numbers, c.expected) << c.query;
    }
}

TEST_F(MonitorTabs, AnOpenRowsButtonsNameItsProcess)
{
    MonitorProcessPanel panel({});
    panel.resize(900, 800);
    panel.show();
    MonitorProcessState state;
    state.processes = {process(4242, "Editor", 300, 0), process(77, "shell", 200, 0)};
    // Opens one row and then the other on the same panel, so the second round also covers the
    // switch from one open row to the next.
    for (const auto &[pid, name] : {std::pair {qint32(77), "shell"}, std::pair {qint32(4242), "Editor"}}) {
        state.expandedProcessID = pid;
        panel.update(state);
        MonitorProcessRow *row = rowOf(panel, pid);
        ASSERT_NE(row, nullptr);
        auto *reveal = row->findChild<QPushButton *>(QStringLiteral("monitor.process.reveal"));
        ASSERT_NE(reveal, nullptr);
        // The button's caption is the same on every row. Its accessible name adds the process, so
        // that a screen reader user can tell which one the button acts on.
        EXPECT_EQ(reveal->accessibleName(),
            AppLocalization::format(
                QStringLiteral("common.label-value.format"), {reveal->text(), QString::fromLatin1(name)}));
    }
}

TEST_F(MonitorTabs, RowsOfGoneProcessesTakeNewOnesUnlessFocusedOrOpen)
{
    MonitorProcessPanel panel({});
    panel.resize(900, 800);
    panel.show();
    MonitorProcessState state;
    state.processes = {process(4242, "Editor", 300, 0), process(77, "shell", 200, 0), process(88, "tool", 100, 0)};
    state.expandedProcessID = 77;
    panel.update(state);
    MonitorProcessRow *editor = rowOf(panel, 4242);
    MonitorProcessRow *shell = rowOf(panel, 77);
    MonitorProcessRow *tool = rowOf(panel, 88);
    ASSERT_TRUE(editor && shell && tool);
    // Puts the keyboard focus inside the third row. With 77 open and 88 focused, the row of 4242
    // is the one left free for reuse.
    systemMonitorTabsButton(tool, "monitor.process.summary")->setFocus();

    // All three old pids vanish in a single update and three new ones arrive, so the panel has to
    // pick which old rows to take over.
    state.processes = {process(5000, "Fresh", 300, 0), process(5001, "Other", 250, 0), process(5002, "Third", 150, 0)};
    panel.update(state);
    // All three new pids are found below, so the rows set aside for 77 and 88 are no longer listed
    // here.
    ASSERT_EQ(panel.rows().size(), 3);
    // Compares widget addresses: the row is the same object with another process in it. The two
    // checks after this make sure that both the visible title and the accessible name moved on
    // with it.
    EXPECT_EQ(rowOf(panel, 5000), editor) << "the gone process's row is reused";
    EXPECT_EQ(systemMonitorTabsLabelText(editor, "monitor.process.title"), QStringLiteral("Fresh"));
    EXPECT_EQ(editor->findChild<QPushButton *>(QStringLiteral("monitor.process.summary"))->accessibleName(),
        QStringLiteral("Fresh"));
    for (const qint32 pid : {qint32(5001), qint32(5002)}) {
        MonitorProcessRow *row = rowOf(panel, pid);
        ASSERT_NE(row, nullptr) << pid;
        EXPECT_NE(row, shell) << "an open row is not reused";
        EXPECT_NE(row, tool) << "the focused row is not reused";
        EXPECT_TRUE(row->isVisible()) << pid;
    }
}

TEST_F(MonitorTabs, AScreenReaderGetsTheRowsInTheSortedOrderAtDistinctPlaces)
{
    MonitorProcessPanel panel({});
    panel.resize(900, 800);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    MonitorProcessState state;
    state.processes = {process(10, "Editor", 900, 1), process(11, "Mail", 800, 30), process(12, "Viewer", 600, 50),
        process(13, "Shell", 500, 5)};
    // Memory order is 10, 11, 12, 13 and processor order 12, 11, 13, 10. Going back to 0 at the
    // end checks that rows can be moved back after a reorder, not just placed once.
    for (const int sortBy : {0, 1, 0}) {
        state.sortBy = sortBy;
        panel.update(state);
        // Lets the layout run, since the positions read below are those of laid-out rows.
        QCoreApplication::processEvents();
        ASSERT_EQ(panel.rows().size(), 4);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(panel.rows().first()->parentWidget());
        ASSERT_NE(list, nullptr);
        QList<qint32> spoken;
        QList<int> tops;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *child = list->child(i);
            auto *row = child ? qobject_cast<MonitorProcessRow *>(child->object()) : nullptr;
            // Skips children that aren't process rows, and hidden ones, which a screen reader
            // would not read out.
            if (!row || child->state().invisible)
                continue;
            // Both directions have to agree: the child at place i must report i as its index, or a
            // screen reader moving between siblings would jump.
            EXPECT_EQ(list->indexOfChild(child), i);
            spoken.append(row->process().id);
            tops.append(child->rect().top());
        }
        EXPECT_EQ(spoken, systemMonitorTabsIds(MonitorLists::rankedProcesses(state.processes, {}, false, sortBy)))
            << "sorted by " << sortBy;
        // Strictly increasing tops also rule out two rows reported at the same place.
        for (int i = 1; i < tops.size(); ++i)
            EXPECT_LT(tops[i - 1], tops[i]) << "rows " << i - 1 << " and " << i << ", sorted by " << sortBy;
    }
}

TEST_F(MonitorTabs, ProcessPanelFromState)
{
    MonitorProcessPanel panel({});
    panel.resize(900, 800);
    panel.show();
    MonitorProcessState state;
    state.processes = {process(4242, "Editor", 300, 10.04),
        process(1, "init", 200, 10.0, true, ProcessCategory::backgroundService),
        process(qint32(::getpid()), "self", 150, 0), process(77, "shell", 100, 0, true, ProcessCategory::systemCore)};
    // Index 2 is the entry with this test's own pid. The insight has to be set by hand, as
    // process() leaves it out.
    state.processes[2].aiInsight = ProcessClassifier::ownApplicationMetadata().aiInsight;
    state.isProcessCpuReady = true;
    state.searchText = QStringLiteral("  ");
    panel.update(state);
    ASSERT_EQ(panel.rows().size(), 4) << "blanks filter nothing";
    // This app's second line keeps its text once the row is laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QCoreApplication::processEvents();
    const QLabel *insight
        = rowOf(panel, qint32(::getpid()))->findChild<QLabel *>(QStringLiteral("monitor.process.insight"));
    EXPECT_TRUE(insight->isVisibleTo(&panel));
    EXPECT_FALSE(insight->text().isEmpty());
    // The clear button shows although the text is two blanks that filter nothing: it goes by the
    // raw text, not the trimmed query.
    EXPECT_TRUE(systemMonitorTabsButton(&panel, "monitor.processes.search.clear")->isVisible());

    // Reads the colour from a property of the label, so no pixels need comparing. The label has to
    // exist in the row.
    const auto colour = [](MonitorProcessRow *row, const char *name) {
        return row->findChild<QLabel *>(QString::fromLatin1(name))->property("textColor").value<QColor>();
    };
    MonitorProcessRow *editor = rowOf(panel, 4242);
    MonitorProcessRow *init = rowOf(panel, 1);
    EXPECT_EQ(systemMonitorTabsLabelText(editor, "monitor.process.cpu"), QStringLiteral("10.0%"));
    EXPECT_NE(colour(editor, "monitor.process.cpu"), colour(init, "monitor.process.cpu")) << "10.04 orange, 10.0 muted";
    EXPECT_EQ(colour(editor, "monitor.process.cpu-label"), colour(editor, "monitor.process.cpu"));
    EXPECT_EQ(colour(init, "monitor.process.cpu-label"), colour(init, "monitor.process.cpu"));
    EXPECT_EQ(systemMonitorTabsLabelText(editor, "monitor.process.category"), QStringLiteral("桌面应用"));

    // Before processor figures are ready: a dash, still coloured by the load.
    state.isProcessCpuReady = false;
    // Opens the row in the same update that takes the figures away. `init` is not fetched again,
    // since rows stay with their pid.
    state.expandedProcessID = 4242;
    panel.update(state);
    EXPECT_EQ(rowOf(panel, 4242), editor) << "rows are kept by pid";
    EXPECT_EQ(systemMonitorTabsLabelText(editor, "monitor.process.cpu"), QStringLiteral("\u2014"));
    EXPECT_NE(colour(editor, "monitor.process.cpu"), colour(init, "monitor.process.cpu"));
    EXPECT_TRUE(editor->isExpanded());
    EXPECT_EQ(systemMonitorTabsButton(editor, "monitor.process.end")->text(), QStringLiteral("结束进程 (PID 4242)"));
    EXPECT_EQ(systemMonitorTabsButton(editor, "monitor.process.cache.clean"), nullptr)
        << "no cache folder, no hand-off";

    // Pid 1, this process and the system categories: no end button.
    for (const qint32 pid : {qint32(1), qint32(::getpid()), qint32(77)}) {
        state.expandedProcessID = pid;
        panel.update(state);
        MonitorProcessRow *row = rowOf(panel, pid);
        ASSERT_TRUE(row && row->isExpanded()) << pid;
        // Runs pending events, so that nothing left queued by the update affects the search for
        // buttons.
        QTest::qWait(0);
        // The reveal button proves the details were built, so the missing end button is a decision
        // about this process and not an empty row.
        EXPECT_NE(systemMonitorTabsButton(row, "monitor.process.reveal"), nullptr) << pid;
        EXPECT_EQ(systemMonitorTabsButton(row, "monitor.process.end"), nullptr) << pid;
    }

    // Nothing left: the empty text, header and controls kept.
    state.searchText = QStringLiteral("no such process");
    panel.update(state);
    EXPECT_TRUE(panel.rows().isEmpty());
    EXPECT_EQ(systemMonitorTabsLabelText(&panel, "monitor.processes.empty"),
        QStringLiteral("没有匹配当前筛选条件的运行中进程"));
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("monitor.processes.empty"))->isVisible());
    EXPECT_TRUE(panel.findChild<QLineEdit *>(QStringLiteral("monitor.processes.search"))->isVisible());
    EXPECT_TRUE(panel.findChild<QCheckBox *>(QStringLiteral("monitor.processes.regular-only"))->isVisible());
}

TEST_F(MonitorTabs, PortPanelFromState)
{
    MonitorPortPanel panel({});
    panel.resize(900, 800);
    panel.show();
    const auto shows = [&](const char *name) {
        const QWidget *widget = panel.findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisible();
    };
    // The three values are the ports, whether a scan is running, and the search text. With no
    // ports yet, a running scan shows the loading text and a finished one the empty text.
    panel.update({{}, true, {}});
    EXPECT_TRUE(shows("monitor.ports.loading"));
    EXPECT_FALSE(shows("monitor.ports.empty"));
    panel.update({{}, false, {}});
    EXPECT_FALSE(shows("monitor.ports.loading"));
    EXPECT_EQ(systemMonitorTabsLabelText(&panel, "monitor.ports.empty"),
        QStringLiteral("当前未检测到处于 LISTEN 状态的 TCP 端口"));

    const QList<ListeningPortInfo> ports
        = {port(22, 1, "sshd", "root", "*:22", true), port(5432, 480, "postgres", "dev", "127.0.0.1:5432")};
    panel.update({ports, true, {}});
    EXPECT_FALSE(shows("monitor.ports.loading")) << "a rescan keeps the old rows";
    ASSERT_EQ(panel.rowCount(), 2);
    const QList<QWidget *> rows = panel.findChildren<QWidget *>(QStringLiteral("monitor.port.row"));
    for (QWidget *row : rows) {
        // portID begins with the pid and a dash. "1-" therefore picks out sshd's row, while pid
        // 480 starts with "480-".
        const bool guarded = row->property("portID").toString().startsWith(QLatin1String("1-"));
        // On the unprotected row the label may be absent; the marker text then makes the
        // comparison false, as expected there.
        EXPECT_EQ(systemMonitorTabsLabelText(row, "monitor.port.protected") == QStringLiteral("系统/受保护"), guarded);
        EXPECT_EQ(systemMonitorTabsButton(row, "monitor.port.release") != nullptr, !guarded);
        // A release button names the port it frees.
        if (QPushButton *release = systemMonitorTabsButton(row, "monitor.port.release")) {
            EXPECT_EQ(release->accessibleName(),
                AppLocalization::format(QStringLiteral("common.label-value.format"),
                    {release->text(), systemMonitorTabsLabelText(row, "monitor.port.badge")}));
        }
    }
    // The state still says a scan is running, so another can't be started from the button. The
    // last update below ends the scan and enables it again.
    EXPECT_FALSE(systemMonitorTabsButton(&panel, "monitor.ports.scan")->isEnabled());

    // Neither port matches "q". The message quotes the trimmed text, without the blanks and the
    // newline that were typed.
    panel.update({ports, false, QStringLiteral("  q \n")});
    EXPECT_EQ(systemMonitorTabsLabelText(&panel, "monitor.ports.empty"), QStringLiteral("没有匹配「q」的监听端口"));
    EXPECT_TRUE(systemMonitorTabsButton(&panel, "monitor.ports.search.clear")->isVisible());
    EXPECT_TRUE(systemMonitorTabsButton(&panel, "monitor.ports.scan")->isEnabled());
}

TEST_F(MonitorTabs, PortRowsAreMadeAsTheyScrollIntoView)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    // The scroll area takes ownership in setWidget, so the panel is not deleted here.
    auto *panel = new MonitorPortPanel({});
    area.setWidget(panel);
    area.resize(900, 600);
    area.show();
    QList<ListeningPortInfo> ports;
    for (int i = 0; i < 400; ++i)
        ports << port(20000 + i, 1000 + i, "node", "dev", "127.0.0.1:1");
    panel->update({ports, false, {}});
    const int first = panel->rowCount();
    EXPECT_LT(first, 400);
    // The maximum grows as rows are added, so it is read afresh on each pass. The limit of 100
    // passes turns a panel that stops adding rows into a failed count instead of an endless loop.
    for (int step = 0; step < 100 && panel->rowCount() < 400; ++step) {
        QCoreApplication::processEvents();
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    }
    EXPECT_EQ(panel->rowCount(), 400);
    // A filter keeps the rows it still shows.
    const QWidget *kept = panel->findChildren<QWidget *>(QStringLiteral("monitor.port.row")).first();
    const QString id = kept->property("portID").toString();
    // "2000" leaves the ten ports 20000 to 20009; no pid from 1000 to 1399 contains it, nor does
    // the shared address.
    panel->update({ports, false, QStringLiteral("2000")});
    bool found = false;
    // Asks for the same widget with the same portID, so neither a rebuilt row nor an old one given
    // another port would pass. `kept` is compared by address here and not read, as the filter may
    // have deleted it.
    for (const QWidget *row : panel->findChildren<QWidget *>(QStringLiteral("monitor.port.row")))
        found = found || (row == kept && row->property("portID").toString() == id);
    EXPECT_TRUE(found);
}

TEST_F(MonitorTabs, ExpandingRowsAndCacheSizes)
{
    FakeProc tree;
    tree.add(4242, "chrome", 400);
    tree.add(4343, "editor", 300);
    // The sampler reads the test's home, which the test main points at a temporary folder.
    const QString cache = ProcessClassifier::cacheFolder(QDir::homePath()) + QStringLiteral("/google-chrome");
    writeTestFile(cache + QStringLiteral("/data"), QByteArray(20000, 'x'));
    MacSystemMonitorService service(tree.roots());
    MacSystemMonitorView view(nullptr, service);
    tree.drive(view);
    view.state().setPollingInterval(10);
    view.show();
    ASSERT_TRUE(waitForEvent([&] { return view.processPanel()->rows().size() == 2; }));
    // Both are copies, so they stay usable while later samples update or remove the rows.
    const ProcessMemoryInfo chrome = rowOf(*view.processPanel(), 4242)->process();
    const ProcessMemoryInfo editor = rowOf(*view.processPanel(), 4343)->process();
    ASSERT_EQ(chrome.associatedCachePath, cache);
    ASSERT_FALSE(editor.associatedCachePath.has_value());

    systemMonitorTabsButton(rowOf(*view.processPanel(), 4242), "monitor.process.summary")->click();
    EXPECT_EQ(view.state().expandedProcessID(), 4242);
    // The size is measured in the background, so it arrives some time after the row has opened.
    ASSERT_TRUE(waitForEvent([&] { return view.state().selectedProcessCacheSize().has_value(); }));
    // A lower bound, as a size counted in disk blocks comes out above the 20000 bytes written.
    EXPECT_GE(*view.state().selectedProcessCacheSize(), 20000);
    MonitorProcessRow *row = rowOf(*view.processPanel(), 4242);
    EXPECT_TRUE(systemMonitorTabsLabelText(row, "monitor.process.cache.size").startsWith(QStringLiteral("缓存体积：")));

    // Expanding a second row collapses the first and clears the size; no path, no cache line.
    view.state().toggleProcessRow(editor);
    EXPECT_EQ(view.state().expandedProcessID(), 4343);
    EXPECT_FALSE(view.state().selectedProcessCacheSize().has_value());
    EXPECT_FALSE(rowOf(*view.processPanel(), 4242)->isExpanded());
    EXPECT_EQ(
        rowOf(*view.processPanel(), 4343)->findChild<QLabel *>(QStringLiteral("monitor.process.cache.path")), nullptr);

    // A measurement finishing after another row was expanded is dropped.
    view.state().toggleProcessRow(chrome);
    view.state().toggleProcessRow(editor);
    // Makes sure the measurement has ended. Its result may still have to reach the main thread, so
    // the wait below lets two more cycles pass before checking that no size appeared.
    BackgroundCall::sharedPool().waitForDone();
    const int cycles = view.state().cycleCount();
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() > cycles + 1; }));
    EXPECT_EQ(view.state().expandedProcessID(), 4343);
    EXPECT_FALSE(view.state().selectedProcessCacheSize().has_value());

    // A process leaving and returning comes back expanded.
    tree.remove(4343);
    ASSERT_TRUE(waitForEvent([&] { return rowOf(*view.processPanel(), 4343) == nullptr; }));
    tree.add(4343, "editor", 300);
    ASSERT_TRUE(waitForEvent([&] { return rowOf(*view.processPanel(), 4343) != nullptr; }));
    EXPECT_TRUE(rowOf(*view.processPanel(), 4343)->isExpanded());

    // The search field keeps its focus over samples.
    QLineEdit *search = view.findChild<QLineEdit *>(QStringLiteral("monitor.processes.search"));
    // The field can hold the keyboard focus only in an active window, so this comes before
    // setFocus.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("CHR"));
    EXPECT_EQ(view.state().processSearchText(), QStringLiteral("CHR"));
    const int later = view.state().cycleCount();
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() > later + 1; }));
    // The same widget as before: samples must not rebuild the field, or focus and cursor would be
    // lost while someone types.
    EXPECT_EQ(view.findChild<QLineEdit *>(QStringLiteral("monitor.processes.search")), search);
    EXPECT_TRUE(search->hasFocus());
    ASSERT_EQ(view.processPanel()->rows().size(), 1);
    EXPECT_EQ(view.processPanel()->rows().first()->process().id, 4242);

    // No path for the process: the missing-path text.
    view.state().revealProcessInFinder(999999999);
    EXPECT_EQ(view.state().actionFeedback(), QStringLiteral("未能定位 PID 999999999 的本地路径"));
    // Hiding the view and letting the service finish come first, so no background reading is under
    // way when the tree is deleted.
    view.hide();
    service.waitForIdle();
    // This folder lies in the test home, not in the tree's temporary folder, so it would stay
    // behind for other tests.
    QDir(cache).removeRecursively();
}

TEST_F(MonitorTabs, EndingProcesses)
{
    FakeProc tree;
    Child plain("endplain", QString());
    // The signal is ignored before the child prints "ready", so the setting is in force by the
    // time the constructor returns.
    Child stubborn("endstuck", QStringLiteral("signal.signal(signal.SIGTERM, signal.SIG_IGN)"));
    Child forced("endforced", QString());
    Child gone("endgone", QString());
    for (const Child *child : {&plain, &stubborn, &forced, &gone})
        tree.link(child->pid());
    MacSystemMonitorService service(tree.roots());
    MacSystemMonitorView view(nullptr, service);
    tree.drive(view);
    view.state().setPollingInterval(10);
    view.show();
    ASSERT_TRUE(waitForEvent([&] { return view.processPanel()->rows().size() == 4; }));
    const auto info = [&](const Child &child) { return rowOf(*view.processPanel(), child.pid())->process(); };
    // Copied while all four are listed. The rows go away as the children end, and the calls below
    // still need name and pid.
    const ProcessMemoryInfo plainInfo = info(plain), stubbornInfo = info(stubborn), forcedInfo = info(forced),
                            goneInfo = info(gone);

    // A normal end: the row collapses, a fresh sample is shown, the text is exact.
    view.state().toggleProcessRow(plainInfo);
    view.state().performTerminate(plainInfo, false);
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("已向进程「%1」(PID %2) 发送退出信号").arg(plainInfo.displayName).arg(plainInfo.id));
    EXPECT_FALSE(view.state().expandedProcessID().has_value());
    ASSERT_TRUE(waitForEvent([&] { return !plain.running(); }));

    // One ignoring the signal stays listed, collapsed, with the same text.
    view.state().toggleProcessRow(stubbornInfo);
    // Without clearing, the wait below would be satisfied at once by the text of the previous
    // step.
    view.state().setActionFeedback(std::nullopt);
    view.state().performTerminate(stubbornInfo, false);
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("已向进程「%1」(PID %2) 发送退出信号").arg(stubbornInfo.displayName).arg(stubbornInfo.id));
    EXPECT_FALSE(view.state().expandedProcessID().has_value());
    EXPECT_TRUE(stubborn.running());
    const int cycles = view.state().cycleCount();
    // Two further cycles, since the first to finish may have begun before the signal was sent.
    ASSERT_TRUE(waitForEvent([&] { return view.state().cycleCount() > cycles + 1; }));
    ASSERT_NE(rowOf(*view.processPanel(), stubborn.pid()), nullptr);
    EXPECT_FALSE(rowOf(*view.processPanel(), stubborn.pid())->isExpanded());

    // A forced end, through the dialog's destructive answer.
    view.state().setActionFeedback(std::nullopt);
    // Queued before the process is set, because setting it brings up the question. With an answer
    // ready, nobody has to press a button.
    PromptDialogs::queueChoiceAnswer(PromptDialogs::ChoiceAnswer::destructiveAction);
    view.setProcessToTerminate(forcedInfo);
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("已强制退出进程「%1」(PID %2)").arg(forcedInfo.displayName).arg(forcedInfo.id));
    ASSERT_TRUE(waitForEvent([&] { return !forced.running(); }));

    // An exited process: the failure text, the row stays expanded.
    view.state().toggleProcessRow(goneInfo);
    // Waiting reaps the child, so its pid is really gone and not left as a zombie that would still
    // accept a signal.
    gone.process->kill();
    gone.process->waitForFinished();
    view.state().setActionFeedback(std::nullopt);
    view.state().performTerminate(goneInfo, false);
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("无法结束进程「%1」(PID %2)，可能已退出或需要更高权限。")
            .arg(goneInfo.displayName)
            .arg(goneInfo.id));
    // A failed attempt leaves the row open, unlike the sent signal above, which closed it even
    // though the child lived on.
    EXPECT_EQ(view.state().expandedProcessID(), goneInfo.id);
    view.hide();
    service.waitForIdle();
}

namespace {

// Listens on loopback; as root it drops to nobody first, since root's sockets are protected.
QString listener(const char *extra = "")
{
    return QStringLiteral("s = socket.socket()\ns.bind(('127.0.0.1', 0))\ns.listen()\n"
                          "if os.getuid() == 0:\n    os.setgid(65534)\n    os.setuid(65534)\n"
                          "sys.stdout.write('%d\\n' % s.getsockname()[1])\n")
        + QString::fromLatin1(extra);
}

// Looks in the latest scan and returns a copy, which stays valid when a rescan replaces the list.
// With several rows on one port it gives the first.
std::optional<ListeningPortInfo> rowFor(const MacSystemMonitorView &view, int number)
{
    for (const ListeningPortInfo &p : view.state().listeningPorts()) {
        if (p.port == number)
            return p;
    }
    return std::nullopt;
}

} // namespace

TEST_F(MonitorTabs, ReleasingPorts)
{
    Child plain("portplain", listener());
    Child stubborn("portstuck", listener("signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"));
    // The first two sockets share port p on the loopback address of each family. The other two
    // share port q on the wildcard addresses, where the IPv6 socket must be limited to IPv6 or its
    // bind would clash with the IPv4 one.
    Child pair("portpair",
        QStringLiteral("a = socket.socket(); a.bind(('127.0.0.1', 0)); a.listen(); p = a.getsockname()[1]\n"
                       "b = socket.socket(socket.AF_INET6); b.bind(('::1', p)); b.listen()\n"
                       "c = socket.socket(); c.bind(('0.0.0.0', 0)); c.listen(); q = c.getsockname()[1]\n"
                       "d = socket.socket(socket.AF_INET6); d.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)\n"
                       "d.bind(('::', q)); d.listen()\nsys.stdout.write('%d %d\\n' % (p, q))\n"));
    const int plainPort = plain.line.toInt(), stubbornPort = stubborn.line.toInt();
    const QStringList pairPorts = pair.line.split(QLatin1Char(' '));
    // A child whose script failed leaves an empty line, which gives port 0 here and a single piece
    // from the split. The test stops before indexing the second piece.
    ASSERT_GT(plainPort, 0);
    ASSERT_EQ(pairPorts.size(), 2);

    // Built without roots, so this scan covers the machine's real ports. Rows are looked up by
    // port or pid, because other programs may be listening too.
    MacSystemMonitorService service;
    MacSystemMonitorView view(nullptr, service);
    view.show();
    view.state().setSelectedTab(1);
    view.state().refreshListeningPorts();
    view.state().selectTab(1);
    // One scan for all three calls above: the explicit refresh starts it, and the tab press finds
    // it still running.
    EXPECT_EQ(view.state().portScanCount(), 1) << "a tab press during a scan starts none";
    ASSERT_TRUE(waitForEvent([&] { return !view.state().isLoadingPorts(); }));
    ASSERT_TRUE(rowFor(view, plainPort).has_value());
    ASSERT_TRUE(rowFor(view, stubbornPort).has_value());
    // The user name is known in advance just for a run as root, where the child has switched to
    // nobody. Otherwise the row is compared with itself.
    EXPECT_EQ(
        rowFor(view, plainPort)->user, ::getuid() == 0 ? QStringLiteral("nobody") : rowFor(view, plainPort)->user);
    EXPECT_FALSE(rowFor(view, plainPort)->isProtected);

    // Loopback over both families: two rows; the two wildcard listeners: one.
    QStringList loopback, wildcard;
    for (const ListeningPortInfo &p : view.state().listeningPorts()) {
        if (p.pid == pair.pid())
            (p.port == pairPorts[0].toInt() ? loopback : wildcard) << p.address;
    }
    // Sorted so that the order of the scan doesn't matter; "1" comes before "[", which puts the
    // IPv4 address first.
    loopback.sort();
    EXPECT_EQ(
        loopback, (QStringList {QStringLiteral("127.0.0.1:") + pairPorts[0], QStringLiteral("[::1]:") + pairPorts[0]}));
    EXPECT_EQ(wildcard, QStringList {QStringLiteral("*:") + pairPorts[1]});

    // A pid whose start time changed since the scan is not signalled.
    ListeningPortInfo moved = *rowFor(view, plainPort);
    // Pid and port still match and the start time alone is off by one, as if the pid had passed to
    // another process. Even a forced end must then leave it alone.
    moved.startTime += 1;
    view.state().performTerminatePort(moved, true);
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("无法结束 PID %1（可能需要更高权限或进程已退出）").arg(plain.pid()));
    EXPECT_TRUE(plain.running());

    // Released: gone after the rescan, with the exact text.
    view.state().setActionFeedback(std::nullopt);
    PromptDialogs::queueChoiceAnswer(PromptDialogs::ChoiceAnswer::action);
    view.setPortToTerminate(*rowFor(view, plainPort));
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("已释放端口 :%1（结束 portplain，PID %2）").arg(plainPort).arg(plain.pid()));
    // Checked without another wait, so the feedback has to come after the rescan that drops the
    // row, not right after the signal.
    EXPECT_FALSE(rowFor(view, plainPort).has_value());

    // Still listening after the signal: said so, not reported as freed.
    view.state().setActionFeedback(std::nullopt);
    // Not forced, so the child ignores the signal and keeps its socket. The rescan still finds the
    // port, which decides between this text and the one for a released port.
    view.state().performTerminatePort(*rowFor(view, stubbornPort), false);
    ASSERT_TRUE(waitForEvent([&] { return view.state().actionFeedback().has_value(); }));
    EXPECT_EQ(*view.state().actionFeedback(),
        QStringLiteral("已向 PID %1 发送退出信号，端口 :%2 仍在监听").arg(stubborn.pid()).arg(stubbornPort));
    EXPECT_TRUE(rowFor(view, stubbornPort).has_value());
    view.hide();
    service.waitForIdle();
}
