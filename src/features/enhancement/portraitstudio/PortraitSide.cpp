/*
 * Lists the sides and maps them to and from their text; fromRawValue searches allCases through
 * rawValue, so a new side has to be added to both before it can be read back.
 */
#include "features/enhancement/portraitstudio/PortraitSide.h"

namespace PortraitSides {

const QList<PortraitSide> &allCases()
{
    static const QList<PortraitSide> cases {PortraitSide::both, PortraitSide::left, PortraitSide::right};
    return cases;
}

QString rawValue(PortraitSide side)
{
    switch (side) {
    case PortraitSide::both:
        return QStringLiteral("both");
    case PortraitSide::left:
        return QStringLiteral("left");
    case PortraitSide::right:
        return QStringLiteral("right");
    }
    return {};
}

// The match is exact: "Left" gives nullopt.
std::optional<PortraitSide> fromRawValue(const QString &value)
{
    for (PortraitSide side : allCases()) {
        if (rawValue(side) == value)
            return side;
    }
    return std::nullopt;
}

} // namespace PortraitSides
