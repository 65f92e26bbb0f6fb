#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/services/processing/ProcessingError.h"

class ProcessingHistoryStore;

// What a tool does with its outputs when the history refuses to record them.
enum class RefusedRecordPolicy {
    // The outputs stand and are shown; nothing is said.
    keepSilently,
    // The outputs stand and are shown, with "history.record-failed" beside them.
    keepAndSay,
    // The outputs stay where they were written, unrecorded, and are not shown as the result;
    // "history.record-failed" is shown instead.
    keepUnshownAndSay,
};

// The one step after a successful run: the outputs are recorded in the history (which counts
// the usage event) and, when the history refuses them, the tool's policy decides whether they are
// shown and what is said. A refusal never removes a written output.
// GUI thread only, as the store is.
class RunCompletion final
{
public:
    struct Result
    {
        // Show the outputs as the result: recorded, or kept and shown by the policy.
        bool kept = true;
        // What to say: beside the result when shown, instead of it when not.
        std::optional<ProcessingError> error;
    };

    // Records `outputs` under `toolID`. Nothing is recorded for an empty list, and a missing
    // store counts as one that refuses. `countUsage` false leaves the usage event to the caller.
    static Result complete(ProcessingHistoryStore *store, const QStringList &outputs, const QString &toolID,
        RefusedRecordPolicy policy, const QDateTime &createdAt = QDateTime::currentDateTimeUtc(),
        bool countUsage = true);
    static Result complete(ProcessingHistoryStore &store, const QStringList &outputs, const QString &toolID,
        RefusedRecordPolicy policy, const QDateTime &createdAt = QDateTime::currentDateTimeUtc(),
        bool countUsage = true)
    {
        return complete(&store, outputs, toolID, policy, createdAt, countUsage);
    }

    // The error shown beside outputs kept unrecorded, in the language of the moment it is shown.
    static ProcessingError recordFailed();
};
