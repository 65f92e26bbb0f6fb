// The duplicate finder's scan from the command line, for duplicate_finder.sh.
//
//   duplicate_bench FOLDER [CANDIDATES]
//
// Prints the groups (each group's paths sorted, one a line, a blank line after each group, the
// groups in path order) and on standard error the number of groups. With CANDIDATES, scans by
// hashing every file that shares its size with another instead, writes those paths there,
// NUL-separated, and prints "candidate-files candidate-bytes groups" on standard error.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include "features/organization/duplicates/DiskDuplicateFinderService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "usage: duplicate_bench FOLDER [CANDIDATES]\n");
        return 2;
    }
    qint64 files = 0;
    qint64 bytes = 0;
    QByteArray candidates;
    const bool listCandidates = arguments.size() == 3;
    const DiskDuplicateFinderService service(listCandidates
            ? DiskDuplicateFinderService::Hasher(
                [&](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
                    ++files;
                    bytes += file.size;
                    candidates += QFile::encodeName(file.url) + '\0';
                    return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
                })
            : DiskDuplicateFinderService::Hasher());
    const QString folder = QDir::cleanPath(QFileInfo(arguments.at(1)).absoluteFilePath());
    const QList<DuplicateGroup> groups
        = service.scanFolder(folder, DiskDuplicateFinderService::screenMinimumFileSize, {});
    QList<QStringList> listed;
    for (const DuplicateGroup &group : groups) {
        QStringList paths;
        for (const DiskFileItem &file : group.files)
            paths << file.url;
        paths.sort();
        listed << paths;
    }
    std::sort(listed.begin(), listed.end());
    for (const QStringList &paths : std::as_const(listed))
        std::printf("%s\n\n", qPrintable(paths.join(QLatin1Char('\n'))));
    if (!listCandidates) {
        std::fprintf(stderr, "%lld\n", static_cast<long long>(groups.size()));
        return 0;
    }
    std::fprintf(stderr, "%lld %lld %lld\n", static_cast<long long>(files), static_cast<long long>(bytes),
        static_cast<long long>(groups.size()));
    QFile out(arguments.at(2));
    return out.open(QIODevice::WriteOnly) && out.write(candidates) == candidates.size() ? 0 : 1;
}
