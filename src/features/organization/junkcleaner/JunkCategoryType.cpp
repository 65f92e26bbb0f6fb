/*
 * Keeps the fixed facts of each junk category in one table and answers lookups from it. Titles and
 * subtitles go through the localization on each call, so they follow the language in use; the raw
 * value is plain text that also serves as the id of a JunkGroup.
 */
#include "features/organization/junkcleaner/JunkCategoryType.h"

#include "core/localization/AppLocalization.h"

namespace JunkCategoryTypes {

namespace {

struct Facts
{
    JunkCategoryType category;
    const char *raw;
    const char *key;
    const char *symbol;
    JunkSafetyLevel level;
};

// Rows must stand in the order of the enum's values, because of() uses the value as the index. The
// same order is what allCases() returns.
const Facts facts[] = {
    {JunkCategoryType::appCaches, "appCaches", "junk.cat.app-caches", "arrow.triangle.2.circlepath.circle.fill",
        JunkSafetyLevel::safeToClean},
    {JunkCategoryType::logsAndDiagnostics, "logsAndDiagnostics", "junk.cat.logs", "doc.text.magnifyingglass",
        JunkSafetyLevel::safeToClean},
    {JunkCategoryType::trashBin, "trashBin", "junk.cat.trash", "trash.fill", JunkSafetyLevel::reviewNeeded},
    {JunkCategoryType::leftoverInstallers, "leftoverInstallers", "junk.cat.installers", "shippingbox.fill",
        JunkSafetyLevel::reviewNeeded},
    {JunkCategoryType::developerCaches, "developerCaches", "junk.cat.developer", "hammer.fill",
        JunkSafetyLevel::reviewNeeded},
    {JunkCategoryType::systemClutter, "systemClutter", "junk.cat.clutter", "leaf.fill", JunkSafetyLevel::safeToClean},
};

const Facts &of(JunkCategoryType category)
{
    return facts[int(category)];
}

} // namespace

const QList<JunkCategoryType> &allCases()
{
    // Built from the table on the first call and shared afterwards, so the returned reference
    // stays valid.
    static const QList<JunkCategoryType> cases = [] {
        QList<JunkCategoryType> list;
        for (const Facts &entry : facts)
            list.append(entry.category);
        return list;
    }();
    return cases;
}

QString rawValue(JunkCategoryType category)
{
    return QString::fromLatin1(of(category).raw);
}

std::optional<JunkCategoryType> fromRawValue(const QString &raw)
{
    // The match is exact and case-sensitive; unknown text gives nothing.
    for (const Facts &entry : facts) {
        if (raw == QLatin1String(entry.raw))
            return entry.category;
    }
    return std::nullopt;
}

QString title(JunkCategoryType category)
{
    return AppLocalization::string(QString::fromLatin1(of(category).key));
}

QString subtitle(JunkCategoryType category)
{
    // The subtitle's key is derived from the title's: "junk.cat.logs" gives "junk.cat.logs.sub",
    // so a new category needs both texts.
    return AppLocalization::string(QString::fromLatin1(of(category).key) + QStringLiteral(".sub"));
}

QString systemImage(JunkCategoryType category)
{
    return QString::fromLatin1(of(category).symbol);
}

JunkSafetyLevel defaultSafetyLevel(JunkCategoryType category)
{
    return of(category).level;
}

} // namespace JunkCategoryTypes
