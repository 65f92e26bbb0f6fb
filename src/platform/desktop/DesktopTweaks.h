#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The running desktop's own file-manager and screenshot settings, as argument vectors of its
// setting programs: GNOME's gsettings, Plasma's kreadconfig5 and kwriteconfig5, Xfce's
// xfconf-query. A setting this desktop lacks, or whose program or schema is missing, is
// unavailable and gives no steps.
class DesktopTweaks final
{
public:
    enum class Desktop { gnome, plasma, xfce, none };
    enum class Setting {
        hiddenFiles,
        fileExtensions,
        fullPath,
        foldersFirst,
        screenshotShadow,
        screenshotFormat,
        screenshotFolder,
        menuBarSpacing,
    };

    struct Step
    {
        QString program;
        QStringList arguments;

        bool operator==(const Step &) const = default;
    };

    struct Folders
    {
        QString configHome;
        QString dataHome;
        // Where GSettings schemas are installed ("<data dir>/glib-2.0/schemas", GSETTINGS_SCHEMA_DIR).
        QStringList schemaFolders;
        // Where the setting programs are looked for.
        QStringList programFolders {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    };

    enum class Verb { read, write, reset, restartFileManager };
    // Steps of the caller's own for each verb and setting (nothing = unavailable), for a desktop
    // whose programs print plain values.
    using Custom = std::function<std::optional<Step>(Verb verb, Setting setting, const QString &value)>;

    DesktopTweaks(const QString &currentDesktop, Folders folders);
    DesktopTweaks(Desktop desktop, Custom custom);
    // This session: XDG_CURRENT_DESKTOP and the XDG folders.
    static DesktopTweaks live();

    // GNOME, KDE or XFCE named in an XDG_CURRENT_DESKTOP value ("ubuntu:GNOME"); else none.
    static Desktop desktopOf(const QString &currentDesktop);
    Desktop desktop() const { return m_desktop; }

    bool isAvailable(Setting setting) const { return read(setting).has_value(); }
    std::optional<Step> read(Setting setting) const;
    // Boolean settings take "true" or "false"; the folder a path; the format "png" or "jpg".
    std::optional<Step> write(Setting setting, const QString &value) const;
    std::optional<Step> reset(Setting setting) const;
    // Quits the running file manager, which starts again when next opened.
    std::optional<Step> restartFileManager() const;

    // The value a successful read printed: quotes of GVariant text removed, a folder URL made a
    // path, white space trimmed.
    QString value(Setting setting, const QByteArray &output) const;

    // GVariant text of a string: single quotes, with ' and \ escaped.
    static QString gvariantString(const QString &text);
    static QString unquoteGVariant(const QString &text);

private:
    struct Key
    {
        QString schemaOrFile; // a GSettings schema, a KConfig file or an xfconf channel
        QString group;        // a KConfig group
        QString key;
        bool isBoolean = true;
        bool isFolder = false;
    };
    std::optional<Key> key(Setting setting) const;
    QString program(const QString &name) const;
    bool hasSchema(const QString &schema) const;

    Desktop m_desktop;
    Folders m_folders;
    Custom m_custom;
};
