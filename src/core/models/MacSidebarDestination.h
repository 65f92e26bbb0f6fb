#pragma once

#include <QString>

#include "core/models/ToolCategory.h"

// A destination of the main window's sidebar; persisted by its raw string.
class MacSidebarDestination final
{
public:
    enum class Kind {
        homeDashboard,
        systemMonitor,
        allTools,
        category,
        recent,
        tasks,
        settings,
    };

    constexpr MacSidebarDestination(Kind kind = Kind::homeDashboard)
        : m_kind(kind)
    { }
    static MacSidebarDestination category(ToolCategory category);

    // Never fails: unknown texts give the home dashboard, unknown categories all tools.
    static MacSidebarDestination fromRawString(const QString &rawString);
    QString rawString() const;

    Kind kind() const { return m_kind; }
    // The category of a category destination.
    ToolCategory toolCategory() const { return m_category; }

    bool operator==(const MacSidebarDestination &other) const
    {
        return m_kind == other.m_kind && (m_kind != Kind::category || m_category == other.m_category);
    }

    static inline const QString settingKey = QStringLiteral("mac.selected.destination");

private:
    Kind m_kind;
    ToolCategory m_category = ToolCategory::documents;
};
