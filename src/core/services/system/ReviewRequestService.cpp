#include "core/services/system/ReviewRequestService.h"

#include "platform/settings/Settings.h"

namespace ReviewRequestService {

void recordSuccessfulProcessing()
{
    const QString key = QStringLiteral("qel.reviewRequest.processCount");
    const int count = Settings::standard().value(key, 0).toInt() + 1;
    Settings::standard().setValue(key, count >= 2 ? 0 : count);
}

} // namespace ReviewRequestService
