// The portrait batch on real photos: the task model with the studio's processing, one recipe
// (skin and shape) over every photo given. Prints per photo "seconds rss_mb" when it is done,
// then "photos_per_minute".
// Usage: portrait_batch_bench PHOTO...

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/enhancement/portraitstudio/PortraitBatchProcessing.h"
#include "features/enhancement/portraitstudio/PortraitRecipeStore.h"
#include "shared/mactasks/MacPortraitTaskModel.h"

namespace {

// Reads the process's current resident memory from Linux's status file, and returns 0 when the
// file or the line is missing. The kernel gives the value in kB, so "VmRSS: 204800 kB" loses its
// label and unit and becomes 200.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList photos = application.arguments().mid(1);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "usage: portrait_batch_bench PHOTO...\n");
        return 2;
    }
    // Holds the history database and the exported photos, and is deleted with them at exit. Being
    // declared first among these objects, it is destroyed after the ones that use its paths.
    QTemporaryDir folder;
    ProcessingHistoryStore history(folder.filePath(QStringLiteral("history.sqlite")));
    const FileExportService exporter(folder.filePath(QStringLiteral("out")));
    QElapsedTimer photoTimer;
    // Starts before the model exists, so the first photo's seconds also include queueing and
    // building the recipe.
    photoTimer.start();
    // The callback holds the exporter and the timer by reference, so both must be declared before
    // the model to outlive it. If processing throws, neither the print nor the restart is reached,
    // and the next printed time includes the failed photo's.
    MacPortraitTaskModel model([&](const QString &path, const MacPortraitTaskModel::Recipe &json,
                                   const CancellationToken &token, const MacPortraitTaskModel::Progress &progress) {
        const QString output = PortraitBatchProcessing::performPortrait(
            path, PortraitRecipeStore::decode(json), exporter, token, progress);
        std::printf("%.2f %.0f\n", photoTimer.nsecsElapsed() / 1e9, residentMegabytes());
        // Shows each line as soon as its photo is done, even when the output goes to a pipe and
        // would otherwise be buffered.
        std::fflush(stdout);
        photoTimer.restart();
        return output;
    });
    // Only a pointer is passed, so the history store has to stay alive while the model uses it.
    model.setModelContext(&history);
    model.enqueue(std::make_shared<DesktopImageImportSession>(QString(), photos, 0, 0, false, 0), true);
    PortraitRecipe recipe;
    recipe.name = QStringLiteral("bench");
    recipe.face.set(0.6f, PortraitControl::smooth, PortraitSide::both);
    recipe.face.set(0.4f, PortraitControl::whiten, PortraitSide::both);
    recipe.face.set(0.4f, PortraitControl::faceWidth, PortraitSide::both);
    recipe.face.set(0.3f, PortraitControl::eyeSize, PortraitSide::both);
    QElapsedTimer timer;
    timer.start();
    // The recipe is handed over encoded and decoded again in the callback, so that decoding counts
    // towards each photo's time.
    model.startRun(PortraitRecipeStore::encode(recipe));
    // Sleeps until events arrive instead of spinning, then checks again whether the run has ended.
    while (model.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A minute is 6e10 nanoseconds: 90 seconds become 1.5, and 12 outputs in that time print as
    // 8.00 per minute.
    const double minutes = timer.nsecsElapsed() / 6e10;
    std::printf("photos_per_minute %.2f (%lld of %lld ready)\n", model.outputs().size() / minutes,
        qint64(model.outputs().size()), qint64(photos.size()));
    // Photos without an output are listed with their status on stderr, which keeps stdout to the
    // figures. They do not change the exit code.
    for (const BatchItem &item : model.queue())
        if (!item.output)
            std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(item.path).fileName()), qPrintable(item.status));
    return 0;
}
