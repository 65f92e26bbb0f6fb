#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and rewriting login items: XDG autostart entries, systemd unit files and the listing
// of `systemctl list-unit-files`. Labels, names and paths read here are plain text.
namespace StartupEntries {

struct Entry
{
    QString path;
    QString label; // the desktop id, or the unit name without ".service"
    QString name;  // the entry's Name (localized) or the unit's Description; empty when none
    std::optional<QString> program;
    bool enabled = true;
    bool disabledByKey = false; // Hidden=true or X-GNOME-Autostart-enabled=false
    bool isProtected = false;   // part of the session, or this application's own

    bool operator==(const Entry &) const = default;
};

// The entries of an autostart folder ("*.desktop" and "*.disabled", hidden files left out), in
// name order; unreadable ones are left out. `ownEntryId` marks this application's entries; names
// are read in the first of `languages` the entry has.
QList<Entry> autostartEntries(const QString &folder, const QString &ownEntryId, const QStringList &languages = {});

// The user's own service units in `folder` (regular files, no templates); enabled when a
// "*.wants" folder there links them.
QList<Entry> userUnits(const QString &folder);

// `systemctl list-unit-files` for the services of `root` ("" = the running system).
QStringList listUnitFilesArguments(const QString &root);
// Services of that listing in state enabled or disabled whose unit file is a regular file
// directly in one of `folders` (inside `root`): aliases, static, masked, generated, template
// and distribution units are left out.
QList<Entry> daemonUnits(const QByteArray &listing, const QString &root, const QStringList &folders);

// The program a unit starts: the first word of its first ExecStart, without its "-@+!:" prefixes.
std::optional<QString> unitProgram(const QString &path);
// The unit's Description; empty when it has none.
QString unitDescription(const QString &path);
// Units the session or the machine cannot run without.
bool isProtectedUnit(const QString &label);

// systemd's escaping of a name into a unit name part.
QString escapeUnitName(const QString &text);
// The unit systemd's autostart generator makes for the desktop id `id`.
QString generatedUnitName(const QString &id);

// The label of an autostart file name: without ".disabled", then without ".desktop".
QString autostartLabel(const QString &fileName);

// Rewrites Hidden=true and X-GNOME-Autostart-enabled=false of the entry at `path` to switch it
// on, keeping every other byte and the file's mode. Throws FileOperationError.
void enableByKey(const QString &path);

} // namespace StartupEntries
