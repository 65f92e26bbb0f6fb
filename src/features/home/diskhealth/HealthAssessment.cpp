/*
 * Turns the state of a health reading into its text and back. The switch in rawValue is the only
 * table of names, and the way back tries each listed value against it, so the two directions
 * cannot drift apart.
 */
#include "features/home/diskhealth/HealthAssessment.h"

#include <array>

namespace HealthAssessments {

namespace {

// fromRawValue finds only what is listed here: a new enumerator needs an entry in this list as
// well as a case in the switch.
constexpr std::array all {HealthAssessment::normal, HealthAssessment::attention, HealthAssessment::observed,
    HealthAssessment::unavailable, HealthAssessment::needsAccess, HealthAssessment::partial,
    HealthAssessment::unsupported};

} // namespace

QString rawValue(HealthAssessment assessment)
{
    switch (assessment) {
    case HealthAssessment::normal:
        return QStringLiteral("normal");
    case HealthAssessment::attention:
        return QStringLiteral("attention");
    case HealthAssessment::observed:
        return QStringLiteral("observed");
    case HealthAssessment::unavailable:
        return QStringLiteral("unavailable");
    case HealthAssessment::needsAccess:
        return QStringLiteral("needsAccess");
    case HealthAssessment::partial:
        return QStringLiteral("partial");
    case HealthAssessment::unsupported:
        return QStringLiteral("unsupported");
    }
    return {};
}

std::optional<HealthAssessment> fromRawValue(const QString &raw)
{
    // "observed" is found on the third pass; an empty text equals no name and gives none.
    for (const HealthAssessment assessment : all) {
        if (rawValue(assessment) == raw)
            return assessment;
    }
    return std::nullopt;
}

} // namespace HealthAssessments
