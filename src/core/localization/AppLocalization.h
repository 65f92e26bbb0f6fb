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
QString format(const QString &key, const QVariantList &arguments,
               const std::optional<QLocale> &locale = std::nullopt);

// The language code in use now: one of the fourteen table codes, never "system".
QString currentLanguageCode();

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

} // namespace AppLocalization
