#pragma once

#include <QString>

#include <optional>

// Battery details read from the hardware: all optional, each absent when implausible.
struct BatteryHardwareTelemetry
{
    std::optional<int> cycleCount;
    std::optional<int> maxCapacityPercent;    // full charge against design, 1...100
    std::optional<double> temperatureCelsius; // one decimal
    std::optional<double> powerWatts;         // one decimal; negative while discharging
    bool operator==(const BatteryHardwareTelemetry &) const = default;
};

// The battery and power state of the machine.
struct BatteryPowerInfo
{
    int capacity = 0; // percent
    bool isACPowered = false;
    bool isCharging = false;
    bool isCharged = false;
    QString condition;
    bool isLowPowerMode = false;
    std::optional<int> cycleCount;
    std::optional<int> maxCapacityPercent;
    std::optional<double> temperatureCelsius;
    std::optional<double> powerWatts;
    bool operator==(const BatteryPowerInfo &) const = default;
};
