#pragma once

#include <QString>

#include <map>
#include <set>

#include "features/enhancement/portraitstudio/PortraitControl.h"
#include "features/enhancement/portraitstudio/PortraitSide.h"

// The adjustments of one face (or, in a document's `global`, of the whole picture). Stored numbers
// may lie outside a control's range; every read clamps.
struct PortraitFaceEdit
{
    using Values = std::map<PortraitControl, float>;

    Values values;
    Values leftValues;
    Values rightValues;
    std::set<PortraitControl> locks;
    QString lipShade = QStringLiteral("beanPaste");
    float skinStrength = 1;
    float shapeStrength = 1;
    float makeupStrength = 1;

    // Clamps the value; a side only counts for a sided control, and `both` drops the side entries.
    void set(float value, PortraitControl control, PortraitSide side);
    // The stored value for the side, clamped, without strengths.
    float rawValue(PortraitControl control, PortraitSide side) const;
    // The raw value scaled by the control's strength (global controls are never scaled).
    float value(PortraitControl control, PortraitSide side) const;
    bool hasEffect() const;

    // The other edit's entries for every control not locked here; its lip shade unless lipTint is
    // locked; locks and strengths stay.
    PortraitFaceEdit mergingUnlocked(const PortraitFaceEdit &other) const;
    // mergingUnlocked, plus each strength of the recipe whose class has no locked control here,
    // plus the recipe's locks.
    PortraitFaceEdit applyingRecipe(const PortraitFaceEdit &recipe) const;

    // A non-finite value becomes 0; otherwise it is limited to the control's range.
    static float clamped(float value, PortraitControl control);

    bool operator==(const PortraitFaceEdit &) const = default;
};
