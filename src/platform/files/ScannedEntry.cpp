#include "platform/files/ScannedEntry.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "platform/files/FileOperationError.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/files/MountBoundary.h"

namespace {

// The folders from the entry's root down to its parent, each opened by name without following a
// link and each still the folder the scan saw; nothing when one differs.
std::optional<std::vector<FolderHandle>> reachScannedParents(const ScannedEntry &entry)
{
    std::vector<FolderHandle> folders;
    folders.push_back(FolderHandle::open(entry.root));
    for (qsizetype i = 0; i < entry.steps.size(); ++i) {
        if (!folders.back().facts().sameFile(entry.folders.at(i)))
            return std::nullopt;
        if (i + 1 < entry.steps.size())
            folders.push_back(folders.back().child(entry.steps.at(i)));
    }
    return folders;
}

// The entry's parent folder when the way there and the entry are as the scan saw them. A folder's
// own times change with its content; a file must be the very same. `failure` gets the error of
// an entry that could not be reached.
std::optional<FolderHandle> scannedParent(
    const ScannedEntry &entry, ScannedEntry::Outcome *outcome, std::optional<FileOperationError> *failure = nullptr)
{
    *outcome = ScannedEntry::Outcome::changed;
    if (entry.steps.isEmpty() || entry.folders.size() != entry.steps.size())
        return std::nullopt;
    try {
        std::optional<std::vector<FolderHandle>> folders = reachScannedParents(entry);
        if (!folders)
            return std::nullopt;
        const EntryFacts now = folders->back().entryFacts(entry.steps.last());
        if (entry.item.isDirectory() ? !(now.sameFile(entry.item) && now.isDirectory()) : !now.unchanged(entry.item))
            return std::nullopt;
        return std::move(folders->back());
    } catch (const FileOperationError &error) {
        // A link or a file where the scan went through a folder is not the scan's entry.
        const int code = error.errorNumber();
        if (code != ELOOP && code != ENOTDIR) {
            *outcome = ScannedEntry::Outcome::failed;
            if (failure)
                *failure = error;
        }
        return std::nullopt;
    }
}

} // namespace

std::optional<ScannedEntry> ScannedEntry::observe(const QString &root, const QStringList &steps)
{
    if (steps.isEmpty())
        return std::nullopt;
    try {
        ScannedEntry entry {root, steps, {}, {}};
        FolderHandle folder = FolderHandle::open(root);
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
            entry.folders.append(folder.facts());
            folder = folder.child(steps.at(i));
        }
        entry.folders.append(folder.facts());
        entry.item = folder.entryFacts(steps.last());
        return entry;
    } catch (const FileOperationError &) {
        return std::nullopt;
    }
}

std::optional<ScannedEntry> ScannedEntry::observePath(const QString &root, const QString &path)
{
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix) || cleanPath.size() == prefix.size())
        return std::nullopt;
    const QStringList steps = cleanPath.mid(prefix.size()).split(QLatin1Char('/'));
    if (steps.contains(QStringLiteral("..")))
        return std::nullopt;
    return observe(cleanRoot, steps);
}

ScannedEntry ScannedEntry::withFileFactsRetaken(quint32 owner) const
{
    if (!S_ISREG(item.mode) || steps.isEmpty() || folders.size() != steps.size())
        return *this;
    try {
        const std::optional<std::vector<FolderHandle>> parents = reachScannedParents(*this);
        if (!parents)
            return *this;
        const EntryFacts now = parents->back().entryFacts(steps.last());
        if (!S_ISREG(now.mode) || now.owner != owner)
            return *this;
        ScannedEntry retaken = *this;
        retaken.item = now;
        return retaken;
    } catch (const FileOperationError &) {
        return *this;
    }
}

QString ScannedEntry::path() const
{
    return QDir::cleanPath(root + QLatin1Char('/') + steps.join(QLatin1Char('/')));
}

bool ScannedEntry::isGone() const
{
    if (steps.isEmpty() || folders.size() != steps.size())
        return false;
    try {
        FolderHandle folder = FolderHandle::open(root);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (!folder.facts().sameFile(folders.at(i)))
                return false;
            if (i + 1 < steps.size())
                folder = folder.child(steps.at(i));
        }
        folder.entryFacts(steps.last());
    } catch (const FileOperationError &error) {
        // A missing root says nothing of where the entry went.
        return error.errorNumber() == ENOENT && error.path() != root;
    }
    return false;
}

ScannedEntry::Outcome ScannedEntry::remove(std::optional<FileOperationError> *failure) const
{
    Outcome outcome = Outcome::changed;
    const std::optional<FolderHandle> parent = scannedParent(*this, &outcome, failure);
    if (!parent)
        return outcome;
    const QString &name = steps.last();
    try {
        if (item.isDirectory()) {
            const FolderHandle folder = parent->child(name);
            if (!folder.facts().sameFile(item))
                return Outcome::changed;
            // A mount point is not emptied, a bind mount of this file system neither: what is
            // mounted there is not the scan's to remove.
            if (MountBoundary::crosses(parent->descriptor(), folder.descriptor())) {
                if (failure)
                    *failure = FileOperationError(path(), EBUSY, QString::fromLocal8Bit(std::strerror(EBUSY)));
                return Outcome::failed;
            }
            folder.empty();
            parent->removeFolder(name);
        } else {
            parent->removeFile(name);
        }
    } catch (const FileOperationError &error) {
        if (failure)
            *failure = error;
        return Outcome::failed;
    }
    return Outcome::removed;
}

ScannedEntry::Outcome ScannedEntry::moveToTrash(
    const QString &homeTrash, QString *trashedPath, std::optional<FileOperationError> *failure) const
{
    Outcome outcome = Outcome::changed;
    const std::optional<FolderHandle> parent = scannedParent(*this, &outcome, failure);
    if (!parent)
        return outcome;
    try {
        const QString trashed = FreedesktopTrash::moveToTrash(*parent, steps.last(), path(), homeTrash);
        if (trashedPath)
            *trashedPath = trashed;
    } catch (const FileOperationError &error) {
        if (failure)
            *failure = error;
        return Outcome::failed;
    }
    return Outcome::trashed;
}
