// Digests one file with the file hash engine and prints the four digests, for hash_bench.sh.
//
//   hash_bench FILE
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include "features/conversion/filehash/FileHashService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: hash_bench FILE\n");
        return 2;
    }
    try {
        const FileHashResult result = FileHashService().computeHashes(arguments.at(1));
        std::printf("%s %s %s %s %lld\n", qPrintable(result.md5), qPrintable(result.sha1), qPrintable(result.sha256),
            qPrintable(result.sha512), static_cast<long long>(result.fileSize));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "hash_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
