#pragma once

#include <QString>

#include <optional>

// One repeating notification request: its identifier, content and the local date components
// that fire it (a component left out matches every value).
struct UserNotificationRequest
{
    QString identifier;
    QString title;
    QString body;
    bool defaultSound = false;
    std::optional<int> hour;
    std::optional<int> minute;
    // 1 = Sunday ... 7 = Saturday.
    std::optional<int> weekday;

    bool operator==(const UserNotificationRequest &) const = default;
};
