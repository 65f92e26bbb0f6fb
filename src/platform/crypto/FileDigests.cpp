#include "platform/crypto/FileDigests.h"

#include <QFile>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

FileDigestError::FileDigestError(int errorCode, const QString &path)
    : std::runtime_error(std::string(std::strerror(errorCode)) + ": " + path.toStdString())
    , m_errorCode(errorCode)
{
}

namespace FileDigests {

namespace {

struct ContextDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Closes the descriptor on every exit; a failed close is of no interest once reading is done.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString finish(EVP_MD_CTX *context)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1)
        throw std::runtime_error("digest finish failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest.data()), int(length)).toHex());
}

// Opens the regular file at `path` without following a link; false unless it is the file
// `expected` names.
bool openExpected(Descriptor &file, const QString &path, const FileIdentity &expected)
{
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0)
        return false;
    struct stat facts {};
    return ::fstat(file.fd, &facts) == 0 && S_ISREG(facts.st_mode) && quint64(facts.st_dev) == expected.device
        && quint64(facts.st_ino) == expected.inode;
}

// One read, repeated when a signal interrupts it.
ssize_t readRetrying(int fd, void *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

} // namespace

FileDigestSet compute(const QString &path, const std::function<void(qint64)> &afterChunk)
{
    const std::array<const EVP_MD *, 4> kinds {EVP_md5(), EVP_sha1(), EVP_sha256(), EVP_sha512()};
    std::array<Context, 4> contexts;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        contexts[i].reset(EVP_MD_CTX_new());
        if (!contexts[i] || EVP_DigestInit_ex(contexts[i].get(), kinds[i], nullptr) != 1)
            throw std::runtime_error("digest setup failed");
    }

    Descriptor file;
    const QByteArray nativePath = path.toLocal8Bit();
    file.fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        throw FileDigestError(errno, path);

    std::vector<unsigned char> chunk(static_cast<std::size_t>(chunkSize));
    qint64 total = 0;
    for (;;) {
        const ssize_t count = ::read(file.fd, chunk.data(), chunk.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileDigestError(errno, path);
        }
        if (count == 0)
            break;
        total += count;
        for (Context &context : contexts) {
            if (EVP_DigestUpdate(context.get(), chunk.data(), std::size_t(count)) != 1)
                throw std::runtime_error("digest update failed");
        }
        if (afterChunk)
            afterChunk(total);
    }

    FileDigestSet result;
    result.md5 = finish(contexts[0].get());
    result.sha1 = finish(contexts[1].get());
    result.sha256 = finish(contexts[2].get());
    result.sha512 = finish(contexts[3].get());
    result.bytesRead = total;
    return result;
}

std::optional<QString> sha256(const QString &path, const FileIdentity &expected,
                              const std::function<void()> &beforeChunk)
{
    Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("digest setup failed");
    Descriptor file;
    if (!openExpected(file, path, expected))
        return std::nullopt;
    std::vector<unsigned char> chunk(static_cast<std::size_t>(sha256ChunkSize));
    for (;;) {
        if (beforeChunk)
            beforeChunk();
        const ssize_t count = readRetrying(file.fd, chunk.data(), chunk.size());
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        if (EVP_DigestUpdate(context.get(), chunk.data(), std::size_t(count)) != 1)
            throw std::runtime_error("digest update failed");
    }
    return finish(context.get());
}

std::optional<QByteArray> head(const QString &path, const FileIdentity &expected, qint64 maxBytes)
{
    Descriptor file;
    if (!openExpected(file, path, expected))
        return std::nullopt;
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < maxBytes) {
        const ssize_t count = readRetrying(file.fd, bytes.data() + filled, std::size_t(maxBytes - filled));
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace FileDigests
