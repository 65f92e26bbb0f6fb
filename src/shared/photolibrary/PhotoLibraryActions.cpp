/*
 * Deletes library photos by moving their files to the trash in three steps: plan resolves
 * identifiers to observed files, the caller's callback confirms the totals, and trash moves what
 * was planned. Each asset goes whole or not at all, and a failing move undoes the entire run. The
 * list of completed moves is shared between trash and trashAsset, which lets either one roll back
 * its own share.
 */
#include "shared/photolibrary/PhotoLibraryActions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "core/localization/AppLocalization.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/photos/PhotoLibraryIndex.h"

QString PhotoLibraryDeleteTarget::id() const
{
    if (kind == Kind::all)
        return QStringLiteral("all-%1").arg(ids.size());
    return QStringLiteral("group-%1-%2").arg(title).arg(ids.size());
}

namespace {

using TrashedEntries = std::vector<std::pair<QString, QString>>; // original path, path in the trash

// Puts trashed entries back where they were, newest first, and drops their .trashinfo.
void restore(std::span<const std::pair<QString, QString>> moved)
{
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const auto &[original, trashed] = *it;
        // The .trashinfo goes only after the rename worked; otherwise the file is still in the
        // trash and needs its record. A failed rename does not stop the remaining entries.
        if (std::rename(QFile::encodeName(trashed).constData(), QFile::encodeName(original).constData()) == 0)
            QFile::remove(FreedesktopTrash::infoPathFor(trashed));
    }
}

// The asset's file reached again below `root` without following a link; nothing when it cannot be
// reached or is no longer the file the index recorded.
std::optional<ScannedEntry> indexedEntry(const QString &root, const PhotoLibraryAsset &asset)
{
    if (root.isEmpty() || !PhotoLibraryIndex::isWellFormedIdentifier(asset.diskPath))
        return std::nullopt;
    std::optional<ScannedEntry> entry = ScannedEntry::observe(root, asset.diskPath.split(QLatin1Char('/')));
    // The path may now lead to a different file, so the observed entry must also match the
    // recorded one.
    if (!entry || !entry->item.unchanged(asset.file))
        return std::nullopt;
    return entry;
}

// Moves the files of one asset; false when one of them changed, the others then put back.
bool trashAsset(const PhotoLibraryDeletePlan::Asset &asset, const QString &trashRoot, TrashedEntries &moved)
{
    // Marks where this asset's moves begin. With three entries already present, a change found in
    // its second file restores only entry 3 and shrinks the list back to three.
    const std::size_t before = moved.size();
    for (const ScannedEntry &file : asset.files) {
        QString trashed;
        std::optional<FileOperationError> failure;
        const ScannedEntry::Outcome outcome = file.moveToTrash(trashRoot, &trashed, &failure);
        if (outcome == ScannedEntry::Outcome::trashed) {
            moved.emplace_back(file.path(), trashed);
        } else if (outcome == ScannedEntry::Outcome::changed) {
            restore(std::span(moved).subspan(before));
            moved.resize(before);
            return false;
        } else {
            if (failure)
                throw *failure;
            // A failure that came without details still has to abort the run, so it is reported as
            // a general I/O error.
            throwFileOperationError(file.path(), EIO);
        }
    }
    return true;
}

} // namespace

namespace PhotoLibraryActions {

PhotoLibraryDeletePlan plan(const QSet<QString> &ids, PhotoLibraryIndex &index)
{
    // A QSet has no stable iteration order; sorting makes the plan the same for the same request.
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    PhotoLibraryDeletePlan out;
    QSet<QString> taken;
    for (const QString &identifier : std::as_const(sorted)) {
        const auto asset = index.asset(identifier);
        // If the request holds a still and the video it names as its Live pair, and the still
        // sorts first, the video is already taken here: found rises by one, not two.
        if (!asset || taken.contains(asset->identifier))
            continue;
        ++out.found;
        std::vector<PhotoLibraryAsset> members {*asset};
        if (asset->livePairIdentifier && !taken.contains(*asset->livePairIdentifier))
            if (const auto video = index.asset(*asset->livePairIdentifier))
                members.push_back(*video);
        PhotoLibraryDeletePlan::Asset planned {asset->identifier, {}};
        for (const PhotoLibraryAsset &member : members) {
            // Marked even when the file cannot be reached, so a changed pair is not planned again
            // through its other half.
            taken.insert(member.identifier);
            if (const auto entry = indexedEntry(index.canonicalRoot(), member))
                planned.files.append(*entry);
        }
        // One unreachable member drops the whole asset before its paths and bytes are counted.
        // Past this check, files and members have equal length and order, which the shared index
        // below relies on.
        if (planned.files.size() != qsizetype(members.size())) {
            out.changed.append(asset->identifier);
            continue;
        }
        for (qsizetype i = 0; i < planned.files.size(); ++i) {
            out.paths.append(planned.files.at(i).path());
            out.bytes += members.at(std::size_t(i)).size;
        }
        out.assets.append(std::move(planned));
    }
    return out;
}

PhotoLibraryDeleteResult trash(const PhotoLibraryDeletePlan &plan, const QString &trashRoot)
{
    // Starts from the assets that had already changed at planning time; those found changed during
    // the move are appended, hence the sort at the end.
    PhotoLibraryDeleteResult result {0, plan.changed};
    TrashedEntries moved;
    try {
        for (const PhotoLibraryDeletePlan::Asset &asset : plan.assets) {
            if (trashAsset(asset, trashRoot, moved))
                ++result.deleted;
            else
                result.changed.append(asset.identifier);
        }
    } catch (...) {
        // Here moved covers the earlier assets and the files already moved of the one that failed,
        // so all of them go back before the error is passed on.
        restore(moved);
        throw;
    }
    result.changed.sort();
    return result;
}

PhotoLibraryDeleteResult deleteAssets(
    const QSet<QString> &ids, PhotoLibraryIndex &index, const ConfirmDeletion &confirm, const QString &trashRoot)
{
    if (ids.isEmpty())
        return {};
    const PhotoLibraryDeletePlan planned = plan(ids, index);
    if (planned.paths.isEmpty())
        return {0, planned.changed};
    // An empty callback counts as a decline, so nothing is moved without an explicit yes.
    if (!confirm || !confirm(int(planned.paths.size()), planned.bytes))
        throw PhotoLibraryDeleteDeclined();
    return trash(planned, trashRoot);
}

std::optional<QString> partialNotice(int requested, const PhotoLibraryDeleteResult &result)
{
    // Changed files take precedence over the general notice. With 5 requested, 3 deleted and none
    // changed, the second branch answers.
    if (!result.changed.isEmpty())
        return AppLocalization::plural(QStringLiteral("photo.delete.changed.format"), result.changed.size(),
            {qint64(result.changed.size()), result.changed.join(QStringLiteral(", "))});
    if (result.deleted < requested)
        return AppLocalization::string(QStringLiteral("photo.delete.partial"));
    return std::nullopt;
}

} // namespace PhotoLibraryActions
