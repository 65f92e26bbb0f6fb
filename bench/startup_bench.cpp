// Time from exec to the first mapped top-level window, and to its first paint, for two programs
// in turn.
//
//   startup_bench [--runs N] [--settle SECONDS] [--keep-home] PROGRAM PEER
//
// Runs each program N times (in pairs, the first of each pair taking turns, each run in a fresh
// private home), watches the X server for the first MapNotify of a child of the root window and
// then, through the Damage extension, for the first drawing after it (the first frame the
// program puts on screen), then kills the program. Prints, for each, the median and middle half
// of the wall time to that map and to that paint, and of the processor time (user and system,
// all threads) to the paint, and the median and middle half of the pairs' ratios. With
// --settle S (3 by default; 0 leaves it out) each program then runs on for S seconds: the
// processor time it takes over them (/proc/PID/stat, all threads) and its resident and
// proportional memory at their end (/proc/PID/smaps_rollup) are printed the same way. With
// --keep-home each program keeps one home from its unmeasured first start on, so the runs time
// a repeated start rather than a first one. Needs DISPLAY.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Watcher
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    // The event code of DamageNotify.
    uint8_t damageNotify = 0;
};

Watcher connectToDisplay()
{
    Watcher watcher;
    int screenNumber = 0;
    watcher.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(watcher.connection)) {
        std::fprintf(stderr, "cannot connect to the X server (DISPLAY)\n");
        std::exit(1);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(watcher.connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    watcher.root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watcher.connection, watcher.root, XCB_CW_EVENT_MASK, &mask);

    // Drawing into any window shows as damage to the root's (there is no compositor).
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(watcher.connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        std::exit(1);
    }
    watcher.damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(watcher.connection,
        xcb_damage_query_version(watcher.connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    xcb_damage_create(
        watcher.connection, xcb_generate_id(watcher.connection), watcher.root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(watcher.connection);
    return watcher;
}

void drain(const Watcher &watcher)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(watcher.connection))
        std::free(event);
}

struct Start
{
    // From exec to the first mapped window, and to the first drawing after it; negative when
    // there was none.
    double wallMs = -1;
    double paintMs = -1;
    // To the first drawing.
    double cpuMs = 0;
    // Over the settling seconds after it, and the memory at their end.
    double settleCpuMs = 0;
    double rssMiB = 0;
    double pssMiB = 0;
};

double milliseconds(const timeval &time)
{
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

// User and system time of all the threads of `pid`, living and ended.
double processCpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command's name, which sits in parentheses and may hold spaces.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double ticks = 0;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14)
            ticks += std::atof(field.c_str());
    }
    return ticks * 1e3 / double(::sysconf(_SC_CLK_TCK));
}

// Rss and Pss of `pid` in MiB.
std::pair<double, double> processMemoryMiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    double kib = 0;
    std::string unit;
    std::pair<double, double> memory {0, 0};
    while (in >> key) {
        if (key == "Rss:" && in >> kib >> unit)
            memory.first = kib / 1024;
        else if (key == "Pss:" && in >> kib >> unit)
            memory.second = kib / 1024;
        else
            in.ignore(1 << 20, '\n');
    }
    return memory;
}

// The private home of program `which` (0 or 1).
std::filesystem::path benchHome(int which)
{
    return std::filesystem::temp_directory_path()
        / ("startup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(which));
}

Start timeOneStart(const Watcher &watcher, const std::string &program, int which, bool keepHome, double settleSeconds)
{
    const std::filesystem::path home = benchHome(which);
    if (!keepHome)
        std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    drain(watcher);

    const Clock::time_point started = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string base = home.string();
        ::setenv("HOME", base.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (base + "/run").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }

    Start start;
    const auto sinceStart
        = [started] { return std::chrono::duration<double, std::milli>(Clock::now() - started).count(); };
    const int fd = xcb_get_file_descriptor(watcher.connection);
    while (start.paintMs < 0) {
        pollfd wait {fd, POLLIN, 0};
        if (::poll(&wait, 1, 20000) <= 0)
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(watcher.connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && start.wallMs < 0) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (map->event == watcher.root && !map->override_redirect)
                    start.wallMs = sinceStart();
            } else if (type == watcher.damageNotify && start.wallMs >= 0 && start.paintMs < 0) {
                const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                if (damage->area.width > 0 && damage->area.height > 0)
                    start.paintMs = sinceStart();
            }
            std::free(event);
        }
    }
    if (start.paintMs >= 0 && settleSeconds > 0) {
        const double before = processCpuMs(child);
        // The program's window keeps the X server's attention: its events are read and dropped.
        const Clock::time_point until
            = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settleSeconds));
        for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
            pollfd wait {fd, POLLIN, 0};
            ::poll(&wait, 1, int(std::chrono::duration<double, std::milli>(until - now).count()) + 1);
            drain(watcher);
        }
        start.settleCpuMs = processCpuMs(child) - before;
        std::tie(start.rssMiB, start.pssMiB) = processMemoryMiB(child);
        start.cpuMs = before;
    }
    ::kill(child, SIGKILL);
    rusage usage {};
    ::wait4(child, nullptr, 0, &usage);
    if (!(start.paintMs >= 0 && settleSeconds > 0))
        start.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    if (!keepHome)
        std::filesystem::remove_all(home);
    return start;
}

struct Summary
{
    double median;
    double low;
    double high;
};

Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // The middle half of the runs, as the spread.
    return {median, values[n / 4], values[(3 * n) / 4]};
}

struct Figure
{
    const char *name;
    Summary summary;
    const char *unit;
};

// One line: what it is about, then each figure's median and middle half.
void printFigures(const std::string &about, const std::vector<Figure> &figures)
{
    std::printf("%-40s", about.c_str());
    for (const Figure &figure : figures) {
        const Summary &s = figure.summary;
        std::printf("  %s %.2f%s (middle half %.2f-%.2f)", figure.name, s.median, figure.unit, s.low, s.high);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 15;
    double settleSeconds = 3;
    bool keepHome = false;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(5, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc)
            settleSeconds = std::max(0.0, std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--keep-home") == 0)
            keepHome = true;
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: startup_bench [--runs N] [--settle SECONDS] [--keep-home] PROGRAM PEER\n");
        return 2;
    }
    const Watcher watcher = connectToDisplay();
    // One unmeasured start each, so both find their files in the page cache.
    for (int which = 0; which < 2; ++which)
        timeOneStart(watcher, programs[which], which, keepHome, settleSeconds);

    // Each figure of both programs over the runs, and the pairs' ratios.
    struct Series
    {
        std::vector<double> values[2];
        std::vector<double> ratios;

        void add(double ours, double peer, double floor = 0)
        {
            values[0].push_back(ours);
            values[1].push_back(peer);
            ratios.push_back(ours / std::max(peer, floor));
        }
    };
    Series wall, paint, cpu, settle, rss, pss;
    for (int run = 0; run < runs; ++run) {
        Start pair[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2;
            pair[which] = timeOneStart(watcher, programs[which], which, keepHome, settleSeconds);
            if (pair[which].paintMs < 0) {
                std::fprintf(stderr, "%s mapped and painted no window\n", programs[which].c_str());
                return 1;
            }
        }
        wall.add(pair[0].wallMs, pair[1].wallMs);
        paint.add(pair[0].paintMs, pair[1].paintMs);
        cpu.add(pair[0].cpuMs, pair[1].cpuMs);
        // A peer that took no measurable time counts as one tick of the kernel's 10 ms.
        settle.add(pair[0].settleCpuMs, pair[1].settleCpuMs, 1e3 / double(::sysconf(_SC_CLK_TCK)));
        rss.add(pair[0].rssMiB, pair[1].rssMiB);
        pss.add(pair[0].pssMiB, pair[1].pssMiB);
    }
    for (int which = 0; which < 2; ++which)
        printFigures(programs[which],
            {{"map", summarize(wall.values[which]), " ms"}, {"first paint", summarize(paint.values[which]), " ms"},
                {"cpu", summarize(cpu.values[which]), " ms"}});
    printFigures("ratio over " + std::to_string(runs) + " pairs",
        {{"map", summarize(wall.ratios), ""}, {"first paint", summarize(paint.ratios), ""},
            {"cpu", summarize(cpu.ratios), ""}});
    if (settleSeconds > 0) {
        std::printf("over the %.1f s after the first paint:\n", settleSeconds);
        for (int which = 0; which < 2; ++which)
            printFigures(programs[which],
                {{"cpu", summarize(settle.values[which]), " ms"}, {"then rss", summarize(rss.values[which]), " MiB"},
                    {"pss", summarize(pss.values[which]), " MiB"}});
        printFigures("ratio",
            {{"cpu", summarize(settle.ratios), ""}, {"rss", summarize(rss.ratios), ""},
                {"pss", summarize(pss.ratios), ""}});
    }
    for (int which = 0; which < 2; ++which)
        std::filesystem::remove_all(benchHome(which));
    return 0;
}
