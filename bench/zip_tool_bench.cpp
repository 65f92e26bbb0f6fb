// The ZIP tool's two runs from the command line, for zip_tool_bench.sh: the chosen items are
// copied into the output folder as the screen imports them, then packed by the archive service;
// or an archive is copied in and unpacked. Prints the result's path.
//
//   zip_tool_bench zip OUTPUT_FOLDER ITEM...
//   zip_tool_bench unzip OUTPUT_FOLDER ARCHIVE
#include <QCoreApplication>

#include <cstdio>
#include <exception>

#include "core/services/archive/ArchiveService.h"
#include "core/services/files/FileExportService.h"
#include "features/conversion/archive/ArchiveScreenRules.h"

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3
        || (arguments.first() != QLatin1String("zip") && arguments.first() != QLatin1String("unzip"))) {
        std::fprintf(stderr, "usage: zip_tool_bench zip|unzip OUTPUT_FOLDER ITEM...\n");
        return 2;
    }
    const bool zip = arguments.takeFirst() == QLatin1String("zip");
    const QString folder = arguments.takeFirst();
    try {
        const FileExportService exporter(folder);
        const QStringList copies = ArchiveScreenRules::importFiles(arguments, exporter.directoryPath());
        const ArchiveService service(exporter);
        const QString result = zip ? service.zip(copies, QStringLiteral("bench")) : service.extract(copies.first());
        std::printf("%s\n", qPrintable(result));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "zip_tool_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
