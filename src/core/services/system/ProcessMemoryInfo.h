#pragma once

#include <QList>
#include <QString>

#include <optional>

enum class ProcessCategory {
    webBrowser,
    developerTool,
    socialMessaging,
    officeCollaboration,
    aiAssistant,
    designTool,
    networkTool,
    inputTool,
    mediaPlayer,
    systemCore,
    systemSecurity,
    systemSearch,
    desktopApp,
    backgroundService,
};

// The colour group in which a category is tinted.
enum class ProcessTintGroup { web, developer, social, office, ai, media, system, neutral };

namespace ProcessCategories {
QList<ProcessCategory> allCases();
QString rawValue(ProcessCategory category); // the case name
std::optional<ProcessCategory> fromRawValue(const QString &raw);
QString localizationKey(ProcessCategory category);
ProcessTintGroup tintGroup(ProcessCategory category);
} // namespace ProcessCategories

// The three system categories are never ended.
inline bool isProtectedCategory(ProcessCategory category)
{
    return category == ProcessCategory::systemCore || category == ProcessCategory::systemSecurity
        || category == ProcessCategory::systemSearch;
}

// One row of the busiest-process list: a process with the helpers grouped under it.
struct ProcessMemoryInfo
{
    qint32 id = 0;
    // When process `id` started, in clock ticks after boot; 0 when unknown. Ending the row's
    // process signals only the process that started then.
    quint64 startTime = 0;
    QString name;
    QString displayName;
    qint64 residentBytes = 0;
    double cpuPercent = 0; // of one core, one decimal
    QString iconSystemImage;
    ProcessCategory category = ProcessCategory::backgroundService;
    std::optional<QString> associatedCachePath;
    QString aiInsight;
    bool isRegularApp = false;
    bool operator==(const ProcessMemoryInfo &) const = default;
};
