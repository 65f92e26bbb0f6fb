#include "core/analytics/UsageAnalyticsService.h"

#include "platform/settings/Settings.h"

UsageAnalyticsService &UsageAnalyticsService::shared()
{
    static UsageAnalyticsService instance;
    return instance;
}

UsageAnalyticsService::UsageAnalyticsService()
{
    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == enabledSettingKey)
            Q_EMIT enabledChanged();
    });
}

bool UsageAnalyticsService::isEnabled() const
{
    return Settings::standard().boolean(enabledSettingKey);
}

void UsageAnalyticsService::setEnabled(bool enabled)
{
    Settings::standard().setValue(enabledSettingKey, enabled);
}

QString UsageAnalyticsService::rawValue(UsageAnalyticsKind kind)
{
    switch (kind) {
    case UsageAnalyticsKind::appForeground:
        return QStringLiteral("app_foreground");
    case UsageAnalyticsKind::toolOpen:
        return QStringLiteral("tool_open");
    case UsageAnalyticsKind::toolSuccess:
        return QStringLiteral("tool_success");
    case UsageAnalyticsKind::toolError:
        return QStringLiteral("tool_error");
    }
    return {};
}

void UsageAnalyticsService::record(UsageAnalyticsKind, const std::optional<QString> &)
{
    if (!isEnabled())
        return;
}

void UsageAnalyticsService::scheduleFlush(bool)
{
    if (!isEnabled())
        return;
}
