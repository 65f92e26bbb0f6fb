#pragma once

#include <optional>

#include <QDateTime>
#include <QStringList>

#include "core/services/processing/ProcessingError.h"

class ProcessingHistoryStore;

// Recording the outputs of the image runs in the processing history.
namespace ImageRunHistory {

// One record per path in `store`, all with `toolID` and `createdAt`, saved at once.
// Nothing for an empty list. When the store cannot save them, the error to report: an
// invalidOperation carrying the localized "history.record-failed" text.
std::optional<ProcessingError> record(
    ProcessingHistoryStore &store, const QStringList &paths, const QString &toolID, const QDateTime &createdAt);

// The error reported when outputs could not be recorded.
ProcessingError recordFailed();

} // namespace ImageRunHistory
