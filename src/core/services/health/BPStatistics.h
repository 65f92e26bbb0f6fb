#pragma once

#include <optional>

#include "core/services/health/BPGrade.h"

// The summary of the blood-pressure readings of a period.
struct BPStatistics
{
    int count = 0;
    int dayCount = 0;
    std::optional<double> averageSystolic;
    std::optional<double> averageDiastolic;
    std::optional<double> averagePulse;
    bool hasEnoughDays = false;
    bool meetsHomeThreshold = false;
    std::optional<double> inTargetRatio;
    std::optional<BPGrade> grade;

    bool operator==(const BPStatistics &) const = default;
};
