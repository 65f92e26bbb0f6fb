/*
 * Lists the entries of a ZIP archive and unpacks them into an existing folder, either completely
 * or with its own additions removed again. Extraction has two phases: plan reads the whole
 * directory and refuses unacceptable names, types, sizes and clashes before anything is written,
 * then createFolders and extractFile carry the plan out. Both work relative to descriptors opened
 * without following links below the destination. Whatever they create is recorded in a Journal,
 * whose destructor undoes it unless commit was reached. Failures travel as ZipError exceptions, so
 * the cleanup relies on stack unwinding.
 */
#include "platform/archive/ZipReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <zip.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUuid>

#include "platform/archive/LibzipErrors.h"
#include "platform/archive/NoFollowPath.h"
#include "platform/archive/UniqueFd.h"
#include "platform/archive/ZipError.h"
#include "platform/files/FileOperations.h"

namespace {

constexpr qsizetype copyBufferSize = qsizetype(1) << 20;
constexpr mode_t allowedPermissions = 0775; // no setuid, setgid, sticky or world-write
constexpr mode_t defaultFileMode = 0644;
constexpr mode_t defaultFolderMode = 0755;
constexpr int temporaryNameAttempts = 8;

// The archive is opened for reading, so it is discarded rather than closed with zip_close, which
// would try to write changes.
struct ArchiveDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveDiscarder>;

struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

ArchiveHandle openArchive(const QString &path)
{
    int code = ZIP_ER_OK;
    const QByteArray encoded = QFile::encodeName(path);
    zip_t *archive = zip_open(encoded.constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // Saved at once, because the stat call below may overwrite errno.
        const int error = errno;
        // libzip says "no such file" for an entry whose 0xFFFFFFFF size or
        // offset has no ZIP64 field: with the file there, the archive is damaged.
        struct stat info
        {
        };
        if (code == ZIP_ER_NOENT && ::stat(encoded.constData(), &info) == 0)
            throw ZipError(ZipError::Kind::damaged, QStringLiteral("entry size without its ZIP64 field"), path);
        throw LibzipErrors::error(code, error, path);
    }
    return ArchiveHandle(archive);
}

// The error object belongs to the archive, so its text is copied while the archive is still open.
ZipError archiveError(zip_t *archive, const QString &entryName)
{
    zip_error_t *error = zip_get_error(archive);
    return ZipError(
        LibzipErrors::kindOf(zip_error_code_zip(error)), QString::fromUtf8(zip_error_strerror(error)), entryName);
}

ZipError entryError(zip_file_t *file, const QString &entryName)
{
    zip_error_t *error = zip_file_get_error(file);
    return ZipError(
        LibzipErrors::kindOf(zip_error_code_zip(error)), QString::fromUtf8(zip_error_strerror(error)), entryName);
}

ZipError systemError(const QString &what, int error, const QString &entryName)
{
    // A link or a file where a folder was expected is an unsafe layout, not a disk fault.
    const bool unsafe = error == ELOOP || error == ENOTDIR || error == EEXIST;
    return ZipError(unsafe ? ZipError::Kind::unsafeEntry : ZipError::Kind::ioFailure,
        what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)), entryName);
}

ZipError unsafe(const QString &why, const QString &entryName)
{
    return ZipError(ZipError::Kind::unsafeEntry, why, entryName);
}

struct DescribedEntry
{
    ZipEntryInfo info;
    QByteArray rawName; // UTF-8, as libzip decoded it
    zip_int32_t method = 0;
    time_t mtime = 0;
};

// Turns one directory entry into checked values: sizes fit qint64 and the type is settled. Links,
// special files and encrypted entries are described, not refused; refusing them is left to plan.
DescribedEntry describe(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        throw archiveError(archive, QStringLiteral("#%1").arg(index));
    // libzip marks which fields it filled in. Without these four the later size, checksum and path
    // checks would work on unset values.
    constexpr zip_uint64_t required = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    if ((stat.valid & required) != required)
        throw ZipError(
            ZipError::Kind::damaged, QStringLiteral("incomplete directory entry"), QStringLiteral("#%1").arg(index));

    DescribedEntry entry;
    entry.rawName = QByteArray(stat.name);
    ZipEntryInfo &info = entry.info;
    info.name = QString::fromUtf8(entry.rawName);
    // libzip's sizes are unsigned 64-bit; a larger one would turn negative in the conversion and
    // slip under the limits.
    constexpr auto largest = zip_uint64_t(std::numeric_limits<qint64>::max());
    if (stat.size > largest || stat.comp_size > largest)
        throw ZipError(ZipError::Kind::damaged, QStringLiteral("impossible entry size"), info.name);
    info.size = qint64(stat.size);
    info.compressedSize = qint64(stat.comp_size);
    info.crc = stat.crc;
    entry.method = (stat.valid & ZIP_STAT_COMP_METHOD) ? stat.comp_method : ZIP_CM_STORE;
    info.stored = entry.method == ZIP_CM_STORE;
    info.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    entry.mtime = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;

    // A backslash at the end counts too, since safeParts treats backslashes as separators.
    const bool nameIsFolder = entry.rawName.endsWith('/') || entry.rawName.endsWith('\\');
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        throw archiveError(archive, info.name);
    if (system == ZIP_OPSYS_UNIX || system == ZIP_OPSYS_OS_X) {
        // Unix archivers keep the file mode in the upper 16 bits: attributes 0x81A40000 give
        // 0x81A4, octal 100644, a regular file with permissions 0644.
        const quint32 mode = attributes >> 16;
        switch (mode & S_IFMT) {
        case S_IFLNK:
            info.type = ZipEntryInfo::Type::symbolicLink;
            break;
        case S_IFDIR:
            info.type = ZipEntryInfo::Type::folder;
            break;
        case S_IFREG:
        // Without type bits the name decides, as it does for a regular file: a trailing slash
        // makes the entry a folder.
        case 0:
            info.type = nameIsFolder ? ZipEntryInfo::Type::folder : ZipEntryInfo::Type::file;
            break;
        default:
            info.type = ZipEntryInfo::Type::other;
            break;
        }
        // Still includes setuid, setgid and sticky bits; plan masks them out before use.
        info.unixMode = mode & 07777;
    } else {
        const bool folder = nameIsFolder || (attributes & ZipEntryInfo::msDosFolderAttribute);
        info.type = folder ? ZipEntryInfo::Type::folder : ZipEntryInfo::Type::file;
    }
    return entry;
}

// The entry's path below the destination as its parts, or unsafeEntry.
QList<QByteArray> safeParts(QByteArray name, const QString &entryName)
{
    // Done first so that the checks below see one kind of separator; "..\x" is then caught like
    // "../x".
    name.replace('\\', '/');
    if (name.startsWith('/'))
        throw unsafe(QStringLiteral("absolute path"), entryName);
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        throw unsafe(QStringLiteral("absolute path with a drive letter"), entryName);
    // Empty and "." parts vanish here, so "a//./b" and "a/b" become the same path and the
    // duplicate check in plan can compare them.
    const QList<QByteArray> parts = NoFollowPath::components(name);
    for (const QByteArray &part : parts) {
        if (part == "..")
            throw unsafe(QStringLiteral("path leads to a parent folder"), entryName);
        if (part.size() > NAME_MAX)
            throw unsafe(QStringLiteral("name too long"), entryName);
    }
    return parts;
}

// Joins the first `count` parts. One less than the full size gives the parent's path, which is
// empty for an entry directly in the destination.
QByteArray joined(const QList<QByteArray> &parts, qsizetype count)
{
    QByteArray path;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            path += '/';
        path += parts[i];
    }
    return path;
}

struct PlannedFolder
{
    QList<QByteArray> parts;
    mode_t mode = defaultFolderMode;
};

struct PlannedFile
{
    zip_uint64_t index = 0;
    QList<QByteArray> parts;
    QString name;
    mode_t mode = defaultFileMode;
    qint64 size = 0;
    quint32 crc = 0;
    time_t mtime = 0;
};

struct Plan
{
    std::map<QByteArray, PlannedFolder> folders; // a folder sorts before everything in it
    std::vector<PlannedFile> files;
    qint64 totalBytes = 0;
};

// Checks the whole archive against the limits and path rules and returns what to create. It
// touches nothing on disk, so a refusal here needs no cleanup.
Plan plan(zip_t *archive, const QString &destination, const ZipExtractionLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        throw archiveError(archive, {});
    if (count > limits.maxEntryCount)
        throw ZipError(ZipError::Kind::limitExceeded,
            QStringLiteral("%1 entries, at most %2 allowed").arg(count).arg(limits.maxEntryCount));

    // The trailing slash keeps a sibling from passing the prefix test below: with "/tmp/out/" as
    // root, "/tmp/outside" does not match.
    const QString root = QDir::cleanPath(destination) + QLatin1Char('/');
    Plan result;
    QSet<QByteArray> filePaths;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        const DescribedEntry entry = describe(archive, index);
        const ZipEntryInfo &info = entry.info;
        if (info.type == ZipEntryInfo::Type::symbolicLink)
            throw unsafe(QStringLiteral("symbolic link"), info.name);
        if (info.type == ZipEntryInfo::Type::other)
            throw unsafe(QStringLiteral("special file"), info.name);
        if (info.encrypted)
            throw ZipError(ZipError::Kind::unsupportedEntry, QStringLiteral("encrypted entry"), info.name);

        const QList<QByteArray> parts = safeParts(entry.rawName, info.name);
        if (parts.isEmpty()) {
            if (info.type == ZipEntryInfo::Type::folder)
                continue; // "./": the destination itself
            throw unsafe(QStringLiteral("empty name"), info.name);
        }
        const QByteArray path = joined(parts, parts.size());
        const QString target = QDir::cleanPath(root + QString::fromUtf8(path));
        if (!target.startsWith(root))
            throw unsafe(QStringLiteral("path leaves the destination"), info.name);

        if (info.type == ZipEntryInfo::Type::folder) {
            // A folder listed more than once is merged into one; the last entry that records
            // permissions sets the mode.
            PlannedFolder &folder = result.folders[path];
            folder.parts = parts;
            // The owner's bits are added so that files can still be created inside: a recorded
            // 0555 becomes 0755, and 01777 becomes 0775. Without recorded permissions the default
            // mode stays.
            if (info.unixMode != 0)
                folder.mode = (info.unixMode & allowedPermissions) | 0700;
            continue;
        }

        if (!zip_compression_method_supported(entry.method, 0))
            throw ZipError(ZipError::Kind::unsupportedEntry,
                QStringLiteral("unsupported compression method %1").arg(entry.method), info.name);
        if (filePaths.contains(path))
            throw unsafe(QStringLiteral("path appears twice"), info.name);
        filePaths.insert(path);
        // Compares with the remaining allowance instead of adding first, so the sum cannot
        // overflow. With a limit of 100 and 70 already counted, an entry of 40 exceeds the
        // remaining 30.
        if (info.size > limits.maxTotalBytes - result.totalBytes)
            throw ZipError(ZipError::Kind::limitExceeded,
                QStringLiteral("more than %1 bytes declared").arg(limits.maxTotalBytes), info.name);
        result.totalBytes += info.size;

        PlannedFile file;
        file.index = index;
        file.parts = parts;
        file.name = info.name;
        // The owner can always read the result, whatever the archive recorded: 0200 becomes 0600.
        if (info.unixMode != 0)
            file.mode = (info.unixMode & allowedPermissions) | 0400;
        file.size = info.size;
        file.crc = info.crc;
        file.mtime = entry.mtime;
        result.files.push_back(std::move(file));
    }

    // Archives may omit folder entries, so each file adds its own parents: "a/b/c.txt" adds "a"
    // and "a/b". A folder already planned keeps its mode, whichever order the entries came in.
    for (const PlannedFile &file : result.files) {
        for (qsizetype depth = 1; depth < file.parts.size(); ++depth) {
            PlannedFolder &folder = result.folders[joined(file.parts, depth)];
            if (folder.parts.isEmpty())
                folder.parts = file.parts.first(depth);
        }
    }
    // Has to follow the loop above, since a clash may come from an implied folder: the files "a"
    // and "a/b" make "a" both.
    for (const PlannedFile &file : result.files) {
        if (result.folders.count(joined(file.parts, file.parts.size())) != 0)
            throw unsafe(QStringLiteral("path is both a file and a folder"), file.name);
    }
    return result;
}

// The space open to unprivileged users, capped at the qint64 maximum. If the file system cannot be
// queried the maximum is returned, so the caller's comparison does not stop the extraction.
qint64 freeBytes(int folderFd)
{
    struct statvfs info
    {
    };
    if (::fstatvfs(folderFd, &info) != 0)
        return std::numeric_limits<qint64>::max();
    const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return bytes > static_cast<unsigned long long>(std::numeric_limits<qint64>::max())
        ? std::numeric_limits<qint64>::max()
        : qint64(bytes);
}

// A write may take fewer bytes than asked or be interrupted by a signal, so it is repeated until
// everything is out. On false, errno still holds the reason.
bool writeAll(int fd, const char *data, qint64 length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, size_t(length));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

// What one extraction created, removed again unless it is committed.
class Journal final
{
public:
    // The descriptor is borrowed and must stay open until the journal is destroyed, because the
    // rollback works through it.
    explicit Journal(int root)
        : m_root(root)
    { }
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;
    ~Journal()
    {
        if (!m_committed)
            rollBack();
    }

    // Call this after a successful mkdirat and not for a folder that was already there, or the
    // rollback would try to remove the user's folder.
    void folderCreated(const QList<QByteArray> &parts) { m_folders.push_back(parts); }
    void fileCreated(const QList<QByteArray> &parts) { m_files.push_back(parts); }
    void temporaryCreated(const QList<QByteArray> &parts) { m_temporary = parts; }
    void temporaryGone() { m_temporary.clear(); }
    void commit() { m_committed = true; }

private:
    // Reaches the parent again without following links. Failures are ignored, because this runs in
    // the destructor, usually while another error is on its way to the caller.
    void remove(const QList<QByteArray> &parts, int flags) const
    {
        const UniqueFd parent = NoFollowPath::openFolder(m_root, parts, parts.size() - 1);
        if (parent.isValid())
            ::unlinkat(parent.get(), parts.last().constData(), flags);
    }

    void rollBack() const
    {
        // The unfinished file and the finished ones go before the folders, since AT_REMOVEDIR
        // removes empty folders only. One that meanwhile holds something else stays.
        if (!m_temporary.isEmpty())
            remove(m_temporary, 0);
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
            remove(*it, 0);
        // Created in parent-first order, so removed children first.
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            remove(*it, AT_REMOVEDIR);
    }

    int m_root;
    bool m_committed = false;
    std::vector<QList<QByteArray>> m_folders;
    std::vector<QList<QByteArray>> m_files;
    // At most one temporary file exists at a time, as files are extracted one after another; empty
    // means none.
    QList<QByteArray> m_temporary;
};

void createFolders(int root, const Plan &plan, Journal &journal)
{
    // The map's order puts "a" before "a/b", so a planned parent exists by the time its child is
    // opened.
    for (const auto &[path, folder] : plan.folders) {
        const QString name = QString::fromUtf8(path);
        const UniqueFd parent = NoFollowPath::openFolder(root, folder.parts, folder.parts.size() - 1);
        if (!parent.isValid())
            throw systemError(QStringLiteral("cannot open folder"), errno, name);
        const char *last = folder.parts.last().constData();
        // The process umask still applies: with umask 022 a planned 0775 is created as 0755.
        if (::mkdirat(parent.get(), last, folder.mode) == 0) {
            journal.folderCreated(folder.parts);
            continue;
        }
        if (errno != EEXIST)
            throw systemError(QStringLiteral("cannot create folder"), errno, name);
        struct stat existing
        {
        };
        // An existing folder is reused with its mode unchanged. A symbolic link is refused even
        // when it points to a folder, because the link itself is examined.
        if (::fstatat(parent.get(), last, &existing, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(existing.st_mode))
            throw unsafe(QStringLiteral("something other than a folder is already there"), name);
    }
}

// Writes to a temporary name in the target folder, checks size and CRC, and then renames, so the
// final name never shows partial data. On an exception the journal still knows the temporary file
// and removes it.
void extractFile(zip_t *archive, int parent, const PlannedFile &file, char *buffer, Journal &journal)
{
    UniqueFd out;
    QList<QByteArray> temporary = file.parts;
    // O_EXCL makes an existing name fail instead of being reused. Such a collision gets a new
    // random name, up to the attempt limit; any other error ends the loop at once.
    for (int attempt = 0; attempt < temporaryNameAttempts && !out.isValid(); ++attempt) {
        temporary.last() = ".orvanta-part-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        out.reset(::openat(
            parent, temporary.last().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, file.mode));
        if (!out.isValid() && errno != EEXIST)
            break;
    }
    if (!out.isValid())
        throw systemError(QStringLiteral("cannot create file"), errno, file.name);
    // Recorded before the next step that can throw; otherwise a failure to open the entry would
    // leave the file behind.
    journal.temporaryCreated(temporary);

    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, file.index, 0));
    if (!entry)
        throw archiveError(archive, file.name);
    uLong crc = crc32(0, nullptr, 0);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t count = zip_fread(entry.get(), buffer, zip_uint64_t(copyBufferSize));
        if (count < 0)
            throw entryError(entry.get(), file.name);
        if (count == 0)
            break;
        written += count;
        // Tested before writing, so a file cannot grow past its declared size and the total
        // checked in advance still holds.
        if (written > file.size)
            throw ZipError(ZipError::Kind::damaged, QStringLiteral("more data than declared"), file.name);
        // A chunk is at most 1 MiB, so the count fits zlib's uInt.
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer), uInt(count));
        if (!writeAll(out.get(), buffer, count))
            throw systemError(QStringLiteral("cannot write file"), errno, file.name);
    }
    // Closed by hand to see the result code; release keeps the deleter from closing it a second
    // time.
    if (const int code = zip_fclose(entry.release()); code != 0)
        throw LibzipErrors::error(code, 0, file.name);
    if (written != file.size)
        throw ZipError(ZipError::Kind::damaged, QStringLiteral("less data than declared"), file.name);
    if (quint32(crc) != file.crc)
        throw ZipError(ZipError::Kind::checksumMismatch, QStringLiteral("CRC-32 does not match"), file.name);

    // Sets the modification time alone and leaves the access time as it is. A time of 0 means none
    // was recorded. The result is not checked, so a failure here does not stop the extraction.
    if (file.mtime > 0) {
        const timespec times[2] = {{0, UTIME_OMIT}, {file.mtime, 0}};
        ::futimens(out.get(), times);
    }
    // Some file systems report a write error only at close, so the result is checked before the
    // file gets its final name.
    if (::close(out.release()) != 0)
        throw systemError(QStringLiteral("cannot write file"), errno, file.name);
    // Both names lie in the same folder, so no data is copied. If the move fails with EEXIST,
    // systemError reports it as an unsafe entry rather than a disk fault.
    if (FileOperations::moveNoReplaceAt(parent, temporary.last().constData(), parent, file.parts.last().constData())
        != 0)
        throw systemError(QStringLiteral("cannot put file in place"), errno, file.name);
    // From here on a rollback has to remove the final name, as the temporary one no longer exists.
    journal.temporaryGone();
    journal.fileCreated(file.parts);
}

} // namespace

ZipReader::ZipReader(QString archivePath)
    : m_archivePath(std::move(archivePath))
{ }

// Opens the archive anew on each call. One entry that describe rejects makes the whole listing
// fail; there is no partial result.
QList<ZipEntryInfo> ZipReader::entries() const
{
    const ArchiveHandle archive = openArchive(m_archivePath);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        throw archiveError(archive.get(), {});
    QList<ZipEntryInfo> result;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index)
        result.append(describe(archive.get(), index).info);
    return result;
}

void ZipReader::extractTo(const QString &destinationFolder, const ZipExtractionLimits &limits) const
{
    const ArchiveHandle archive = openArchive(m_archivePath);
    const Plan work = plan(archive.get(), destinationFolder, limits);

    // The destination must already exist. O_NOFOLLOW is absent here, so the destination itself may
    // be a link to a folder; the ban on links applies below it.
    const UniqueFd root(::open(QFile::encodeName(destinationFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isValid())
        throw ZipError(ZipError::Kind::ioFailure,
            QStringLiteral("cannot open destination: ") + QString::fromLocal8Bit(std::strerror(errno)),
            destinationFolder);
    // Compares declared sizes with the space free now. Space used up later shows as a write error
    // and is rolled back.
    const qint64 available = freeBytes(root.get());
    if (work.totalBytes > available)
        throw ZipError(ZipError::Kind::limitExceeded,
            QStringLiteral("%1 bytes to unpack, %2 bytes free").arg(work.totalBytes).arg(available));

    // Declared after `root` so that it is destroyed first and can still use the descriptor for the
    // rollback.
    Journal journal(root.get());
    createFolders(root.get(), work, journal);

    const auto buffer = std::make_unique<char[]>(size_t(copyBufferSize));
    QByteArray currentFolderPath;
    UniqueFd currentFolder;
    for (const PlannedFile &file : work.files) {
        const QByteArray folderPath = joined(file.parts, file.parts.size() - 1);
        // Consecutive files in one folder share the descriptor. The validity test is needed for a
        // first file directly in the destination, whose empty folder path equals the initial
        // value.
        if (!currentFolder.isValid() || folderPath != currentFolderPath) {
            currentFolder = NoFollowPath::openFolder(root.get(), file.parts, file.parts.size() - 1);
            if (!currentFolder.isValid())
                throw systemError(QStringLiteral("cannot open folder"), errno, file.name);
            currentFolderPath = folderPath;
        }
        extractFile(archive.get(), currentFolder.get(), file, buffer.get(), journal);
    }
    // Reached only when every file is in place; any exception before this point undoes the
    // extraction.
    journal.commit();
}
