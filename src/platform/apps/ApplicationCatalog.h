#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The installed desktop applications: the direct ".desktop" entries of the system's and the
// user's application folders (flatpak exports among them) and the user's AppImages. Programs
// are run with argument vectors; an AppImage is never run or mounted.
namespace ApplicationCatalog {

struct Folders
{
    QStringList systemEntries; // listed first
    QStringList userEntries;
    QString appImages;          // "~/Applications"
    QStringList flatpakRoots;   // an entry under <root>/exports/share/applications is <root>/app/<id>
    QStringList protectedRoots; // entries below these belong to the system
    QString ownEntryId;         // this application's desktop id: protected too
    QStringList iconRoots;      // "<root>/<theme>/<size>/apps/<icon>.<ext>"
    QStringList iconThemes;
    QStringList pixmapFolders;
    QString dpkgQuery = QStringLiteral("/usr/bin/dpkg-query");
    QString flatpak = QStringLiteral("/usr/bin/flatpak");

    static Folders live(const QString &home, const QString &dataHome);
};

struct Application
{
    QString bundlePath; // what removal takes: the entry, the AppImage or the flatpak's folder
    QString entryPath;  // the entry that describes it (may be empty for a bare AppImage)
    QString id;         // desktop or flatpak id
    QString fileName;   // the bundle's name without its extension
    // Names in the order a display name is chosen from (empty ones kept).
    QStringList nameCandidates;
    // More names its files may carry: the Exec program's file name and StartupWMClass.
    QStringList extraAliases;
    QString version;
    QString iconPath;
    bool isFlatpak = false;
    bool isAppImage = false;
    bool isSystem = false;
    qint64 packageSize = -1; // bytes a package declares, -1 when not packaged
};

// `languages` are the preferred ones (ll_CC@mod forms); `chinese` adds the Chinese names.
QList<Application> find(const Folders &folders, const QStringList &languages, bool chinese);

// The icon file for an entry's Icon value: an absolute path as it is, else a theme lookup
// (128 px or scalable first), else the pixmap folders; empty when none.
QString iconFile(const Folders &folders, const QString &icon);

} // namespace ApplicationCatalog
