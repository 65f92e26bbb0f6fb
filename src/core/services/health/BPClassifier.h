#pragma once

#include <QtGlobal>

#include "core/services/health/BPGrade.h"

// The grade of a blood-pressure pair: the higher of its two values' bands.
namespace BPClassifier {

BPGrade grade(qint64 systolic, qint64 diastolic);

} // namespace BPClassifier
