// The duplicate finder's scan from the command line, for duplicate_finder.sh.
//
//   duplicate_bench FOLDER [CANDIDATES]
//
// Prints the groups (each group's paths sorted, one a line, a blank line after each group, the
// groups in path order) and on standard error "hashed-files hashed-bytes groups". With
// CANDIDATES, writes there the paths it hashed, NUL-separated.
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
    const DiskDuplicateFinderService service([&](const DiskFileItem &file, const std::function<void()> &beforeChunk) {
        ++files;
        bytes += file.size;
        candidates += QFile::encodeName(file.url) + '\0';
        return DiskDuplicateFinderService::computeFileHash(file, beforeChunk);
    });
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
    std::fprintf(stderr, "%lld %lld %lld\n", static_cast<long long>(files), static_cast<long long>(bytes),
        static_cast<long long>(groups.size()));
    if (arguments.size() == 3) {
        QFile out(arguments.at(2));
        if (!out.open(QIODevice::WriteOnly) || out.write(candidates) != candidates.size())
            return 1;
    }
    return 0;
}
