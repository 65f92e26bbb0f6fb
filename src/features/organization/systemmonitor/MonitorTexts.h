#pragma once

#include <QString>

#include "core/services/system/BatteryPowerInfo.h"
#include "core/models/SystemHardwareInfo.h"

// Texts of the system monitor screen, computed from its figures.
namespace MonitorTexts {

// "1023 B/s", "1.0 KB/s", "1024.0 KB/s", "1.0 MB/s": one decimal from kilobytes on, always
// with a full stop.
QString formatSpeed(double bytesPerSecond);

// "12%" for 0.129: the fraction cut off.
QString percent(double ratio);

QString cpuSubtitle(double userRatio, double systemRatio);
QString memorySubtitle(quint64 usedBytes);
QString diskSubtitle(qint64 freeBytes);

// The power card's two lines: the charge state, cycle count and temperature, then health and power draw.
QString batteryLine(const BatteryPowerInfo &battery);
QString batteryHealthLine(const BatteryPowerInfo &battery);

// The ports tab: its title, with the number of ports once there are any.
QString portsTabTitle(qsizetype portCount);

// Hardware tiles: whole gibibytes rounded down, the processor count, the startup disk.
QString memoryGigabytes(quint64 bytes);
QString coreCount(int cores);
QString storageKind(const SystemHardwareInfo &info);

// Byte counts: memory in units of 1,024, files and disks in units of 1,000.
QString memoryBytes(qint64 bytes);
QString fileBytes(qint64 bytes);

} // namespace MonitorTexts
