#include "platform/startup/StartupEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include "platform/desktop/DesktopEntry.h"
#include "platform/files/FileOperationError.h"

namespace StartupEntries {

namespace {

const QLatin1String desktopSuffix(".desktop");
const QLatin1String disabledSuffix(".disabled");
const QLatin1String serviceSuffix(".service");

QStringList directFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString firstWord(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), 1);
        return end < 0 ? text.mid(1) : text.mid(1, end - 1);
    }
    qsizetype end = 0;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return text.left(end);
}

} // namespace

QString autostartLabel(const QString &fileName)
{
    QString label = fileName;
    if (label.endsWith(disabledSuffix))
        label.chop(disabledSuffix.size());
    if (label.endsWith(desktopSuffix))
        label.chop(desktopSuffix.size());
    return label;
}

QList<Entry> autostartEntries(const QString &folder, const QString &ownEntryId, const QStringList &languages)
{
    QList<Entry> entries;
    for (const QString &name : directFiles(folder)) {
        if (!name.endsWith(desktopSuffix) && !name.endsWith(disabledSuffix))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const std::optional<DesktopEntry> desktop = DesktopEntry::read(path);
        if (!desktop)
            continue;
        Entry entry;
        entry.path = path;
        entry.label = autostartLabel(name);
        entry.name = desktop->localized(QStringLiteral("Name"), languages).trimmed();
        entry.disabledByKey = desktop->flag(QStringLiteral("Hidden"))
            || desktop->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false");
        entry.enabled = !name.endsWith(disabledSuffix) && !entry.disabledByKey;
        QString program = desktop->value(QStringLiteral("TryExec"));
        if (program.isEmpty())
            program = DesktopEntry::execProgram(desktop->value(QStringLiteral("Exec")));
        if (!program.isEmpty())
            entry.program = program;
        entry.isProtected = desktop->flag(QStringLiteral("NoDisplay"))
            || desktop->contains(QStringLiteral("X-GNOME-Autostart-Phase"))
            || desktop->contains(QStringLiteral("X-KDE-autostart-phase"))
            || (!ownEntryId.isEmpty() && entry.label.startsWith(ownEntryId));
        entries << entry;
    }
    return entries;
}

namespace {

// The values of `key` in the `section` of a unit file, in file order.
QStringList unitValues(const QString &path, QLatin1String section, QLatin1String key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList values;
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == section;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0 && line.left(equals).trimmed() == key)
            values << line.mid(equals + 1).trimmed();
    }
    return values;
}

} // namespace

std::optional<QString> unitProgram(const QString &path)
{
    for (QString value : unitValues(path, QLatin1String("[Service]"), QLatin1String("ExecStart"))) {
        while (!value.isEmpty() && QStringLiteral("-@+!:").contains(value.front()))
            value.remove(0, 1);
        const QString program = firstWord(value);
        if (!program.isEmpty())
            return program;
    }
    return std::nullopt;
}

QString unitDescription(const QString &path)
{
    const QStringList values = unitValues(path, QLatin1String("[Unit]"), QLatin1String("Description"));
    return values.isEmpty() ? QString() : values.constLast();
}

bool isProtectedUnit(const QString &label)
{
    static const QStringList prefixes {QStringLiteral("dbus"), QStringLiteral("systemd-"), QStringLiteral("getty@"),
        QStringLiteral("gdm"), QStringLiteral("NetworkManager")};
    static const QStringList names {QStringLiteral("display-manager"), QStringLiteral("sddm"),
        QStringLiteral("lightdm"), QStringLiteral("polkit"), QStringLiteral("accounts-daemon"),
        QStringLiteral("udisks2")};
    if (names.contains(label))
        return true;
    for (const QString &prefix : prefixes) {
        if (label.startsWith(prefix))
            return true;
    }
    return false;
}

namespace {

Entry unitEntry(const QString &path, const QString &name, bool enabled)
{
    Entry entry;
    entry.path = path;
    entry.label = name.chopped(serviceSuffix.size());
    entry.program = unitProgram(path);
    entry.name = unitDescription(path);
    entry.enabled = enabled;
    entry.isProtected = isProtectedUnit(entry.label);
    return entry;
}

bool isPlainUnitFile(const QFileInfo &info)
{
    return info.isFile() && !info.isSymLink();
}

} // namespace

QList<Entry> userUnits(const QString &folder)
{
    const QDir dir(folder);
    const QStringList wants = dir.entryList({QStringLiteral("*.wants")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QList<Entry> entries;
    for (const QString &name : directFiles(folder)) {
        if (!name.endsWith(serviceSuffix) || name.contains(QLatin1Char('@')))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (!isPlainUnitFile(QFileInfo(path)))
            continue;
        bool enabled = false;
        for (const QString &want : wants)
            enabled = enabled || QFileInfo(folder + QLatin1Char('/') + want + QLatin1Char('/') + name).isSymLink();
        entries << unitEntry(path, name, enabled);
    }
    return entries;
}

QStringList listUnitFilesArguments(const QString &root)
{
    QStringList arguments;
    if (!root.isEmpty())
        arguments << QStringLiteral("--root=") + root;
    arguments << QStringLiteral("list-unit-files") << QStringLiteral("--type=service") << QStringLiteral("--no-legend")
              << QStringLiteral("--plain") << QStringLiteral("--no-pager");
    return arguments;
}

QList<Entry> daemonUnits(const QByteArray &listing, const QString &root, const QStringList &folders)
{
    QList<Entry> entries;
    for (const QByteArray &line : listing.split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 2)
            continue;
        const QString &name = fields.at(0);
        const QString &state = fields.at(1);
        if (!name.endsWith(serviceSuffix) || name.contains(QLatin1Char('@')) || name.contains(QLatin1Char('/'))
            || (state != QLatin1String("enabled") && state != QLatin1String("disabled")))
            continue;
        for (const QString &folder : folders) {
            const QString path = QDir::cleanPath(root + QLatin1Char('/') + folder) + QLatin1Char('/') + name;
            if (isPlainUnitFile(QFileInfo(path))) {
                entries << unitEntry(path, name, state == QLatin1String("enabled"));
                break;
            }
        }
    }
    return entries;
}

QString escapeUnitName(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QString escaped;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':'
            || c == '_' || (c == '.' && i > 0);
        if (c == '/')
            escaped += QLatin1Char('-');
        else if (plain)
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("\\x%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

QString generatedUnitName(const QString &id)
{
    return QStringLiteral("app-") + escapeUnitName(id) + QStringLiteral("@autostart.service");
}

void enableByKey(const QString &path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw FileOperationError(path, ENOENT, source.errorString());
    const QByteArray text = source.readAll();
    const QFileDevice::Permissions mode = source.permissions();
    source.close();

    QByteArray rewritten;
    rewritten.reserve(text.size());
    bool inEntry = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        QByteArray line = text.mid(start, end - start);
        start = end;
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            inEntry = trimmed == "[Desktop Entry]";
        } else if (inEntry) {
            const qsizetype equals = line.indexOf('=');
            const QByteArray key = equals < 0 ? QByteArray() : line.left(equals).trimmed();
            const QByteArray value = equals < 0 ? QByteArray() : line.mid(equals + 1).trimmed();
            const QByteArray wanted = key == "Hidden" && value == "true" ? QByteArray("false")
                : key == "X-GNOME-Autostart-enabled" && value == "false" ? QByteArray("true")
                                                                         : QByteArray();
            if (!wanted.isEmpty()) {
                const qsizetype at = line.indexOf(value, equals + 1);
                line.replace(at, value.size(), wanted);
            }
        }
        rewritten += line;
    }

    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(rewritten) != rewritten.size()
        || !target.setPermissions(mode) || !target.commit())
        throw FileOperationError(path, EIO, target.errorString());
}

} // namespace StartupEntries
