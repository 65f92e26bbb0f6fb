#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// Where the application's own parts sit, relative to the running executable, in
// the build tree and in an installed tree alike:
//   <prefix>/bin/orvanta
//   <prefix>/bin/pexilon-menubar-helper
//   <prefix>/bin/orvanta-leftover-remover
//   <prefix>/lib/orvanta/plugins/libhalvicor.so
//   <prefix>/lib/orvanta/libexec/orvanta-exchange
//   <prefix>/lib/orvanta/libexec/orvanta-pdf-renderer
//   <prefix>/lib/orvanta/install.json    (installed trees only: {"id", "version"})
// Header-only, so the plug-in can share it without linking the application.
namespace AppBundleLayout {

inline const QString programFileName = QStringLiteral("orvanta");
inline const QString plugInFileName = QStringLiteral("libhalvicor.so");
inline const QString menuBarHelperFileName = QStringLiteral("pexilon-menubar-helper");
// The uninstaller's administrator removal, run through pkexec.
inline const QString leftoverRemoverFileName = QStringLiteral("orvanta-leftover-remover");

// Paths inside an install folder.
inline const QString programPath = QStringLiteral("bin/orvanta");
inline const QString menuBarHelperProgramPath = QStringLiteral("bin/pexilon-menubar-helper");
inline const QString plugInPath = QStringLiteral("lib/orvanta/plugins/libhalvicor.so");
// Swaps the install folder with a new one in one step when the application updates itself.
inline const QString exchangeProgramPath = QStringLiteral("lib/orvanta/libexec/orvanta-exchange");
// Draws PDF pages with Qt Pdf in bounded processes of its own.
inline const QString pdfRendererProgramPath = QStringLiteral("lib/orvanta/libexec/orvanta-pdf-renderer");
// Written by the install step; marks a folder the application may replace when it updates itself.
inline const QString installMarkerPath = QStringLiteral("lib/orvanta/install.json");

// The absolute folder the plug-in is loaded from; empty before the application object exists.
inline QString builtInPlugInsPath()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (programFolder.isEmpty())
        return {};
    return QDir::cleanPath(programFolder + QStringLiteral("/../lib/orvanta/plugins"));
}

// The folder the application is installed in (<prefix>); empty before the application
// object exists.
inline QString installPrefix()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (programFolder.isEmpty())
        return {};
    return QDir::cleanPath(programFolder + QStringLiteral("/.."));
}

// The absolute path of the program `fileName` beside the executable; empty before the
// application object exists.
inline QString besideProgram(const QString &fileName)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (programFolder.isEmpty())
        return {};
    return QDir::cleanPath(programFolder + QLatin1Char('/') + fileName);
}

// The menu-bar helper program and the leftover remover, beside the executable.
inline QString menuBarHelperPath()
{
    return besideProgram(menuBarHelperFileName);
}
inline QString leftoverRemoverPath()
{
    return besideProgram(leftoverRemoverFileName);
}

// The helper's per-user command socket: in the user's private runtime folder
// when there is one, else in the per-user 0700 folder under the temporary folder
// (the scratch root), never under a fixed name in the shared temporary folder itself.
// Empty when neither can be made safe.
inline QString menuBarHelperSocketName()
{
    const QString name = QStringLiteral("pexilon-menubar-%1").arg(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + QLatin1Char('/') + name;
    const QString root = QDir::tempPath() + QStringLiteral("/orvanta-%1").arg(::getuid());
    const QByteArray encoded = QFile::encodeName(root);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info = {};
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    if ((info.st_mode & 0077) != 0 && ::chmod(encoded.constData(), 0700) != 0)
        return {};
    return root + QLatin1Char('/') + name;
}

// Longest command the helper accepts on its socket, in bytes, newline included.
inline constexpr qint64 menuBarHelperMaxMessageBytes = 4096;

} // namespace AppBundleLayout
