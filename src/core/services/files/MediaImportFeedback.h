#pragma once

#include <QString>

#include <optional>

// The message shown when only part of the chosen media, or none, was imported.
struct MediaImportFeedback
{
    int requestedCount = 0;
    int importedCount = 0;

    std::optional<QString> message() const;

    bool operator==(const MediaImportFeedback &) const = default;
};
