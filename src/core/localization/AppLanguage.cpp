/*
 * Ties each language choice to its stored code and its display name through one constant table.
 * Lookups by enumerator index the table directly, while lookups by code scan it. Only the name of
 * the system choice goes through AppLocalization, which itself calls back here to read the stored
 * code.
 */
#include "core/localization/AppLanguage.h"

#include <array>

#include "core/localization/AppLocalization.h"

namespace AppLanguages {

namespace {

struct Row
{
    AppLanguage language;
    const char16_t *code;
    const char16_t *nativeName;
};

// Row order must equal enumerator order, since row() uses the enumerator's value as the index; a
// swapped pair would store and show the wrong language.
constexpr std::array<Row, 15> rows {{
    {AppLanguage::system, u"system", u"跟随系统 (System Default)"},
    {AppLanguage::simplifiedChinese, u"zh-Hans", u"简体中文 (Simplified Chinese)"},
    {AppLanguage::traditionalChinese, u"zh-Hant", u"繁體中文 (Traditional Chinese)"},
    {AppLanguage::english, u"en", u"English"},
    {AppLanguage::japanese, u"ja", u"日本語 (Japanese)"},
    {AppLanguage::korean, u"ko", u"한국어 (Korean)"},
    {AppLanguage::german, u"de", u"Deutsch (German)"},
    {AppLanguage::french, u"fr", u"Français (French)"},
    {AppLanguage::spanish, u"es", u"Español (Spanish)"},
    {AppLanguage::brazilianPortuguese, u"pt-BR", u"Português (Brasil)"},
    {AppLanguage::italian, u"it", u"Italiano (Italian)"},
    {AppLanguage::russian, u"ru", u"Русский (Russian)"},
    {AppLanguage::indonesian, u"id", u"Bahasa Indonesia (Indonesian)"},
    {AppLanguage::vietnamese, u"vi", u"Tiếng Việt (Vietnamese)"},
    {AppLanguage::turkish, u"tr", u"Türkçe (Turkish)"},
}};

const Row &row(AppLanguage language)
{
    return rows[static_cast<std::size_t>(language)];
}

} // namespace

const QList<AppLanguage> &allCases()
{
    // Built on first use and kept for the run, so the returned reference stays valid.
    static const QList<AppLanguage> cases = [] {
        QList<AppLanguage> list;
        for (const Row &r : rows)
            list.append(r.language);
        return list;
    }();
    return cases;
}

QString rawValue(AppLanguage language)
{
    return QString::fromUtf16(row(language).code);
}

std::optional<AppLanguage> fromRawValue(const QString &rawValue)
{
    for (const Row &r : rows) {
        // The match is exact: "zh-Hans" is found, "zh-hans" gives nothing.
        if (rawValue == QStringView(r.code))
            return r.language;
    }
    return std::nullopt;
}

QString nativeDisplayName(AppLanguage language)
{
    // The languages are named in their own script; following the system reads in the interface's language.
    const QString name = QString::fromUtf16(row(language).nativeName);
    // The table's name doubles as the lookup key, so it is shown unchanged when no translation
    // exists.
    return language == AppLanguage::system ? AppLocalization::string(name) : name;
}

} // namespace AppLanguages
