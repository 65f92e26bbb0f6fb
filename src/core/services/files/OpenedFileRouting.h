#pragma once

#include <QString>

// Which tool a file opened with the application goes to, by its type.
namespace OpenedFileRouting {

struct Route
{
    QString toolID;
    bool toVideoBatch = false; // videos join the slimming batch instead of the inbox

    bool operator==(const Route &) const = default;
};

// PDF, then ZIP (by extension or type), then images and videos by type, else file hash.
Route route(const QString &path);

} // namespace OpenedFileRouting
