#pragma once

#include <QString>

#include <ctime>

// A copy of one regular file driven chunk by chunk by its caller (who checks for cancellation
// in between), that then carries over the source's permission bits, owner, access and
// modification times and extended attributes, as `cp -p` does: a refused change of owner
// (EPERM) is ignored, with the set-user-ID and set-group-ID bits dropped, and an attribute
// outside the "user." namespace that the target refuses (ENOTSUP, EPERM) is skipped. Creation
// dates and ACLs are not carried. Failures throw FileOperationError with the errno.
class AttributeCarryingCopy final
{
public:
    static constexpr qint64 chunkSize = 1 << 20;

    // Creates an empty file at `to`, never replacing anything there; false when it cannot.
    static bool createTarget(const QString &to);

    // Opens `from` for reading and the existing `to` for writing.
    AttributeCarryingCopy(const QString &from, const QString &to);
    // Closes the writer first; errors from closing are ignored.
    ~AttributeCarryingCopy();
    AttributeCarryingCopy(const AttributeCarryingCopy &) = delete;
    AttributeCarryingCopy &operator=(const AttributeCarryingCopy &) = delete;

    // Copies up to chunkSize bytes; false once the source is exhausted.
    bool copyChunk();
    // Flushes the target to disk.
    void synchronize();
    // Permission bits, owner, times and extended attributes; errors name the target.
    void carryAttributes();

private:
    QString m_from;
    QString m_to;
    int m_in = -1;
    int m_out = -1;
    // The source as it was when opened, before reading touched its access time.
    unsigned m_mode = 0;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
    struct timespec m_times[2] {};
};
