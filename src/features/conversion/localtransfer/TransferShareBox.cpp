/*
 * Handles the entries of one folder through a directory descriptor that the constructor opens and
 * the destructor closes. A visible file is made by creating it under its final name, by filling a
 * hidden file and then moving it, or by moving an outside file in. Each way settles name clashes
 * by trying a candidate from freeName() and going on to the next when the system answers EEXIST.
 * Listing and downloads look at the entries without following links.
 */
#include "features/conversion/localtransfer/TransferShareBox.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/FileNameGuard.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/CancellationToken.h"

namespace {

[[noreturn]] void fail(const QString &path, int error)
{
    throw FileOperationError(path, error, QString::fromLocal8Bit(std::strerror(error)));
}

// A write may accept fewer bytes than asked, so the loop goes on from `done`: of 100 bytes with 60
// accepted, the next call gets the last 40. After EINTR the same range is tried again.
void writeFully(int fd, const char *data, qint64 count, const QString &path)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, data + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(path, errno);
        done += n;
    }
}

} // namespace

// The initialisers run in the order the members are declared, so `m_path` is set before the other
// two read it. O_DIRECTORY makes the open fail on anything but a folder, which leaves isValid()
// false.
TransferShareBox::TransferShareBox(QString path)
    : m_path(std::move(path))
    , m_canonicalPath(QFileInfo(m_path).canonicalFilePath())
    , m_descriptor(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{ }

TransferShareBox::~TransferShareBox()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool TransferShareBox::isAcceptableName(const QString &name)
{
    return FileNameGuard::isAcceptable(name);
}

// A name that does not exist yet passes as well: the failed lookup takes the same branch as an
// entry that is not a link. Uploads and copies rely on this to check a name before anything is
// created under it.
std::optional<QString> TransferShareBox::safeFileURL(const QString &name) const
{
    if (!isAcceptableName(name) || !isValid())
        return std::nullopt;
    // The name is one component: only a link in its place can lead out of the box.
    struct stat entry
    {
    };
    if (::fstatat(m_descriptor, QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISLNK(entry.st_mode))
        return m_canonicalPath + QLatin1Char('/') + name;
    const QString base = QFileInfo(m_path).canonicalFilePath();
    if (base.isEmpty())
        return std::nullopt;
    const QString candidate = base + QLatin1Char('/') + name;
    // The parent folder of the link's target must equal the box itself. With the box at /data/box,
    // a link to /data/box/a.txt passes, while one to /data/box/sub/a.txt has the parent
    // /data/box/sub and is refused.
    const QString resolvedParent
        = QFileInfo(QFileInfo(QFileInfo(candidate).symLinkTarget()).absolutePath()).canonicalFilePath();
    if (resolvedParent != base)
        return std::nullopt;
    return candidate;
}

// For n 1 and a name ending in ".pdf" the counter " (1)" takes 4 of the 255 bytes and the
// extension 4 more, which leaves 247 for the stem. With n 0 the name comes back as it is, without
// a length check.
QString TransferShareBox::freeName(const QString &wanted, int n)
{
    if (n == 0)
        return wanted;
    const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
    // A dot in first or last place starts no extension, so "notes." becomes "notes. (1)".
    const bool hasExtension = dot > 0 && dot < wanted.size() - 1;
    const QString counter = QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    // The stem gives way to the counter; an extension too long to keep counts as part of it.
    qsizetype room = maximumNameBytes - counter.toUtf8().size();
    if (hasExtension && room - wanted.mid(dot).toUtf8().size() > 0) {
        room -= wanted.mid(dot).toUtf8().size();
        return FileNameBytes::prefixWithin(wanted.left(dot), room) + counter + wanted.mid(dot);
    }
    return FileNameBytes::prefixWithin(wanted, room) + counter;
}

QList<TransferShareBox::Entry> TransferShareBox::listFiles() const
{
    QList<Entry> entries;
    if (!isValid())
        return entries;
    // A fresh descriptor has its own read position, so each listing starts at the first entry, and
    // closedir() can close it while `m_descriptor` stays open.
    const int copy = ::openat(m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return entries;
    DIR *directory = ::fdopendir(copy);
    // fdopendir() takes over the descriptor only when it succeeds, so a failure leaves it to be
    // closed here.
    if (!directory) {
        ::close(copy);
        return entries;
    }
    while (const dirent *item = ::readdir(directory)) {
        const QString name = QFile::decodeName(item->d_name);
        if (!isAcceptableName(name))
            continue;
        struct stat info
        {
        };
        if (::fstatat(m_descriptor, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        entries.append({name, qint64(info.st_size)});
    }
    ::closedir(directory);
    return entries;
}

std::optional<TransferShareBox::Download> TransferShareBox::openForDownload(const QString &name) const
{
    if (!safeFileURL(name))
        return std::nullopt;
    // O_NOFOLLOW refuses even a link that safeFileURL() accepted. Type and size then come from
    // fstat() on the opened descriptor, so they describe the file that will be read even if the
    // name is replaced meanwhile.
    UniqueFd fd(
        ::openat(m_descriptor, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat info
    {
    };
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Download {std::move(fd), qint64(info.st_size)};
}

qint64 TransferShareBox::Download::appendTo(QByteArray &bytes, qint64 maximum) const
{
    const qsizetype start = bytes.size();
    // The buffer grows first and is cut back to what arrived: with 100 bytes held and 10 read it
    // ends at 110. On a failure `n` is -1 and qMax() brings the size back to the old 100.
    bytes.resize(start + qsizetype(maximum));
    for (;;) {
        const ssize_t n = ::read(file.get(), bytes.data() + start, size_t(maximum));
        if (n < 0 && errno == EINTR)
            continue;
        bytes.truncate(start + qMax<qsizetype>(n, 0));
        return qint64(n);
    }
}

TransferShareBox::HiddenFile TransferShareBox::createHiddenFile(const QString &prefix) const
{
    const QString name = prefix + ScratchSpace::newUUIDString();
    const int fd = ::openat(
        m_descriptor, QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(m_path + QLatin1Char('/') + name, errno);
    return {name, fd};
}

// The staging object keeps a reference to this box, so it must be dropped before the box is.
std::unique_ptr<TransferShareBox::Staging> TransferShareBox::stage(const QString &prefix) const
{
    return std::make_unique<Staging>(*this, createHiddenFile(prefix));
}

QString TransferShareBox::writeNew(const QString &wanted, QByteArrayView bytes) const
{
    int descriptor = -1;
    const QString name = takeFreeName(wanted, [&](const char *target) {
        descriptor = ::openat(m_descriptor, target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return descriptor < 0 ? -1 : 0;
    });
    const QString path = m_path + QLatin1Char('/') + name;
    try {
        writeFully(descriptor, bytes.data(), bytes.size(), path);
    } catch (...) {
        ::close(descriptor);
        removeEntry(name);
        throw;
    }
    // close() can report a late write error, so the file counts as written only after it succeeds.
    // `errno` is saved first because removeEntry() makes a system call that may change it.
    if (::close(descriptor) != 0) {
        const int error = errno;
        removeEntry(name);
        fail(path, error);
    }
    return name;
}

TransferShareBox::Staging::Staging(const TransferShareBox &box, HiddenFile file)
    : m_box(box)
    , m_file(std::move(file))
{ }

TransferShareBox::Staging::~Staging()
{
    if (m_file.descriptor >= 0)
        ::close(m_file.descriptor);
    if (m_placed)
        return;
    // An exception leaving a destructor would end the program, so a failed removal is dropped
    // here.
    try {
        m_box.removeEntry(m_file.name);
    } catch (const std::exception &) { }
}

void TransferShareBox::Staging::write(const char *data, qint64 count)
{
    writeFully(m_file.descriptor, data, count, m_box.path() + QLatin1Char('/') + m_file.name);
}

QString TransferShareBox::Staging::place(const QString &wanted)
{
    const int descriptor = m_file.descriptor;
    // The descriptor is given up before close(), so the destructor can't close the same number
    // again if this fails. `m_placed` is still false then, and the destructor removes the hidden
    // file.
    m_file.descriptor = -1;
    if (::close(descriptor) != 0)
        fail(m_box.path() + QLatin1Char('/') + m_file.name, errno);
    const QString finalName = m_box.moveIntoPlace(m_file.name, wanted);
    m_placed = true;
    return finalName;
}

void TransferShareBox::removeEntry(const QString &name) const
{
    if (::unlinkat(m_descriptor, QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT)
        fail(m_path + QLatin1Char('/') + name, errno);
}

QString TransferShareBox::moveIntoPlace(const QString &stagingName, const QString &wanted) const
{
    const QByteArray staging = QFile::encodeName(stagingName);
    return takeFreeName(wanted, [&](const char *target) {
        return FileOperations::moveNoReplaceAt(m_descriptor, staging.constData(), m_descriptor, target);
    });
}

// The attempt itself claims the name, so nobody can take it between a check and its use. With
// "a.txt" and "a (1).txt" present, the third round lands at "a (2).txt". An error other than
// EEXIST ends the search.
QString TransferShareBox::takeFreeName(const QString &wanted, const std::function<int(const char *)> &attempt) const
{
    for (int n = 0;; ++n) {
        const QString candidate = freeName(wanted, n);
        if (attempt(QFile::encodeName(candidate).constData()) == 0)
            return candidate;
        const int error = errno;
        if (error != EEXIST)
            fail(m_path + QLatin1Char('/') + candidate, error);
    }
}

QString TransferShareBox::copyIntoSession(const QString &sourcePath, const CancellationToken &cancellation) const
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(sourcePath).constData(), &info) != 0)
        fail(sourcePath, errno);
    const QString name = QFileInfo(sourcePath).fileName();
    if (!S_ISREG(info.st_mode) || !safeFileURL(name))
        throw ProcessingError::unreadableFile(sourcePath);
    cancellation.throwIfCancelled();

    UniqueFd in(::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        fail(sourcePath, errno);
    const int source = in.get();
    return stageAndPlace(name, cancellation, [&](char *data, qint64 count) {
        for (;;) {
            const ssize_t n = ::read(source, data, size_t(count));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(sourcePath, errno);
            return qint64(n);
        }
    });
}

QString TransferShareBox::writeIntoPlace(QIODevice &source, const QString &wanted) const
{
    return stageAndPlace(wanted, CancellationToken(), [&](char *data, qint64 count) {
        const qint64 n = source.read(data, count);
        if (n < 0)
            throw FileOperationError(m_path, EIO, source.errorString());
        return n;
    });
}

QString TransferShareBox::placeFile(const QString &outsidePath, const QString &wanted) const
{
    if (!isAcceptableName(wanted))
        throw ProcessingError::unreadableFile(outsidePath);
    const QByteArray from = QFile::encodeName(outsidePath);
    // The loop is written out because takeFreeName() would throw on a rename that can't be done
    // between these places, where this method copies instead.
    for (int n = 0;; ++n) {
        const QString candidate = freeName(wanted, n);
        const QByteArray target = QFile::encodeName(candidate);
        if (FileOperations::moveNoReplaceAt(AT_FDCWD, from.constData(), m_descriptor, target.constData()) == 0)
            return m_path + QLatin1Char('/') + candidate;
        const int error = errno;
        if (error == EEXIST)
            continue;
        if (error != EXDEV && error != EINVAL && error != ENOSYS)
            fail(outsidePath, error);
        // Another file system (or no no-replace rename): copy it in, then drop the original.
        QFile file(outsidePath);
        if (!file.open(QIODevice::ReadOnly))
            fail(outsidePath, EACCES);
        // The copy starts again from `wanted`, not from `candidate`. If it throws, the original is
        // still there, as its removal comes after.
        const QString placed = writeIntoPlace(file, wanted);
        file.close();
        QFile::remove(outsidePath);
        return placed;
    }
}

// `readChunk` answers 0 at the end and reports failures by throwing. An exception before place()
// drops `staging`, which removes the half-written file.
QString TransferShareBox::stageAndPlace(const QString &wanted, const CancellationToken &cancellation,
    const std::function<qint64(char *, qint64)> &readChunk) const
{
    const std::unique_ptr<Staging> staging = stage(QStringLiteral(".import-"));
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = readChunk(chunk.data(), chunk.size());
        if (n == 0)
            break;
        staging->write(chunk.constData(), n);
    }
    // A cancel during the loop takes effect only here, before a visible name is taken.
    cancellation.throwIfCancelled();
    return m_path + QLatin1Char('/') + staging->place(wanted);
}
