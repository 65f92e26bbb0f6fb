/*
 * Answers how a scan stands from its counts and optional flags, and converts the record to and
 * from JSON. The three state questions build on each other: fully analysed needs finished, and
 * finished needs started.
 */
#include "shared/photolibrary/PhotoLibraryScanProgress.h"

#include "shared/photolibrary/PhotoLibraryJson.h"

bool PhotoLibraryScanProgress::countsAsStarted() const
{
    // A stored flag wins over the count, even when it is false. Without one, 5 processed items
    // count as started and 0 do not.
    return started ? *started : processedCount > 0;
}

bool PhotoLibraryScanProgress::isFinished() const
{
    // The started test matters for an empty library: 0 of 0 would otherwise be finished before any
    // scan ran.
    return countsAsStarted() && processedCount >= totalCount && !failed.value_or(false);
}

bool PhotoLibraryScanProgress::isFullyAnalyzed() const
{
    return isFinished() && (!unreadable || unreadable->isEmpty());
}

QJsonObject PhotoLibraryScanProgress::toJson() const
{
    QJsonObject object {{QStringLiteral("totalCount"), totalCount}, {QStringLiteral("processedCount"), processedCount}};
    if (started)
        object.insert(QStringLiteral("started"), *started);
    // An empty set is written too, as an empty array: PhotoLibraryScanProgressStore::progress
    // treats a started scan without this key as outdated when its total is above 0.
    if (unreadable)
        object.insert(QStringLiteral("unreadable"), PhotoLibraryJson::stringSet(*unreadable));
    if (failed)
        object.insert(QStringLiteral("failed"), *failed);
    return object;
}

std::optional<PhotoLibraryScanProgress> PhotoLibraryScanProgress::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto totalCount = PhotoLibraryJson::integer(object, QStringLiteral("totalCount"));
    const auto processedCount = PhotoLibraryJson::integer(object, QStringLiteral("processedCount"));
    const auto started = PhotoLibraryJson::optionalBoolean(object, QStringLiteral("started"));
    const auto unreadable = PhotoLibraryJson::optionalStringSet(object, QStringLiteral("unreadable"));
    const auto failed = PhotoLibraryJson::optionalBoolean(object, QStringLiteral("failed"));
    if (!totalCount || !processedCount || !started || !unreadable || !failed)
        return std::nullopt;
    return PhotoLibraryScanProgress {*totalCount, *processedCount, *started, *unreadable, *failed};
}
