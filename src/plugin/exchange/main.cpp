// orvanta-exchange FIRST SECOND: swaps two paths on one file system in one step, so that
// no moment exists at which either name is missing. Exit status 0 on success, 1 when the
// system refused (the reason on standard error), 2 on wrong use.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvanta-exchange FIRST SECOND\n");
        return 2;
    }
    if (::renameat2(AT_FDCWD, argv[1], AT_FDCWD, argv[2], RENAME_EXCHANGE) != 0) {
        std::fprintf(stderr, "orvanta-exchange: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
