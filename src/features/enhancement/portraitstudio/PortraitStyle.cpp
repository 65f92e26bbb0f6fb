/*
 * Maps each portrait style to a stable text key and to a display title, and turns a key back into
 * a style. The reverse lookup walks the style list and compares keys, so the list and the key
 * switch must stay in step.
 */
#include "features/enhancement/portraitstudio/PortraitStyle.h"

#include "features/enhancement/portraitstudio/PortraitStudioText.h"

namespace PortraitStyles {

const QList<PortraitStyle> &allCases()
{
    // Built once on first call and kept until exit, so the returned reference stays valid.
    static const QList<PortraitStyle> cases {PortraitStyle::natural, PortraitStyle::soft, PortraitStyle::clear,
        PortraitStyle::vitality, PortraitStyle::studio};
    return cases;
}

QString rawValue(PortraitStyle style)
{
    switch (style) {
    case PortraitStyle::natural:
        return QStringLiteral("natural");
    case PortraitStyle::soft:
        return QStringLiteral("soft");
    case PortraitStyle::clear:
        return QStringLiteral("clear");
    case PortraitStyle::vitality:
        return QStringLiteral("vitality");
    case PortraitStyle::studio:
        return QStringLiteral("studio");
    }
    // Reached only by a value outside the enum's named cases; the result is a null string.
    return {};
}

std::optional<PortraitStyle> fromRawValue(const QString &value)
{
    // The match is exact and case-sensitive: "soft" returns at the second pass, while "Soft" or an
    // empty string falls through to nullopt.
    for (PortraitStyle style : allCases()) {
        if (rawValue(style) == value)
            return style;
    }
    return std::nullopt;
}

QString title(PortraitStyle style)
{
    switch (style) {
    case PortraitStyle::natural:
        return PortraitStudioText::text(QStringLiteral("portrait.style.natural"));
    case PortraitStyle::soft:
        return PortraitStudioText::text(QStringLiteral("portrait.style.soft"));
    case PortraitStyle::clear:
        return PortraitStudioText::text(QStringLiteral("portrait.style.clear"));
    case PortraitStyle::vitality:
        return PortraitStudioText::text(QStringLiteral("portrait.style.vitality"));
    case PortraitStyle::studio:
        return PortraitStudioText::text(QStringLiteral("portrait.style.studio"));
    }
    return {};
}

} // namespace PortraitStyles
