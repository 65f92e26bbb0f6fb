#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include "platform/files/ScannedEntry.h"

class PhotoLibraryIndex;

// A deletion a review screen asks the user to confirm: everything selected, or the selected
// assets of one titled group.
struct PhotoLibraryDeleteTarget
{
    enum class Kind { all, group };

    static PhotoLibraryDeleteTarget all(QSet<QString> ids) { return {Kind::all, {}, std::move(ids)}; }
    static PhotoLibraryDeleteTarget group(QString title, QSet<QString> ids)
    {
        return {Kind::group, std::move(title), std::move(ids)};
    }

    // "all-12", "group-March-5": the case, the title and the count, never the members.
    QString id() const;
    bool operator==(const PhotoLibraryDeleteTarget &other) const = default;

    Kind kind = Kind::all;
    QString title;
    QSet<QString> ids;
};

// The user declined the deletion; nothing was moved.
class PhotoLibraryDeleteDeclined final : public std::exception
{
public:
    const char *what() const noexcept override { return "deletion declined"; }
};

// The files one deletion moves, resolved through the index before anything is asked.
struct PhotoLibraryDeletePlan
{
    // The files of one asset, its still first and then the video of its Live pair, each reached
    // again below the library root and still the file the index recorded.
    struct Asset
    {
        QString identifier;
        QList<ScannedEntry> files;
    };

    int found = 0;     // identifiers of the request found in the library
    QStringList paths; // the files that go, with the video of each Live pair
    qint64 bytes = 0;
    QList<Asset> assets;
    // Found identifiers whose files are no longer what the index recorded: they stay.
    QStringList changed;
};

// What one deletion did.
struct PhotoLibraryDeleteResult
{
    int deleted = 0; // identifiers whose files went to the trash
    // Identifiers left where they are, sorted: a file of theirs was replaced, moved away or is
    // reached through a link since the library was read.
    QStringList changed;

    bool operator==(const PhotoLibraryDeleteResult &other) const = default;
};

namespace PhotoLibraryActions {

// Resolves `ids` through the index only; unknown, absolute and escaping identifiers are skipped.
// Each file is reached from the library root by descriptor without following a link and
// compared with what the index recorded of it (device, inode, size, modification time).
PhotoLibraryDeletePlan plan(const QSet<QString> &ids, PhotoLibraryIndex &index);

// Moves the planned assets to the trash, each file by descriptor while it and the folders on its
// way are still what the plan saw. An asset with a file changed since is left (a Live still whose
// video changed is put back) and named; the others go. A failed move puts every trashed file
// back, drops their .trashinfo and throws FileOperationError.
PhotoLibraryDeleteResult trash(const PhotoLibraryDeletePlan &plan, const QString &trashRoot);

// Asked once before anything moves, with the number of files and the bytes they hold;
// false declines.
using ConfirmDeletion = std::function<bool(int count, qint64 bytes)>;

// Moves the library's assets of `ids` (with the video of each Live pair) to the trash at
// `trashRoot` as `trash` does. Identifiers resolve only through the index, so nothing outside
// its root is touched; unknown ones are skipped. Nothing that could go: the changed ones named,
// without asking. A decline throws PhotoLibraryDeleteDeclined.
PhotoLibraryDeleteResult deleteAssets(
    const QSet<QString> &ids, PhotoLibraryIndex &index, const ConfirmDeletion &confirm, const QString &trashRoot);

// What a screen says after a deletion of `requested` identifiers that did not move them all: the
// changed ones by name, else that some were no longer in the library; nothing when all went.
std::optional<QString> partialNotice(int requested, const PhotoLibraryDeleteResult &result);

} // namespace PhotoLibraryActions
