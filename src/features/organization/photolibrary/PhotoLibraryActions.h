#pragma once

#include <QSet>
#include <QStringList>
#include <QString>

#include <exception>
#include <functional>

class PhotoLibraryIndex;

// A deletion a review screen asks the user to confirm: everything selected, or the selected
// assets of one titled group.
struct PhotoLibraryDeleteTarget
{
    enum class Kind { all, group };

    static PhotoLibraryDeleteTarget all(QSet<QString> ids) { return { Kind::all, {}, std::move(ids) }; }
    static PhotoLibraryDeleteTarget group(QString title, QSet<QString> ids)
    {
        return { Kind::group, std::move(title), std::move(ids) };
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
    int found = 0;     // identifiers of the request found in the library
    QStringList paths; // their files, with the video of each Live pair
    qint64 bytes = 0;
};

namespace PhotoLibraryActions {

// Resolves `ids` through the index only; unknown, absolute and escaping identifiers are skipped.
PhotoLibraryDeletePlan plan(const QSet<QString> &ids, PhotoLibraryIndex &index);

// Moves the planned files to the trash and returns `plan.found`. A failed move puts the already
// trashed files back, drops their .trashinfo and throws FileOperationError.
int trash(const PhotoLibraryDeletePlan &plan, const QString &trashRoot);

// Asked once before anything moves, with the number of assets and the bytes they hold;
// false declines.
using ConfirmDeletion = std::function<bool(int count, qint64 bytes)>;

// Moves the library's assets of `ids` (with the video of each Live pair) to the trash at
// `trashRoot` and returns how many of the identifiers were found. Identifiers resolve only
// through the index, so nothing outside its root is touched; unknown ones are skipped. Nothing
// found: 0 without asking. A decline throws PhotoLibraryDeleteDeclined; a failed move puts the
// already trashed files back, drops their .trashinfo and throws FileOperationError.
int deleteAssets(const QSet<QString> &ids, PhotoLibraryIndex &index, const ConfirmDeletion &confirm,
    const QString &trashRoot);

} // namespace PhotoLibraryActions
