#pragma once

#include <QString>

#include <optional>

// How one health reading stands.
enum class HealthAssessment { normal, attention, observed, unavailable, needsAccess, partial, unsupported };

namespace HealthAssessments {

QString rawValue(HealthAssessment assessment);
// Exactly a raw value; anything else (another letter case included) is none.
std::optional<HealthAssessment> fromRawValue(const QString &raw);

} // namespace HealthAssessments
