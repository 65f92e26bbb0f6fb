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
// build has no consent prompt or upload yet, so events are dropped.
class UsageAnalyticsService final : public QObject
{
    Q_OBJECT

public:
    static UsageAnalyticsService &shared();
    static QString rawValue(UsageAnalyticsKind kind);

    bool isEnabled() const { return false; }
    bool foreground = false;

    void record(UsageAnalyticsKind kind, const std::optional<QString> &toolID = std::nullopt);
    void scheduleFlush(bool immediately);

private:
    UsageAnalyticsService() = default;
};
