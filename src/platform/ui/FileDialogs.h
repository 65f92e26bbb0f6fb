#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// The application's file dialogs. They never block: the answer comes to a callback once the
// user closes the dialog, read from the dialog itself, so Qt's own dialog and the desktop's
// dialog answer alike. Tests queue the next answers instead of showing a dialog.
namespace FileDialogs {

using FolderAnswer = std::function<void(const std::optional<QString> &folder)>;
// The chosen files, absolute; empty when the user cancelled.
using FilesAnswer = std::function<void(const QStringList &files)>;

// Asks for an existing folder, window-modal over `parent`, starting in `directory` (empty: the
// documents folder). `done` runs exactly once, from the event loop, with the chosen folder or
// nothing when the user cancelled.
void chooseFolder(QWidget *parent, const QString &title, FolderAnswer done, const QString &directory = {});

struct FilesRequest
{
    QString title;
    // A dialog name filter such as "PDF (*.pdf *.PDF)"; empty: every file.
    QString nameFilter;
    bool multiple = false;
    // The folder shown first; empty: the dialog's own choice.
    QString directory;
    // The dialog's object name, so tests can find it.
    QString objectName = QStringLiteral("files-dialog");
};

// Asks for one or several existing files, window-modal over `parent`. `done` runs exactly once,
// from the event loop.
void chooseFiles(QWidget *parent, const FilesRequest &request, FilesAnswer done);

// Asks for one or several existing files. `chosen` gets them; `cancelled` runs when the dialog
// closes without any. Neither runs once `receiver`, the dialog's parent, is gone.
void chooseFiles(QWidget *receiver, const FilesRequest &request, std::function<void(const QStringList &)> chosen,
    std::function<void()> cancelled);

// Asks for one existing file. `chosen` gets it; `cancelled`, when given, runs when the dialog
// closes without one. Neither runs once `receiver`, the dialog's parent, is gone.
void chooseFile(QWidget *receiver, const FilesRequest &request, std::function<void(const QString &)> chosen,
    std::function<void()> cancelled = {});

// Has Qt's own dialog list sizes and dates in the default locale (the interface language's),
// as every dialog of these functions does.
void localize(QFileDialog *dialog);

// The name filter of the dialogs that open a PDF.
inline const QString pdfNameFilter = QStringLiteral("PDF (*.pdf *.PDF)");

// The next chooseFolder call answers `answer` (nothing: cancelled) without showing anything.
void queueFolderAnswer(const std::optional<QString> &answer);
// Answers queued and not yet used.
int queuedFolderAnswerCount();
// The next chooseFiles call answers `files` (empty: cancelled) without showing anything.
void queueFilesAnswer(const QStringList &files);

} // namespace FileDialogs
