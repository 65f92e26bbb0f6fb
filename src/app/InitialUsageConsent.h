#pragma once

class QWidget;
class UsageAnalyticsService;

// The first-launch question about usage statistics: asked over `window` when the user has never
// answered, at most once per process; the answer goes to `analytics`.
namespace InitialUsageConsent {

void claim(QWidget *window, UsageAnalyticsService &analytics);

} // namespace InitialUsageConsent
