#include "features/organization/photolibrary/PhotoLibraryActions.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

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

// Puts trashed entries back where they were, newest first, and drops their .trashinfo.
void restore(const std::vector<std::pair<QString, QString>> &moved)
{
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const auto &[original, trashed] = *it;
        if (std::rename(QFile::encodeName(trashed).constData(), QFile::encodeName(original).constData()) == 0)
            QFile::remove(FreedesktopTrash::infoPathFor(trashed));
    }
}

} // namespace

namespace PhotoLibraryActions {

PhotoLibraryDeletePlan plan(const QSet<QString> &ids, PhotoLibraryIndex &index)
{
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    PhotoLibraryDeletePlan out;
    const auto take = [&](const PhotoLibraryAsset &asset) {
        const QString path = index.resolve(asset.identifier);
        if (path.isEmpty() || out.paths.contains(path))
            return false;
        out.paths.append(path);
        out.bytes += asset.size;
        return true;
    };
    for (const QString &identifier : std::as_const(sorted)) {
        const auto asset = index.asset(identifier);
        if (!asset || !take(*asset))
            continue;
        ++out.found;
        if (asset->livePairIdentifier)
            if (const auto video = index.asset(*asset->livePairIdentifier))
                take(*video);
    }
    return out;
}

int trash(const PhotoLibraryDeletePlan &plan, const QString &trashRoot)
{
    std::vector<std::pair<QString, QString>> moved;
    try {
        for (const QString &path : plan.paths)
            moved.emplace_back(path, FreedesktopTrash::moveToTrash(path, trashRoot));
    } catch (...) {
        restore(moved);
        throw;
    }
    return plan.found;
}

int deleteAssets(const QSet<QString> &ids, PhotoLibraryIndex &index, const ConfirmDeletion &confirm,
    const QString &trashRoot)
{
    if (ids.isEmpty())
        return 0;
    const PhotoLibraryDeletePlan planned = plan(ids, index);
    if (planned.found == 0)
        return 0;
    if (!confirm || !confirm(int(planned.paths.size()), planned.bytes))
        throw PhotoLibraryDeleteDeclined();
    return trash(planned, trashRoot);
}

} // namespace PhotoLibraryActions
