/*
 * Maps the two safety levels to stable raw names, back from them, and to localized titles.
 */
#include "features/organization/junkcleaner/JunkSafetyLevel.h"

#include "core/localization/AppLocalization.h"

namespace JunkSafetyLevels {

const QList<JunkSafetyLevel> &allCases()
{
    static const QList<JunkSafetyLevel> cases {JunkSafetyLevel::safeToClean, JunkSafetyLevel::reviewNeeded};
    return cases;
}

QString rawValue(JunkSafetyLevel level)
{
    return level == JunkSafetyLevel::safeToClean ? QStringLiteral("safeToClean") : QStringLiteral("reviewNeeded");
}

std::optional<JunkSafetyLevel> fromRawValue(const QString &raw)
{
    // Parsing compares against rawValue() for each listed case, so the two directions cannot drift
    // apart; matching is case-sensitive, and an unknown or empty string gives nothing. A new level
    // must join allCases() to be found.
    for (const JunkSafetyLevel level : allCases()) {
        if (rawValue(level) == raw)
            return level;
    }
    return std::nullopt;
}

QString title(JunkSafetyLevel level)
{
    return AppLocalization::string(level == JunkSafetyLevel::safeToClean ? QStringLiteral("junk.safety.safe")
                                                                         : QStringLiteral("junk.safety.review"));
}

} // namespace JunkSafetyLevels
