#include "features/home/MacDropRoutePlanner.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace {

bool inFamily(const QMimeType &type, QLatin1String family)
{
    if (type.name().startsWith(family))
        return true;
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
    const int flags = int(hasPDF) + int(hasImage) + int(hasVideo);
    if (flags != 1)
        return FileKind::other;
    if (hasPDF)
        return FileKind::pdf;
    return hasImage ? FileKind::image : FileKind::video;
}

QStringList MacDropRoutePlanner::suggestedToolIDs(FileKind kind)
{
    switch (kind) {
    case FileKind::image:
        return {QStringLiteral("image-compress"), QStringLiteral("image-format"),
            QStringLiteral("background-replacement"), QStringLiteral("scan-ocr"), QStringLiteral("image-to-pdf")};
    case FileKind::pdf:
        return {QStringLiteral("pdf-compress"), QStringLiteral("pdf-merge-split"), QStringLiteral("pdf-to-images"),
            QStringLiteral("pdf-page-organizer"), QStringLiteral("pdf-signature-watermark")};
    case FileKind::video:
        return {QStringLiteral("video-slimming"), QStringLiteral("video-to-gif"), QStringLiteral("video-to-audio")};
    case FileKind::other:
        break;
    }
    return {QStringLiteral("zip-tool"), QStringLiteral("batch-rename"), QStringLiteral("file-hash"),
        QStringLiteral("file-splitter-merger"), QStringLiteral("local-transfer")};
}

QStringList MacDropRoutePlanner::suggestedToolIDs(const QList<QUrl> &urls)
{
    return suggestedToolIDs(classify(urls));
}
