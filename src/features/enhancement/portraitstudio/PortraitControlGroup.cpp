/*
 * Lists the control groups, converts them to and from their names, gives their titles and collects
 * the controls of each. Membership is not kept here: it is read from each control's own catalogue
 * entry, so moving a control to another group needs no change in these functions.
 */
#include "features/enhancement/portraitstudio/PortraitControlGroup.h"

#include "features/enhancement/portraitstudio/PortraitStudioText.h"

namespace PortraitControlGroups {

const QList<PortraitControlGroup> &allCases()
{
    // Written by hand, so a new group must be added here as well as to the switches. Left out, it
    // would not be found by fromRawValue, which searches this list.
    static const QList<PortraitControlGroup> cases {PortraitControlGroup::skin, PortraitControlGroup::face,
        PortraitControlGroup::eyes, PortraitControlGroup::nose, PortraitControlGroup::lips, PortraitControlGroup::brows,
        PortraitControlGroup::background};
    return cases;
}

QString rawValue(PortraitControlGroup group)
{
    switch (group) {
    case PortraitControlGroup::skin:
        return QStringLiteral("skin");
    case PortraitControlGroup::face:
        return QStringLiteral("face");
    case PortraitControlGroup::eyes:
        return QStringLiteral("eyes");
    case PortraitControlGroup::nose:
        return QStringLiteral("nose");
    case PortraitControlGroup::lips:
        return QStringLiteral("lips");
    case PortraitControlGroup::brows:
        return QStringLiteral("brows");
    case PortraitControlGroup::background:
        return QStringLiteral("background");
    }
    // Any value without a case gives a null string.
    return {};
}

// Tries each listed group through rawValue, so one set of names serves both directions. Letter
// case counts: "lips" gives lips, "Lips" gives nullopt.
std::optional<PortraitControlGroup> fromRawValue(const QString &value)
{
    for (PortraitControlGroup group : allCases()) {
        if (rawValue(group) == value)
            return group;
    }
    return std::nullopt;
}

QString title(PortraitControlGroup group)
{
    switch (group) {
    case PortraitControlGroup::skin:
        return PortraitStudioText::text(QStringLiteral("portrait.group.skin"));
    case PortraitControlGroup::face:
        return PortraitStudioText::text(QStringLiteral("portrait.group.face"));
    case PortraitControlGroup::eyes:
        return PortraitStudioText::text(QStringLiteral("portrait.group.eyes"));
    case PortraitControlGroup::nose:
        return PortraitStudioText::text(QStringLiteral("portrait.group.nose"));
    case PortraitControlGroup::lips:
        return PortraitStudioText::text(QStringLiteral("portrait.group.lips"));
    case PortraitControlGroup::brows:
        return PortraitStudioText::text(QStringLiteral("portrait.group.brows"));
    case PortraitControlGroup::background:
        return PortraitStudioText::text(QStringLiteral("portrait.group.background"));
    }
    return {};
}

// Filters the whole control list anew on each call and returns a list of the caller's own. Results
// keep catalogue order: nose gives noseWidth, noseLength, noseBridge, noseTip and noseVertical,
// and background gives atmosphere then backgroundBlur. A group that no control names gives an
// empty list.
QList<PortraitControl> controls(PortraitControlGroup group)
{
    QList<PortraitControl> found;
    for (PortraitControl control : PortraitControls::allCases()) {
        if (PortraitControls::group(control) == group)
            found << control;
    }
    return found;
}

} // namespace PortraitControlGroups
