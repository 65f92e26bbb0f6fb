/*
 * Turns a store that throws, or is null, into a plain result: both fall through to one switch over
 * the policy, while an empty list or a successful record returns the default result, kept and
 * without error.
 */
#include "core/services/processing/RunCompletion.h"

#include "core/services/processing/ProcessingHistoryStore.h"

ProcessingError RunCompletion::recordFailed()
{
    return ProcessingError::localized(QStringLiteral("history.record-failed"));
}

RunCompletion::Result RunCompletion::complete(ProcessingHistoryStore *store, const QStringList &outputs,
    const QString &toolID, RefusedRecordPolicy policy, const QDateTime &createdAt, bool countUsage)
{
    if (outputs.isEmpty())
        return {};
    try {
        if (store) {
            store->record(outputs, toolID, createdAt, countUsage);
            return {};
        }
    } catch (...) {
        // Whatever the store threw, the outputs are written: the policy says what is shown.
    }
    switch (policy) {
    case RefusedRecordPolicy::keepSilently:
        return {};
    case RefusedRecordPolicy::keepAndSay:
        return {true, recordFailed()};
    case RefusedRecordPolicy::keepUnshownAndSay:
        // Leaves the switch for the last return, which hides the outputs and carries the error.
        break;
    }
    return {false, recordFailed()};
}
