#pragma once

#include <QString>
#include <QStringList>

#include "platform/files/EntryFacts.h"

// A folder held open by descriptor. Its entries are reached by name under it, so nothing swapped
// into the path after it was opened can lead elsewhere. Failures throw FileOperationError.
class FolderHandle final
{
public:
    // Opens the folder at `path`; links on the way are followed.
    static FolderHandle open(const QString &path);
    // Takes over the open folder descriptor `fd`; `path` names it in errors.
    FolderHandle(int fd, QString path);
    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle();

    // The folder `name` directly inside, never reached through a link (ELOOP or ENOTDIR then).
    FolderHandle child(const QString &name) const;
    // The same, made with `mode` first when nothing is there.
    FolderHandle childCreating(const QString &name, unsigned mode) const;

    // The names of the entries inside, "." and ".." left out.
    QStringList names() const;

    EntryFacts facts() const;
    // The facts of the entry `name` inside, a link's own; ENOENT when nothing is there.
    EntryFacts entryFacts(const QString &name) const;

    // Removes the file or link `name` inside (a link is removed, never followed).
    void removeFile(const QString &name) const;
    // Removes the empty folder `name` inside.
    void removeFolder(const QString &name) const;
    // Removes everything inside, walking by descriptor: links are removed, never followed, and
    // neither this folder nor one inside is emptied when it is the root of a mount (another file
    // system or a bind mount of this one, EXDEV). An entry it cannot remove stays and the rest
    // still goes; then throws the first such failure.
    void empty() const;

    int descriptor() const { return m_fd; }
    const QString &path() const { return m_path; }
    // Where the folder is now, links resolved; empty when the system cannot say.
    QString currentPath() const;
    QString pathOf(const QString &name) const;

private:
    int m_fd = -1;
    QString m_path;
};
