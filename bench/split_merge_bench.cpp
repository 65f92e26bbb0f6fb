// The split and merge engine from the command line, for split_merge_bench.sh.
//
//   split_merge_bench split FILE PART_BYTES OUT_FOLDER   prints the folder of the parts
//   split_merge_bench merge OUT_FOLDER FILE...            prints the merged file
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <exception>

#include "features/conversion/filesplitter/FileSplitterService.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3)
        return 2;
    try {
        if (arguments[0] == QLatin1String("split") && arguments.size() == 4) {
            const FileSplitterService service(FileExportService(arguments[3]), 1 << 20);
            const QStringList outputs = service.splitFile(arguments[1], arguments[2].toLongLong());
            std::printf("%s\n", qPrintable(QFileInfo(outputs.first()).absolutePath()));
            return 0;
        }
        if (arguments[0] == QLatin1String("merge")) {
            const FileSplitterService service(FileExportService(arguments[1]), 1 << 20);
            std::printf("%s\n", qPrintable(service.mergeParts(arguments.mid(2))));
            return 0;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 2;
}
