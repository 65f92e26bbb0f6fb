// Every key the code uses must be in the English and Simplified Chinese tables,
// and every other table may only hold English keys with the same placeholders.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/ProcessingError.h"
#include "shared/AppInterfaceTextSize.h"

namespace {

// Keys written as literals in a lookup: AppLocalization::string(QStringLiteral("key")...
QSet<QString> keysInSources()
{
    // The match needs a QStringLiteral right after the opening parenthesis, though a line break
    // may stand between them. A key passed through a variable is not seen here. An escape inside
    // the literal is kept as it is spelled in the source.
    static const QRegularExpression call(
        QStringLiteral(R"re(AppLocalization::(?:string|format)\(\s*QStringLiteral\("((?:[^"\\]|\\.)+)"\))re"));
    QSet<QString> keys;
    const QString root = qEnvironmentVariable("ORVANTA_SOURCE_DIR");
    // A gtest ASSERT returns without a value, so it cannot stand in a function that returns a set.
    // EXPECT records the failure and the scan goes on.
    EXPECT_FALSE(root.isEmpty()) << "ORVANTA_SOURCE_DIR names the checkout";
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : call.globalMatch(text))
            keys.insert(match.captured(1));
    }
    return keys;
}

// Gathers the keys that models and enums hand out through methods, which the literal scan cannot
// find. Tools found in both release lists collapse into one entry each, since the result is a set.
QSet<QString> keysFromData()
{
    QSet<QString> keys;
    for (const auto *list : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &tool : *list)
            keys << tool.titleKey << tool.subtitleKey;
    }
    for (ToolCategory category : ToolCategories::allCases())
        keys << ToolCategories::titleKey(category) << ToolCategories::subtitleKey(category);
    for (AppInterfaceTextSize size : AppInterfaceTextSizes::allCases())
        keys << AppInterfaceTextSizes::titleKey(size);
    // Steps through the integer values from unreadableFile to unableToWrite. A kind whose value
    // lies outside that range is not covered, so the two ends must stay the lowest and highest
    // values.
    for (int kind = int(ProcessingError::Kind::unreadableFile); kind <= int(ProcessingError::Kind::unableToWrite); ++kind)
        keys << ProcessingError(ProcessingError::Kind(kind)).localizationKey();
    return keys;
}

// Returns the format specifiers of a text without their argument positions and sorted, so a
// translation may reorder its arguments. Both "%1$@ of %2$d" and "%2$d: %1$@" give "%@", "%d".
// Repeats are kept, so a specifier used twice must appear twice in the translation.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(
        QStringLiteral(R"re(%(?:\d+\$)?[-+ 0#]*\d*(?:\.\d+)?(?:hh|h|ll|l|q|L|z|j|t)?[@sdiuxXocfFeEgG])re"));
    QStringList found;
    for (const auto &match : placeholder.globalMatch(text)) {
        QString p = match.captured(0);
        p.remove(QRegularExpression(QStringLiteral(R"(\d+\$)")));
        found << p;
    }
    found.sort();
    return found;
}

} // namespace

TEST(LocalizationCoverage, EnglishAndSimplifiedChineseHoldEveryKeyInUse)
{
    const QSet<QString> sourceKeys = keysInSources();
    // Without this stop the lookups in the sources would drop out of the check unnoticed, and only
    // the keys from the models would be compared.
    ASSERT_FALSE(sourceKeys.isEmpty()) << "no lookups found: the source scan is broken";
    const QSet<QString> used = sourceKeys | keysFromData();
    for (const char *code : {"en", "zh-Hans"}) {
        const QStringList list = AppLocalization::tableKeys(QLatin1String(code));
        const QSet<QString> table(list.cbegin(), list.cend());
        for (const QString &key : used)
            EXPECT_TRUE(table.contains(key)) << code << " lacks " << key.toStdString();
    }
}

TEST(LocalizationCoverage, EveryTableExistsAndMatchesEnglishKeysAndPlaceholders)
{
    const QStringList englishKeys = AppLocalization::tableKeys(QStringLiteral("en"));
    const QSet<QString> english(englishKeys.cbegin(), englishKeys.cend());
    for (AppLanguage language : AppLanguages::allCases()) {
        if (language == AppLanguage::system)
            continue;
        const QString code = AppLanguages::rawValue(language);
        const QLocale locale(code);
        const QStringList keys = AppLocalization::tableKeys(code);
        EXPECT_FALSE(keys.isEmpty()) << "no table for " << code.toStdString();
        // The check runs one way: each key of the table must exist in English, but an English key
        // the table lacks is not reported here.
        for (const QString &key : keys) {
            EXPECT_TRUE(english.contains(key)) << code.toStdString() << " has a key English lacks: " << key.toStdString();
            const QString text = AppLocalization::string(key, locale);
            const QString englishText = AppLocalization::string(key, QLocale(QStringLiteral("en_US")));
            EXPECT_EQ(placeholders(text), placeholders(englishText)) << code.toStdString() << " " << key.toStdString();
            EXPECT_FALSE(text.trimmed().isEmpty()) << code.toStdString() << " " << key.toStdString();
        }
    }
}
