/*
 * Builds a scan scope and turns its kind into text and back, with one switch as the source for
 * both directions.
 */
#include "features/home/diskhealth/HealthScanScope.h"

// Members initialise in declaration order, so url already holds the path when accessURL falls back
// to it.
HealthScanScope::HealthScanScope(QString path, Kind scopeKind, std::optional<QString> access)
    : url(std::move(path))
    , kind(scopeKind)
    , accessURL(access.value_or(url))
{ }

QString HealthScanScope::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::downloads:
        return QStringLiteral("downloads");
    case Kind::caches:
        return QStringLiteral("caches");
    case Kind::logs:
        return QStringLiteral("logs");
    case Kind::chosen:
        return QStringLiteral("chosen");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<HealthScanScope::Kind> HealthScanScope::kindFromRawValue(const QString &raw)
{
    for (const Kind kind : {Kind::downloads, Kind::caches, Kind::logs, Kind::chosen}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}
