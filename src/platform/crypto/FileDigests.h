#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// The MD5, SHA-1, SHA-256 and SHA-512 digests of one file, read once from start to end.
struct FileDigestSet
{
    QString md5;
    QString sha1;
    QString sha256;
    QString sha512;
    // The bytes actually read, whatever size the file system reported.
    qint64 bytesRead = 0;

    bool operator==(const FileDigestSet &) const = default;
};

// A file that could not be opened or read to its end; `errorCode` is the system's errno.
class FileDigestError final : public std::runtime_error
{
public:
    FileDigestError(int errorCode, const QString &path);

    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};

namespace FileDigests {

// Bytes per read; every chunk goes to all four digests from the same buffer.
inline constexpr qint64 chunkSize = 1024 * 1024;

// Reads `path` in chunks of at most `chunkSize` bytes, feeds each to the four digests and then
// calls `afterChunk` (when given) with the bytes read so far, on the calling thread. Throws
// FileDigestError when opening or any read fails (a folder fails its first read): never a
// partial result. Digests are lower-case hexadecimal.
FileDigestSet compute(const QString &path, const std::function<void(qint64 bytesRead)> &afterChunk = {});

// Bytes per read of the single SHA-256 digest.
inline constexpr qint64 sha256ChunkSize = 65536;

// The file a caller found on its walk: its device and inode.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
};

// The lower-case hexadecimal SHA-256 digest of the regular file at `path`, opened without
// following a link and checked to be the file `expected` names; nothing when it cannot be
// opened, is another file or any read fails. `beforeChunk` runs before each read and may throw
// to stop.
std::optional<QString> sha256(
    const QString &path, const FileIdentity &expected, const std::function<void()> &beforeChunk = {});

// A regular file the caller found on its walk, by path and identity.
struct FoundFile
{
    QString path;
    FileIdentity identity;
};

// Files of identical content: their positions in the caller's list, ascending, and the
// lower-case hexadecimal SHA-256 of that content.
struct ContentSet
{
    QList<qsizetype> files;
    QString sha256;
};

// Files compared side by side at most; beyond, each file is hashed whole.
inline constexpr qsizetype sideBySideLimit = 64;

// Splits `files`, each found with `size` bytes, into sets of identical content: they are read
// side by side and compared byte for byte, and one file of each set of two or more is hashed.
// Sets of one file are dropped. A file that cannot be opened as `sha256` opens it, no longer has
// `size` bytes or fails a read is in no set. `beforeChunk` runs before each round of reads and
// may throw to stop.
QList<ContentSet> identicalContents(
    const QList<FoundFile> &files, qint64 size, const std::function<void()> &beforeChunk = {});

// The first `maxBytes` bytes (fewer at the end of the file) of the regular file at `path`, opened
// as `sha256` opens it; nothing when it cannot be opened, is another file or the read fails.
std::optional<QByteArray> head(const QString &path, const FileIdentity &expected, qint64 maxBytes);

} // namespace FileDigests
