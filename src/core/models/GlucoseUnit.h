#pragma once

#include "core/models/RawValueEnum.h"

// The unit of a glucose value.
enum class GlucoseUnit {
    mmolL,
    mgdL,
};

inline constexpr RawValueEnum<GlucoseUnit, 2> GlucoseUnits {{
    "mmolL",
    "mgdL",
}};

// A mg/dL value divided by this is in mmol/L.
inline constexpr double glucoseMgdLPerMmolL = 18.0182;

// The display symbol: "mmol/L" or "mg/dL".
inline QString glucoseUnitSymbol(GlucoseUnit unit)
{
    return unit == GlucoseUnit::mmolL ? QStringLiteral("mmol/L") : QStringLiteral("mg/dL");
}

inline double glucoseInMmolL(double value, GlucoseUnit unit)
{
    return unit == GlucoseUnit::mgdL ? value / glucoseMgdLPerMmolL : value;
}
