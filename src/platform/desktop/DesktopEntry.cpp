/*
 * Reads the [Desktop Entry] group of a desktop file into a key-to-text table and answers questions
 * about it. `parse` keeps values raw, escapes included, and the accessors decode them on the way
 * out, because `list` must still tell an escaped semicolon from a separator. Translations stay
 * under their full key, such as Name[de], and `localized` picks among them using languages like
 * those `preferredLanguages` takes from the environment. The two exec helpers are independent of
 * the table and work on whatever command line they are given.
 */
#include "platform/desktop/DesktopEntry.h"

#include <QFile>

#include <utility>

namespace {

// Decodes in a single pass, so the output of one escape is never read as the start of another: an
// escaped backslash followed by n stays a backslash and an n. Unknown escapes and a lone backslash
// at the end are kept as written.
QString unescape(const QString &raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            out += QLatin1Char('\\');
            out += next;
        }
    }
    return out;
}

// A locale text split into language, country and modifier.
struct LocaleParts
{
    QString language, country, modifier;
};

// The modifier comes off first because it follows the encoding; cutting at the dot first would
// lose it. For sr_RS.UTF-8@latin the modifier is latin, the rest shrinks to sr_RS, and that splits
// into sr and RS.
LocaleParts partsOf(QString locale)
{
    LocaleParts parts;
    const qsizetype at = locale.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        parts.modifier = locale.mid(at + 1);
        locale.truncate(at);
    }
    const qsizetype dot = locale.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        locale.truncate(dot);
    const qsizetype underscore = locale.indexOf(QLatin1Char('_'));
    parts.language = underscore >= 0 ? locale.left(underscore) : locale;
    parts.country = underscore >= 0 ? locale.mid(underscore + 1) : QString();
    return parts;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.read(limit));
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray &text)
{
    DesktopEntry entry;
    bool inGroup = false;
    bool seen = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header turns collection off, so a Name inside an action group cannot
            // pass for the application's own.
            inGroup = line == QLatin1String("[Desktop Entry]");
            seen = seen || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A position of 0 would mean an empty key, so such lines are skipped along with those that
        // have no equals sign.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key wins; later duplicates are ignored.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, line.mid(equals + 1).trimmed());
    }
    // A group header without any keys still yields an entry; only text that lacks the header
    // yields nothing.
    if (!seen)
        return std::nullopt;
    return entry;
}

QString DesktopEntry::value(const QString &key) const
{
    return unescape(m_values.value(key));
}

QStringList DesktopEntry::list(const QString &key) const
{
    const QString raw = m_values.value(key);
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Must be tested before the plain separator, or an escaped semicolon would split the item.
        // The raw text a\;b;c; gives "a;b" and "c"; the final semicolon adds no item, as empty
        // ones are dropped.
        if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char(';')) {
            current += QLatin1Char(';');
            ++i;
        } else if (raw[i] == QLatin1Char(';')) {
            if (!current.isEmpty())
                items << unescape(current);
            current.clear();
        } else {
            current += raw[i];
        }
    }
    if (!current.isEmpty())
        items << unescape(current);
    return items;
}

QHash<QString, QString> DesktopEntry::localizedValues(const QString &key) const
{
    QHash<QString, QString> values;
    const QString prefix = key + QLatin1Char('[');
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // For the key Name the prefix is five characters long, so Name[de] leaves "de]", and
        // chopping the bracket gives "de".
        if (it.key().startsWith(prefix) && it.key().endsWith(QLatin1Char(']')))
            values.insert(it.key().mid(prefix.size()).chopped(1), unescape(it.value()));
    }
    return values;
}

// Goes through the languages in order of preference and tries every form of one, most specific
// first, before the next. With de_AT and then fr, the order is de_AT, de, fr. An empty translation
// counts as missing, and the untranslated value is the last resort.
QString DesktopEntry::localized(const QString &key, const QStringList &languages) const
{
    const QHash<QString, QString> values = localizedValues(key);
    for (const QString &language : languages) {
        const LocaleParts parts = partsOf(language);
        QStringList tries;
        if (!parts.country.isEmpty() && !parts.modifier.isEmpty())
            tries << parts.language + QLatin1Char('_') + parts.country + QLatin1Char('@') + parts.modifier;
        if (!parts.country.isEmpty())
            tries << parts.language + QLatin1Char('_') + parts.country;
        if (!parts.modifier.isEmpty())
            tries << parts.language + QLatin1Char('@') + parts.modifier;
        tries << parts.language;
        for (const QString &name : std::as_const(tries)) {
            if (!values.value(name).isEmpty())
                return values.value(name);
        }
    }
    return value(key);
}

bool DesktopEntry::isVisibleApplication() const
{
    // A missing key reads as empty text, so an entry without a Type is not visible.
    return value(QStringLiteral("Type")) == QLatin1String("Application") && !flag(QStringLiteral("NoDisplay"))
        && !flag(QStringLiteral("Hidden"));
}

QStringList DesktopEntry::preferredLanguages()
{
    QStringList languages;
    const auto add = [&languages](const QString &text) {
        // Drops the encoding but keeps a modifier behind it: de_DE.UTF-8@euro becomes de_DE@euro.
        // C.UTF-8 becomes C, which names no language and is left out below.
        const QString cut = text.section(QLatin1Char('.'), 0, 0)
            + (text.contains(QLatin1Char('@')) ? QLatin1Char('@') + text.section(QLatin1Char('@'), 1) : QString());
        if (!cut.isEmpty() && cut != QLatin1String("C") && cut != QLatin1String("POSIX") && !languages.contains(cut))
            languages << cut;
    };
    for (const QString &language : qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(language);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            add(value);
            // Only the first variable that is set counts, even if its value adds nothing: with
            // LC_ALL=C, LANG is not consulted.
            break;
        }
    }
    return languages;
}

QStringList DesktopEntry::execArguments(const QString &exec)
{
    QStringList arguments;
    QString word;
    // Kept apart from `word` being empty, so that a pair of quotes with nothing between them still
    // produces an empty argument.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                arguments << std::exchange(word, {});
            inWord = false;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            // A doubled percent sign is a literal one; any other code is dropped with its letter.
            // Since that does not start a word, app --name="My File" %U gives just app and
            // --name=My File.
            if (exec[i + 1] == QLatin1Char('%')) {
                word += QLatin1Char('%');
                inWord = true;
            }
            ++i;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        arguments << word;
    return arguments;
}

// Steps over launchers to reach the program that matters. With python3 among the interpreters, env
// LANG=C python3 -u /opt/app/main.py passes env and its assignment, then python3 and its option,
// and returns /opt/app/main.py. Launchers are matched by the last path part, but the result keeps
// its path. It is empty when no word is left.
QString DesktopEntry::execProgram(const QString &exec, const QStringList &interpreters)
{
    const QStringList words = execArguments(exec);
    qsizetype first = 0;
    while (first < words.size()) {
        const QString name = words[first].section(QLatin1Char('/'), -1);
        if (name == QLatin1String("env")) {
            ++first;
            while (first < words.size()
                && (words[first].contains(QLatin1Char('=')) || words[first].startsWith(QLatin1Char('-'))))
                ++first;
        } else if (interpreters.contains(name)) {
            ++first;
            while (first < words.size() && words[first].startsWith(QLatin1Char('-')))
                ++first;
        } else {
            break;
        }
    }
    return first < words.size() ? words[first] : QString();
}
