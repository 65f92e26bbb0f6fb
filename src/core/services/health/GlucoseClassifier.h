#pragma once

#include "core/models/GlucoseTiming.h"
#include "core/models/GlucoseUnit.h"
#include "core/services/health/GlucoseLevel.h"

// The level of a glucose value, in mmol/L, with limits that depend on the meal timing.
namespace GlucoseClassifier {

GlucoseLevel level(double value, GlucoseUnit unit, GlucoseTiming timing);

} // namespace GlucoseClassifier
