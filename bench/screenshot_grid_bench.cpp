// The screenshot grid from the command line, driven by screenshot_grid.sh; not run by ctest.
//
//   screenshot_grid_bench generate FOLDER COUNT SEED
//     Writes COUNT PNG screenshots of 1170 × 2532 named "Screenshot NNNNNN.png", a day apart.
//   screenshot_grid_bench scroll LIBRARY INDEX
//     Opens the screenshot screen offscreen over the library, times the first 40 thumbnails,
//     scrolls the whole grid a screen at a time (each step waits for its thumbnails), and times
//     the size of selecting every screenshot. Peak resident memory is read from /proc.
// Prints "key=value" lines.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/ScreenshotMonthGrid.h"
#include "features/organization/photoreview/ScreenshotReviewView.h"
#include "platform/photos/PhotoLibraryIndex.h"

namespace {

// Runs the event loop until `done` holds or `limit` milliseconds pass.
template <typename Done> bool waitFor(Done done, int limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

qint64 residentPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

int generate(const QString &folder, int count, quint32 seed)
{
    QDir().mkpath(folder);
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        QImage image(1170, 2532, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(random.bounded(360)), 40, 245));
        QPainter painter(&image);
        for (int line = 0; line < 30; ++line)
            painter.fillRect(60, 200 + line * 70, 300 + int(random.bounded(700)), 28, QColor(60, 60, 60));
        painter.end();
        const QString name = QStringLiteral("Screenshot %1-%2.png").arg(seed).arg(i, 6, 10, QLatin1Char('0'));
        if (!image.save(QDir(folder).filePath(name), "PNG", 90))
            return 1;
        // Dated by the file's time, a day apart, so the months fill.
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0)).addDays(-i), QFileDevice::FileModificationTime);
    }
    std::printf("files=%d\n", count);
    return 0;
}

int scroll(const QString &library, const QString &indexPath)
{
    PhotoLibraryAuthorization::storeAnswer(true);
    {
        PhotoLibraryIndex index(library, indexPath);
        index.refresh();
    }
    BlurPhotoReviewEnvironment environment {library, indexPath, QDir::temp().filePath(QStringLiteral("unused-scans")),
        QDir::temp().filePath(QStringLiteral("unused-trash"))};
    auto model = std::make_unique<ScreenshotReviewModel>(
        std::make_unique<PhotoReviewFolderLibrary>(library, indexPath, environment.trashRoot, nullptr));
    ScreenshotReviewView view(environment, std::move(model));
    view.resize(1200, 900);
    QElapsedTimer clock;
    clock.start();
    view.show();
    waitFor([&] { return !view.model().candidates().empty(); }, 120000);
    // The cells of the first screen (40 or fewer when the first months hold fewer).
    waitFor([&] { return view.thumbnails().requestCount() > 0 && view.thumbnails().pendingCount() == 0; }, 120000);
    const int firstCells = view.thumbnails().requestCount();
    const double firstSeconds = clock.nsecsElapsed() / 1e9;
    // The screen's own scroll area: the one with the longest content.
    QScrollArea *area = nullptr;
    for (QScrollArea *candidate : view.findChildren<QScrollArea *>())
        if (!area || candidate->verticalScrollBar()->maximum() > area->verticalScrollBar()->maximum())
            area = candidate;
    QScrollBar *bar = area->verticalScrollBar();
    clock.restart();
    for (int value = 0; value <= bar->maximum(); value += area->viewport()->height()) {
        bar->setValue(value);
        // The cells now in view paint, and so ask for their thumbnails.
        QCoreApplication::processEvents();
        waitFor([&] { return view.thumbnails().pendingCount() == 0; }, 60000);
    }
    const double scrollSeconds = clock.nsecsElapsed() / 1e9;
    clock.restart();
    view.selectAllInFilter();
    waitFor([&] { return !view.model().isMeasuringSelectedSize(); }, 120000);
    const double sizeSeconds = clock.nsecsElapsed() / 1e9;
    std::printf("screenshots=%zu\nfirst_cells=%d\nfirst_seconds=%.3f\nscroll_seconds=%.3f\nrequests=%d\ncancelled=%d\n"
                "peak_kib=%lld\nselect_bytes=%lld\nselect_seconds=%.3f\n",
        view.model().candidates().size(), firstCells, firstSeconds, scrollSeconds, view.thumbnails().requestCount(),
        view.thumbnails().cancelCount(), residentPeakKiB(), view.model().estimatedBytes(), sizeSeconds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() == 4 && arguments[0] == QLatin1String("generate"))
        return generate(arguments[1], arguments[2].toInt(), arguments[3].toUInt());
    if (arguments.size() == 3 && arguments[0] == QLatin1String("scroll"))
        return scroll(arguments[1], arguments[2]);
    std::fprintf(stderr, "usage: screenshot_grid_bench generate FOLDER COUNT SEED | scroll LIBRARY INDEX\n");
    return 2;
}
