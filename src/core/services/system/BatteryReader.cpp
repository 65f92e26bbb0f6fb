/*
 * Reads battery state from small text files and returns absent values instead of guesses. The
 * charge path picks a battery folder and computes a percentage from whichever counters are usable.
 * The detailed path adds hardware figures, which are first written out as key and value lines and
 * then parsed with range checks. Both paths share one cached reading, which also holds the
 * low-power flag, so the charge path reports the flag as of the last hardware reading, or false
 * before the first.
 */
#include "core/services/system/BatteryReader.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstdlib>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacShellRunner.h"
#include "platform/system/SystemStatistics.h"

namespace {

// Trimmed because these files end in a newline, which would break the exact comparisons with words
// such as "Battery" or "Full".
QString supplyValue(const QString &folder, const char *name)
{
    return QString::fromUtf8(SystemStatistics::readSmallFile(folder + QLatin1Char('/') + QLatin1String(name)))
        .trimmed();
}

std::optional<qint64> supplyNumber(const QString &folder, const char *name)
{
    bool ok = false;
    // Empty or non-numeric text gives nothing rather than 0, so an absent reading is not mistaken
    // for a real zero.
    const qint64 value = supplyValue(folder, name).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

double roundedToTenth(double value)
{
    return std::round(value * 10) / 10; // halves away from zero
}

QStringList supplies(const QString &sysRoot)
{
    const QString base = sysRoot + QStringLiteral("/class/power_supply");
    QStringList folders;
    for (const QString &name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        folders << base + QLatin1Char('/') + name;
    return folders;
}

} // namespace

BatteryReader::BatteryReader(QString sysRoot)
    : lowPowerMode(&BatteryReader::powerSaverActive)
    , m_sysRoot(std::move(sysRoot))
{ }

QString BatteryReader::batteryFolder() const
{
    for (const QString &folder : supplies(m_sysRoot)) {
        // A battery without a numeric capacity is passed over. The first match in name order wins,
        // so the choice stays the same between calls.
        if (supplyValue(folder, "type") == QLatin1String("Battery") && supplyNumber(folder, "capacity"))
            return folder;
    }
    return {};
}

std::optional<BatteryPowerInfo> BatteryReader::fetchBatteryInfo() const
{
    const QString folder = batteryFolder();
    if (folder.isEmpty())
        return std::nullopt;
    // The charge counters give the finer figure; the percentage file stands in for them.
    std::optional<qint64> current = supplyNumber(folder, "charge_now");
    std::optional<qint64> maximum = supplyNumber(folder, "charge_full");
    // Both counters are replaced together, because a charge figure divided by an energy figure
    // would give a meaningless percentage.
    if (!current || !maximum) {
        current = supplyNumber(folder, "energy_now");
        maximum = supplyNumber(folder, "energy_full");
    }
    // A full value of zero would divide by zero, and a current value above full would exceed 100
    // percent, so either one switches to the percentage file, measured against 100.
    if (!current || !maximum || *maximum <= 0 || *current > *maximum) {
        current = supplyNumber(folder, "capacity");
        maximum = 100;
    }
    if (*current < 0 || *current > *maximum)
        return std::nullopt;

    bool mainsOnline = false;
    for (const QString &supply : supplies(m_sysRoot)) {
        if (supplyValue(supply, "type") == QLatin1String("Mains")
            && supplyValue(supply, "online") == QLatin1String("1"))
            mainsOnline = true;
    }
    const QString status = supplyValue(folder, "status");
    BatteryPowerInfo info;
    // For example, 2500000 of 5000000 gives 50.
    info.capacity = int(std::lround(double(*current) / double(*maximum) * 100));
    info.isACPowered = mainsOnline;
    info.isCharging = status == QLatin1String("Charging");
    info.isCharged = status == QLatin1String("Full");
    info.condition = AppLocalization::string(QStringLiteral("health.battery.health-unknown"));
    info.isLowPowerMode = m_cached ? m_cached->lowPower : false;
    return info;
}

std::optional<BatteryPowerInfo> BatteryReader::fetchBatteryInfoWithTelemetry(const QDateTime &now)
{
    std::optional<BatteryPowerInfo> info = fetchBatteryInfo();
    if (!info)
        return std::nullopt;
    const std::optional<BatteryHardwareTelemetry> telemetry = fetchSmartBatteryTelemetry(now);
    // Copied again because the telemetry call above may just have refreshed the cache, after
    // fetchBatteryInfo had already read the older flag.
    if (m_cached)
        info->isLowPowerMode = m_cached->lowPower;
    if (!telemetry)
        return info;
    info->cycleCount = telemetry->cycleCount;
    info->maxCapacityPercent = telemetry->maxCapacityPercent;
    info->temperatureCelsius = telemetry->temperatureCelsius;
    info->powerWatts = telemetry->powerWatts;
    if (const std::optional<int> health = telemetry->maxCapacityPercent) {
        // A health of 80 or more takes the first text, 79 or less the second. Without a health
        // figure the unknown text set by fetchBatteryInfo stays.
        info->condition = AppLocalization::format(
            *health > 79 ? QStringLiteral("健康度 %lld%%") : QStringLiteral("建议维护 (%lld%%)"), {qint64(*health)});
    }
    return info;
}

std::optional<BatteryHardwareTelemetry> BatteryReader::fetchSmartBatteryTelemetry(const QDateTime &now)
{
    // The limit is 30000 ms, and a reading exactly that old is taken again. A hit skips the folder
    // search as well.
    if (m_cached && m_cached->timestamp.msecsTo(now) < qint64(batteryTelemetryTTL * 1000))
        return m_cached->telemetry;
    const QString folder = batteryFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const std::optional<BatteryHardwareTelemetry> telemetry = parseSmartBatteryIoreg(registryText(folder));
    // Only a successful reading is stored, so after a failed one the next call tries again. The
    // low-power query sits here because the default one runs a blocking process, and this limits
    // it to once per stored reading. An empty function counts as off.
    if (telemetry)
        m_cached = Cached {*telemetry, lowPowerMode ? lowPowerMode() : false, now};
    return telemetry;
}

QString BatteryReader::registryText(const QString &supplyFolder)
{
    QStringList lines;
    auto line = [&lines](const char *key, std::optional<qint64> value) {
        // A missing value leaves its line out, which the parser then sees as an absent key.
        if (value)
            lines << QStringLiteral("\"%1\" = %2").arg(QLatin1String(key)).arg(*value);
    };
    auto divided
        = [](std::optional<qint64> value) { return value ? std::optional<qint64>(*value / 1000) : std::nullopt; };
    // Capacities in µAh, or µWh on batteries that count energy.
    const bool energy = !supplyNumber(supplyFolder, "charge_full");
    line("CycleCount", supplyNumber(supplyFolder, "cycle_count"));
    line("DesignCapacity", divided(supplyNumber(supplyFolder, energy ? "energy_full_design" : "charge_full_design")));
    line("AppleRawMaxCapacity", divided(supplyNumber(supplyFolder, energy ? "energy_full" : "charge_full")));
    // Tenths of a degree become hundredths.
    const auto temperature = supplyNumber(supplyFolder, "temp");
    line("Temperature", temperature ? std::optional<qint64>(*temperature * 10) : std::nullopt);
    line("Voltage", divided(supplyNumber(supplyFolder, "voltage_now")));
    std::optional<qint64> current = divided(supplyNumber(supplyFolder, "current_now"));
    // Forces the minus sign whichever sign the file uses, so that the power comes out negative
    // while discharging.
    if (current && supplyValue(supplyFolder, "status") == QLatin1String("Discharging"))
        current = -std::llabs(*current);
    line("InstantAmperage", current);
    return lines.join(QLatin1Char('\n'));
}

std::optional<BatteryHardwareTelemetry> BatteryReader::parseSmartBatteryIoreg(const QString &text)
{
    auto extractInt = [&text](const QString &key) -> std::optional<int> {
        // The opening quote is part of the pattern, so "MaxCapacity" does not match inside
        // "AppleRawMaxCapacity".
        const QRegularExpression pattern(QLatin1Char('"') + key + QStringLiteral("\"\\s*=\\s*(-?\\d+)"));
        if (!pattern.isValid())
            return std::nullopt;
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        bool ok = false;
        const int value = match.captured(1).toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };

    BatteryHardwareTelemetry t;
    t.cycleCount = extractInt(QStringLiteral("CycleCount"));
    const auto design = extractInt(QStringLiteral("DesignCapacity"));
    auto raw = extractInt(QStringLiteral("AppleRawMaxCapacity"));
    if (!raw)
        raw = extractInt(QStringLiteral("NominalChargeCapacity"));
    const auto max = extractInt(QStringLiteral("MaxCapacity"));
    // With 4400 full and 5000 design this gives 88. A battery holding more than its design is
    // capped at 100. MaxCapacity is taken as a percentage already, hence its range check.
    if (raw && design && *design > 0)
        t.maxCapacityPercent = std::clamp(int(std::lround(double(*raw) / double(*design) * 100)), 1, 100);
    else if (max && *max >= 1 && *max <= 100)
        t.maxCapacityPercent = max;

    const auto temperature = extractInt(QStringLiteral("Temperature"));
    // A temp file of 315 arrives here as 3150 and becomes 31.5. Zero, negative and above 80
    // degrees are dropped as implausible.
    if (temperature && *temperature > 0 && *temperature / 100.0 <= 80)
        t.temperatureCelsius = roundedToTenth(*temperature / 100.0);

    const auto voltage = extractInt(QStringLiteral("Voltage"));
    auto current = extractInt(QStringLiteral("InstantAmperage"));
    if (!current)
        current = extractInt(QStringLiteral("Amperage"));
    if (voltage && current) {
        // Milliamperes times millivolts are microwatts: -1500 and 11400 give -17.1 W. Results of
        // 300 W or more in either direction are dropped.
        const double watts = double(*current) * double(*voltage) / 1'000'000;
        if (std::abs(watts) < 300)
            t.powerWatts = roundedToTenth(watts);
    }
    // A reading with no usable figure counts as none, which keeps it out of the cache.
    if (!t.cycleCount && !t.maxCapacityPercent && !t.temperatureCelsius && !t.powerWatts)
        return std::nullopt;
    return t;
}

bool BatteryReader::powerSaverActive()
{
    const MacShellRunner::Result result
        = MacShellRunner::runBlocking(QStringLiteral("powerprofilesctl"), {QStringLiteral("get")}, 10);
    return result.succeeded && result.output.trimmed() == QLatin1String("power-saver");
}
