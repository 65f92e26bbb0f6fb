#include "core/services/files/MediaImportFeedback.h"

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingError.h"

std::optional<QString> MediaImportFeedback::message() const
{
    const int missing = requestedCount - importedCount;
    if (requestedCount <= 0 || missing <= 0)
        return std::nullopt;
    if (importedCount == 0)
        return ProcessingError(ProcessingError::Kind::mediaNotAvailable).errorDescription();
    return AppLocalization::plural(
        QStringLiteral("media-import.partial.format"), importedCount, {importedCount, missing});
}
