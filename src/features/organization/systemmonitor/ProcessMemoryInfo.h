#pragma once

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
