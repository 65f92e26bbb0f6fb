#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the ZIP reader or writer: what went wrong, a technical detail
// in English for logs, and the entry concerned when there is one.
class ZipError final : public std::exception
{
public:
    enum class Kind {
        damaged,          // not a ZIP archive, inconsistent or truncated
        checksumMismatch, // an entry's data does not match its CRC-32
        unsafeEntry,      // a path outside the destination, a link, a special file, a clash
        limitExceeded,    // too many entries or too many bytes to unpack
        unsupportedEntry, // encryption or a compression method libzip cannot read
        ioFailure,        // reading or writing files failed
    };

    ZipError(Kind kind, QString detail, QString entryName = {});

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    const QString &entryName() const { return m_entryName; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QString m_entryName;
    QByteArray m_what;
};
