#pragma once

#include <QString>

#include <functional>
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

} // namespace FileDigests
