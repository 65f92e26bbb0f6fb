// orvanta-exchange FIRST SECOND: swaps two paths on one file system in one step, so that
// no moment exists at which either name is missing. Exit status 0 on success, 1 when the
// system refused (the reason on standard error), 2 on wrong use.
// orvanta-exchange --stop-under FOLDER: sends SIGTERM to every process whose program lies
// below FOLDER, in one pass over /proc. Exit status 0, or 2 on wrong use.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string>
#include <unistd.h>

namespace {

int stopProcessesUnder(const char *folder)
{
    std::string prefix(folder);
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return 0;
    const pid_t self = ::getpid();
    char target[PATH_MAX];
    while (const dirent *entry = ::readdir(processes)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target)
            continue;
        if (std::string(target, size_t(length)).compare(0, prefix.size(), prefix) == 0)
            ::kill(pid_t(pid), SIGTERM);
    }
    ::closedir(processes);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--stop-under") == 0)
        return stopProcessesUnder(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvanta-exchange FIRST SECOND | --stop-under FOLDER\n");
        return 2;
    }
    if (::renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
        std::fprintf(stderr, "orvanta-exchange: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
