#pragma once

#include <QString>

#include <array>
#include <optional>

// Which groups the burst review asks for: native bursts only, or also rapid shots.
enum class BurstDiscoveryMode { nativeOnly, includingRapidShots };

namespace BurstDiscoveryModes {

inline constexpr std::array<BurstDiscoveryMode, 2> allCases {
    BurstDiscoveryMode::nativeOnly, BurstDiscoveryMode::includingRapidShots};

QString rawValue(BurstDiscoveryMode mode);
std::optional<BurstDiscoveryMode> fromRawValue(const QString &rawValue);

} // namespace BurstDiscoveryModes
