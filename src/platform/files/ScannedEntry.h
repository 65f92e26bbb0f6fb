#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/files/EntryFacts.h"
#include "platform/files/FileOperationError.h"

// Where a scan found an entry and what was there: the folder its listing started from, the names
// leading from that folder to the entry (the entry's own name last), the facts of that folder and
// of each folder on the way, and the facts of the entry itself. Removing or trashing reaches the
// entry again by these names only, by descriptor, and only while every fact still holds: nothing
// swapped in since the scan (a link for a folder, another file for the file) is ever touched.
struct ScannedEntry
{
    QString root;
    QStringList steps;
    QList<EntryFacts> folders; // the root first; one for each step but the last
    EntryFacts item;

    // What is at `root` + `steps` now, reached without following a link below `root`; nothing
    // when it cannot be reached.
    static std::optional<ScannedEntry> observe(const QString &root, const QStringList &steps);
    // The same for `path` below `root`; nothing when `path` is not below it.
    static std::optional<ScannedEntry> observePath(const QString &root, const QString &path);

    // The entry with a plain file's facts taken anew, for a file its program may have written
    // since the scan (saved again, grown, replaced by a rename): when the folders down to it are
    // still the scan's, reached without following a link, and a regular file of the same name
    // owned by `owner` is there now, where the scan too found a regular file. Anything else (a
    // folder, a link, another owner, a folder on the way swapped) keeps the scan's facts.
    ScannedEntry withFileFactsRetaken(quint32 owner) const;

    // The entry's path as the scan saw it.
    QString path() const;
    // Whether the entry is no longer there: the folders down to it are still the scan's, reached
    // without following a link, and its name (or a folder's on the way) is missing from them.
    bool isGone() const;

    enum class Outcome {
        removed,
        trashed,
        changed, // something on the way or the entry itself is not what the scan saw: untouched
        failed,
    };
    // Removes the entry (a folder with everything in it, links inside removed, never followed).
    // The root of a mount, at the entry or below it, is never entered: `failed` then (EBUSY).
    // When given, `failure` gets the error behind `failed`.
    Outcome remove(std::optional<FileOperationError> *failure = nullptr) const;
    // Moves the entry to the trash (`homeTrash` standing for the home trash). When given,
    // `trashedPath` gets the entry's path in the trash and `failure` the error behind `failed`.
    Outcome moveToTrash(const QString &homeTrash, QString *trashedPath = nullptr,
        std::optional<FileOperationError> *failure = nullptr) const;

    bool operator==(const ScannedEntry &other) const = default;
};
