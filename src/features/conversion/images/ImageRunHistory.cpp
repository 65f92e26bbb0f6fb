#include "features/conversion/images/ImageRunHistory.h"

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"

namespace ImageRunHistory {

ProcessingError recordFailed()
{
    return ProcessingError::invalidOperation(AppLocalization::string(QStringLiteral("history.record-failed")));
}

std::optional<ProcessingError> record(
    ProcessingHistoryStore &store, const QStringList &paths, const QString &toolID, const QDateTime &createdAt)
{
    if (paths.isEmpty())
        return std::nullopt;
    try {
        store.record(paths, toolID, createdAt);
    } catch (...) {
        return recordFailed();
    }
    return std::nullopt;
}

} // namespace ImageRunHistory
