#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The application's file dialogs. They never block: the answer comes to a callback once the
// user closes the dialog. Tests queue the next answers instead of showing a dialog.
namespace FileDialogs {

using FolderAnswer = std::function<void(const std::optional<QString> &folder)>;

// Asks for an existing folder, window-modal over `parent`. `done` runs exactly once, from the
// event loop, with the chosen folder or nothing when the user cancelled.
void chooseFolder(QWidget *parent, const QString &title, FolderAnswer done);

// The next chooseFolder call answers `answer` (nothing: cancelled) without showing anything.
void queueFolderAnswer(const std::optional<QString> &answer);
// Answers queued and not yet used.
int queuedFolderAnswerCount();

} // namespace FileDialogs
