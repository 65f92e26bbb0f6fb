#include "features/conversion/localtransfer/TransferShareBox.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/services/CancellationToken.h"
#include "core/services/ProcessingError.h"
#include "features/conversion/localtransfer/TransferError.h"
#include "platform/files/FileNameGuard.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"

namespace {

[[noreturn]] void fail(const QString &path, int error)
{
    throw FileOperationError(path, error, QString::fromLocal8Bit(std::strerror(error)));
}

// Closes a descriptor on every way out.
class Descriptor final
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now, reporting the error.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Removes a box entry on leaving unless disarmed.
class EntryRemover final
{
public:
    EntryRemover(const TransferShareBox &box, QString name)
        : m_box(box)
        , m_name(std::move(name))
    {
    }
    ~EntryRemover()
    {
        if (m_name.isEmpty())
            return;
        try {
            m_box.removeEntry(m_name);
        } catch (const std::exception &) {
        }
    }
    EntryRemover(const EntryRemover &) = delete;
    EntryRemover &operator=(const EntryRemover &) = delete;
    void disarm() { m_name.clear(); }

private:
    const TransferShareBox &m_box;
    QString m_name;
};

bool readFully(int fd, char *data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, data + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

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

TransferShareBox::TransferShareBox(QString path)
    : m_path(std::move(path))
    , m_descriptor(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

TransferShareBox::~TransferShareBox()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool TransferShareBox::isAcceptableName(const QString &name)
{
    return FileNameGuard::isAcceptable(name);
}

std::optional<QString> TransferShareBox::safeFileURL(const QString &name) const
{
    if (!isAcceptableName(name) || !isValid())
        return std::nullopt;
    const QString base = QFileInfo(m_path).canonicalFilePath();
    if (base.isEmpty())
        return std::nullopt;
    const QString candidate = base + QLatin1Char('/') + name;
    const QFileInfo info(candidate);
    if (info.isSymLink()) {
        const QString resolvedParent = QFileInfo(QFileInfo(info.symLinkTarget()).absolutePath()).canonicalFilePath();
        if (resolvedParent != base)
            return std::nullopt;
    }
    return candidate;
}

QString TransferShareBox::freeName(const QString &wanted, int n)
{
    if (n == 0)
        return wanted;
    const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && dot < wanted.size() - 1;
    const QString base = hasExtension ? wanted.left(dot) : wanted;
    const QString suffix = hasExtension ? wanted.mid(dot) : QString();
    return base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + suffix;
}

QList<TransferShareBox::Entry> TransferShareBox::listFiles() const
{
    QList<Entry> entries;
    if (!isValid())
        return entries;
    const int copy = ::openat(m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return entries;
    DIR *directory = ::fdopendir(copy);
    if (!directory) {
        ::close(copy);
        return entries;
    }
    while (const dirent *item = ::readdir(directory)) {
        const QString name = QFile::decodeName(item->d_name);
        if (!isAcceptableName(name))
            continue;
        struct stat info {};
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
    Descriptor fd(::openat(m_descriptor, QFile::encodeName(name).constData(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    fd.release();
    return Download {std::move(file), qint64(info.st_size)};
}

TransferShareBox::HiddenFile TransferShareBox::createHiddenFile(const QString &prefix) const
{
    const QString name = prefix + ScratchSpace::newUUIDString();
    const int fd = ::openat(m_descriptor, QFile::encodeName(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(m_path + QLatin1Char('/') + name, errno);
    return {name, fd};
}

void TransferShareBox::removeEntry(const QString &name) const
{
    if (::unlinkat(m_descriptor, QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT)
        fail(m_path + QLatin1Char('/') + name, errno);
}

QString TransferShareBox::moveIntoPlace(const QString &stagingName, const QString &wanted) const
{
    const QByteArray staging = QFile::encodeName(stagingName);
    for (int n = 0;; ++n) {
        const QString candidate = freeName(wanted, n);
        const QByteArray target = QFile::encodeName(candidate);
        if (FileOperations::moveNoReplaceAt(m_descriptor, staging.constData(), m_descriptor, target.constData()) == 0)
            return candidate;
        const int error = errno;
        if (error != EEXIST)
            fail(m_path + QLatin1Char('/') + candidate, error);
    }
}

QString TransferShareBox::receiveUpload(const QString &bodyName, const QString &contentType,
                                        const std::function<void()> &activity) const
{
    // Content type and boundary.
    QStringList pieces = contentType.split(QLatin1Char(';'));
    for (QString &piece : pieces)
        piece = piece.trimmed();
    if (pieces.isEmpty() || pieces.first().toLower() != QLatin1String("multipart/form-data"))
        throw TransferError();
    QString boundary;
    bool found = false;
    for (qsizetype i = 1; i < pieces.size() && !found; ++i) {
        if (pieces[i].toLower().startsWith(QLatin1String("boundary="))) {
            boundary = pieces[i].mid(9);
            while (boundary.startsWith(QLatin1Char('"')))
                boundary.remove(0, 1);
            while (boundary.endsWith(QLatin1Char('"')))
                boundary.chop(1);
            found = true;
        }
    }
    const QByteArray boundaryBytes = boundary.toUtf8();
    if (!found || boundaryBytes.isEmpty() || boundaryBytes.size() > 200 || boundaryBytes.contains('\r')
        || boundaryBytes.contains('\n'))
        throw TransferError();

    // The part head.
    const QString bodyPath = m_path + QLatin1Char('/') + bodyName;
    Descriptor body(::openat(m_descriptor, QFile::encodeName(bodyName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (body.get() < 0)
        fail(bodyPath, errno);
    struct stat bodyInfo {};
    if (::fstat(body.get(), &bodyInfo) != 0)
        fail(bodyPath, errno);
    const qint64 size = bodyInfo.st_size;
    QByteArray head(qMin<qint64>(size, chunkSize), Qt::Uninitialized);
    if (!readFully(body.get(), head.data(), head.size()))
        fail(bodyPath, EIO);
    if (!head.startsWith("--" + boundaryBytes + "\r\n"))
        throw TransferError();
    const qsizetype headEnd = head.indexOf("\r\n\r\n");
    if (headEnd < 0)
        throw TransferError();
    const qint64 contentStart = headEnd + 4;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString headText = decoder.decode(head.left(headEnd));
    if (decoder.hasError())
        throw TransferError();
    QString disposition;
    const QStringList lines = headText.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (line.toLower().startsWith(QLatin1String("content-disposition:"))) {
            disposition = line;
            break;
        }
    }
    const qsizetype nameStart = disposition.indexOf(QLatin1String("filename=\""));
    if (nameStart < 0)
        throw TransferError();
    const qsizetype nameEnd = disposition.indexOf(QLatin1Char('"'), nameStart + 10);
    if (nameEnd < 0)
        throw TransferError();
    const QString fileName = disposition.mid(nameStart + 10, nameEnd - nameStart - 10);
    if (!safeFileURL(fileName))
        throw TransferError();

    // The closing delimiter must end the body.
    const QByteArray delimiter = "\r\n--" + boundaryBytes + "--\r\n";
    if (size < contentStart + delimiter.size())
        throw TransferError();
    QByteArray tail(delimiter.size(), Qt::Uninitialized);
    if (::pread(body.get(), tail.data(), size_t(tail.size()), off_t(size - delimiter.size())) != tail.size())
        fail(bodyPath, EIO);
    if (tail != delimiter)
        throw TransferError();

    // Copy the content into a staging file, then move it into place.
    const HiddenFile staging = createHiddenFile(QStringLiteral(".upload-"));
    EntryRemover stagingRemover(*this, staging.name);
    Descriptor out(staging.descriptor);
    if (::lseek(body.get(), off_t(contentStart), SEEK_SET) < 0)
        fail(bodyPath, errno);
    qint64 left = size - contentStart - delimiter.size();
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    while (left > 0) {
        const qint64 count = qMin(left, chunkSize);
        if (!readFully(body.get(), chunk.data(), count))
            throw TransferError();
        writeFully(out.get(), chunk.constData(), count, m_path + QLatin1Char('/') + staging.name);
        left -= count;
        if (activity)
            activity();
    }
    if (out.close() != 0)
        fail(m_path + QLatin1Char('/') + staging.name, errno);
    const QString finalName = moveIntoPlace(staging.name, fileName);
    stagingRemover.disarm();
    return finalName;
}

QString TransferShareBox::copyIntoSession(const QString &sourcePath, const CancellationToken &cancellation) const
{
    struct stat info {};
    if (::lstat(QFile::encodeName(sourcePath).constData(), &info) != 0)
        fail(sourcePath, errno);
    const QString name = QFileInfo(sourcePath).fileName();
    if (!S_ISREG(info.st_mode) || !safeFileURL(name))
        throw ProcessingError::unreadableFile(sourcePath);
    cancellation.throwIfCancelled();

    Descriptor in(::open(QFile::encodeName(sourcePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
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
        const QString placed = writeIntoPlace(file, wanted);
        file.close();
        QFile::remove(outsidePath);
        return placed;
    }
}

QString TransferShareBox::stageAndPlace(const QString &wanted, const CancellationToken &cancellation,
                                        const std::function<qint64(char *, qint64)> &readChunk) const
{
    const HiddenFile staging = createHiddenFile(QStringLiteral(".import-"));
    EntryRemover stagingRemover(*this, staging.name);
    Descriptor out(staging.descriptor);
    const QString stagingPath = m_path + QLatin1Char('/') + staging.name;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = readChunk(chunk.data(), chunk.size());
        if (n == 0)
            break;
        writeFully(out.get(), chunk.constData(), n, stagingPath);
    }
    if (out.close() != 0)
        fail(stagingPath, errno);
    cancellation.throwIfCancelled();
    const QString finalName = moveIntoPlace(staging.name, wanted);
    stagingRemover.disarm();
    return m_path + QLatin1Char('/') + finalName;
}
