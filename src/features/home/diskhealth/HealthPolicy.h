#pragma once

#include <QList>

#include "features/home/diskhealth/HealthAssessment.h"

namespace HealthPolicy {

// Unavailable below three valid samples (finite, within 0...1); attention when at least 80 % of
// them are at 0.85 or more; otherwise normal.
HealthAssessment cpuAssessment(const QList<double> &samples);

} // namespace HealthPolicy
