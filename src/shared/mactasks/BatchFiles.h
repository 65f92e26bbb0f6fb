#pragma once

#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/LaneRunner.h"

// What the file batches share: which files they accept, the texts of a file's failure, and a run
// of a per-file step over parallel lanes with one result per file in input order.
namespace BatchFiles {

// The text of a cancelled or never-started file.
inline const QString cancelledMessage = QStringLiteral("已取消");

struct ProgressSink
{
    // Named so because `emit` is a Qt keyword. Callable from any thread.
    std::function<void(double)> emitProgress;
};

using ItemProgress = std::function<void(const QString &input, double fraction)>;

// A file's size (0 when unreadable).
qint64 fileSize(const QString &path);
// Whether the failure is a cancellation.
bool isCancellation(const std::exception_ptr &caught);
// What a file's failure that is no ProcessingError shows: that the file could not be processed.
ProcessingError itemFailure();

// Stores a file's failure: its `errorMessage` (for a cancellation, the stored Simplified Chinese
// cancellation text, as the queue keeps it) and, where the result keeps one, the `failure` a
// queue can describe again in another language (none for a cancellation).
template <typename Result> void setFailure(Result &result, const std::exception_ptr &caught)
{
    if (isCancellation(caught)) {
        result.errorMessage = cancelledMessage;
        return;
    }
    const ProcessingError failure = ProcessingError::from(caught, itemFailure());
    result.errorMessage = failure.errorDescription();
    if constexpr (requires { result.failure; })
        result.failure = failure;
}

// The path as the file's identity: "." and ".." removed, links not followed.
QString standardizedPath(const QString &path);

// The candidates with one of the lower-case `extensions` (any case) that are files, are not
// among `queued` and were not given before in this call, in candidate order and exactly as given.
QStringList filteredURLs(const QStringList &candidates, const QStringList &queued, const QSet<QString> &extensions);

// Runs `process(input, sink)` for every input over `laneCount` lanes and returns a `Result` per
// input in input order. `keep(result, outcome)` stores the step's outcome and returns the path it
// wrote; once `token` is cancelled a written file is removed again. Every failure becomes its
// file's `errorMessage`; `onItemDone` hears each result from its lane. Blocks until done.
template <typename Result, typename Process, typename Keep>
QList<Result> run(const QStringList &inputs, int laneCount, const CancellationToken &token, const Process &process,
    const Keep &keep, const ItemProgress &onItemProgress, const std::function<void(const Result &)> &onItemDone = {})
{
    const auto done = [&onItemDone](const Result &result) {
        if (onItemDone)
            onItemDone(result);
        return result;
    };
    const auto attempt = [&](const QString &input) {
        Result result;
        result.input = input;
        result.inputSize = fileSize(input);
        try {
            token.throwIfCancelled();
            // By value: a step may keep its sink and report after the run has ended.
            const ProgressSink sink {[onItemProgress, input](double fraction) {
                if (onItemProgress)
                    onItemProgress(input, fraction);
            }};
            Result kept = result;
            const QString output = keep(kept, process(input, sink));
            if (token.isCancelled()) {
                if (standardizedPath(output) != standardizedPath(input))
                    QFile::remove(output);
                result.errorMessage = cancelledMessage;
                return result;
            }
            result = kept;
            result.output = output;
            result.outputSize = fileSize(output);
        } catch (...) {
            setFailure(result, std::current_exception());
        }
        return result;
    };
    const auto work = [&](const QString &input) { return done(attempt(input)); };
    // What escapes `work` (a failure while recording, say) is the file's error all the same.
    const auto failure = [&done](const QString &input, const std::exception_ptr &caught) {
        Result result;
        result.input = input;
        result.inputSize = fileSize(input);
        setFailure(result, caught);
        return done(result);
    };
    return LaneRunner::run(inputs, laneCount, token, work, failure);
}

} // namespace BatchFiles
