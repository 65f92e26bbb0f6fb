#pragma once

// Counts successful processing runs in the settings; nothing is shown to the user.
namespace ReviewRequestService {

void recordSuccessfulProcessing();

} // namespace ReviewRequestService
