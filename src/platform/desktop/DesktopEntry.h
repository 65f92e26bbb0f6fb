#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The "[Desktop Entry]" group of a freedesktop desktop entry: escapes, lists, localized keys
// ("Name[ll_CC@mod]") and the Exec line's quoting. Qt Core only, so the plug-in can compile it in.
class DesktopEntry final
{
public:
    // Nothing when the file cannot be read or has no "[Desktop Entry]" group.
    static std::optional<DesktopEntry> read(const QString &path, qint64 limit = 256 * 1024);
    static std::optional<DesktopEntry> parse(const QByteArray &text);

    bool contains(const QString &key) const { return m_values.contains(key); }
    // The value with its escapes (\s \n \t \r \\) resolved; empty when missing.
    QString value(const QString &key) const;
    // A list value split at unescaped ";", each element unescaped, empty elements dropped.
    QStringList list(const QString &key) const;
    bool flag(const QString &key) const { return value(key) == QLatin1String("true"); }
    // Every localized form of `key` present, by its locale text ("zh_CN", "de", "sr@latin").
    QHash<QString, QString> localizedValues(const QString &key) const;
    // The non-empty value for the first of `languages` that matches (ll_CC@mod, ll_CC, ll@mod,
    // ll), else the plain value.
    QString localized(const QString &key, const QStringList &languages) const;

    // A visible application: Type=Application, neither NoDisplay nor Hidden.
    bool isVisibleApplication() const;

    // The user's preferred languages: LANGUAGE (":"-separated), then LC_ALL, LC_MESSAGES, LANG;
    // "C" and "POSIX" left out, encodings cut off.
    static QStringList preferredLanguages();
    // The Exec line split into its arguments (double quotes with \" \` \$ \\ inside); field
    // codes ("%f", "%U", ...) dropped, "%%" kept as "%".
    static QStringList execArguments(const QString &exec);
    // The program an Exec line starts: its first argument, after an "env" and its assignments;
    // `interpreters` are passed over the same way. Empty when none.
    static QString execProgram(const QString &exec, const QStringList &interpreters = {});

private:
    QHash<QString, QString> m_values; // raw, still escaped
};
