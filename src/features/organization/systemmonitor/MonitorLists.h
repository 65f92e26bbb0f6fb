#pragma once

#include <QList>
#include <QString>

#include "core/services/system/MonitorCommands.h"
#include "core/services/system/ProcessMemoryInfo.h"

// What the process and port tabs list for the user's choices: pure functions of their arguments.
namespace MonitorLists {

// Processor load above which a row's figure is highlighted (strictly greater).
inline constexpr double cpuHighlightPercent = 10.0;

// The search field's text without surrounding blanks and line breaks.
QString query(const QString &searchText);

// The processes passing the switch and the query (names case-insensitive, pid as decimal
// substring), largest first by memory (`sortBy` 0) or processor load; ties keep the list's order.
QList<ProcessMemoryInfo> rankedProcesses(
    const QList<ProcessMemoryInfo> &processes, const QString &searchText, bool regularAppsOnly, int sortBy);

// "12.3%", or "—" until the processor figures are ready.
QString cpuFigure(double cpuPercent, bool ready);
bool isCpuHighlighted(double cpuPercent);

// The ports whose number, process name, pid or address contains the query; the user is not searched.
QList<ListeningPortInfo> filteredPorts(const QList<ListeningPortInfo> &ports, const QString &searchText);

} // namespace MonitorLists
