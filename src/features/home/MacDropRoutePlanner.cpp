/*
 * Sorts dropped URLs into one file kind and asks the tool registry what it offers for that kind.
 * The list overload of suggestedToolIDs runs classify and passes the answer to the kind overload,
 * so both give the same tools.
 */
#include "features/home/MacDropRoutePlanner.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

#include "shared/ToolRegistry.h"

namespace {

bool inFamily(const QMimeType &type, QLatin1String family)
{
    if (type.name().startsWith(family))
        return true;
    // allAncestors leaves out the type itself, so its own name is tested first; a type named
    // outside the family still belongs if an ancestor carries the prefix.
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(), [&](const QString &a) { return a.startsWith(family); });
}

} // namespace

MacDropRoutePlanner::FileKind MacDropRoutePlanner::classify(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return FileKind::other;
    static const QMimeDatabase database;
    bool hasPDF = false;
    bool hasImage = false;
    bool hasVideo = false;
    for (const QUrl &url : urls) {
        const QString extension = QFileInfo(url.path()).suffix().toLower();
        if (extension == QLatin1String("pdf")) {
            hasPDF = true;
            continue;
        }
        if (extension.isEmpty())
            continue;
        // The type registered for the extension; the file itself is not read.
        const QMimeType type
            = database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
        if (!type.isValid() || type.isDefault())
            continue;
        if (inFamily(type, QLatin1String("image/")))
            hasImage = true;
        else if (inFamily(type, QLatin1String("video/")))
            hasVideo = true;
    }
    // One flag per family: two PNG files set one and give image, a PNG and a PDF set two and give
    // other. Names that match no family set none.
    const int flags = int(hasPDF) + int(hasImage) + int(hasVideo);
    if (flags != 1)
        return FileKind::other;
    if (hasPDF)
        return FileKind::pdf;
    return hasImage ? FileKind::image : FileKind::video;
}

QStringList MacDropRoutePlanner::suggestedToolIDs(FileKind kind)
{
    return ToolRegistry::shared().offeredFor(kind);
}

QStringList MacDropRoutePlanner::suggestedToolIDs(const QList<QUrl> &urls)
{
    return suggestedToolIDs(classify(urls));
}
