#include "features/organization/systemmonitor/MonitorLists.h"

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "platform/format/PercentText.h"

namespace MonitorLists {

QString query(const QString &searchText)
{
    return searchText.trimmed();
}

QList<ProcessMemoryInfo> rankedProcesses(
    const QList<ProcessMemoryInfo> &processes, const QString &searchText, bool regularAppsOnly, int sortBy)
{
    const QString q = query(searchText);
    QList<ProcessMemoryInfo> kept;
    for (const ProcessMemoryInfo &process : processes) {
        if (regularAppsOnly && !process.isRegularApp)
            continue;
        if (!q.isEmpty() && !process.displayName.contains(q, Qt::CaseInsensitive)
            && !process.name.contains(q, Qt::CaseInsensitive) && !QString::number(process.id).contains(q))
            continue;
        kept.append(process);
    }
    std::stable_sort(kept.begin(), kept.end(), [sortBy](const ProcessMemoryInfo &l, const ProcessMemoryInfo &r) {
        return sortBy == 0 ? l.residentBytes > r.residentBytes : l.cpuPercent > r.cpuPercent;
    });
    return kept;
}

QString cpuFigure(double cpuPercent, bool ready)
{
    return ready ? PercentText::string(cpuPercent, 1, AppLocalization::selectedLocale()) : QStringLiteral("\u2014");
}

bool isCpuHighlighted(double cpuPercent)
{
    return cpuPercent > cpuHighlightPercent;
}

QList<ListeningPortInfo> filteredPorts(const QList<ListeningPortInfo> &ports, const QString &searchText)
{
    const QString q = query(searchText);
    if (q.isEmpty())
        return ports;
    QList<ListeningPortInfo> kept;
    for (const ListeningPortInfo &port : ports) {
        if (QString::number(port.port).contains(q) || port.processName.contains(q, Qt::CaseInsensitive)
            || QString::number(port.pid).contains(q) || port.address.contains(q, Qt::CaseInsensitive))
            kept.append(port);
    }
    return kept;
}

} // namespace MonitorLists
