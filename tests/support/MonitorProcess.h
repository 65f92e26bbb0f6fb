#pragma once

#include <QString>

#include "core/services/system/ProcessMemoryInfo.h"

// A process row of the monitor as the sampler gives it: `mib` resident and `cpu` percent of a core.
inline ProcessMemoryInfo monitorProcess(qint32 id, const char *name, qint64 mib, double cpu, bool regular = true,
    ProcessCategory category = ProcessCategory::desktopApp)
{
    ProcessMemoryInfo p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.displayName = p.name;
    p.residentBytes = mib << 20;
    p.cpuPercent = cpu;
    p.isRegularApp = regular;
    p.category = category;
    p.iconSystemImage = QStringLiteral("app");
    return p;
}
