#pragma once

#include <QString>

// What the machine is: its name, processor, processor count, memory and system.
struct SystemHardwareInfo
{
    QString modelName;
    QString chipName;
    int coreCount = 0;
    quint64 physicalMemoryBytes = 0;
    QString osVersion;
};
