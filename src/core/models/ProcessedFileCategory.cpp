/*
 * Sorts paths into document, image, video and other groups by extension alone, and gives each
 * group a raw name and a display title. Raw names are matched back by running through the same
 * list that offers the cases, so a new case needs an entry in that list as well as in both
 * switches. The file itself is not opened, so a misleading extension gives a misleading group.
 */
#include "core/models/ProcessedFileCategory.h"

#include <QFileInfo>

#include "core/localization/AppLocalization.h"

namespace ProcessedFileCategories {

const QList<ProcessedFileCategory> &allCases()
{
    static const QList<ProcessedFileCategory> cases {ProcessedFileCategory::all, ProcessedFileCategory::documents,
        ProcessedFileCategory::images, ProcessedFileCategory::videos, ProcessedFileCategory::others};
    return cases;
}

QString rawValue(ProcessedFileCategory category)
{
    switch (category) {
    case ProcessedFileCategory::all:
        return QStringLiteral("all");
    case ProcessedFileCategory::documents:
        return QStringLiteral("documents");
    case ProcessedFileCategory::images:
        return QStringLiteral("images");
    case ProcessedFileCategory::videos:
        return QStringLiteral("videos");
    case ProcessedFileCategory::others:
        return QStringLiteral("others");
    }
    return QStringLiteral("others");
}

std::optional<ProcessedFileCategory> fromRawValue(const QString &value)
{
    // Compares against rawValue(), so the names are spelled in one place; the match is
    // case-sensitive, and "Images" gives nullopt.
    for (ProcessedFileCategory category : allCases()) {
        if (rawValue(category) == value)
            return category;
    }
    return std::nullopt;
}

QString title(ProcessedFileCategory category)
{
    switch (category) {
    case ProcessedFileCategory::all:
        return AppLocalization::string(QStringLiteral("recent.filter.all"));
    case ProcessedFileCategory::documents:
        return AppLocalization::string(QStringLiteral("recent.filter.documents"));
    case ProcessedFileCategory::images:
        return AppLocalization::string(QStringLiteral("recent.filter.images"));
    case ProcessedFileCategory::videos:
        return AppLocalization::string(QStringLiteral("recent.filter.videos"));
    case ProcessedFileCategory::others:
        return AppLocalization::string(QStringLiteral("recent.filter.others"));
    }
    return {};
}

ProcessedFileCategory forPath(const QString &path)
{
    // suffix() takes only what follows the last dot, and lower-casing lets the lists below match
    // either case: "IMG_1.JPG" gives "jpg" and so images, "a.tar.gz" gives "gz" and so others.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return ProcessedFileCategory::documents;
    static const QStringList images {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("heic"), QStringLiteral("gif"), QStringLiteral("webp")};
    if (images.contains(extension))
        return ProcessedFileCategory::images;
    static const QStringList videos {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    if (videos.contains(extension))
        return ProcessedFileCategory::videos;
    return ProcessedFileCategory::others;
}

} // namespace ProcessedFileCategories
