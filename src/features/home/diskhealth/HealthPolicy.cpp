/*
 * Judges processor load from a list of samples, counting the usable and the high ones in one pass.
 */
#include "features/home/diskhealth/HealthPolicy.h"

#include <cmath>

namespace HealthPolicy {

HealthAssessment cpuAssessment(const QList<double> &samples)
{
    int valid = 0;
    int high = 0;
    for (const double sample : samples) {
        if (!std::isfinite(sample) || sample < 0 || sample > 1)
            continue;
        ++valid;
        high += sample >= 0.85 ? 1 : 0;
    }
    // This also stops an empty list, where 0 >= 0 below would mean attention.
    if (valid < 3)
        return HealthAssessment::unavailable;
    // 4 of 5 is exactly 0.8: compare in whole numbers.
    return high * 5 >= valid * 4 ? HealthAssessment::attention : HealthAssessment::normal;
}

} // namespace HealthPolicy
