#include "core/services/health/BPClassifier.h"

#include <algorithm>
#include <array>

namespace BPClassifier {

namespace {

// The band of a value: how many of the band's lower limits it reaches.
int band(qint64 value, const std::array<qint64, 4> &limits)
{
    return int(std::count_if(limits.begin(), limits.end(), [value](qint64 limit) { return value >= limit; }));
}

} // namespace

BPGrade grade(qint64 systolic, qint64 diastolic)
{
    return BPGrade(std::max(band(systolic, {120, 140, 160, 180}), band(diastolic, {80, 90, 100, 110})));
}

} // namespace BPClassifier
