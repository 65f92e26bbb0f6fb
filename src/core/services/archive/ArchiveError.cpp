/*
 * Turns errors of the zip layer into the archive service's own error type, which carries a kind, a
 * detail and an entry name. The kind selects a localization key, used untranslated in the
 * technical text and looked up for the message shown to people.
 */
#include "core/services/archive/ArchiveError.h"

#include "core/localization/AppLocalization.h"
#include "platform/archive/ZipError.h"

namespace {

// Without a default case, a compiler can warn when a new ZipError kind is not handled here.
ArchiveError::Kind kindOf(ZipError::Kind kind)
{
    switch (kind) {
    case ZipError::Kind::damaged:
        return ArchiveError::Kind::damaged;
    case ZipError::Kind::checksumMismatch:
        return ArchiveError::Kind::checksumMismatch;
    case ZipError::Kind::unsafeEntry:
        return ArchiveError::Kind::unsafeEntry;
    case ZipError::Kind::limitExceeded:
        return ArchiveError::Kind::limitExceeded;
    case ZipError::Kind::unsupportedEntry:
        return ArchiveError::Kind::unsupportedEntry;
    case ZipError::Kind::ioFailure:
        return ArchiveError::Kind::ioFailure;
    }
    // Reached only by a value outside the listed kinds, which is reported as an input/output
    // failure.
    return ArchiveError::Kind::ioFailure;
}

} // namespace

ArchiveError::ArchiveError(Kind kind, QString detail, QString entryName)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_entryName(std::move(entryName))
{
    // The text is built once, from the members already set above. Kind damaged with detail "bad
    // header" and entry "a.txt" gives "archive.error.damaged: bad header (a.txt)"; empty parts are
    // left out with their punctuation.
    QString text = localizationKey();
    if (!m_detail.isEmpty())
        text += QStringLiteral(": ") + m_detail;
    if (!m_entryName.isEmpty())
        text += QStringLiteral(" (") + m_entryName + QLatin1Char(')');
    m_what = text.toUtf8();
}

ArchiveError::ArchiveError(const ZipError &error)
    : ArchiveError(kindOf(error.kind()), error.detail(), error.entryName())
{ }

QString ArchiveError::localizationKey() const
{
    switch (m_kind) {
    case Kind::damaged:
        return QStringLiteral("archive.error.damaged");
    case Kind::checksumMismatch:
        return QStringLiteral("archive.error.checksum-mismatch");
    case Kind::unsafeEntry:
        return QStringLiteral("archive.error.unsafe-entry");
    case Kind::limitExceeded:
        return QStringLiteral("archive.error.limit-exceeded");
    case Kind::unsupportedEntry:
        return QStringLiteral("archive.error.unsupported-entry");
    case Kind::ioFailure:
        return QStringLiteral("archive.error.io-failure");
    }
    return {};
}

// Leaves out the detail and the entry name. The keys repeat those in localizationKey(), so a new
// or renamed kind must be changed in both switches.
QString ArchiveError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::damaged:
        return AppLocalization::string(QStringLiteral("archive.error.damaged"));
    case Kind::checksumMismatch:
        return AppLocalization::string(QStringLiteral("archive.error.checksum-mismatch"));
    case Kind::unsafeEntry:
        return AppLocalization::string(QStringLiteral("archive.error.unsafe-entry"));
    case Kind::limitExceeded:
        return AppLocalization::string(QStringLiteral("archive.error.limit-exceeded"));
    case Kind::unsupportedEntry:
        return AppLocalization::string(QStringLiteral("archive.error.unsupported-entry"));
    case Kind::ioFailure:
        return AppLocalization::string(QStringLiteral("archive.error.io-failure"));
    }
    return {};
}
