#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

// How far one kind of photo-library scan got.
struct PhotoLibraryScanProgress
{
    // Library items the scan covers.
    qint64 totalCount = 0;
    // Items already analysed, in the loader's order; the next page starts here.
    qint64 processedCount = 0;
    std::optional<bool> started;
    // Assets whose image failed to load during the scan.
    std::optional<QSet<QString>> unreadable;
    // The last scan stopped on an error.
    std::optional<bool> failed;

    // A scan was started and reached the end with every asset read and no error.
    bool isFullyAnalyzed() const;
    // A scan was started and reached the end with no error, though some assets may not have read.
    bool isFinished() const;
    // Started, or, when that is not known, already under way.
    bool countsAsStarted() const;

    bool operator==(const PhotoLibraryScanProgress &) const = default;

    QJsonObject toJson() const;
    // "totalCount" and "processedCount" are required.
    static std::optional<PhotoLibraryScanProgress> fromJson(const QJsonValue &value);
};
