#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The helper's texts, from the application's compiled tables under the helper's own rules:
// the language the application last sent, else the system's languages; a language picks a
// table only by matching the shipped list; then English, and the key as the last resort.
class HelperL10n final
{
public:
    using Table = QHash<QString, QString>;
    // The table of a shipped localization; nothing when it cannot be read.
    using Loader = std::function<std::optional<Table>(const QString &localization)>;

    HelperL10n(QStringList shippedLocalizations, Loader loader);

    // Over the compiled tables (":/i18n/<code>.json").
    static HelperL10n &shared();

    // The stored language (nothing or "system": `systemLanguages`) decides the candidates.
    QString string(
        const QString &key, const std::optional<QString> &storedLanguage, const QStringList &systemLanguages) const;
    // With the helper's stored language and QLocale::system().uiLanguages().
    QString string(const QString &key) const;

    // The locale numbers are written in: that of the first candidate language with a table,
    // else English.
    QLocale locale(const std::optional<QString> &storedLanguage, const QStringList &systemLanguages) const;
    // With the helper's stored language and QLocale::system().uiLanguages().
    QLocale locale() const;

    // The shipped localization serving `language`: equal, or `language` starts with it and
    // a hyphen; else the first that `language` starts with.
    static std::optional<QString> localizationFor(const QStringList &shipped, const QString &language);

private:
    const Table *table(const QString &localization) const;
    static QStringList candidates(const std::optional<QString> &storedLanguage, const QStringList &systemLanguages);
    static std::optional<QString> storedLanguage();

    QStringList m_shipped;
    Loader m_loader;
    mutable QHash<QString, Table> m_cache;
};
