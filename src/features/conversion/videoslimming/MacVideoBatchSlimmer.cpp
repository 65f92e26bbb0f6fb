/*
 * Adapts the shared BatchFiles engine to videos and does the arithmetic around a batch. A run
 * yields a list of ItemResult, which summary folds into counts and byte totals; the percent
 * helpers turn those totals, or one file's sizes, into whole numbers for display.
 */
#include "features/conversion/videoslimming/MacVideoBatchSlimmer.h"

#include <cmath>

#include "platform/threading/WorkerThreads.h"

namespace MacVideoBatchSlimmer {

const QSet<QString> &allowedExtensions()
{
    static const QSet<QString> extensions {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return extensions;
}

QStringList filteredURLs(const QStringList &candidates, const QStringList &queued)
{
    return BatchFiles::filteredURLs(candidates, queued, allowedExtensions());
}

QList<ItemResult> run(const QStringList &inputs, int laneCount, const CancellationToken &token, const Process &process,
    const ItemProgress &onItemProgress, const ItemDone &onItemDone)
{
    const auto keep = [](ItemResult &, const QString &output) { return output; };
    return BatchFiles::run<ItemResult>(inputs, laneCount, token, process, keep, onItemProgress, onItemDone);
}

Summary summary(const QList<ItemResult> &results)
{
    Summary summary;
    for (const ItemResult &result : results) {
        if (result.isSucceeded()) {
            ++summary.succeeded;
            summary.inputBytes += result.inputSize;
            summary.outputBytes += result.outputSize;
        } else {
            ++summary.failed;
        }
    }
    return summary;
}

int encoderThreads(qsizetype lanes)
{
    const qsizetype shared = std::max<qsizetype>(1, lanes);
    // Ceiling division: with an ideal count of 10 and 4 lanes, (10 + 3) / 4 gives 3 threads each.
    // A lane count below 1 is taken as 1.
    return int(std::max<qsizetype>(1, (WorkerThreads::idealCount() + shared - 1) / shared));
}

int savedPercent(qint64 inputSize, qint64 outputSize)
{
    if (inputSize < 1)
        return 0;
    // Truncated, so 1000 to 995 bytes (0.5 percent) gives 0.
    return int(std::trunc(std::max(1.0 - double(outputSize) / double(inputSize), 0.0) * 100));
}

int grownPercent(qint64 inputSize, qint64 outputSize)
{
    if (inputSize < 1 || outputSize <= inputSize)
        return 0;
    // 1000 to 1001 bytes truncates to 0 and is lifted to 1, so callers can test for growth with a
    // result above 0.
    return std::max(1, int(std::trunc((double(outputSize) / double(inputSize) - 1.0) * 100)));
}

} // namespace MacVideoBatchSlimmer
