#include "features/organization/largefiles/LargeFileModel.h"

#include <QFileInfo>

#include "core/localization/AppLocalization.h"

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 gibibyte = 1024 * mebibyte;

template <typename Enum> std::optional<Enum> parse(const QString &raw, const QList<Enum> &cases, QString (*name)(Enum))
{
    for (const Enum value : cases) {
        if (name(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace FileKinds {

QList<FileKind> allCases()
{
    return {FileKind::all, FileKind::video, FileKind::installer, FileKind::archive, FileKind::document, FileKind::audio,
        FileKind::other};
}

QString rawValue(FileKind kind)
{
    switch (kind) {
    case FileKind::all:
        return QStringLiteral("all");
    case FileKind::video:
        return QStringLiteral("video");
    case FileKind::installer:
        return QStringLiteral("installer");
    case FileKind::archive:
        return QStringLiteral("archive");
    case FileKind::document:
        return QStringLiteral("document");
    case FileKind::audio:
        return QStringLiteral("audio");
    case FileKind::other:
        return QStringLiteral("other");
    }
    return {};
}

std::optional<FileKind> fromRawValue(const QString &raw)
{
    return parse(raw, allCases(), &rawValue);
}

QString title(FileKind kind)
{
    switch (kind) {
    case FileKind::all:
        return AppLocalization::string(QStringLiteral("common.all"));
    case FileKind::video:
        return AppLocalization::string(QStringLiteral("large-file.kind.video"));
    case FileKind::installer:
        return AppLocalization::string(QStringLiteral("large-file.kind.installer"));
    case FileKind::archive:
        return AppLocalization::string(QStringLiteral("large-file.kind.archive"));
    case FileKind::document:
        return AppLocalization::string(QStringLiteral("large-file.kind.document"));
    case FileKind::audio:
        return AppLocalization::string(QStringLiteral("large-file.kind.audio"));
    case FileKind::other:
        return AppLocalization::string(QStringLiteral("large-file.kind.other"));
    }
    return {};
}

QString systemImage(FileKind kind)
{
    switch (kind) {
    case FileKind::all:
        return QStringLiteral("line.3.horizontal.decrease.circle");
    case FileKind::video:
        return QStringLiteral("film");
    case FileKind::installer:
        return QStringLiteral("shippingbox");
    case FileKind::archive:
        return QStringLiteral("archivebox");
    case FileKind::document:
        return QStringLiteral("doc.richtext");
    case FileKind::audio:
        return QStringLiteral("waveform");
    case FileKind::other:
        return QStringLiteral("doc");
    }
    return {};
}

FileKind classify(const QString &path)
{
    static const QList<std::pair<FileKind, QStringList>> lists {
        {FileKind::video,
            {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("avi"),
                QStringLiteral("mkv"), QStringLiteral("wmv"), QStringLiteral("flv"), QStringLiteral("webm"),
                QStringLiteral("hevc"), QStringLiteral("m2v")}},
        {FileKind::installer,
            {QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("iso"), QStringLiteral("app")}},
        {FileKind::archive,
            {QStringLiteral("zip"), QStringLiteral("gz"), QStringLiteral("bz2"), QStringLiteral("tar"),
                QStringLiteral("rar"), QStringLiteral("7z"), QStringLiteral("xz"), QStringLiteral("tgz"),
                QStringLiteral("lzma")}},
        {FileKind::document,
            {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("xls"),
                QStringLiteral("xlsx"), QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("pages"),
                QStringLiteral("numbers"), QStringLiteral("key"), QStringLiteral("txt"), QStringLiteral("rtf"),
                QStringLiteral("epub"), QStringLiteral("csv"), QStringLiteral("md")}},
        {FileKind::audio,
            {QStringLiteral("mp3"), QStringLiteral("aac"), QStringLiteral("m4a"), QStringLiteral("flac"),
                QStringLiteral("wav"), QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("aiff"),
                QStringLiteral("wma")}},
    };
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    for (const auto &[kind, extensions] : lists) {
        if (extensions.contains(extension))
            return kind;
    }
    return FileKind::other;
}

} // namespace FileKinds

namespace FileSizeTiers {

QList<FileSizeTier> allCases()
{
    return {FileSizeTier::all, FileSizeTier::huge, FileSizeTier::large, FileSizeTier::medium, FileSizeTier::small};
}

QString rawValue(FileSizeTier tier)
{
    switch (tier) {
    case FileSizeTier::all:
        return QStringLiteral("all");
    case FileSizeTier::huge:
        return QStringLiteral("huge");
    case FileSizeTier::large:
        return QStringLiteral("large");
    case FileSizeTier::medium:
        return QStringLiteral("medium");
    case FileSizeTier::small:
        return QStringLiteral("small");
    }
    return {};
}

std::optional<FileSizeTier> fromRawValue(const QString &raw)
{
    return parse(raw, allCases(), &rawValue);
}

QString label(FileSizeTier tier)
{
    switch (tier) {
    case FileSizeTier::all:
        return AppLocalization::string(QStringLiteral("large-file.tier.all"));
    case FileSizeTier::huge:
        return QStringLiteral("> 1 GB");
    case FileSizeTier::large:
        return QStringLiteral("500 MB \u2013 1 GB");
    case FileSizeTier::medium:
        return QStringLiteral("100 MB \u2013 500 MB");
    case FileSizeTier::small:
        return QStringLiteral("50 MB \u2013 100 MB");
    }
    return {};
}

bool contains(FileSizeTier tier, qint64 size)
{
    switch (tier) {
    case FileSizeTier::all:
        return true;
    case FileSizeTier::huge:
        return size >= gibibyte;
    case FileSizeTier::large:
        return size >= 500 * mebibyte && size < gibibyte;
    case FileSizeTier::medium:
        return size >= 100 * mebibyte && size < 500 * mebibyte;
    case FileSizeTier::small:
        return size >= 50 * mebibyte && size < 100 * mebibyte;
    }
    return false;
}

} // namespace FileSizeTiers

namespace FileAgeFilters {

QList<FileAgeFilter> allCases()
{
    return {FileAgeFilter::all, FileAgeFilter::overYear, FileAgeFilter::over6Months, FileAgeFilter::overMonth};
}

QString rawValue(FileAgeFilter filter)
{
    switch (filter) {
    case FileAgeFilter::all:
        return QStringLiteral("all");
    case FileAgeFilter::overYear:
        return QStringLiteral("overYear");
    case FileAgeFilter::over6Months:
        return QStringLiteral("over6Months");
    case FileAgeFilter::overMonth:
        return QStringLiteral("overMonth");
    }
    return {};
}

std::optional<FileAgeFilter> fromRawValue(const QString &raw)
{
    return parse(raw, allCases(), &rawValue);
}

QString title(FileAgeFilter filter)
{
    switch (filter) {
    case FileAgeFilter::all:
        return AppLocalization::string(QStringLiteral("large-file.age.all"));
    case FileAgeFilter::overYear:
        return AppLocalization::string(QStringLiteral("large-file.age.overYear"));
    case FileAgeFilter::over6Months:
        return AppLocalization::string(QStringLiteral("large-file.age.over6Months"));
    case FileAgeFilter::overMonth:
        return AppLocalization::string(QStringLiteral("large-file.age.overMonth"));
    }
    return {};
}

bool passes(FileAgeFilter filter, const std::optional<QDateTime> &modified, const QDateTime &now)
{
    qint64 threshold = 0;
    switch (filter) {
    case FileAgeFilter::all:
        return true;
    case FileAgeFilter::overYear:
        threshold = 31'536'000;
        break;
    case FileAgeFilter::over6Months:
        threshold = 15'552'000;
        break;
    case FileAgeFilter::overMonth:
        threshold = 2'592'000;
        break;
    }
    return !modified || modified->secsTo(now) >= threshold;
}

} // namespace FileAgeFilters

QString FileSpaceItem::relativePath(const QString &root) const
{
    const QString folder = QFileInfo(url).path();
    const QString rest = folder.startsWith(root) ? folder.mid(root.size()) : QString();
    // Directly in the root: the root's own name ("/" only for the file system's root).
    if (folder == root)
        return QFileInfo(folder).fileName().isEmpty() ? QStringLiteral("/") : QFileInfo(folder).fileName();
    // Below the root; "/data2" is not below "/data".
    if (!rest.isEmpty() && (rest.startsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('/'))))
        return rest.startsWith(QLatin1Char('/')) ? rest.mid(1) : rest;
    return QFileInfo(folder).fileName();
}
