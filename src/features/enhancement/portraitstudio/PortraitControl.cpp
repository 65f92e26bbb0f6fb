/*
 * Describes the portrait controls through one constant table whose row number is the enum value.
 * Group, range, side support and strength class are all read from the control's row, and the list
 * of cases and the name lookup walk the same table. Titles are the exception: they come from a
 * separate switch over the enum. Adding a control therefore means touching the enum, the table at
 * the same position, and that switch.
 */
#include "features/enhancement/portraitstudio/PortraitControl.h"

#include <array>

#include "features/enhancement/portraitstudio/PortraitControlGroup.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"

namespace PortraitControls {

namespace {

using Group = PortraitControlGroup;
using Strength = PortraitStrengthClass;

// One row of the table, filled by position: name, group, oneWay, sides, strength. The two
// neighbouring bools are easy to swap without any complaint from the compiler.
struct Entry
{
    // Must be a string literal or otherwise outlive the table, which holds only the pointer. Plain
    // ASCII keeps the Latin-1 conversions below exact.
    const char *rawValue;
    // The panel group and the strength class are independent: rosy and contour sit in the skin
    // group but have makeup strength, as do eyeBrighten among the eyes and teethWhiten and lipTint
    // among the lips.
    Group group;
    // True puts the lower bound at 0, false at -1. In the table every control outside the shape
    // class is one-way, and symmetry is the one shape control that is too.
    bool oneWay;
    // True for five eye and four brow controls. The distance controls eyeDistance and browDistance
    // are false, although their neighbours have sides.
    bool sides;
    Strength strength;
};

// Row order must equal the order of the PortraitControl enum, since nothing compares the two.
// Inserting a row in the middle without the same change in the enum would give every later control
// its neighbour's name and range. The size is written out: an extra row fails to compile, but a
// missing one leaves an empty last row with a null name.
constexpr std::array<Entry, 40> catalogue {{
    {"smooth", Group::skin, true, false, Strength::skin},
    {"whiten", Group::skin, true, false, Strength::skin},
    {"rosy", Group::skin, true, false, Strength::makeup},
    {"darkCircle", Group::skin, true, false, Strength::skin},
    {"shine", Group::skin, true, false, Strength::skin},
    {"contour", Group::skin, true, false, Strength::makeup},
    {"faceWidth", Group::face, false, false, Strength::shape},
    {"jawWidth", Group::face, false, false, Strength::shape},
    {"chinLength", Group::face, false, false, Strength::shape},
    {"chinWidth", Group::face, false, false, Strength::shape},
    {"forehead", Group::face, false, false, Strength::shape},
    {"cheekbone", Group::face, false, false, Strength::shape},
    {"midface", Group::face, false, false, Strength::shape},
    {"symmetry", Group::face, true, false, Strength::shape},
    {"eyeSize", Group::eyes, false, true, Strength::shape},
    {"eyeWidth", Group::eyes, false, true, Strength::shape},
    {"eyeHeight", Group::eyes, false, true, Strength::shape},
    {"eyeDistance", Group::eyes, false, false, Strength::shape},
    {"eyeTilt", Group::eyes, false, true, Strength::shape},
    {"eyeVertical", Group::eyes, false, true, Strength::shape},
    {"eyeBrighten", Group::eyes, true, false, Strength::makeup},
    {"noseWidth", Group::nose, false, false, Strength::shape},
    {"noseLength", Group::nose, false, false, Strength::shape},
    {"noseBridge", Group::nose, false, false, Strength::shape},
    {"noseTip", Group::nose, false, false, Strength::shape},
    {"noseVertical", Group::nose, false, false, Strength::shape},
    {"lipWidth", Group::lips, false, false, Strength::shape},
    {"upperLip", Group::lips, false, false, Strength::shape},
    {"lowerLip", Group::lips, false, false, Strength::shape},
    {"mouthVertical", Group::lips, false, false, Strength::shape},
    {"smile", Group::lips, false, false, Strength::shape},
    {"teethWhiten", Group::lips, true, false, Strength::makeup},
    {"lipTint", Group::lips, true, false, Strength::makeup},
    {"browVertical", Group::brows, false, true, Strength::shape},
    {"browThickness", Group::brows, false, true, Strength::shape},
    {"browDistance", Group::brows, false, false, Strength::shape},
    {"browTilt", Group::brows, false, true, Strength::shape},
    {"browArch", Group::brows, false, true, Strength::shape},
    {"atmosphere", Group::background, true, false, Strength::global},
    {"backgroundBlur", Group::background, true, false, Strength::global},
}};

const Entry &entry(PortraitControl control)
{
    // The enum value is the index: smooth is 0, eyeSize is 14 and backgroundBlur is 39. The access
    // is not range-checked, so an integer cast to PortraitControl must be from 0 to 39 before it
    // gets here.
    return catalogue[std::size_t(control)];
}

} // namespace

// Builds the list from the table's size, so it holds 40 controls from smooth to backgroundBlur.
// The static is filled once, on the first call, even when several threads arrive together; later
// calls return the same list by reference.
const QList<PortraitControl> &allCases()
{
    static const QList<PortraitControl> cases = [] {
        QList<PortraitControl> all;
        for (std::size_t i = 0; i < catalogue.size(); ++i)
            all << PortraitControl(i);
        return all;
    }();
    return cases;
}

QString rawValue(PortraitControl control)
{
    return QLatin1String(entry(control).rawValue);
}

// Searches the table from the top and turns the row number back into the enum, the reverse of
// rawValue. The comparison is exact: "eyeTilt" matches row 18 and gives eyeTilt, while "eyetilt"
// runs through all rows and gives nullopt. Names must stay unique, because the first match wins.
std::optional<PortraitControl> fromRawValue(const QString &rawValue)
{
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (rawValue == QLatin1String(catalogue[i].rawValue))
            return PortraitControl(i);
    }
    return std::nullopt;
}

PortraitControlGroup group(PortraitControl control)
{
    return entry(control).group;
}

float lowerBound(PortraitControl control)
{
    // Smile is two-way and gives -1, so it can be turned either way from 0; teethWhiten is one-way
    // and gives 0.
    return entry(control).oneWay ? 0.0F : -1.0F;
}

bool supportsSides(PortraitControl control)
{
    return entry(control).sides;
}

bool isGlobal(PortraitControl control)
{
    // Decided by the strength class, not by the group. With the present rows both give the same
    // answer, as atmosphere and backgroundBlur are the only controls in the background group and
    // the only ones of the global class.
    return entry(control).strength == Strength::global;
}

PortraitStrengthClass strengthClass(PortraitControl control)
{
    return entry(control).strength;
}

QString title(PortraitControl control)
{
    // Has no default branch, so a compiler that warns about unhandled enum values can point out a
    // control added without a title. The text is fetched on each call and not kept here.
    switch (control) {
    case PortraitControl::smooth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.smooth"));
    case PortraitControl::whiten:
        return PortraitStudioText::text(QStringLiteral("portrait.control.whiten"));
    case PortraitControl::rosy:
        return PortraitStudioText::text(QStringLiteral("portrait.control.rosy"));
    case PortraitControl::darkCircle:
        return PortraitStudioText::text(QStringLiteral("portrait.control.darkCircle"));
    case PortraitControl::shine:
        return PortraitStudioText::text(QStringLiteral("portrait.control.shine"));
    case PortraitControl::contour:
        return PortraitStudioText::text(QStringLiteral("portrait.control.contour"));
    case PortraitControl::faceWidth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.faceWidth"));
    case PortraitControl::jawWidth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.jawWidth"));
    case PortraitControl::chinLength:
        return PortraitStudioText::text(QStringLiteral("portrait.control.chinLength"));
    case PortraitControl::chinWidth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.chinWidth"));
    case PortraitControl::forehead:
        return PortraitStudioText::text(QStringLiteral("portrait.control.forehead"));
    case PortraitControl::cheekbone:
        return PortraitStudioText::text(QStringLiteral("portrait.control.cheekbone"));
    case PortraitControl::midface:
        return PortraitStudioText::text(QStringLiteral("portrait.control.midface"));
    case PortraitControl::symmetry:
        return PortraitStudioText::text(QStringLiteral("portrait.control.symmetry"));
    case PortraitControl::eyeSize:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeSize"));
    case PortraitControl::eyeWidth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeWidth"));
    case PortraitControl::eyeHeight:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeHeight"));
    case PortraitControl::eyeDistance:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeDistance"));
    case PortraitControl::eyeTilt:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeTilt"));
    case PortraitControl::eyeVertical:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeVertical"));
    case PortraitControl::eyeBrighten:
        return PortraitStudioText::text(QStringLiteral("portrait.control.eyeBrighten"));
    case PortraitControl::noseWidth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.noseWidth"));
    case PortraitControl::noseLength:
        return PortraitStudioText::text(QStringLiteral("portrait.control.noseLength"));
    case PortraitControl::noseBridge:
        return PortraitStudioText::text(QStringLiteral("portrait.control.noseBridge"));
    case PortraitControl::noseTip:
        return PortraitStudioText::text(QStringLiteral("portrait.control.noseTip"));
    case PortraitControl::noseVertical:
        return PortraitStudioText::text(QStringLiteral("portrait.control.noseVertical"));
    case PortraitControl::lipWidth:
        return PortraitStudioText::text(QStringLiteral("portrait.control.lipWidth"));
    case PortraitControl::upperLip:
        return PortraitStudioText::text(QStringLiteral("portrait.control.upperLip"));
    case PortraitControl::lowerLip:
        return PortraitStudioText::text(QStringLiteral("portrait.control.lowerLip"));
    case PortraitControl::mouthVertical:
        return PortraitStudioText::text(QStringLiteral("portrait.control.mouthVertical"));
    case PortraitControl::smile:
        return PortraitStudioText::text(QStringLiteral("portrait.control.smile"));
    case PortraitControl::teethWhiten:
        return PortraitStudioText::text(QStringLiteral("portrait.control.teethWhiten"));
    case PortraitControl::lipTint:
        return PortraitStudioText::text(QStringLiteral("portrait.control.lipTint"));
    case PortraitControl::browVertical:
        return PortraitStudioText::text(QStringLiteral("portrait.control.browVertical"));
    case PortraitControl::browThickness:
        return PortraitStudioText::text(QStringLiteral("portrait.control.browThickness"));
    case PortraitControl::browDistance:
        return PortraitStudioText::text(QStringLiteral("portrait.control.browDistance"));
    case PortraitControl::browTilt:
        return PortraitStudioText::text(QStringLiteral("portrait.control.browTilt"));
    case PortraitControl::browArch:
        return PortraitStudioText::text(QStringLiteral("portrait.control.browArch"));
    case PortraitControl::atmosphere:
        return PortraitStudioText::text(QStringLiteral("portrait.control.atmosphere"));
    case PortraitControl::backgroundBlur:
        return PortraitStudioText::text(QStringLiteral("portrait.control.backgroundBlur"));
    }
    // A control without a case ends here with an empty title, even if its table row is complete.
    return {};
}

} // namespace PortraitControls
