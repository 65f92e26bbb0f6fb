#include "core/services/health/HealthValidator.h"

namespace HealthValidator {

namespace {

bool within(double value, double low, double high)
{
    // A value that is not a number fails both comparisons.
    return value >= low && value <= high;
}

} // namespace

std::optional<HealthValidationIssue> issue(const HealthPayload &payload)
{
    if (const HealthPayload::BloodPressure *pressure = payload.bloodPressure()) {
        if (pressure->systolic < 60 || pressure->systolic > 260)
            return HealthValidationIssue::systolicRange;
        if (pressure->diastolic < 30 || pressure->diastolic > 160)
            return HealthValidationIssue::diastolicRange;
        if (pressure->diastolic >= pressure->systolic)
            return HealthValidationIssue::order;
        if (pressure->pulse && (*pressure->pulse < 30 || *pressure->pulse > 220))
            return HealthValidationIssue::pulseRange;
        return std::nullopt;
    }
    if (const HealthPayload::BloodGlucose *glucose = payload.bloodGlucose()) {
        if (within(glucoseInMmolL(glucose->value, glucose->unit), 1.0, 40.0))
            return std::nullopt;
        return HealthValidationIssue::glucoseRange;
    }
    if (within(payload.weight()->kilograms, 20.0, 300.0))
        return std::nullopt;
    return HealthValidationIssue::weightRange;
}

} // namespace HealthValidator
