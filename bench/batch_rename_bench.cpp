// Drives the batch rename engine on a folder of files, for rename_bench.sh.
//
//   batch_rename_bench preview DIR REPEATS     p50 and p95 milliseconds of an in-place preview
//   batch_rename_bench inplace DIR             seconds of an in-place run (IMG_ -> photo_)
//   batch_rename_bench copy DIR EXPORT_DIR     seconds and files of a copy run into EXPORT_DIR
// rename_bench.sh times the whole process; the seconds printed are the run's own.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "core/services/FileExportService.h"
#include "features/conversion/batchrename/BatchRenameService.h"

namespace {

QStringList filesIn(const QString &dir)
{
    QStringList paths;
    const QDir folder(dir);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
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
            const auto at = [&](double q) { return times.at(std::min(times.size() - 1, size_t(q * double(times.size())))); };
            std::printf("%.2f %.2f\n", at(0.5), at(0.95));
        } else if (mode == QLatin1String("inplace")) {
            const BatchRenameService service(FileExportService(arguments.at(2)));
            clock.start();
            service.rename(paths, photoNames(true));
            std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
        } else if (mode == QLatin1String("copy") && arguments.size() == 4) {
            const BatchRenameService service{FileExportService(arguments.at(3))};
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
