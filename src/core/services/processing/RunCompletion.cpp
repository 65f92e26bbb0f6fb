#include "core/services/processing/RunCompletion.h"

#include <QFileInfo>

#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/files/FileOperations.h"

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
        // Whatever the store threw, the outputs are written: the policy says what stays.
    }
    switch (policy) {
    case RefusedRecordPolicy::keepSilently:
        return {};
    case RefusedRecordPolicy::keepAndSay:
        return {true, recordFailed()};
    case RefusedRecordPolicy::removeAndSay:
        break;
    }
    for (const QString &path : outputs) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            FileOperations::removeTreeQuietly(path);
        else
            QFile::remove(path);
    }
    return {false, ProcessingError(ProcessingError::Kind::unableToWrite)};
}
