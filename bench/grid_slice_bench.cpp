// Slices one picture with the grid slice engine, as the screen's run does: grid_slice_bench
// INPUT OUTPUT_FOLDER COLUMNS ROWS. Prints the tiles' paths, one a line. Driven by grid_slice_bench.sh.
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/gridslice/GridSliceService.h"
#include "platform/image/SharedImageProcessingContext.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: grid_slice_bench INPUT OUTPUT_FOLDER COLUMNS ROWS\n");
        return 2;
    }
    SharedImageProcessingContext::configureDecoding();
    try {
        const QStringList tiles = GridSliceService(FileExportService(arguments.at(2)))
                                      .slice(arguments.at(1), arguments.at(3).toInt(), arguments.at(4).toInt(), false);
        QTextStream out(stdout);
        for (const QString &tile : tiles)
            out << tile << '\n';
    } catch (const ProcessingError &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
