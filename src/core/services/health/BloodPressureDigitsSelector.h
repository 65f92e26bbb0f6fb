#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/services/health/GrayImage.h"
#include "core/services/health/SevenSegmentReader.h"

// Picks systolic, diastolic and pulse from the numbers of a monitor's display. Pure functions.
namespace BloodPressureDigitsSelector {

struct Selection
{
    std::optional<std::int64_t> systolic;
    std::optional<std::int64_t> diastolic;
    std::optional<std::int64_t> pulse;
    std::vector<std::int64_t> candidates;
    bool isConfident = false;
};

// The number written by 1 to 4 digits.
std::optional<std::int64_t> combine(const std::vector<int> &digits);
// The numbers on the rows, rows top to bottom, numbers left to right.
std::vector<std::int64_t> readings(const std::vector<SevenSegmentReader::Row> &rows);
Selection interpret(const std::vector<std::int64_t> &numbers);
// The selection's score (2..10), or nothing when it lacks systolic or diastolic.
std::optional<int> score(const Selection &selection);
// The first of the best-scoring selections of `perMode`, stopping at a score above 8.
template <typename ModeSelection> std::optional<Selection> bestOf(int modes, ModeSelection &&perMode);
std::optional<Selection> best(const GrayImage &image);
// The one number the picture shows, by majority over the reader's masks.
std::optional<std::int64_t> singleReading(const GrayImage &image);
// The majority value of `counts` (value, count, first seen first): none without a count of 2 or
// with a tie for first place.
std::optional<std::int64_t> majority(const std::vector<std::pair<std::int64_t, int>> &counts);

template <typename ModeSelection> std::optional<Selection> bestOf(int modes, ModeSelection &&perMode)
{
    int bestScore = 0;
    std::optional<Selection> chosen;
    for (int mode = 0; mode < modes; ++mode) {
        const std::optional<Selection> selection = perMode(mode);
        if (!selection)
            continue;
        if (const std::optional<int> value = score(*selection); value && *value > bestScore) {
            bestScore = *value;
            chosen = selection;
        }
        if (bestScore > 8)
            return chosen;
    }
    return bestScore > 3 ? chosen : std::nullopt;
}

} // namespace BloodPressureDigitsSelector
