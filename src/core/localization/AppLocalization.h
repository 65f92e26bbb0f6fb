#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Looks up interface texts by key in the chosen language's table, falling back
// to English and then to the key itself. Callable from any thread.
namespace AppLocalization {

inline const QString languageSettingKey = QStringLiteral("app.language");

QString string(const QString &key, const std::optional<QLocale> &locale = std::nullopt);
// The same for a key written as a literal.
inline QString string(const char *key)
{
    return string(QString::fromUtf8(key));
}
QString format(const QString &key, const QVariantList &arguments, const std::optional<QLocale> &locale = std::nullopt);

// A text that shows a count. A table entry may hold one text per plural category
// ({"one": "%lld page", "other": "%lld pages"}); the form for `count` under the table
// language's rules is taken, else its "other" form; a plain entry serves every count.
// The arguments are substituted as `format` does; none given means just the count.
QString plural(const QString &key, qint64 count, const QVariantList &arguments = {},
    const std::optional<QLocale> &locale = std::nullopt);

// Cardinal plural categories of whole numbers (CLDR) for the fourteen table languages.
enum class PluralCategory { one, few, many, other };
PluralCategory pluralCategory(const QString &code, qint64 count);
QString pluralCategoryName(PluralCategory category);
// The categories the rules of `code` can give; "other" is always among them.
QList<PluralCategory> pluralCategories(const QString &code);

// The language code in use now: one of the fourteen table codes, never "system".
QString currentLanguageCode();

// Reads the tables of the language in use and of English on a pool thread, so the first texts
// looked up find them ready. Call from the thread that owns the settings.
void loadInBackground();

// The locale texts are formatted with when the caller gives none.
QLocale selectedLocale();

// The walk over the system's preferred language tags ("zh-Hant-TW", "en-US", ...).
QString languageCode(const QStringList &preferredLanguages);

// The table code of a locale: from its identifier ("zh_TW"), language and script codes.
QString languageCode(const QString &identifier, const QString &languageCode, const QString &scriptCode);
QString languageCode(const QLocale &locale);

// printf-style substitution as the tables use it: %@ %s %d %i %u %ld %lld %f %.2f %x %c %%,
// with flags, width, precision and positional forms such as %2$@. Decimal
// separators follow `locale`; integers are not grouped.
QString substitute(const QString &formatText, const QVariantList &arguments, const QLocale &locale);

using Table = QHash<QString, QString>;

// The text of `key`: from the chosen table, else from English, else the key itself.
QString resolve(const QString &key, const Table &chosen, const Table &english);

// Keys of the table for `code` (empty when there is no such table); for tests and tools.
QStringList tableKeys(const QString &code);

// The plural forms of `key` in the table for `code`, by category name; empty when the
// entry is plain or missing. For tests and tools.
QHash<QString, QString> pluralForms(const QString &code, const QString &key);

} // namespace AppLocalization
