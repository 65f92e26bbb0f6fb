/*
 * Looks up the helper's texts and picks the locale for its numbers. Both start from the same
 * candidate languages, map each to a shipped localization and load its table on first use into a
 * cache. A text search moves on to the next language when a key is missing, whereas the locale
 * search asks only whether a table loads.
 */
#include "features/menubarhelper/HelperL10n.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "platform/settings/Settings.h"
#include "shared/menubar/MacMenuBarConfiguration.h"

HelperL10n::HelperL10n(QStringList shippedLocalizations, Loader loader)
    : m_shipped(std::move(shippedLocalizations))
    , m_loader(std::move(loader))
{ }

HelperL10n &HelperL10n::shared()
{
    static HelperL10n instance(
        [] {
            QStringList codes;
            const QStringList files = QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("*.json")}, QDir::Files);
            // Removes the five characters of ".json", so "de.json" becomes "de".
            for (const QString &file : files)
                codes.append(file.chopped(5));
            return codes;
        }(),
        [](const QString &code) -> std::optional<Table> {
            QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            // Malformed JSON yields an empty object, so the result is an empty table rather than
            // nothing: it is cached, and its lookups fall through to the next language.
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            Table table;
            for (auto it = object.begin(); it != object.end(); ++it) {
                // A counted text serves here with its general form.
                table.insert(it.key(),
                    it.value().isObject() ? it.value().toObject().value(QStringLiteral("other")).toString()
                                          : it.value().toString());
            }
            return table;
        });
    return instance;
}

std::optional<QString> HelperL10n::localizationFor(const QStringList &shipped, const QString &language)
{
    // The separate first pass keeps short codes from winning too early: with "fi" and "fil"
    // shipped, "fil-PH" gets "fil", although it also starts with "fi". Within a pass, the first
    // match in list order wins.
    for (const QString &localization : shipped) {
        if (language == localization || language.startsWith(localization + QLatin1Char('-')))
            return localization;
    }
    // Catches other separators, such as "en_GB" for "en".
    for (const QString &localization : shipped) {
        if (language.startsWith(localization))
            return localization;
    }
    return std::nullopt;
}

// The pointer leads into m_cache, and a later insert may move the entries, so use it before asking
// for another table. A failed load is not cached and is tried again on the next call.
const HelperL10n::Table *HelperL10n::table(const QString &localization) const
{
    auto it = m_cache.constFind(localization);
    if (it != m_cache.constEnd())
        return &it.value();
    const std::optional<Table> loaded = m_loader ? m_loader(localization) : std::nullopt;
    if (!loaded)
        return nullptr;
    return &m_cache.insert(localization, *loaded).value();
}

// A stored language replaces the system list entirely, so a text it lacks goes straight to
// English, not to the system's languages.
QStringList HelperL10n::candidates(const std::optional<QString> &storedLanguage, const QStringList &systemLanguages)
{
    return storedLanguage && !storedLanguage->isEmpty() && *storedLanguage != QLatin1String("system")
        ? QStringList {*storedLanguage}
        : (systemLanguages.isEmpty() ? QStringList {QStringLiteral("en")} : systemLanguages);
}

QLocale HelperL10n::locale(const std::optional<QString> &storedLanguage, const QStringList &systemLanguages) const
{
    for (const QString &language : candidates(storedLanguage, systemLanguages)) {
        if (const auto localization = localizationFor(m_shipped, language); localization && table(*localization))
            return QLocale(*localization);
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QLocale HelperL10n::locale() const
{
    return locale(storedLanguage(), QLocale::system().uiLanguages());
}

std::optional<QString> HelperL10n::storedLanguage()
{
    const QString stored = Settings::standard().string(MacMenuBarPreferences::hostLanguageKey);
    return stored.isEmpty() ? std::nullopt : std::optional<QString>(stored);
}

QString HelperL10n::string(
    const QString &key, const std::optional<QString> &storedLanguage, const QStringList &systemLanguages) const
{
    for (const QString &language : candidates(storedLanguage, systemLanguages)) {
        const auto localization = localizationFor(m_shipped, language);
        if (!localization)
            continue;
        const Table *chosen = table(*localization);
        if (!chosen)
            continue;
        // A missing key and an empty text look the same here, and both pass the search on to the
        // next candidate.
        const QString found = chosen->value(key);
        if (!found.isEmpty())
            return found;
    }
    // Like the application: English when no language of the list has the text, then the key.
    const auto english = localizationFor(m_shipped, QStringLiteral("en"));
    const Table *fallback = english ? table(*english) : nullptr;
    const QString found = fallback ? fallback->value(key) : QString();
    return found.isEmpty() ? key : found;
}

QString HelperL10n::string(const QString &key) const
{
    return string(key, storedLanguage(), QLocale::system().uiLanguages());
}
