/*
 * Runs files through a process given by the caller and turns each outcome, be it an output, a
 * cancellation or a failure, into an ItemResult. filteredURLs() picks the inputs beforehand, run()
 * wraps the steps for one file and leaves the spreading over lanes to MacLaneRunner, and summary()
 * and savedPercent() condense the results. The callbacks run on the lanes, so callers have to
 * guard whatever they share with other threads.
 */
#include "shared/mactasks/MacVideoBatchSlimmer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "core/services/ProcessingError.h"
#include "platform/threading/WorkerThreads.h"
#include "shared/mactasks/MacLaneRunner.h"

namespace MacVideoBatchSlimmer {

qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Needs a real exception, since rethrowing a null pointer is undefined. The first matching handler
// wins, so the specific types stand before std::exception. cancelledMessage is also a marker that
// MacVideoTaskModel compares with, so it must be returned unchanged.
QString describe(const std::exception_ptr &caught)
{
    try {
        std::rethrow_exception(caught);
    } catch (const CancellationError &) {
        return cancelledMessage;
    } catch (const ProcessingError &error) {
        return error.errorDescription();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return ProcessingError(ProcessingError::Kind::unableToWrite).errorDescription();
    }
}

const QSet<QString> &allowedExtensions()
{
    static const QSet<QString> extensions {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return extensions;
}

// Works on the text alone: "/v/./x/../a.mp4" becomes "/v/a.mp4", but links are not resolved and a
// relative path stays relative.
QString standardizedPath(const QString &path)
{
    return QDir::cleanPath(path);
}

QStringList filteredURLs(const QStringList &candidates, const QStringList &queued)
{
    return filteredURLs(candidates, queued, allowedExtensions());
}

// Keeps the order and the original spelling of the accepted paths and compares them in cleaned
// form: of "/v/a.mp4" and "/v/./a.mp4" only the first is taken. Suffixes are lowered before the
// lookup, so `extensions` must hold lower-case ones without the dot.
QStringList filteredURLs(const QStringList &candidates, const QStringList &queued, const QSet<QString> &extensions)
{
    QSet<QString> excluded;
    for (const QString &path : queued)
        excluded.insert(standardizedPath(path));
    QSet<QString> seen;
    QStringList accepted;
    for (const QString &candidate : candidates) {
        const QString standardized = standardizedPath(candidate);
        if (!extensions.contains(QFileInfo(candidate).suffix().toLower()))
            continue;
        // Files only: a folder named like an image is no input.
        if (!QFileInfo(standardized).isFile() || excluded.contains(standardized) || seen.contains(standardized))
            continue;
        seen.insert(standardized);
        accepted.append(candidate);
    }
    return accepted;
}

QList<ItemResult> run(const QStringList &inputs, int laneCount, const CancellationToken &token, const Process &process,
                      const ItemProgress &onItemProgress, const ItemDone &onItemDone)
{
    const auto done = [&onItemDone](const ItemResult &result) {
        if (onItemDone)
            onItemDone(result);
        return result;
    };
    const auto attempt = [&](const QString &input) {
        ItemResult result;
        result.input = input;
        result.inputSize = fileSize(input);
        try {
            // Files still waiting when the batch is cancelled stop here; the handler below turns
            // the exception into cancelledMessage.
            token.throwIfCancelled();
            const ProgressSink sink {[&onItemProgress, input](double fraction) {
                if (onItemProgress)
                    onItemProgress(input, fraction);
            }};
            const QString output = process(input, sink);
            // The process may finish in spite of a cancel. Its output is then deleted, unless it
            // is the input itself, whose removal would destroy the source.
            if (token.isCancelled()) {
                if (standardizedPath(output) != standardizedPath(input))
                    QFile::remove(output);
                result.errorMessage = cancelledMessage;
                return result;
            }
            result.output = output;
            result.outputSize = fileSize(output);
        } catch (...) {
            result.errorMessage = describe(std::current_exception());
        }
        return result;
    };
    const auto work = [&](const QString &input) { return done(attempt(input)); };
    // What escapes `work` (a failure while recording, say) is the file's error all the same.
    const auto failure = [&done](const QString &input, const std::exception_ptr &caught) {
        ItemResult result;
        result.input = input;
        result.inputSize = fileSize(input);
        result.errorMessage = describe(caught);
        return done(result);
    };
    return MacLaneRunner::run(inputs, laneCount, token, work, failure);
}

// Only succeeded files add to the sizes, so both totals cover the same files. Cancelled files
// count as failed.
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

// Divides the cores among the lanes, rounded up: 10 cores on 4 lanes give (10 + 3) / 4 = 3 threads
// each. Zero lanes count as one.
int encoderThreads(qsizetype lanes)
{
    const qsizetype shared = std::max<qsizetype>(1, lanes);
    return int(std::max<qsizetype>(1, (WorkerThreads::idealCount() + shared - 1) / shared));
}

// Truncated, never negative: 1000 bytes down to 334 give 66, and growth to 1200 gives 0. An empty
// input returns early, before the division.
int savedPercent(qint64 inputSize, qint64 outputSize)
{
    if (inputSize < 1)
        return 0;
    return int(std::trunc(std::max(1.0 - double(outputSize) / double(inputSize), 0.0) * 100));
}

} // namespace MacVideoBatchSlimmer
