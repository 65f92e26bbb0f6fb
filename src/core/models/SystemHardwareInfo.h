#pragma once

#include <QString>

#include <optional>

// What the machine is: its name, processor, processor count, memory and system.
struct SystemHardwareInfo
{
    QString modelName;
    QString chipName;
    int coreCount = 0;
    quint64 physicalMemoryBytes = 0;
    QString osVersion;
    QString storageFileSystem;             // of the startup volume, empty when unknown
    std::optional<bool> storageSolidState; // the startup disk does not rotate; absent when unknown
};
