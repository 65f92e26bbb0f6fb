#pragma once

#include <QList>
#include <QString>

#include <optional>

// What happened to one candidate: "outside", "duplicate", "unsafe-path", "changed", "protected",
// "failed" (with the error's text) or "moved".
struct HealthCleanupOutcome
{
    QString url;
    QString reason;
    std::optional<QString> message;

    bool operator==(const HealthCleanupOutcome &) const = default;
};

// The outcome of one cleanup; moved + skipped + failed is the number of outcomes.
struct HealthCleanupResult
{
    QList<HealthCleanupOutcome> outcomes;
    int moved = 0;
    int skipped = 0;
    int failed = 0;
    // Scan-time sizes of the moved candidates.
    qint64 bytes = 0;
    // Stopped on request: the later candidates have no outcome.
    bool cancelled = false;

    bool operator==(const HealthCleanupResult &) const = default;
};
