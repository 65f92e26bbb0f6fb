#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class ZipError;

// A failure of the ZIP reader or writer, as the archive service reports it.
class ArchiveError final : public std::exception
{
public:
    enum class Kind {
        damaged,          // not a ZIP archive, or inconsistent or truncated
        checksumMismatch, // an entry does not match its CRC-32
        unsafeEntry,      // a path outside the folder, a link, a special file, a clash
        limitExceeded,    // too many entries, or more data than allowed or than fits
        unsupportedEntry, // encryption or an unknown compression method
        ioFailure,        // reading or writing files failed
    };

    explicit ArchiveError(Kind kind, QString detail = {}, QString entryName = {});
    // The same failure as the platform layer reported it.
    explicit ArchiveError(const ZipError &error);

    Kind kind() const { return m_kind; }
    // A technical English detail for logs, and the entry concerned when known.
    const QString &detail() const { return m_detail; }
    const QString &entryName() const { return m_entryName; }

    // "archive.error.<kind>".
    QString localizationKey() const;
    // The text shown to the user, in the current application language.
    QString localizedDescription() const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QString m_entryName;
    QByteArray m_what;
};
