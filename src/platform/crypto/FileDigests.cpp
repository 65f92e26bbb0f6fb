/*
 * Hashes files through OpenSSL's EVP calls and groups files whose bytes are equal. `compute`
 * follows links and throws when a file fails, while `sha256`, `head` and `identicalContents` go
 * through `openExpected`, which accepts just the regular file whose device and inode the caller
 * noted, and leave a failing file out of their result. Short lists are compared in rounds at a
 * common offset, with one digest naming each set; longer lists are hashed file by file.
 * Descriptors and digest contexts have scoped owners, so a callback that throws in the middle of a
 * loop still releases both.
 */
#include "platform/crypto/FileDigests.h"

#include <QFile>
#include <QHash>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

FileDigestError::FileDigestError(int errorCode, const QString &path)
    : std::runtime_error(std::string(std::strerror(errorCode)) + ": " + path.toStdString())
    , m_errorCode(errorCode)
{ }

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

// Ends the digest and returns it as hexadecimal, two digits per byte: MD5's 16 bytes give 32
// digits, SHA-512's 64 bytes give 128. The buffer fits the largest digest, so `length` decides how
// much of it counts. The context takes no more data after this without a new init.
QString finish(EVP_MD_CTX *context)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1)
        throw std::runtime_error("digest finish failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest.data()), int(length)).toHex());
}

// Opens the regular file at `path` without following a link (and without touching its access
// time where the owner allows); false unless it is the file `expected` names and, when `size`
// is given, has that many bytes.
bool openExpected(Descriptor &file, const QString &path, const FileIdentity &expected, qint64 size = -1)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK matters because the file type is checked only after opening: a pipe put at this
    // path would otherwise block the open until a writer came.
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    file.fd = ::open(native.constData(), flags | O_NOATIME);
    // Linux refuses O_NOATIME with EPERM to a caller who neither owns the file nor has the
    // privilege, so the open is tried again without it.
    if (file.fd < 0 && errno == EPERM)
        file.fd = ::open(native.constData(), flags);
    if (file.fd < 0)
        return false;
    struct stat facts
    {
    };
    // The facts come from the open descriptor, not from the path, so they describe the very file
    // that later reads use even if the path is replaced meanwhile. On false the descriptor may
    // still be open; its owner closes it.
    return ::fstat(file.fd, &facts) == 0 && S_ISREG(facts.st_mode) && quint64(facts.st_dev) == expected.device
        && quint64(facts.st_ino) == expected.inode && (size < 0 || qint64(facts.st_size) == size);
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

// Fills `length` bytes from `offset`; false on an error or an early end of the file.
bool readAt(int fd, unsigned char *buffer, std::size_t length, qint64 offset)
{
    std::size_t filled = 0;
    while (filled < length) {
        // pread leaves the descriptor's own position alone, so rounds can reread any offset. A
        // short read just moves `filled` on, and the next call asks for the rest.
        const ssize_t count = ::pread(fd, buffer + filled, length - filled, off_t(offset) + off_t(filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        filled += std::size_t(count);
    }
    return true;
}

// The SHA-256 of an open file from its start: of its first `size` bytes (an earlier end is a
// failure), or up to its end when `size` is negative; nothing when a read fails.
std::optional<QString> sha256Of(
    int fd, qint64 size, std::vector<unsigned char> &chunk, const std::function<void()> &beforeChunk)
{
    Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("digest setup failed");
    // With a negative `size` the loop ends at the `break` on end of file, and reading starts at
    // the descriptor's current position, so it must be freshly opened. With a given size, reads go
    // by offset and an earlier position does not matter. `chunk` is scratch space whose size sets
    // the read length; it must not be empty.
    for (qint64 offset = 0; size < 0 || offset < size;) {
        if (beforeChunk)
            beforeChunk();
        std::size_t length = chunk.size();
        if (size >= 0) {
            // The last read is cut to what remains: for 150000 bytes and a 131072-byte chunk the
            // lengths are 131072 and 18928.
            length = std::size_t(std::min<qint64>(qint64(length), size - offset));
            if (!readAt(fd, chunk.data(), length, offset))
                return std::nullopt;
        } else {
            const ssize_t count = readRetrying(fd, chunk.data(), length);
            if (count < 0)
                return std::nullopt;
            if (count == 0)
                break;
            length = std::size_t(count);
        }
        if (EVP_DigestUpdate(context.get(), chunk.data(), length) != 1)
            throw std::runtime_error("digest update failed");
        offset += qint64(length);
    }
    return finish(context.get());
}

// Bytes per read while comparing files side by side: two buffers stay in the core's cache.
constexpr std::size_t sideBySideChunk = 128 * 1024;

// Files hashed one by one and grouped by digest.
QList<ContentSet> contentSetsByDigest(const QList<FoundFile> &files, const std::function<void()> &beforeChunk)
{
    QList<ContentSet> sets;
    // Maps a digest to its set's index in `sets`. Those indexes hold only while nothing is
    // removed, which is why single-file sets are dropped after the loop.
    QHash<QString, qsizetype> setOf;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<QString> digest = sha256(files.at(i).path, files.at(i).identity, beforeChunk);
        if (!digest)
            continue;
        const auto found = setOf.constFind(*digest);
        if (found != setOf.cend()) {
            sets[*found].files.append(i);
        } else {
            setOf.insert(*digest, sets.size());
            sets.append({{i}, *digest});
        }
    }
    sets.removeIf([](const ContentSet &set) { return set.files.size() < 2; });
    return sets;
}

} // namespace

FileDigestSet compute(const QString &path, const std::function<void(qint64)> &afterChunk)
{
    // The order here is the order of `contexts`, and the results below are taken by the same
    // indexes; a change must be made in both places.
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
        // Runs after all four digests have taken the chunk. `total` is cumulative: full reads of a
        // 2.5 MiB file report 1048576, 2097152 and 2621440. An empty file never gets here and
        // yields the digests of empty input.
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

std::optional<QString> sha256(
    const QString &path, const FileIdentity &expected, const std::function<void()> &beforeChunk)
{
    Descriptor file;
    if (!openExpected(file, path, expected))
        return std::nullopt;
    std::vector<unsigned char> chunk(static_cast<std::size_t>(sha256ChunkSize));
    return sha256Of(file.fd, -1, chunk, beforeChunk);
}

// Works like a partition that is refined chunk by chunk: each group of still-equal files is read
// at one offset and split where bytes differ, until `size` is reached or fewer than two files
// remain. Positions are appended in list order and removed only from the front, so each set stays
// ascending.
QList<ContentSet> identicalContents(
    const QList<FoundFile> &files, qint64 size, const std::function<void()> &beforeChunk)
{
    if (files.size() > sideBySideLimit)
        return contentSetsByDigest(files, beforeChunk);
    // Files still alike up to `offset`; those that differ from the first of a round form a
    // set of their own from that round's offset.
    struct Alike
    {
        QList<qsizetype> files;
        qint64 offset = 0;
    };
    // Sized once and never grown, since moving a Descriptor to new storage would let the old one's
    // destructor close a number still in use. The limit above also bounds how many files are open
    // at once.
    std::vector<Descriptor> descriptors(std::size_t(files.size()));
    Alike all;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (openExpected(descriptors[std::size_t(i)], files.at(i).path, files.at(i).identity, size))
            all.files.append(i);
    }
    std::vector<Alike> pending;
    if (all.files.size() >= 2)
        pending.push_back(std::move(all));
    std::vector<unsigned char> reference(sideBySideChunk);
    std::vector<unsigned char> other(sideBySideChunk);
    QList<ContentSet> sets;
    while (!pending.empty()) {
        Alike alike = std::move(pending.back());
        pending.pop_back();
        // For a `size` of 0 no round runs, so all files that opened form one set, named by the
        // digest of empty input.
        while (alike.files.size() >= 2 && alike.offset < size) {
            if (beforeChunk)
                beforeChunk();
            const std::size_t length = std::size_t(std::min<qint64>(qint64(sideBySideChunk), size - alike.offset));
            QList<qsizetype> same;
            QList<qsizetype> differ;
            for (const qsizetype file : std::as_const(alike.files)) {
                const int fd = descriptors[std::size_t(file)].fd;
                // The first file that can be read becomes the round's reference. A file whose read
                // fails joins neither list and so drops out for good.
                if (same.isEmpty()) {
                    if (readAt(fd, reference.data(), length, alike.offset))
                        same.append(file);
                } else if (readAt(fd, other.data(), length, alike.offset)) {
                    (std::memcmp(reference.data(), other.data(), length) == 0 ? same : differ).append(file);
                }
            }
            // These files are known to differ from the reference, not to equal each other, so they
            // repeat this round among themselves; bytes before the offset already matched. If A
            // equals B and C equals D, and the pairs part in the second chunk, {C, D} waits at
            // offset 131072 while {A, B} goes on.
            if (differ.size() >= 2)
                pending.push_back({std::move(differ), alike.offset});
            alike.files = std::move(same);
            alike.offset += qint64(length);
        }
        if (alike.files.size() < 2)
            continue;
        // One file's digest names the set; a file that fails it gives way to the next.
        std::optional<QString> digest;
        while (alike.files.size() >= 2) {
            // `reference` can serve as scratch here because the comparison of this set is over and
            // each new round fills it again.
            digest = sha256Of(descriptors[std::size_t(alike.files.first())].fd, size, reference, beforeChunk);
            if (digest)
                break;
            alike.files.removeFirst();
        }
        if (digest)
            sets.append({std::move(alike.files), *digest});
    }
    // Groups were finished in stack order, so sorting by first position restores the order of the
    // caller's list.
    std::sort(sets.begin(), sets.end(),
        [](const ContentSet &a, const ContentSet &b) { return a.files.first() < b.files.first(); });
    return sets;
}

std::optional<QByteArray> head(const QString &path, const FileIdentity &expected, qint64 maxBytes)
{
    Descriptor file;
    if (!openExpected(file, path, expected))
        return std::nullopt;
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < maxBytes) {
        // A single read may return less than asked for, so reading goes on until `maxBytes` or the
        // end of the file. An empty file gives an empty array, distinct from the missing value of
        // a failure.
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
