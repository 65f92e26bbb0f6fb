#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// Handing files to other programs: the clipboard, the e-mail program, the default
// application. Files are always passed as argument vectors, never as a shell line.
namespace DesktopShare {

// The clipboard contents for `paths`: file URLs (text/uri-list), the GNOME/Nautilus
// "copy" list that file managers paste from, and the paths as plain text, one a line.
QMimeData *clipboardData(const QStringList &paths);
void copyToClipboard(const QStringList &paths);

inline const QString emailProgram = QStringLiteral("xdg-email");
// The arguments for `emailProgram` that attach every file to a new message.
QStringList emailArguments(const QStringList &paths);
// Starts the desktop's e-mail program with the files attached; false when it cannot start.
bool sendByEmail(const QStringList &paths);

// Texts rather than files: the clipboard holds the text; a secret (a password) is marked so
// clipboard managers do not keep it ("x-kde-passwordManagerHint: secret").
QMimeData *textClipboardData(const QString &text, bool secret = false);
void copyText(const QString &text, bool secret = false);
// The arguments for `emailProgram` that start a new message whose body is `text`.
QStringList emailBodyArguments(const QString &text);
// Starts the desktop's e-mail program with `text` as the body; false when it cannot start.
bool sendTextByEmail(const QString &text);

// Whether the file at `path` may be handed to its default application: a regular file that
// is neither executable (any execute bit), nor a script ("#!" or a script type), nor a
// launcher (.desktop), nor a program or installer of another system.
bool isSafeToOpen(const QString &path);
// Opens the file in its default application; refuses (false) what isSafeToOpen refuses.
bool openWithDefaultApplication(const QString &path);

} // namespace DesktopShare
