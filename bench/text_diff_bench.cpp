// The line diff engine and the result list from the command line, driven by text_diff_bench.sh.
//   text_diff_bench diff OLD NEW REPEAT   prints "<median ms> <added> <deleted> <unchanged>"
//   text_diff_bench paint ROWS            prints "<ms to the first paint of ROWS result rows>"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "features/conversion/textdiff/TextDiffLines.h"
#include "features/conversion/textdiff/TextDiffService.h"

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

int diffCommand(const QStringList &arguments)
{
    const QString original = readText(arguments[2]);
    const QString modified = readText(arguments[3]);
    const int repeat = std::max(1, arguments[4].toInt());
    std::vector<double> times;
    DiffSummary summary;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        try {
            summary = TextDiffService::computeDiff(original, modified);
        } catch (const TextDiffError &) {
            std::printf("too-large 0 0 0\n");
            return 1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.2f %lld %lld %lld\n", times[times.size() / 2], qlonglong(summary.addedCount),
        qlonglong(summary.deletedCount), qlonglong(summary.unchangedCount));
    return 0;
}

int paintCommand(const QStringList &arguments)
{
    const int rows = arguments[2].toInt();
    QList<DiffLine> lines;
    lines.reserve(rows);
    for (int i = 0; i < rows; ++i)
        lines.append(DiffLine {QUuid::createUuid(), DiffLineType(i % 3), QStringLiteral("line %1 of the result").arg(i),
            qint64(i + 1), qint64(i + 1)});
    QElapsedTimer timer;
    timer.start();
    TextDiffLineList list;
    list.resize(900, 600);
    list.lineModel()->setLines(std::move(lines));
    const QPixmap painted = list.grab();
    std::printf("%.2f\n", double(timer.nsecsElapsed()) / 1e6);
    return painted.isNull() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("diff"))
        return diffCommand(arguments);
    if (arguments.size() == 3 && arguments[1] == QLatin1String("paint"))
        return paintCommand(arguments);
    std::fprintf(stderr, "usage: text_diff_bench diff OLD NEW REPEAT | paint ROWS\n");
    return 2;
}
