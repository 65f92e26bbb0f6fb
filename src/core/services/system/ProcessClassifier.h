#pragma once

#include <QString>

#include <optional>

#include "core/services/system/ProcessMemoryInfo.h"

// Names, icons, categories and advice for known programs; a pure function of its arguments.
namespace ProcessClassifier {

struct Metadata
{
    QString displayName;
    QString iconSystemImage;
    ProcessCategory category = ProcessCategory::backgroundService;
    std::optional<QString> associatedCachePath;
    QString aiInsight;
};

// The user's cache folder: $XDG_CACHE_HOME when absolute, else <home>/.cache.
QString cacheFolder(const QString &home);

// "512 MB", "1.5 GB".
QString memoryText(qint64 bytes);

// This application's own row.
Metadata ownApplicationMetadata();

Metadata analyzeProcessMetadata(const QString &rawName, const QString &bundleId, qint64 memory, bool isRegular,
    int processCount, const QString &home);

} // namespace ProcessClassifier
