#include "platform/archive/ZipWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include <QFile>
#include <QRandomGenerator>

#include "platform/archive/LibzipErrors.h"
#include "platform/archive/NoFollowPath.h"
#include "platform/archive/UniqueFd.h"
#include "platform/archive/ZipEntryInfo.h"
#include "platform/archive/ZipError.h"
#include "platform/files/FileOperations.h"

namespace {

// Deeper folders than this are refused rather than walked.
constexpr int maxFolderDepth = 256;
// Files are read, and the archive written, in blocks of this size.
constexpr qint64 readAheadSize = qint64(1) << 20;
constexpr qint64 writeBufferSize = qint64(4) << 20;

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

ZipError writerSystemError(const QString &what, int error, const QByteArray &path)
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
        throw writerSystemError(QStringLiteral("cannot list folder"), errno, prefix);
    DIR *listing = ::fdopendir(listFd);
    if (!listing) {
        const int error = errno;
        ::close(listFd);
        throw writerSystemError(QStringLiteral("cannot list folder"), error, prefix);
    }
    std::unique_ptr<DIR, int (*)(DIR *)> listingGuard(listing, &::closedir);
    std::vector<QByteArray> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(listing);
        if (!entry) {
            if (errno != 0)
                throw writerSystemError(QStringLiteral("cannot list folder"), errno, prefix);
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
        struct stat info
        {
        };
        if (::fstatat(folderFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            throw writerSystemError(QStringLiteral("cannot read file information"), errno, path);
        if (S_ISREG(info.st_mode)) {
            items.push_back({path, false, info.st_mode & 0777, info.st_mtime, qint64(info.st_size)});
            ++result.fileCount;
            result.byteCount += info.st_size;
        } else if (S_ISDIR(info.st_mode)) {
            items.push_back({path, true, info.st_mode & 0777, info.st_mtime, 0});
            ++result.folderCount;
            UniqueFd child(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.isValid())
                throw writerSystemError(QStringLiteral("cannot open folder"), errno, path);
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
    // libzip asks for a few KiB at a time; the file is read in large blocks ahead of it.
    std::unique_ptr<char[]> ahead;
    qint64 aheadLength = 0;
    qint64 aheadOffset = 0;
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
        struct stat info
        {
        };
        if (::fstat(file.get(), &info) != 0)
            return source->fail(ZIP_ER_READ, errno, QStringLiteral("cannot read file information"));
        if (!S_ISREG(info.st_mode) || qint64(info.st_size) != source->size)
            return source->fail(ZIP_ER_CHANGED, 0, QStringLiteral("file changed while it was archived"));
        source->fd = std::move(file);
        source->remaining = source->size;
        source->ahead.reset(new char[size_t(std::clamp<qint64>(source->size, 1, readAheadSize))]);
        source->aheadLength = source->aheadOffset = 0;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        auto *out = static_cast<char *>(data);
        const qint64 wanted = qint64(std::min<zip_uint64_t>(length, zip_uint64_t(source->remaining)));
        qint64 done = 0;
        while (done < wanted) {
            if (source->aheadOffset == source->aheadLength) {
                // The next block: the rest of the file, at most readAheadSize.
                const qint64 block = std::min<qint64>(source->remaining, readAheadSize);
                qint64 filled = 0;
                while (filled < block) {
                    const ssize_t count
                        = ::read(source->fd.get(), source->ahead.get() + filled, size_t(block - filled));
                    if (count < 0) {
                        if (errno == EINTR)
                            continue;
                        return source->fail(ZIP_ER_READ, errno, QStringLiteral("cannot read file"));
                    }
                    if (count == 0)
                        return source->fail(ZIP_ER_CHANGED, 0, QStringLiteral("file shrank while it was archived"));
                    filled += count;
                }
                source->aheadLength = filled;
                source->aheadOffset = 0;
            }
            const qint64 part = std::min(wanted - done, source->aheadLength - source->aheadOffset);
            std::memcpy(out + done, source->ahead.get() + source->aheadOffset, size_t(part));
            source->aheadOffset += part;
            source->remaining -= part;
            done += part;
        }
        return done;
    }
    case ZIP_SOURCE_CLOSE:
        source->fd.reset();
        source->ahead.reset();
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

// The archive being written: a hidden temporary file beside the archive path,
// written through a large buffer (libzip writes a few KiB at a time and seeks
// back to complete each entry's header, which mostly lands inside the buffer),
// and renamed into place without replacing anything when libzip commits.
struct ArchiveTarget
{
    QByteArray path;
    QByteArray temporaryPath;
    UniqueFd fd;
    std::unique_ptr<char[]> buffer {new char[size_t(writeBufferSize)]};
    qint64 bufferStart = 0; // file offset of buffer[0]
    qint64 bufferLength = 0;
    qint64 position = 0;
    zip_error_t error {};

    ArchiveTarget() { zip_error_init(&error); }
    ArchiveTarget(const ArchiveTarget &) = delete;
    ArchiveTarget &operator=(const ArchiveTarget &) = delete;
    ~ArchiveTarget()
    {
        discard();
        zip_error_fini(&error);
    }

    zip_int64_t fail(int zipCode, int systemCode)
    {
        zip_error_set(&error, zipCode, systemCode);
        return -1;
    }

    void discard()
    {
        if (fd.isValid()) {
            fd.reset();
            ::unlink(temporaryPath.constData());
        }
    }

    bool flush()
    {
        qint64 done = 0;
        while (done < bufferLength) {
            const ssize_t count
                = ::pwrite(fd.get(), buffer.get() + done, size_t(bufferLength - done), off_t(bufferStart + done));
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += count;
        }
        bufferStart += bufferLength;
        bufferLength = 0;
        return true;
    }

    zip_int64_t write(const char *data, qint64 length)
    {
        const bool inside = position >= bufferStart && position <= bufferStart + bufferLength;
        if (!inside || position - bufferStart + length > writeBufferSize) {
            if (!flush())
                return fail(ZIP_ER_WRITE, errno);
            bufferStart = position;
        }
        if (length >= writeBufferSize) {
            qint64 done = 0;
            while (done < length) {
                const ssize_t count = ::pwrite(fd.get(), data + done, size_t(length - done), off_t(position + done));
                if (count < 0) {
                    if (errno == EINTR)
                        continue;
                    return fail(ZIP_ER_WRITE, errno);
                }
                done += count;
            }
            position += length;
            bufferStart = position;
            return length;
        }
        std::memcpy(buffer.get() + (position - bufferStart), data, size_t(length));
        position += length;
        bufferLength = std::max(bufferLength, position - bufferStart);
        return length;
    }

    zip_int64_t commit()
    {
        if (!flush())
            return fail(ZIP_ER_WRITE, errno);
        if (::close(fd.release()) != 0) {
            const int code = errno;
            ::unlink(temporaryPath.constData());
            return fail(ZIP_ER_WRITE, code);
        }
        if (FileOperations::moveNoReplaceAt(AT_FDCWD, temporaryPath.constData(), AT_FDCWD, path.constData()) != 0) {
            const int code = errno;
            ::unlink(temporaryPath.constData());
            return fail(code == EEXIST ? ZIP_ER_EXISTS : ZIP_ER_RENAME, code);
        }
        return 0;
    }
};

zip_int64_t archiveTargetCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *target = static_cast<ArchiveTarget *>(userdata);
    switch (command) {
    case ZIP_SOURCE_STAT:
        // Not there yet: libzip starts a new archive.
        return target->fail(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_BEGIN_WRITE: {
        QByteArray name = target->path;
        const qsizetype slash = name.lastIndexOf('/');
        name.insert(slash + 1, '.');
        name += '.';
        // Created as a new document is (0666 less the umask), unlike mkstemp's 0600; the six
        // characters after the point are mkstemp's, so the name is no longer than its.
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            QByteArray candidate = name;
            for (int i = 0; i < 6; ++i)
                candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
            fd = ::open(candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0)
                name = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (fd < 0)
            return target->fail(ZIP_ER_TMPOPEN, errno);
        target->fd.reset(fd);
        target->temporaryPath = name;
        target->bufferStart = target->bufferLength = target->position = 0;
        return 0;
    }
    case ZIP_SOURCE_WRITE:
        return target->write(static_cast<const char *>(data), qint64(length));
    case ZIP_SOURCE_SEEK_WRITE: {
        zip_source_args_seek_t *args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &target->error);
        if (!args)
            return -1;
        const qint64 end = std::max(target->position, target->bufferStart + target->bufferLength);
        qint64 base = 0;
        if (args->whence == SEEK_CUR)
            base = target->position;
        else if (args->whence == SEEK_END)
            base = end;
        else if (args->whence != SEEK_SET)
            return target->fail(ZIP_ER_INVAL, 0);
        if (base + args->offset < 0)
            return target->fail(ZIP_ER_INVAL, 0);
        target->position = base + args->offset;
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return target->position;
    case ZIP_SOURCE_COMMIT_WRITE:
        return target->commit();
    case ZIP_SOURCE_ROLLBACK_WRITE:
        target->discard();
        return 0;
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&target->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        // Reading is never needed: the archive is always new.
        return target->fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

ZipError writerArchiveError(zip_t *archive, const QString &entryName)
{
    const zip_error_t *error = zip_get_error(archive);
    return ZipError(LibzipErrors::kindOf(zip_error_code_zip(error)),
        QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t *>(error))), entryName);
}

// libzip writes no file for an archive without entries; an empty folder still gets one.
void writeEmptyArchive(const QByteArray &archivePath)
{
    static const char endOfCentralDirectory[22] = {'P', 'K', 5, 6};
    UniqueFd fd(::open(archivePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.isValid())
        throw writerSystemError(QStringLiteral("cannot create archive"), errno, archivePath);
    const bool written = ::write(fd.get(), endOfCentralDirectory, sizeof endOfCentralDirectory)
        == ssize_t(sizeof endOfCentralDirectory);
    const int error = errno;
    if (!written || ::close(fd.release()) != 0) {
        ::unlink(archivePath.constData());
        throw writerSystemError(QStringLiteral("cannot write archive"), written ? errno : error, archivePath);
    }
}

struct WriterArchiveDiscarder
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
        throw writerSystemError(QStringLiteral("cannot open folder"), errno, sourcePath);

    Result result;
    std::vector<Item> items;
    collect(root.get(), {}, 0, items, result);

    struct stat existing
    {
    };
    if (::lstat(targetPath.constData(), &existing) == 0)
        throw ZipError(ZipError::Kind::ioFailure, QStringLiteral("archive already exists"), archivePath);
    if (items.empty()) {
        writeEmptyArchive(targetPath);
        return result;
    }

    // The sources and the target must outlive the archive handle, which frees them last.
    std::vector<std::unique_ptr<FileSource>> sources;
    ArchiveTarget target;
    target.path = targetPath;
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t *output = zip_source_function_create(&archiveTargetCallback, &target, &openError);
    std::unique_ptr<zip_t, WriterArchiveDiscarder> archive(
        output ? zip_open_from_source(output, ZIP_CREATE | ZIP_EXCL, &openError) : nullptr);
    if (!archive) {
        if (output)
            zip_source_free(output);
        const int code = zip_error_code_zip(&openError);
        const ZipError error(
            LibzipErrors::kindOf(code), LibzipErrors::describe(code, zip_error_code_system(&openError)), archivePath);
        zip_error_fini(&openError);
        throw error;
    }
    zip_error_fini(&openError);

    for (const Item &item : items) {
        zip_int64_t index = -1;
        zip_uint32_t attributes = 0;
        if (item.isFolder) {
            index = zip_dir_add(archive.get(), item.path.constData(), ZIP_FL_ENC_GUESS);
            attributes = (quint32(S_IFDIR | item.mode) << 16) | ZipEntryInfo::msDosFolderAttribute;
        } else {
            auto source = std::make_unique<FileSource>();
            source->root = root.get();
            source->parts = NoFollowPath::components(item.path);
            source->path = item.path;
            source->size = item.size;
            source->mtime = item.mtime;
            zip_source_t *data = zip_source_function(archive.get(), &fileSourceCallback, source.get());
            if (!data)
                throw writerArchiveError(archive.get(), displayName(item.path));
            sources.push_back(std::move(source));
            index = zip_file_add(archive.get(), item.path.constData(), data, ZIP_FL_ENC_GUESS);
            if (index < 0) {
                zip_source_free(data);
                throw writerArchiveError(archive.get(), displayName(item.path));
            }
            attributes = quint32(S_IFREG | item.mode) << 16;
        }
        if (index < 0)
            throw writerArchiveError(archive.get(), displayName(item.path));
        const auto entry = zip_uint64_t(index);
        if (zip_set_file_compression(archive.get(), entry, ZIP_CM_STORE, 0) != 0
            || zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_UNIX, attributes) != 0
            || zip_file_set_mtime(archive.get(), entry, item.mtime, 0) != 0)
            throw writerArchiveError(archive.get(), displayName(item.path));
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
        const ZipError error = writerArchiveError(archive.get(), archivePath);
        archive.reset();
        throw error;
    }
    archive.release();
    return result;
}
