// Time from exec to the first mapped top-level window, for two programs in turn.
//
//   startup_bench [--runs N] PROGRAM PEER
//
// Runs each program N times (alternating, each in a fresh private home), watches the X
// server for the first MapNotify of a child of the root window, then kills the program.
// Prints the median and spread of each and the ratio of the medians. Needs DISPLAY.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Watcher
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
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
    xcb_flush(watcher.connection);
    return watcher;
}

void drain(const Watcher &watcher)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(watcher.connection))
        std::free(event);
}

// Milliseconds from exec to the first mapped window, or a negative number on failure.
double timeOneStart(const Watcher &watcher, const std::string &program)
{
    const std::filesystem::path home = std::filesystem::temp_directory_path()
        / ("startup-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    drain(watcher);

    const Clock::time_point start = Clock::now();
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

    double elapsed = -1;
    const int fd = xcb_get_file_descriptor(watcher.connection);
    while (elapsed < 0) {
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 20000) <= 0)
            break;
        while (xcb_generic_event_t *event = xcb_poll_for_event(watcher.connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && elapsed < 0) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (map->event == watcher.root && !map->override_redirect)
                    elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            std::free(event);
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::filesystem::remove_all(home);
    return elapsed;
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

} // namespace

int main(int argc, char **argv)
{
    int runs = 15;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(5, std::atoi(argv[++i]));
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: startup_bench [--runs N] PROGRAM PEER\n");
        return 2;
    }
    const Watcher watcher = connectToDisplay();
    // One unmeasured start each, so both find their files in the page cache.
    for (const std::string &program : programs)
        timeOneStart(watcher, program);

    std::vector<double> times[2];
    for (int run = 0; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            const double ms = timeOneStart(watcher, programs[which]);
            if (ms < 0) {
                std::fprintf(stderr, "%s mapped no window\n", programs[which].c_str());
                return 1;
            }
            times[which].push_back(ms);
        }
    }
    const Summary ours = summarize(times[0]);
    const Summary peer = summarize(times[1]);
    std::printf("%-40s median %7.1f ms  (middle half %.1f-%.1f)\n", programs[0].c_str(), ours.median, ours.low,
                ours.high);
    std::printf("%-40s median %7.1f ms  (middle half %.1f-%.1f)\n", programs[1].c_str(), peer.median, peer.low,
                peer.high);
    std::printf("ratio %.2f  (spread %.2f-%.2f)  over %d paired runs\n", ours.median / peer.median,
                ours.low / peer.high, ours.high / peer.low, runs);
    return 0;
}
