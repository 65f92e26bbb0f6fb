#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The kind a file's extension names; `all` is a filter value only, never a file's kind.
enum class FileKind { all, video, installer, archive, document, audio, other };

namespace FileKinds {

QList<FileKind> allCases();
QString rawValue(FileKind kind);
std::optional<FileKind> fromRawValue(const QString &raw);
// The localized title, looked up at each call.
QString title(FileKind kind);
QString systemImage(FileKind kind);
// The kind of the file at `path` by its lower-cased extension; never `all`.
FileKind classify(const QString &path);

} // namespace FileKinds

// Size tiers over powers of 1,024; a listed file below 50 MiB is in no sized tier.
enum class FileSizeTier { all, huge, large, medium, small };

namespace FileSizeTiers {

QList<FileSizeTier> allCases();
QString rawValue(FileSizeTier tier);
std::optional<FileSizeTier> fromRawValue(const QString &raw);
// Fixed texts for the sized tiers (en dash); only `all` is looked up.
QString label(FileSizeTier tier);
bool contains(FileSizeTier tier, qint64 size);

} // namespace FileSizeTiers

enum class FileAgeFilter { all, overYear, over6Months, overMonth };

namespace FileAgeFilters {

QList<FileAgeFilter> allCases();
QString rawValue(FileAgeFilter filter);
std::optional<FileAgeFilter> fromRawValue(const QString &raw);
QString title(FileAgeFilter filter);
// Whether a file modified at `modified` passes at `now`; a file without a date always passes.
bool passes(FileAgeFilter filter, const std::optional<QDateTime> &modified, const QDateTime &now);

} // namespace FileAgeFilters

// One listed file, identified by its path. Equality covers the four listed fields; `found` is
// which file the scan saw there, checked again before a move.
struct FileSpaceItem
{
    struct Found
    {
        quint64 device = 0;
        quint64 inode = 0;
    };

    QString url;
    qint64 size = 0;
    FileKind kind = FileKind::other;
    std::optional<QDateTime> modificationDate;
    Found found;

    const QString &id() const { return url; }
    // The file's folder relative to `root` (the root's own name directly in it, "a/b" below
    // it), else the folder's own name.
    QString relativePath(const QString &root) const;

    bool operator==(const FileSpaceItem &other) const
    {
        return url == other.url && size == other.size && kind == other.kind
            && modificationDate == other.modificationDate;
    }
};
