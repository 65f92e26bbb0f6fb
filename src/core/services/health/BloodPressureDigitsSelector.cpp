#include "core/services/health/BloodPressureDigitsSelector.h"

#include <algorithm>

namespace BloodPressureDigitsSelector {

namespace {

bool within(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value >= low && value <= high;
}

} // namespace

std::optional<std::int64_t> combine(const std::vector<int> &digits)
{
    if (digits.empty() || digits.size() > 4)
        return std::nullopt;
    std::int64_t value = 0;
    for (const int digit : digits) {
        if (digit < 0 || digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::vector<std::int64_t> readings(const std::vector<SevenSegmentReader::Row> &rows)
{
    std::vector<SevenSegmentReader::Row> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.top < b.top; });
    std::vector<std::int64_t> values;
    for (const SevenSegmentReader::Row &row : sorted) {
        const std::size_t count = std::min(row.digits.size(), row.positions.size());
        if (count < 2)
            continue;
        std::vector<int> gaps;
        for (std::size_t i = 0; i + 1 < count; ++i)
            gaps.push_back(std::max(0, row.positions[i + 1].first - row.positions[i].second));
        std::sort(gaps.begin(), gaps.end());
        const int median = gaps[gaps.size() / 2];
        const int threshold = std::max(12, int(std::max(median, 1) * 2.2));
        std::vector<int> group;
        const auto flush = [&] {
            if (const auto value = combine(group); value && *value >= 20)
                values.push_back(*value);
            group.clear();
        };
        for (std::size_t i = 0; i < count; ++i) {
            if (i >= 1 && row.positions[i].first - row.positions[i - 1].second > threshold)
                flush();
            group.push_back(row.digits[i]);
        }
        flush();
    }
    return values;
}

Selection interpret(const std::vector<std::int64_t> &numbers)
{
    Selection selection;
    selection.candidates = numbers;
    if (numbers.size() < 2)
        return selection;
    std::optional<std::int64_t> systolic, diastolic, pulse;
    for (const std::int64_t number : numbers) {
        if (!systolic) {
            if (within(number, 60, 280))
                systolic = number;
        } else if (!diastolic) {
            if (within(number, 25, 170) && number < *systolic)
                diastolic = number;
        } else if (!pulse) {
            if (within(number, 25, 250))
                pulse = number;
        } else {
            break;
        }
    }
    if (!systolic || !diastolic)
        return selection;
    if (!within(*systolic - *diastolic, 10, 130)) {
        selection.pulse = pulse;
        return selection;
    }
    selection.systolic = systolic;
    selection.diastolic = diastolic;
    selection.pulse = pulse;
    selection.isConfident = pulse.has_value();
    return selection;
}

std::optional<int> score(const Selection &selection)
{
    if (!selection.systolic || !selection.diastolic)
        return std::nullopt;
    const std::int64_t systolic = *selection.systolic;
    const std::int64_t diastolic = *selection.diastolic;
    return 2 + (within(systolic, 80, 250) ? 2 : 0) + (within(diastolic, 40, 140) ? 2 : 0) + (selection.pulse ? 2 : 0)
        + (within(diastolic, 40, 99) ? 1 : 0) + (within(systolic, 100, 250) ? 1 : 0);
}

std::optional<Selection> best(const GrayImage &image)
{
    return bestOf(8, [&](int mode) -> std::optional<Selection> {
        const auto rows = SevenSegmentReader::readRows(image, mode, false);
        if (rows.empty())
            return std::nullopt;
        return interpret(readings(rows));
    });
}

std::optional<std::int64_t> majority(const std::vector<std::pair<std::int64_t, int>> &counts)
{
    std::vector<std::pair<std::int64_t, int>> ordered = counts;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    if (ordered.empty() || ordered.front().second < 2)
        return std::nullopt;
    if (ordered.size() > 1 && ordered[1].second == ordered.front().second)
        return std::nullopt;
    return ordered.front().first;
}

std::optional<std::int64_t> singleReading(const GrayImage &image)
{
    std::vector<std::pair<std::int64_t, int>> counts;
    for (int mode = 0; mode < 8; ++mode) {
        const auto rows = SevenSegmentReader::readRows(image, mode, true);
        if (rows.size() != 1 || !rows.front().confident || rows.front().digits.size() < 2
            || rows.front().digits.size() > 3)
            continue;
        const auto value = combine(rows.front().digits);
        if (!value || !within(*value, 20, 300))
            continue;
        const auto found
            = std::find_if(counts.begin(), counts.end(), [&](const auto &pair) { return pair.first == *value; });
        if (found == counts.end())
            counts.emplace_back(*value, 1);
        else
            ++found->second;
    }
    return majority(counts);
}

} // namespace BloodPressureDigitsSelector
