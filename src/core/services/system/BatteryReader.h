#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/system/BatteryPowerInfo.h"

// Reads the battery from <sys>/class/power_supply. Hardware details are
// rendered as registry-style text ("Key" = value lines) and parsed from it;
// that reading is kept for 30 seconds. Not thread-safe: one owner at a time.
class BatteryReader final
{
public:
    static constexpr double batteryTelemetryTTL = 30;

    explicit BatteryReader(QString sysRoot = QStringLiteral("/sys"));

    // Whether the system's low-power mode is on; asked with each hardware reading.
    std::function<bool()> lowPowerMode;

    // Charge and power state only; absent without a battery reporting its charge.
    std::optional<BatteryPowerInfo> fetchBatteryInfo() const;
    // The same with hardware details, from the cache while it is younger than 30 s.
    std::optional<BatteryPowerInfo> fetchBatteryInfoWithTelemetry(const QDateTime &now);

    // Registry-style text of one power supply folder.
    static QString registryText(const QString &supplyFolder);
    static std::optional<BatteryHardwareTelemetry> parseSmartBatteryIoreg(const QString &text);
    // Whether the power-profiles daemon says "power-saver"; false when it does not answer.
    static bool powerSaverActive();

private:
    QString batteryFolder() const;
    std::optional<BatteryHardwareTelemetry> fetchSmartBatteryTelemetry(const QDateTime &now);

    QString m_sysRoot;
    struct Cached
    {
        BatteryHardwareTelemetry telemetry;
        bool lowPower = false;
        QDateTime timestamp;
    };
    std::optional<Cached> m_cached;
};
