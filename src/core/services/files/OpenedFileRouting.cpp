#include "core/services/files/OpenedFileRouting.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace OpenedFileRouting {

namespace {

bool conformsTo(const QMimeType &type, const QString &name)
{
    return type.isValid() && (type.name() == name || type.inherits(name));
}

bool conformsToFamily(const QMimeType &type, const QString &family)
{
    if (!type.isValid())
        return false;
    if (type.name().startsWith(family))
        return true;
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(), [&](const QString &a) { return a.startsWith(family); });
}

} // namespace

Route route(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // The type declared for the extension; the file's content is not read.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const bool declared = type.isValid() && !type.isDefault();

    if (extension == QLatin1String("pdf") || (declared && conformsTo(type, QStringLiteral("application/pdf"))))
        return {QStringLiteral("pdf-compress"), false};
    if (extension == QLatin1String("zip") || (declared && conformsTo(type, QStringLiteral("application/zip"))))
        return {QStringLiteral("zip-tool"), false};
    if (declared && conformsToFamily(type, QStringLiteral("image/")))
        return {QStringLiteral("image-compress"), false};
    if (declared && conformsToFamily(type, QStringLiteral("video/")))
        return {QStringLiteral("video-slimming"), true};
    return {QStringLiteral("file-hash"), false};
}

} // namespace OpenedFileRouting
