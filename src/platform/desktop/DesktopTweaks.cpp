/*
 * Translates a setting into the command line that reads, writes or resets it on the current
 * desktop, and turns the printed answer back into a plain value; the commands themselves are run
 * by the caller. The key table maps desktop and setting to a storage place, and the read step adds
 * the checks for programs and schemas. Writing and resetting first ask for that read step, so a
 * setting that cannot be read is not changed either. A custom function, when given, builds the
 * steps in place of the table. Results are not cached: files and programs are looked up again on
 * each request.
 */
#include "platform/desktop/DesktopTweaks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString fileChooser = QStringLiteral("org.gtk.gtk4.Settings.FileChooser");
const QString nautilus = QStringLiteral("org.gnome.nautilus.preferences");
const QString gnomeScreenshot = QStringLiteral("org.gnome.gnome-screenshot");

// The schema file a Debian package installs for each schema id used here.
QString schemaFile(const QString &schema)
{
    // This file name lacks the ".preferences" that ends the schema id. For the other ids the name
    // follows directly: "org.gnome.gnome-screenshot" gives
    // "org.gnome.gnome-screenshot.gschema.xml".
    if (schema == nautilus)
        return QStringLiteral("org.gnome.nautilus.gschema.xml");
    return schema + QStringLiteral(".gschema.xml");
}

// Dolphin keeps one view for every folder unless GlobalViewProps is false in dolphinrc.
bool dolphinSharesOneView(const QString &configHome)
{
    QFile file(configHome + QStringLiteral("/dolphinrc"));
    // A missing or unreadable file means the default, one shared view, just as a missing key does
    // below.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    bool inGeneral = false;
    // Each group header sets the flag anew, so "GlobalViewProps=false" counts under "[General]"
    // and is ignored under another group. The first matching line decides.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('['))
            inGeneral = line == "[General]";
        else if (inGeneral && line.startsWith("GlobalViewProps"))
            return line.mid(line.indexOf('=') + 1).trimmed() != "false";
    }
    return true;
}

} // namespace

DesktopTweaks::DesktopTweaks(const QString &currentDesktop, Folders folders)
    : m_desktop(desktopOf(currentDesktop))
    , m_folders(std::move(folders))
{ }

// The folders keep their defaults, with no schema folders and empty config and data homes. The
// desktop still matters, because value() looks the setting up in key() to recognise a folder.
DesktopTweaks::DesktopTweaks(Desktop desktop, Custom custom)
    : m_desktop(desktop)
    , m_custom(std::move(custom))
{ }

DesktopTweaks DesktopTweaks::live()
{
    Folders folders;
    folders.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    folders.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString schemaDir = qEnvironmentVariable("GSETTINGS_SCHEMA_DIR");
    if (!schemaDir.isEmpty())
        folders.schemaFolders << schemaDir;
    // A data location "/usr/share" adds "/usr/share/glib-2.0/schemas". hasSchema() accepts a match
    // in any folder, so the order has no effect on its answer.
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.schemaFolders << data + QStringLiteral("/glib-2.0/schemas");
    return DesktopTweaks(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), folders);
}

DesktopTweaks::Desktop DesktopTweaks::desktopOf(const QString &currentDesktop)
{
    // Whole entries are compared without regard to case: "ubuntu:GNOME" becomes UBUNTU and GNOME
    // and gives gnome, while "GNOME-Classic" alone matches nothing. When several known names are
    // present, GNOME goes before KDE and KDE before XFCE, whatever their order in the text.
    const QStringList names = currentDesktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (names.contains(QLatin1String("GNOME")))
        return Desktop::gnome;
    if (names.contains(QLatin1String("KDE")))
        return Desktop::plasma;
    if (names.contains(QLatin1String("XFCE")))
        return Desktop::xfce;
    return Desktop::none;
}

// Searches the configured folders in order, not PATH, and returns the first executable file.
// Callers take an empty result as "unavailable".
QString DesktopTweaks::program(const QString &name) const
{
    for (const QString &folder : m_folders.programFolders) {
        const QFileInfo candidate(folder + QLatin1Char('/') + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return {};
}

// Looks for the schema's XML file rather than asking gsettings, so the availability test starts no
// process.
bool DesktopTweaks::hasSchema(const QString &schema) const
{
    for (const QString &folder : m_folders.schemaFolders) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + schemaFile(schema)))
            return true;
    }
    return false;
}

// Tells where the desktop stores a setting, or nothing when the table has no entry. Programs and
// schemas are not checked here; read() does that. A Key is boolean and no folder by default, so a
// trailing "false" marks a text value and "false, true" a folder.
std::optional<DesktopTweaks::Key> DesktopTweaks::key(Setting setting) const
{
    // This is an absolute path, passed to the KConfig tools as their "--file" argument.
    const QString dolphinView = m_folders.dataHome + QStringLiteral("/dolphin/view_properties/global/.directory");
    switch (m_desktop) {
    case Desktop::gnome:
        switch (setting) {
        case Setting::hiddenFiles:
            return Key {fileChooser, {}, QStringLiteral("show-hidden")};
        case Setting::foldersFirst:
            return Key {fileChooser, {}, QStringLiteral("sort-directories-first")};
        case Setting::fullPath:
            return Key {nautilus, {}, QStringLiteral("always-use-location-entry")};
        case Setting::screenshotFormat:
            return Key {gnomeScreenshot, {}, QStringLiteral("default-file-type"), false};
        case Setting::screenshotFolder:
            return Key {gnomeScreenshot, {}, QStringLiteral("auto-save-directory"), false, true};
        default:
            return std::nullopt;
        }
    case Desktop::plasma:
        switch (setting) {
        case Setting::hiddenFiles:
            // When each folder has its own view, a change in the global file would not govern what
            // the user sees, so the setting counts as unavailable.
            if (!dolphinSharesOneView(m_folders.configHome))
                return std::nullopt;
            return Key {dolphinView, QStringLiteral("Settings"), QStringLiteral("HiddenFilesShown")};
        case Setting::foldersFirst:
            if (!dolphinSharesOneView(m_folders.configHome))
                return std::nullopt;
            return Key {dolphinView, QStringLiteral("Dolphin"), QStringLiteral("SortFoldersFirst")};
        case Setting::fullPath:
            return Key {
                QStringLiteral("dolphinrc"), QStringLiteral("General"), QStringLiteral("ShowFullPathInTitlebar")};
        case Setting::screenshotFormat:
            return Key {
                QStringLiteral("spectaclerc"), QStringLiteral("Save"), QStringLiteral("defaultSaveImageFormat"), false};
        case Setting::screenshotFolder:
            return Key {QStringLiteral("spectaclerc"), QStringLiteral("Save"), QStringLiteral("defaultSaveLocation"),
                false, true};
        default:
            return std::nullopt;
        }
    case Desktop::xfce:
        switch (setting) {
        case Setting::hiddenFiles:
            // For Xfce the first field is the xfconf channel and the last a property path, hence
            // its leading slash; the group stays empty.
            return Key {QStringLiteral("thunar"), {}, QStringLiteral("/last-show-hidden")};
        case Setting::foldersFirst:
            return Key {QStringLiteral("thunar"), {}, QStringLiteral("/misc-folders-first")};
        case Setting::fullPath:
            return Key {QStringLiteral("thunar"), {}, QStringLiteral("/misc-full-path-in-window-title")};
        default:
            // The screenshooter keeps its type and folder in a key file no program writes.
            return std::nullopt;
        }
    case Desktop::none:
        return std::nullopt;
    }
    return std::nullopt;
}

// isAvailable(), write() and reset() all rest on this result, so a condition that any of them
// needs has to be tested here.
std::optional<DesktopTweaks::Step> DesktopTweaks::read(Setting setting) const
{
    if (m_custom)
        return m_custom(Verb::read, setting, {});
    const std::optional<Key> k = key(setting);
    if (!k)
        return std::nullopt;
    switch (m_desktop) {
    case Desktop::gnome: {
        const QString gsettings = program(QStringLiteral("gsettings"));
        // gsettings ends with an error for a schema that is not installed, so both the program and
        // the schema must be found.
        if (gsettings.isEmpty() || !hasSchema(k->schemaOrFile))
            return std::nullopt;
        return Step {gsettings, {QStringLiteral("get"), k->schemaOrFile, k->key}};
    }
    case Desktop::plasma: {
        const QString reader = program(QStringLiteral("kreadconfig5"));
        // Reading does not use kwriteconfig5, but write() and reset() put its path into their
        // steps without testing it. Its absence therefore rules the setting out here.
        if (reader.isEmpty() || program(QStringLiteral("kwriteconfig5")).isEmpty())
            return std::nullopt;
        QStringList arguments {QStringLiteral("--file"), k->schemaOrFile, QStringLiteral("--group"), k->group,
            QStringLiteral("--key"), k->key};
        // "--type bool" would answer by exit status only: read the word.
        if (k->isBoolean)
            arguments << QStringLiteral("--default") << QStringLiteral("false");
        return Step {reader, arguments};
    }
    case Desktop::xfce: {
        const QString query = program(QStringLiteral("xfconf-query"));
        if (query.isEmpty())
            return std::nullopt;
        // With neither a value nor a reset option, xfconf-query prints the property.
        return Step {query, {QStringLiteral("-c"), k->schemaOrFile, QStringLiteral("-p"), k->key}};
    }
    case Desktop::none:
        break;
    }
    return std::nullopt;
}

std::optional<DesktopTweaks::Step> DesktopTweaks::write(Setting setting, const QString &value) const
{
    // The custom function is asked for a read step first, so it gets no write request for a
    // setting it reports as unavailable. reset() does the same.
    if (m_custom)
        return read(setting) ? m_custom(Verb::write, setting, value) : std::nullopt;
    const std::optional<Step> reader = read(setting);
    if (!reader)
        return std::nullopt;
    // read() gives a step only when key() had an entry, which is why the optional is dereferenced
    // directly.
    const Key k = *key(setting);
    const QString stored = k.isFolder ? QUrl::fromLocalFile(value).toString(QUrl::FullyEncoded) : value;
    switch (m_desktop) {
    case Desktop::gnome:
        // gsettings parses the value as GVariant text: true and false go out bare, while png is
        // sent as 'png' with the quotes inside the argument.
        return Step {reader->program,
            {QStringLiteral("set"), k.schemaOrFile, k.key, k.isBoolean ? stored : gvariantString(stored)}};
    case Desktop::plasma: {
        QStringList arguments {QStringLiteral("--file"), k.schemaOrFile, QStringLiteral("--group"), k.group,
            QStringLiteral("--key"), k.key};
        if (k.isBoolean)
            arguments << QStringLiteral("--type") << QStringLiteral("bool");
        // "--" ends the options, so a value that begins with "-" is not taken for one.
        arguments << QStringLiteral("--") << stored;
        return Step {program(QStringLiteral("kwriteconfig5")), arguments};
    }
    case Desktop::xfce:
        // "-n" creates the property if it does not exist yet, and creating one requires the type
        // given by "-t".
        return Step {reader->program,
            {QStringLiteral("-c"), k.schemaOrFile, QStringLiteral("-p"), k.key, QStringLiteral("-n"),
                QStringLiteral("-t"), k.isBoolean ? QStringLiteral("bool") : QStringLiteral("string"),
                QStringLiteral("-s"), stored}};
    case Desktop::none:
        break;
    }
    return std::nullopt;
}

std::optional<DesktopTweaks::Step> DesktopTweaks::reset(Setting setting) const
{
    if (m_custom)
        return read(setting) ? m_custom(Verb::reset, setting, {}) : std::nullopt;
    const std::optional<Step> reader = read(setting);
    if (!reader)
        return std::nullopt;
    const Key k = *key(setting);
    // Each tool removes the stored value instead of writing one, so the desktop's own default
    // applies again.
    switch (m_desktop) {
    case Desktop::gnome:
        return Step {reader->program, {QStringLiteral("reset"), k.schemaOrFile, k.key}};
    case Desktop::plasma:
        return Step {program(QStringLiteral("kwriteconfig5")),
            {QStringLiteral("--file"), k.schemaOrFile, QStringLiteral("--group"), k.group, QStringLiteral("--key"),
                k.key, QStringLiteral("--delete")}};
    case Desktop::xfce:
        return Step {
            reader->program, {QStringLiteral("-c"), k.schemaOrFile, QStringLiteral("-p"), k.key, QStringLiteral("-r")}};
    case Desktop::none:
        break;
    }
    return std::nullopt;
}

std::optional<DesktopTweaks::Step> DesktopTweaks::restartFileManager() const
{
    // This verb concerns no single setting; hiddenFiles only fills the parameter, and the function
    // should go by the verb.
    if (m_custom)
        return m_custom(Verb::restartFileManager, Setting::hiddenFiles, {});
    QString manager;
    switch (m_desktop) {
    case Desktop::gnome:
        manager = program(QStringLiteral("nautilus"));
        return manager.isEmpty() ? std::nullopt : std::optional<Step>(Step {manager, {QStringLiteral("-q")}});
    case Desktop::plasma:
        // Dolphin is asked to quit through the application object it exports on the session bus,
        // so the program that must exist is dbus-send.
        manager = program(QStringLiteral("dbus-send"));
        if (manager.isEmpty())
            return std::nullopt;
        return Step {manager,
            {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                QStringLiteral("--dest=org.kde.dolphin"), QStringLiteral("/MainApplication"),
                QStringLiteral("org.qtproject.Qt.QCoreApplication.quit")}};
    case Desktop::xfce:
        manager = program(QStringLiteral("thunar"));
        return manager.isEmpty() ? std::nullopt : std::optional<Step>(Step {manager, {QStringLiteral("-q")}});
    case Desktop::none:
        break;
    }
    return std::nullopt;
}

QString DesktopTweaks::gvariantString(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; in the other order, those added before quotes would be doubled as
    // well. it's becomes 'it\'s', and a\b becomes 'a\\b'.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString DesktopTweaks::unquoteGVariant(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Text without a matching pair of quotes, such as true, is only trimmed. The size test keeps a
    // lone quote from counting as both the opening and the closing one.
    if (trimmed.size() < 2 || (trimmed.front() != QLatin1Char('\'') && trimmed.front() != QLatin1Char('"'))
        || trimmed.back() != trimmed.front())
        return trimmed;
    QString result;
    // The loop runs between the quotes. A backslash is passed over and the character after it
    // taken as it stands, so 'it\'s' gives it's. The i + 2 test leaves a backslash directly before
    // the closing quote as ordinary text; without it the closing quote would end up in the result.
    for (qsizetype i = 1; i + 1 < trimmed.size(); ++i) {
        if (trimmed.at(i) == QLatin1Char('\\') && i + 2 < trimmed.size())
            ++i;
        result += trimmed.at(i);
    }
    return result;
}

QString DesktopTweaks::value(Setting setting, const QByteArray &output) const
{
    QString text = QString::fromUtf8(output).trimmed();
    // Programs of a custom function print plain values, so quotes in their output belong to the
    // value and stay.
    if (m_desktop == Desktop::gnome && !m_custom)
        text = unquoteGVariant(text);
    const std::optional<Key> k = key(setting);
    // Only text with "://" is treated as a URL; a plain path passes unchanged.
    if (k && k->isFolder && text.contains(QLatin1String("://")))
        text = QUrl(text).toLocalFile();
    if (k && k->isFolder && text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}
