// Drives the batch rename engine on a folder of files, for rename_bench.sh.
//
//   batch_rename_bench preview DIR REPEATS     p50 and p95 milliseconds of an in-place preview
//   batch_rename_bench inplace DIR             seconds of an in-place run (IMG_ -> photo_)
//   batch_rename_bench copy DIR EXPORT_DIR     seconds and files of a copy run into EXPORT_DIR
// rename_bench.sh times the whole process; the seconds printed are the run's own.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <exception>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "features/conversion/batchrename/BatchRenameService.h"

namespace {

// The folder's files in name order, listed as a shell's glob lists them (no look at each).
QStringList filesIn(const QString &dir)
{
    QStringList paths;
    DIR *folder = ::opendir(QFile::encodeName(dir).constData());
    if (!folder)
        return paths;
    while (const dirent *entry = ::readdir(folder)) {
        struct stat facts
        {
        };
        if (entry->d_type == DT_REG
            || (entry->d_type == DT_UNKNOWN
                && ::fstatat(::dirfd(folder), entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(facts.st_mode)))
            paths.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(folder);
    paths.sort();
    for (QString &name : paths)
        name = dir + QLatin1Char('/') + name;
    return paths;
}

BatchRenameConfiguration photoNames(bool inPlace)
{
    BatchRenameConfiguration config;
    config.mode = BatchRenameMode::findReplace;
    config.findText = QStringLiteral("IMG_");
    config.replaceText = QStringLiteral("photo_");
    config.inPlace = inPlace;
    return config;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: batch_rename_bench preview DIR REPEATS | inplace DIR | copy DIR EXPORT_DIR\n");
        return 2;
    }
    const QString mode = arguments.at(1);
    const QStringList paths = filesIn(arguments.at(2));
    try {
        QElapsedTimer clock;
        if (mode == QLatin1String("preview") && arguments.size() == 4) {
            const BatchRenameService service(FileExportService(arguments.at(2)));
            std::vector<double> times;
            for (int i = 0; i < arguments.at(3).toInt(); ++i) {
                clock.start();
                service.previewNames(paths, photoNames(true));
                times.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            std::sort(times.begin(), times.end());
            const auto at
                = [&](double q) { return times.at(std::min(times.size() - 1, size_t(q * double(times.size())))); };
            std::printf("%.2f %.2f\n", at(0.5), at(0.95));
        } else if (mode == QLatin1String("inplace")) {
            const BatchRenameService service(FileExportService(arguments.at(2)));
            clock.start();
            service.rename(paths, photoNames(true));
            std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
        } else if (mode == QLatin1String("copy") && arguments.size() == 4) {
            const BatchRenameService service {FileExportService(arguments.at(3))};
            clock.start();
            const QStringList copies = service.rename(paths, photoNames(false));
            std::printf("%.3f %lld\n", double(clock.nsecsElapsed()) / 1e9, static_cast<long long>(copies.size()));
        } else {
            std::fprintf(stderr, "batch_rename_bench: unknown mode or arguments\n");
            return 2;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "batch_rename_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
