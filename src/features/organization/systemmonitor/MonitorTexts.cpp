/*
 * Turns the monitor's raw figures into localized text. Each function builds its result afresh from
 * its arguments and the currently selected locale and keeps no state, so a caller must ask again
 * after a language change. Byte amounts go through memoryBytes or fileBytes, and the subtitles put
 * the result into a translated format.
 */
#include "features/organization/systemmonitor/MonitorTexts.h"

#include <QStringList>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "shared/components/DashboardFormat.h"

namespace MonitorTexts {

namespace {

qlonglong truncatedPercentNumber(double ratio)
{
    return static_cast<long long>(std::trunc(ratio * 100.0 + (ratio >= 0 ? 1e-9 : -1e-9)));
}

} // namespace

QString formatSpeed(double v)
{
    return AppLocalization::format(QStringLiteral("common.per-second.format"),
        {ByteCountFormatter::rateAmount(v, 1, AppLocalization::selectedLocale())});
}

QString percent(double ratio)
{
    return DashboardFormat::truncatedPercent(ratio);
}

QString cpuSubtitle(double userRatio, double systemRatio)
{
    return AppLocalization::format(QStringLiteral("monitor.gauge.cpu.subtitle.format"),
        {truncatedPercentNumber(userRatio), truncatedPercentNumber(systemRatio)});
}

QString memorySubtitle(quint64 usedBytes)
{
    return AppLocalization::format(
        QStringLiteral("monitor.gauge.memory.subtitle.format"), {memoryBytes(qint64(usedBytes))});
}

QString diskSubtitle(qint64 freeBytes)
{
    return AppLocalization::format(QStringLiteral("monitor.gauge.disk.subtitle.format"), {fileBytes(freeBytes)});
}

// Exactly one charge state comes first, and running on battery wins over the charging flags.
QString batteryLine(const BatteryPowerInfo &battery)
{
    QStringList parts;
    if (!battery.isACPowered)
        parts.append(AppLocalization::string(QStringLiteral("monitor.battery.on-battery")));
    else if (battery.isCharging)
        parts.append(AppLocalization::string(QStringLiteral("monitor.battery.charging")));
    else if (battery.isCharged)
        parts.append(AppLocalization::string(QStringLiteral("monitor.battery.charged")));
    else
        parts.append(AppLocalization::string(QStringLiteral("monitor.battery.ac-power")));
    // Tests whether a count is known, not its value, so 0 cycles are still shown.
    if (battery.cycleCount)
        parts.append(
            AppLocalization::plural(QStringLiteral("monitor.battery.cycles.format"), qlonglong(*battery.cycleCount)));
    if (battery.temperatureCelsius)
        parts.append(AppLocalization::selectedLocale().toString(*battery.temperatureCelsius, 'f', 1)
            + QStringLiteral("\u00b0C"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString batteryHealthLine(const BatteryPowerInfo &battery)
{
    if (battery.isLowPowerMode)
        return AppLocalization::string(QStringLiteral("monitor.battery.low-power"));
    if (!battery.maxCapacityPercent)
        return AppLocalization::format(QStringLiteral("monitor.battery.condition.format"), {battery.condition});
    if (battery.powerWatts && std::abs(*battery.powerWatts) >= 0.5)
        return AppLocalization::format(QStringLiteral("monitor.battery.health-power.format"),
            {qlonglong(*battery.maxCapacityPercent), std::abs(*battery.powerWatts)});
    return AppLocalization::format(
        QStringLiteral("monitor.battery.max-capacity.format"), {qlonglong(*battery.maxCapacityPercent)});
}

QString portsTabTitle(qsizetype portCount)
{
    const QString title = AppLocalization::string(QStringLiteral("monitor.tab.ports"));
    return portCount > 0 ? title + QStringLiteral(" (%1)").arg(portCount) : title;
}

// Shifting by 30 bits divides by 1,073,741,824 and drops the rest, so 16.9 GiB gives 16.
QString memoryGigabytes(quint64 bytes)
{
    return AppLocalization::format(QStringLiteral("monitor.hardware.memory.format"), {qlonglong(bytes >> 30)});
}

QString coreCount(int cores)
{
    return AppLocalization::plural(QStringLiteral("monitor.hardware.cores.format"), cores);
}

// The drive type has three states: unknown shows the file system alone, while true and false each
// pick their own format.
QString storageKind(const SystemHardwareInfo &info)
{
    const QString system
        = info.storageFileSystem.isEmpty() ? DashboardFormat::unavailableFigure : info.storageFileSystem;
    if (!info.storageSolidState)
        return system;
    return AppLocalization::format(*info.storageSolidState
            ? QStringLiteral("monitor.hardware.storage.solid-state.format")
            : QStringLiteral("monitor.hardware.storage.rotational.format"),
        {system});
}

QString memoryBytes(qint64 bytes)
{
    return ByteCountFormatter::memoryString(bytes, AppLocalization::selectedLocale());
}

QString fileBytes(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace MonitorTexts
