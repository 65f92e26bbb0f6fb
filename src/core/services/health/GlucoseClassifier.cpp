/*
 * Converts the value to mmol/L and compares it with rising limits, each belonging to the level
 * above it, so 3.9 is no longer low.
 */
#include "core/services/health/GlucoseClassifier.h"

namespace GlucoseClassifier {

GlucoseLevel level(double value, GlucoseUnit unit, GlucoseTiming timing)
{
    const double mmol = glucoseInMmolL(value, unit);
    if (mmol < 3.9)
        return GlucoseLevel::low;
    if (mmol >= 16.7)
        return GlucoseLevel::veryHigh;
    if (timing == GlucoseTiming::fasting || timing == GlucoseTiming::beforeMeal) {
        if (mmol < 6.1)
            return GlucoseLevel::normal;
        if (mmol < 7.0)
            return GlucoseLevel::elevated;
        return mmol < 11.1 ? GlucoseLevel::high : GlucoseLevel::veryHigh;
    }
    if (mmol < 7.8)
        return GlucoseLevel::normal;
    // Here 11.1 is high and very high starts at 16.7, whereas before a meal 11.1 is already very
    // high.
    return mmol < 11.1 ? GlucoseLevel::elevated : GlucoseLevel::high;
}

} // namespace GlucoseClassifier
