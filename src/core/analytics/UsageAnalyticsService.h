#pragma once

#include <QObject>
#include <QString>

#include <optional>

enum class UsageAnalyticsKind {
    appForeground,
    toolOpen,
    toolSuccess,
    toolError,
};

// Usage events. Nothing is collected until the user has allowed it, and this
// build has no upload yet, so events are dropped. The user's answer is stored
// under `enabledSettingKey`, absent until the user has answered.
class UsageAnalyticsService final : public QObject
{
    Q_OBJECT

public:
    static UsageAnalyticsService &shared();
    static QString rawValue(UsageAnalyticsKind kind);

    static inline const QString enabledSettingKey = QStringLiteral("usage.analytics.production.enabled.v2");

    bool isEnabled() const;
    // Stores the user's answer (also when it is the current value).
    void setEnabled(bool enabled);
    bool foreground = false;

    void record(UsageAnalyticsKind kind, const std::optional<QString> &toolID = std::nullopt);
    void scheduleFlush(bool immediately);

Q_SIGNALS:
    void enabledChanged();

private:
    UsageAnalyticsService();
};
