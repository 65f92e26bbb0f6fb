#pragma once

#include <QString>

// One regular file held open by descriptor for plain reading or writing. Failures throw
// FileOperationError.
class PlainFile final
{
public:
    // An existing regular file, read-only. Opening never blocks (a FIFO is refused, not waited
    // on): anything but a regular file fails with EINVAL.
    static PlainFile openRegular(const QString &path);
    // A new file, write-only; never replaces anything and never follows a link.
    static PlainFile createExclusive(const QString &path);

    PlainFile(PlainFile &&other) noexcept;
    PlainFile &operator=(PlainFile &&other) noexcept;
    PlainFile(const PlainFile &) = delete;
    PlainFile &operator=(const PlainFile &) = delete;
    ~PlainFile();

    // The file's size now.
    qint64 size() const;
    // Up to `count` bytes; 0 at the end.
    qint64 read(char *bytes, qint64 count);
    void writeAll(const char *bytes, qint64 count);
    // Closes the descriptor; a failure (a write the system could not finish) throws.
    void close();

    const QString &path() const { return m_path; }

private:
    PlainFile(int fd, QString path);

    int m_fd = -1;
    QString m_path;
};
