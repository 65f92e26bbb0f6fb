/*
 * Stores and reads one edit's adjustments, with a shared number per control and optional left and
 * right overrides. set writes clamped numbers, rawValue picks the override or the shared number,
 * and value scales that by the strength of the control's class; hasEffect is built on value. The
 * two merge methods return a changed copy and obey the locks of the edit they are called on, so a
 * locked control keeps its own numbers.
 */
#include "features/enhancement/portraitstudio/PortraitFaceEdit.h"

#include <algorithm>
#include <cmath>

namespace {

// The finiteness test comes first because std::clamp passes NaN through. A non-finite strength
// counts as full, 1, unlike a non-finite adjustment, which counts as 0.
float strengthFactor(float strength)
{
    return std::isfinite(strength) ? std::clamp(strength, 0.0F, 1.0F) : 1.0F;
}

bool locksAny(const std::set<PortraitControl> &locks, PortraitStrengthClass strength)
{
    return std::any_of(locks.cbegin(), locks.cend(),
        [strength](PortraitControl control) { return PortraitControls::strengthClass(control) == strength; });
}

} // namespace

float PortraitFaceEdit::clamped(float value, PortraitControl control)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, PortraitControls::lowerBound(control), 1.0F);
}

void PortraitFaceEdit::set(float value, PortraitControl control, PortraitSide side)
{
    const float stored = clamped(value, control);
    // A side entry leaves the shared number alone: after both 0.5 and left 0.8, left reads 0.8 and
    // right still 0.5. An unsided control falls to the last branch whatever side is given.
    if (PortraitControls::supportsSides(control) && side == PortraitSide::left) {
        leftValues[control] = stored;
    } else if (PortraitControls::supportsSides(control) && side == PortraitSide::right) {
        rightValues[control] = stored;
    } else {
        values[control] = stored;
        // Without the erasing, old side entries would hide the new shared number in rawValue.
        leftValues.erase(control);
        rightValues.erase(control);
    }
}

float PortraitFaceEdit::rawValue(PortraitControl control, PortraitSide side) const
{
    const auto found = values.find(control);
    float stored = found == values.end() ? 0.0F : found->second;
    if (PortraitControls::supportsSides(control) && side != PortraitSide::both) {
        const Values &sideValues = side == PortraitSide::left ? leftValues : rightValues;
        if (const auto entry = sideValues.find(control); entry != sideValues.end())
            stored = entry->second;
    }
    return clamped(stored, control);
}

float PortraitFaceEdit::value(PortraitControl control, PortraitSide side) const
{
    float factor = 1;
    switch (PortraitControls::strengthClass(control)) {
    case PortraitStrengthClass::global:
        break;
    case PortraitStrengthClass::makeup:
        factor = strengthFactor(makeupStrength);
        break;
    case PortraitStrengthClass::skin:
        factor = strengthFactor(skinStrength);
        break;
    case PortraitStrengthClass::shape:
        factor = strengthFactor(shapeStrength);
        break;
    }
    // A raw 0.5 at strength 0.4 gives 0.2.
    return rawValue(control, side) * factor;
}

bool PortraitFaceEdit::hasEffect() const
{
    for (PortraitControl control : PortraitControls::allCases()) {
        for (PortraitSide side : PortraitSides::allCases()) {
            // The tolerance applies after scaling, so 0.8 at strength 0 counts as no effect.
            if (std::abs(value(control, side)) > 0.0001F)
                return true;
        }
    }
    return false;
}

PortraitFaceEdit PortraitFaceEdit::mergingUnlocked(const PortraitFaceEdit &other) const
{
    PortraitFaceEdit result = *this;
    // A control the other edit lacks is erased, so the old number does not survive the merge.
    const auto take = [](Values &into, const Values &from, PortraitControl control) {
        if (const auto entry = from.find(control); entry != from.end())
            into[control] = entry->second;
        else
            into.erase(control);
    };
    for (PortraitControl control : PortraitControls::allCases()) {
        if (locks.count(control))
            continue;
        take(result.values, other.values, control);
        take(result.leftValues, other.leftValues, control);
        take(result.rightValues, other.rightValues, control);
    }
    if (!locks.count(PortraitControl::lipTint))
        result.lipShade = other.lipShade;
    return result;
}

PortraitFaceEdit PortraitFaceEdit::applyingRecipe(const PortraitFaceEdit &recipe) const
{
    PortraitFaceEdit result = mergingUnlocked(recipe);
    // A strength scales its whole class, so it is taken only when nothing in the class is locked:
    // a locked 0.5 at strength 1 would read 0.2 under a recipe's 0.4.
    if (!locksAny(locks, PortraitStrengthClass::shape))
        result.shapeStrength = recipe.shapeStrength;
    if (!locksAny(locks, PortraitStrengthClass::makeup))
        result.makeupStrength = recipe.makeupStrength;
    if (!locksAny(locks, PortraitStrengthClass::skin))
        result.skinStrength = recipe.skinStrength;
    result.locks.insert(recipe.locks.cbegin(), recipe.locks.cend());
    return result;
}
