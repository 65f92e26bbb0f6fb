#include "platform/archive/ZipWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include <QFile>

#include "platform/archive/LibzipErrors.h"
#include "platform/archive/NoFollowPath.h"
#include "platform/archive/UniqueFd.h"
#include "platform/archive/ZipError.h"

namespace {

// Deeper folders than this are refused rather than walked.
constexpr int maxFolderDepth = 256;
constexpr quint32 msDosFolderAttribute = 0x10;

struct Item
{
    QByteArray path; // relative, '/'-separated
    bool isFolder = false;
    mode_t mode = 0;
    time_t mtime = 0;
    qint64 size = 0;
};

QString displayName(const QByteArray &path)
{
    return QFile::decodeName(path);
}

ZipError systemError(const QString &what, int error, const QByteArray &path)
{
    return ZipError(ZipError::Kind::ioFailure,
        what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)), displayName(path));
}

QByteArray childPath(const QByteArray &prefix, const QByteArray &name)
{
    return prefix.isEmpty() ? name : prefix + '/' + name;
}

// Lists `folderFd` in name order, never following links, and walks into its folders.
void collect(int folderFd, const QByteArray &prefix, int depth, std::vector<Item> &items, ZipWriter::Result &result)
{
    if (depth > maxFolderDepth)
        throw ZipError(ZipError::Kind::limitExceeded, QStringLiteral("folders nested too deeply"), displayName(prefix));

    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        throw systemError(QStringLiteral("cannot list folder"), errno, prefix);
    DIR *listing = ::fdopendir(listFd);
    if (!listing) {
        const int error = errno;
        ::close(listFd);
        throw systemError(QStringLiteral("cannot list folder"), error, prefix);
    }
    std::unique_ptr<DIR, int (*)(DIR *)> listingGuard(listing, &::closedir);
    std::vector<QByteArray> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(listing);
        if (!entry) {
            if (errno != 0)
                throw systemError(QStringLiteral("cannot list folder"), errno, prefix);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    listingGuard.reset();
    std::sort(names.begin(), names.end());

    for (const QByteArray &name : names) {
        const QByteArray path = childPath(prefix, name);
        struct stat info {};
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            throw systemError(QStringLiteral("cannot read file information"), errno, path);
        if (S_ISREG(info.st_mode)) {
            items.push_back({ path, false, info.st_mode & 0777, info.st_mtime, qint64(info.st_size) });
            ++result.fileCount;
            result.byteCount += info.st_size;
        } else if (S_ISDIR(info.st_mode)) {
            items.push_back({ path, true, info.st_mode & 0777, info.st_mtime, 0 });
            ++result.folderCount;
            UniqueFd child(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.isValid())
                throw systemError(QStringLiteral("cannot open folder"), errno, path);
            collect(child.get(), path, depth + 1, items, result);
        } else {
            // Symbolic links, pipes, sockets and devices are never archived.
            ++result.skippedCount;
        }
    }
}

// The data of one file, opened by libzip only while it copies that entry, so
// an archive of many files never holds many descriptors.
struct FileSource
{
    int root = -1;
    QList<QByteArray> parts;
    QByteArray path;
    qint64 size = 0;
    time_t mtime = 0;
    UniqueFd fd;
    qint64 remaining = 0;
    zip_error_t error {};
    QString failure;

    FileSource() { zip_error_init(&error); }
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;
    ~FileSource() { zip_error_fini(&error); }

    zip_int64_t fail(int zipCode, int systemCode, const QString &what)
    {
        zip_error_set(&error, zipCode, systemCode);
        if (failure.isEmpty())
            failure = what;
        return -1;
    }
};

zip_int64_t fileSourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<FileSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        const UniqueFd folder = NoFollowPath::openFolder(source->root, source->parts, source->parts.size() - 1);
        if (!folder.isValid())
            return source->fail(ZIP_ER_OPEN, errno, QStringLiteral("cannot open folder"));
        UniqueFd file(::openat(folder.get(), source->parts.last().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!file.isValid())
            return source->fail(ZIP_ER_OPEN, errno, QStringLiteral("cannot open file"));
        struct stat info {};
        if (::fstat(file.get(), &info) != 0)
            return source->fail(ZIP_ER_READ, errno, QStringLiteral("cannot read file information"));
        if (!S_ISREG(info.st_mode) || qint64(info.st_size) != source->size)
            return source->fail(ZIP_ER_CHANGED, 0, QStringLiteral("file changed while it was archived"));
        source->fd = std::move(file);
        source->remaining = source->size;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        auto *out = static_cast<char *>(data);
        const qint64 wanted = qint64(std::min<zip_uint64_t>(length, zip_uint64_t(source->remaining)));
        qint64 done = 0;
        while (done < wanted) {
            const ssize_t count = ::read(source->fd.get(), out + done, size_t(wanted - done));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return source->fail(ZIP_ER_READ, errno, QStringLiteral("cannot read file"));
            }
            if (count == 0)
                return source->fail(ZIP_ER_CHANGED, 0, QStringLiteral("file shrank while it was archived"));
            done += count;
        }
        source->remaining -= done;
        return done;
    }
    case ZIP_SOURCE_CLOSE:
        source->fd.reset();
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            return source->fail(ZIP_ER_INTERNAL, 0, QStringLiteral("stat buffer too small"));
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = zip_uint64_t(source->size);
        stat->mtime = source->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

ZipError archiveError(zip_t *archive, const QString &entryName)
{
    const zip_error_t *error = zip_get_error(archive);
    return ZipError(LibzipErrors::kindOf(zip_error_code_zip(error)),
        QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t *>(error))), entryName);
}

// libzip writes no file for an archive without entries; an empty folder still gets one.
void writeEmptyArchive(const QByteArray &archivePath)
{
    static const char endOfCentralDirectory[22] = { 'P', 'K', 5, 6 };
    UniqueFd fd(::open(archivePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.isValid())
        throw systemError(QStringLiteral("cannot create archive"), errno, archivePath);
    const bool written = ::write(fd.get(), endOfCentralDirectory, sizeof endOfCentralDirectory)
        == ssize_t(sizeof endOfCentralDirectory);
    const int error = errno;
    if (!written || ::close(fd.release()) != 0) {
        ::unlink(archivePath.constData());
        throw systemError(QStringLiteral("cannot write archive"), written ? errno : error, archivePath);
    }
}

struct ArchiveDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

} // namespace

ZipWriter::Result ZipWriter::zipFolderContents(const QString &sourceFolder, const QString &archivePath)
{
    const QByteArray sourcePath = QFile::encodeName(sourceFolder);
    const QByteArray targetPath = QFile::encodeName(archivePath);

    const UniqueFd root(::open(sourcePath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isValid())
        throw systemError(QStringLiteral("cannot open folder"), errno, sourcePath);

    Result result;
    std::vector<Item> items;
    collect(root.get(), {}, 0, items, result);

    struct stat existing {};
    if (::lstat(targetPath.constData(), &existing) == 0)
        throw ZipError(ZipError::Kind::ioFailure, QStringLiteral("archive already exists"), archivePath);
    if (items.empty()) {
        writeEmptyArchive(targetPath);
        return result;
    }

    // The sources must outlive the archive handle, which frees them last.
    std::vector<std::unique_ptr<FileSource>> sources;
    int openError = 0;
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(
        zip_open(targetPath.constData(), ZIP_CREATE | ZIP_EXCL, &openError));
    if (!archive)
        throw ZipError(LibzipErrors::kindOf(openError), LibzipErrors::describe(openError, errno), archivePath);

    for (const Item &item : items) {
        zip_int64_t index = -1;
        zip_uint32_t attributes = 0;
        if (item.isFolder) {
            index = zip_dir_add(archive.get(), item.path.constData(), ZIP_FL_ENC_GUESS);
            attributes = (quint32(S_IFDIR | item.mode) << 16) | msDosFolderAttribute;
        } else {
            auto source = std::make_unique<FileSource>();
            source->root = root.get();
            source->parts = NoFollowPath::components(item.path);
            source->path = item.path;
            source->size = item.size;
            source->mtime = item.mtime;
            zip_source_t *data = zip_source_function(archive.get(), &fileSourceCallback, source.get());
            if (!data)
                throw archiveError(archive.get(), displayName(item.path));
            sources.push_back(std::move(source));
            index = zip_file_add(archive.get(), item.path.constData(), data, ZIP_FL_ENC_GUESS);
            if (index < 0) {
                zip_source_free(data);
                throw archiveError(archive.get(), displayName(item.path));
            }
            attributes = quint32(S_IFREG | item.mode) << 16;
        }
        if (index < 0)
            throw archiveError(archive.get(), displayName(item.path));
        const auto entry = zip_uint64_t(index);
        if (zip_set_file_compression(archive.get(), entry, ZIP_CM_STORE, 0) != 0
            || zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_UNIX, attributes) != 0
            || zip_file_set_mtime(archive.get(), entry, item.mtime, 0) != 0)
            throw archiveError(archive.get(), displayName(item.path));
    }

    if (zip_close(archive.get()) != 0) {
        // A failing file source names itself; otherwise libzip's own error.
        for (const auto &source : sources) {
            if (!source->failure.isEmpty()) {
                const ZipError error(LibzipErrors::kindOf(zip_error_code_zip(&source->error)),
                    source->failure + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(&source->error)),
                    displayName(source->path));
                archive.reset();
                throw error;
            }
        }
        const ZipError error = archiveError(archive.get(), archivePath);
        archive.reset();
        throw error;
    }
    archive.release();
    return result;
}
