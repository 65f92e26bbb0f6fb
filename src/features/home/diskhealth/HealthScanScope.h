#pragma once

#include <QString>

#include <optional>

// One folder handed to the health scanner: its path as the caller names it (not resolved), the
// kind that decides which files may become candidates, and the path access is opened on.
struct HealthScanScope
{
    enum class Kind { downloads, caches, logs, chosen };

    HealthScanScope(QString url, Kind kind, std::optional<QString> accessURL = std::nullopt);

    QString url;
    Kind kind;
    QString accessURL;

    static QString rawValue(Kind kind);
    // Exactly a raw value; anything else is none.
    static std::optional<Kind> kindFromRawValue(const QString &raw);

    bool operator==(const HealthScanScope &) const = default;
};
