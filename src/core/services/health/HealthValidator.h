#pragma once

#include <optional>

#include "core/models/HealthPayload.h"
#include "core/services/health/HealthValidationIssue.h"

// Whether a payload may be stored: nothing, or its first issue. Limits are inclusive.
namespace HealthValidator {

std::optional<HealthValidationIssue> issue(const HealthPayload &payload);

} // namespace HealthValidator
