/*
 * Checks how the app settles on a language and turns keys, arguments and counts into text in it.
 * Tests that depend on the stored language setting share a fixture that writes it and clears it
 * afterwards; the others pass languages, locales or tables as arguments and so do not depend on
 * that setting. Most tests walk a table of cases and stream the row's input into the expectation,
 * so a failure names its row. The order of the checks runs from picking a table, through lookup
 * and placeholder filling, to plural forms and byte sizes.
 */
#include <gtest/gtest.h>

#include "core/localization/AppLanguage.h"
#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/settings/Settings.h"

namespace {

// Lets the case tables write a preference list as plain braces. Language tags are ASCII, so
// reading them as Latin-1 loses nothing.
QStringList tags(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *tag : list)
        out << QString::fromLatin1(tag);
    return out;
}

// Settings::standard() is shared by the tests in the process, so a language left behind would leak
// into the next test that reads it. GoogleTest does not let TEST and TEST_F share a suite name, so
// tests that need this fixture are named LanguageSetting rather than AppLocalization.
class LanguageSetting : public ::testing::Test
{
protected:
    // Runs after a failed assertion too. It removes the value rather than storing "system", so the
    // next test starts with no choice stored.
    void TearDown() override { Settings::standard().remove(AppLocalization::languageSettingKey); }
    // Stores the text as given, without checking that it names a language; the test of unknown
    // values relies on this to store "xx".
    static void choose(const QString &value)
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, value);
    }
};

} // namespace

TEST(AppLanguage, FifteenChoicesWithExactRawValues)
{
    // An assertion rather than an expectation, so first() below is not called on an empty list.
    // The count includes the system entry, so adding a language changes it.
    ASSERT_EQ(AppLanguages::allCases().size(), 15);
    EXPECT_EQ(AppLanguages::allCases().first(), AppLanguage::system);
    EXPECT_EQ(AppLanguages::rawValue(AppLanguage::brazilianPortuguese), QStringLiteral("pt-BR"));
    EXPECT_EQ(AppLanguages::fromRawValue(QStringLiteral("zh-Hant")), AppLanguage::traditionalChinese);
    // Raw values match by exact case: "zh-Hant" is found above, the same letters in another case
    // are not.
    EXPECT_EQ(AppLanguages::fromRawValue(QStringLiteral("ZH-hant")), std::nullopt);
    EXPECT_EQ(AppLanguages::fromRawValue(QStringLiteral("xx")), std::nullopt);
}

TEST_F(LanguageSetting, FollowingTheSystemReadsInTheInterfaceLanguageOtherLanguagesInTheirOwn)
{
    const struct
    {
        const char *code;
        const char *system;
    } cases[] = {
        {"zh-Hans", "跟随系统 (System Default)"},
        {"en", "System Default"},
        {"de", "Systemstandard"},
        {"zh-Hant", "跟隨系統 (System Default)"},
    };
    for (const auto &c : cases) {
        choose(QString::fromLatin1(c.code));
        // The expected names hold Chinese characters, so they are read as UTF-8; the codes are
        // plain ASCII and can go through Latin-1.
        EXPECT_EQ(AppLanguages::nativeDisplayName(AppLanguage::system), QString::fromUtf8(c.system)) << c.code;
        // Checked under each interface language, since this name must stay the same while the
        // system entry's name changes.
        EXPECT_EQ(AppLanguages::nativeDisplayName(AppLanguage::traditionalChinese),
            QStringLiteral("繁體中文 (Traditional Chinese)"));
    }
}

TEST(AppLocalization, PreferredLanguageWalk)
{
    struct Case
    {
        QStringList preferred;
        const char *expected;
    };
    // The list is walked in order and the first tag with a table wins: nl-NL has none, so {nl-NL,
    // de-DE} gives "de". With no match, or an empty list, the answer is "en". The region can
    // outweigh the language: en-HK gives "zh-Hant", while en-US gives "en".
    const Case cases[] = {
        {tags({"fr-FR", "en-US"}), "fr"},
        {tags({"nl-NL", "de-DE"}), "de"},
        {tags({"nl-NL"}), "en"},
        {{}, "en"},
        {tags({"en-HK"}), "zh-Hant"},
        {tags({"zh-Hans-CN"}), "zh-Hans"},
        {tags({"zh-Hant-TW"}), "zh-Hant"},
        {tags({"zh-HK"}), "zh-Hant"},
        {tags({"yue-Hant-HK"}), "zh-Hant"},
        {tags({"pt-PT"}), "pt-BR"},
        {tags({"en-US", "ja-JP"}), "en"},
        {tags({"sv-SE", "tr-TR"}), "tr"},
        {tags({"ko"}), "ko"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLocalization::languageCode(c.preferred), QString::fromLatin1(c.expected))
            << c.preferred.join(QLatin1Char(',')).toStdString();
}

TEST(AppLocalization, LocaleToTableCode)
{
    struct Case
    {
        const char *identifier;
        const char *language;
        const char *script;
        const char *expected;
    };
    // Each part can decide on its own. "zh_TW" with no script is settled by the region in the
    // identifier, "zh" with "Hant" by the script, and "vi" with an empty language by the
    // identifier itself. A language without a table, such as sv, ends at "en".
    const Case cases[] = {
        {"sv_SE", "sv", "", "en"},
        {"zh_TW", "zh", "", "zh-Hant"},
        {"zh_CN", "zh", "Hans", "zh-Hans"},
        {"zh", "zh", "Hant", "zh-Hant"},
        {"de_AT", "de", "", "de"},
        {"en_TW", "en", "", "zh-Hant"},
        {"pt_PT", "pt", "", "pt-BR"},
        {"en_US", "en", "", "en"},
        {"vi", "", "", "vi"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLocalization::languageCode(
                      QLatin1String(c.identifier), QLatin1String(c.language), QLatin1String(c.script)),
            QLatin1String(c.expected))
            << c.identifier;
    // The QLocale overload must reach the same codes as the strings above; here QLocale itself
    // parses the name into language, script and territory.
    EXPECT_EQ(AppLocalization::languageCode(QLocale(QStringLiteral("zh_TW"))), QStringLiteral("zh-Hant"));
    EXPECT_EQ(AppLocalization::languageCode(QLocale(QStringLiteral("zh-Hans"))), QStringLiteral("zh-Hans"));
    EXPECT_EQ(AppLocalization::languageCode(QLocale(QStringLiteral("de_AT"))), QStringLiteral("de"));
    EXPECT_EQ(AppLocalization::languageCode(QLocale(QStringLiteral("sv_SE"))), QStringLiteral("en"));
}

TEST_F(LanguageSetting, ChosenLanguageWinsAndUnknownValuesFollowTheSystem)
{
    choose(QStringLiteral("ja"));
    EXPECT_EQ(AppLocalization::currentLanguageCode(), QStringLiteral("ja"));
    EXPECT_EQ(AppLocalization::selectedLocale().language(), QLocale::Japanese);

    // Worked out from the machine's own languages instead of written as a literal, so the test
    // passes whatever system it runs on.
    const QString systemCode = AppLocalization::languageCode(QLocale::system().uiLanguages());
    // Three states must all mean "follow the system": a value that names no language, the explicit
    // "system" value, and no stored value at all.
    choose(QStringLiteral("xx"));
    EXPECT_EQ(AppLocalization::currentLanguageCode(), systemCode);
    choose(QStringLiteral("system"));
    EXPECT_EQ(AppLocalization::currentLanguageCode(), systemCode);
    Settings::standard().remove(AppLocalization::languageSettingKey);
    EXPECT_EQ(AppLocalization::currentLanguageCode(), systemCode);
}

TEST_F(LanguageSetting, LookupUsesTheChosenTableThenEnglishThenTheKey)
{
    choose(QStringLiteral("zh-Hans"));
    EXPECT_EQ(AppLocalization::string(QStringLiteral("error.invalid-pdf")), QStringLiteral("无法打开该 PDF。"));
    choose(QStringLiteral("en"));
    EXPECT_EQ(
        AppLocalization::string(QStringLiteral("error.invalid-pdf")), QStringLiteral("This PDF could not be opened."));
    // A key in no table comes back as the text itself, so a missing entry shows on screen as its
    // key.
    EXPECT_EQ(AppLocalization::string(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
    // A translation equal to its key is found, not treated as missing.
    EXPECT_EQ(AppLocalization::string(QStringLiteral("Tandrel")), QStringLiteral("Tandrel"));

    // An explicit locale picks the table by the locale rules, whatever the setting.
    EXPECT_EQ(AppLocalization::string(QStringLiteral("error.invalid-pdf"), QLocale(QStringLiteral("zh_CN"))),
        QStringLiteral("无法打开该 PDF。"));
    // Swedish has no table, so it reads in English. The setting is also "en" at this point, so the
    // zh_CN check above is the one that shows the locale overriding the setting.
    EXPECT_EQ(AppLocalization::string(QStringLiteral("error.invalid-pdf"), QLocale(QStringLiteral("sv_SE"))),
        QStringLiteral("This PDF could not be opened."));
}

TEST(AppLocalization, ResolveFallsBackInOrder)
{
    // The small tables separate the steps: "a" is in both, so the chosen table must win; "b" is
    // only in English; "c" is in neither and returns itself.
    const AppLocalization::Table chosen {
        {QStringLiteral("a"), QStringLiteral("chosen-a")}, {QStringLiteral("same"), QStringLiteral("same")}};
    const AppLocalization::Table english {
        {QStringLiteral("a"), QStringLiteral("english-a")}, {QStringLiteral("b"), QStringLiteral("english-b")}};
    EXPECT_EQ(AppLocalization::resolve(QStringLiteral("a"), chosen, english), QStringLiteral("chosen-a"));
    EXPECT_EQ(AppLocalization::resolve(QStringLiteral("b"), chosen, english), QStringLiteral("english-b"));
    EXPECT_EQ(AppLocalization::resolve(QStringLiteral("c"), chosen, english), QStringLiteral("c"));
    EXPECT_EQ(AppLocalization::resolve(QStringLiteral("same"), chosen, english), QStringLiteral("same"));
}

TEST(AppLocalization, SubstitutesEachPlaceholderKind)
{
    const QLocale en(QStringLiteral("en_US"));
    const QLocale de(QStringLiteral("de_DE"));
    struct Case
    {
        const char *format;
        QVariantList arguments;
        // A reference, so the locales must outlive the cases; en and de are declared before the
        // table for that reason.
        const QLocale &locale;
        const char *expected;
    };
    // Numbers follow the locale's decimal sign but get no digit grouping: 1.5 is "1,50" in German,
    // and 12345678901 stays unbroken. An argument's type need not match the length modifier, as
    // plain ints fill %lld. Positions may reorder or repeat arguments, a placeholder with no
    // argument becomes empty, and a lone percent sign at the end is kept.
    const Case cases[] = {
        {"%@ and %@", {QStringLiteral("a"), QStringLiteral("b")}, en, "a and b"},
        {"%d items", {42}, en, "42 items"},
        {"%d", {-7}, en, "-7"},
        {"%lld of %lld", {qlonglong(3), qlonglong(12345678901)}, en, "3 of 12345678901"},
        {"%ld / %i / %u", {5, 6, 7u}, en, "5 / 6 / 7"},
        {"100%% done", {}, en, "100% done"},
        {"%d%%", {80}, en, "80%"},
        {"%2$@ before %1$@", {QStringLiteral("one"), QStringLiteral("two")}, en, "two before one"},
        {"%2$lld/%1$lld", {1, 2}, en, "2/1"},
        {"%.1f MB", {2.26}, en, "2.3 MB"},
        {"%.2f", {1.5}, de, "1,50"},
        {"%f", {0.5}, en, "0.500000"},
        {"%02d:%02d", {5, 7}, en, "05:07"},
        {"%5d|%-5d|", {42, 42}, en, "   42|42   |"},
        {"%s!", {QStringLiteral("hi")}, en, "hi!"},
        {"%x %X", {255, 255}, en, "ff FF"},
        {"%@", {}, en, ""},
        {"trailing %", {}, en, "trailing %"},
        {"%1$@ %1$@", {QStringLiteral("x")}, en, "x x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLocalization::substitute(QString::fromUtf8(c.format), c.arguments, c.locale),
            QString::fromUtf8(c.expected))
            << c.format;
}

TEST_F(LanguageSetting, FormatTakesTheChosenLanguagesTableAndNumbers)
{
    choose(QStringLiteral("zh-Hans"));
    EXPECT_EQ(AppLocalization::format(QStringLiteral("media-import.partial.format"), {3, 2}),
        QStringLiteral("已导入 3 项，2 项无法加载。"));
    choose(QStringLiteral("de"));
    // Choosing a language also moves the number format, not just the table.
    EXPECT_EQ(AppLocalization::selectedLocale().decimalPoint(), QStringLiteral(","));
    // Compared with a lookup and substitution done by hand for de_DE, not with fixed German words,
    // so rewording that translation does not break the test.
    EXPECT_EQ(AppLocalization::format(QStringLiteral("media-import.partial.format"), {3, 2}),
        AppLocalization::substitute(
            AppLocalization::string(QStringLiteral("media-import.partial.format"), QLocale(QStringLiteral("de_DE"))),
            {3, 2}, QLocale(QStringLiteral("de_DE"))));
}

TEST(AppLocalization, PluralCategoriesFollowEachLanguagesRules)
{
    using C = AppLocalization::PluralCategory;
    struct Case
    {
        const char *code;
        qint64 count;
        C category;
    };
    // Russian goes by the last digits: 21 ends in 1 and is "one", 24 is "few", but 11 and 12 are
    // "many", and so is 111, while 122 is "few" again. French and Brazilian Portuguese count 0 as
    // "one", English does not. The sign is ignored: -1 in English is "one".
    const Case cases[] = {
        {"en", 1, C::one},
        {"en", 0, C::other},
        {"en", 2, C::other},
        {"en", -1, C::one},
        {"de", 1, C::one},
        {"de", 11, C::other},
        {"tr", 1, C::one},
        {"it", 21, C::other},
        {"fr", 0, C::one},
        {"fr", 1, C::one},
        {"fr", 2, C::other},
        {"pt-BR", 0, C::one},
        {"ru", 1, C::one},
        {"ru", 21, C::one},
        {"ru", 11, C::many},
        {"ru", 2, C::few},
        {"ru", 24, C::few},
        {"ru", 12, C::many},
        {"ru", 5, C::many},
        {"ru", 0, C::many},
        {"ru", 111, C::many},
        {"ru", 122, C::few},
        {"ja", 1, C::other},
        {"zh-Hans", 1, C::other},
        {"zh-Hant", 2, C::other},
        {"ko", 1, C::other},
        {"vi", 1, C::other},
        {"id", 1, C::other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppLocalization::pluralCategory(QLatin1String(c.code), c.count), c.category)
            << c.code << " " << c.count;
    // These lists also tell the coverage test which forms a table must hold, so a category too
    // many or too few here changes what it demands of translators. Russian lists four, though the
    // counts above reach only one, few and many.
    EXPECT_EQ(AppLocalization::pluralCategories(QStringLiteral("ja")), QList<C> {C::other});
    EXPECT_EQ(AppLocalization::pluralCategories(QStringLiteral("ru")).size(), 4);
}

TEST_F(LanguageSetting, PluralTakesTheFormForTheCountInTheChosenLanguage)
{
    struct Case
    {
        const char *language;
        qint64 count;
        const char *text;
    };
    const Case cases[] = {
        {"en", 1, "1 page"},
        {"en", 0, "0 pages"},
        {"en", 2, "2 pages"},
        {"de", 1, "1 Seite"},
        {"de", 3, "3 Seiten"},
        {"fr", 0, "0 page"},
        {"fr", 2, "2 pages"},
        {"ru", 1, "1 страница"},
        {"ru", 3, "3 страницы"},
        {"ru", 5, "5 страниц"},
        {"ru", 21, "21 страница"},
        {"ja", 1, "1 ページ"},
        {"ja", 9, "9 ページ"},
    };
    for (const Case &c : cases) {
        // Set anew for each row, because plural() takes no language and reads the stored choice.
        choose(QLatin1String(c.language));
        // Without an argument list the count does two jobs: it picks the form and fills the
        // placeholder. For French, 0 picks the singular and gives "0 page".
        EXPECT_EQ(AppLocalization::plural(QStringLiteral("image-to-pdf.page-count.format"), c.count),
            QString::fromUtf8(c.text))
            << c.language << " " << c.count;
    }
    // Other arguments than the count, and a plain lookup of a counted key gives its "other" form.
    choose(QStringLiteral("en"));
    // With a list, the count only picks the form and the list fills the text, so the 1 has to be
    // given again as the first argument.
    EXPECT_EQ(AppLocalization::plural(QStringLiteral("recent.storage-summary.format"), 1, {1, QStringLiteral("2 MB")}),
        QStringLiteral("1 file · 2 MB"));
    EXPECT_EQ(AppLocalization::string(QStringLiteral("image-to-pdf.page-count.format")), QStringLiteral("%lld pages"));
    // An unknown key reads as itself, filled in.
    EXPECT_EQ(AppLocalization::plural(QStringLiteral("no.such.key %lld"), 4), QStringLiteral("no.such.key 4"));
}

TEST(AppLocalization, SizesBelowAKilobyteNameTheirUnitInTheLocalesLanguage)
{
    // Below 1000 bytes the unit is a word that follows the locale's plural rules, hence "1 byte"
    // but "532 bytes", and "2 байта" in Russian. Larger sizes use decimal units and the locale's
    // decimal sign: 1,500,000 / 1,000,000 gives "1,5 MB" in German.
    const struct
    {
        const char *locale;
        qint64 bytes;
        const char *text;
    } cases[] {
        {"en_US", 1, "1 byte"},
        {"en_US", 532, "532 bytes"},
        {"ja_JP", 532, "532 バイト"},
        {"ru_RU", 2, "2 байта"},
        {"fr_FR", 999, "999 octets"},
        {"de_DE", 1'500'000, "1,5 MB"},
    };
    for (const auto &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(ByteCountFormatter::string(c.bytes, locale), QString::fromUtf8(c.text)) << c.locale << " " << c.bytes;
    }
}
