/*
 * Turns a sidebar selection into text and back, so that it can be stored. Plain destinations are
 * one fixed word; a category is a prefix followed by the category's raw value, and reading strips
 * that prefix before looking the value up. Both directions must use the same words, because a word
 * the reading side does not know falls through to the home dashboard.
 */
#include "core/models/MacSidebarDestination.h"

namespace {

const QString categoryPrefix = QStringLiteral("category:");

} // namespace

MacSidebarDestination MacSidebarDestination::category(ToolCategory category)
{
    // For other kinds the category member stays at its default, and comparison ignores it.
    MacSidebarDestination destination(Kind::category);
    destination.m_category = category;
    return destination;
}

MacSidebarDestination MacSidebarDestination::fromRawString(const QString &rawString)
{
    if (rawString == QLatin1String("systemMonitor"))
        return Kind::systemMonitor;
    if (rawString == QLatin1String("allTools"))
        return Kind::allTools;
    if (rawString.startsWith(categoryPrefix)) {
        // Health does not survive a round trip: "category:健康记录" is read as conversion and written
        // again as "category:文件工具".
        const auto category = ToolCategories::fromRawValue(rawString.mid(categoryPrefix.size()));
        if (!category)
            return Kind::allTools;
        // Health has no gallery of its own here: its tools live with the file tools.
        return MacSidebarDestination::category(
            *category == ToolCategory::health ? ToolCategory::conversion : *category);
    }
    if (rawString == QLatin1String("tasks"))
        return Kind::tasks;
    if (rawString == QLatin1String("recent"))
        return Kind::recent;
    if (rawString == QLatin1String("settings"))
        return Kind::settings;
    return Kind::homeDashboard;
}

QString MacSidebarDestination::rawString() const
{
    switch (m_kind) {
    case Kind::homeDashboard:
        return QStringLiteral("homeDashboard");
    case Kind::systemMonitor:
        return QStringLiteral("systemMonitor");
    case Kind::allTools:
        return QStringLiteral("allTools");
    case Kind::category:
        return categoryPrefix + ToolCategories::rawValue(m_category);
    case Kind::recent:
        return QStringLiteral("recent");
    case Kind::tasks:
        return QStringLiteral("tasks");
    case Kind::settings:
        return QStringLiteral("settings");
    }
    return QStringLiteral("homeDashboard");
}
