/*
 * Reads a file into its four digests and decides which of them a pasted text names. computeHashes
 * checks that the path exists, then hands the reading to FileDigests and turns its byte counts
 * into progress. compare and digestOf share expectedDigestOf, which takes the digest out of a
 * checksum line or passes the text through.
 */
#include "features/conversion/filehash/FileHashService.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "core/services/files/MacSecurityScopedAccess.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/crypto/FileDigests.h"

FileHashResult FileHashService::computeHashes(const QString &path, const Progress &onProgress) const
{
    // Declared first so that it lives until the function returns and spans both the existence
    // check and the read.
    const MacSecurityScopedAccess access(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw ProcessingError::unreadableFile(path);
    // Used for progress only: a folder or a special file reports none.
    const qint64 reportedSize = info.isFile() ? std::max<qint64>(info.size(), 0) : 0;

    // Stays empty when there is no listener or no size, which also keeps the division below away
    // from zero. The fraction is capped because a file can grow during the read: 150 bytes of a
    // reported 100 give 1.0.
    std::function<void(qint64)> afterChunk;
    if (onProgress && reportedSize > 0) {
        afterChunk = [&onProgress, reportedSize](qint64 bytesRead) {
            onProgress(std::min(double(bytesRead) / double(reportedSize), 1.0), bytesRead, reportedSize);
        };
    }
    const FileDigestSet digests = FileDigests::compute(path, afterChunk);
    return {digests.md5, digests.sha1, digests.sha256, digests.sha512, digests.bytesRead};
}

HashComparisonResult FileHashService::compare(const QString &input, const FileHashResult &result) const
{
    const ExpectedDigest expected = expectedDigestOf(input);
    const QString text = expected.digest.toLower();
    if (text.isEmpty())
        return {};
    for (const HashAlgorithm algorithm : HashAlgorithms::allCases()) {
        if (expected.tagged && *expected.tagged != algorithm)
            continue;
        // The digests have 32, 40, 64 and 128 hex characters, so a text can equal at most one of
        // them.
        if (text == result.digest(algorithm).toLower())
            return {true, algorithm};
    }
    return {};
}

QString FileHashService::digestOf(const QString &text)
{
    return expectedDigestOf(text).digest;
}

FileHashService::ExpectedDigest FileHashService::expectedDigestOf(const QString &text)
{
    // "<digest>  <name>" (text mode) or "<digest> *<name>" (binary mode); GNU tools put a
    // backslash first when the name holds escapes.
    static const QRegularExpression checksumLine(QStringLiteral("^\\\\?([0-9A-Fa-f]{32,128})(?:  | \\*)\\S.*$"));
    // The tagged form of --tag: "<ALGORITHM> (<name>) = <digest>".
    static const QRegularExpression taggedLine(
        QStringLiteral("^\\\\?(MD5|SHA1|SHA256|SHA512) \\(.*\\) = ([0-9A-Fa-f]{32,128})$"));
    // Trimming comes first because both patterns are anchored to the ends of the text; a leading
    // space would otherwise stop a match.
    const QString line = trimmed(text);
    if (const QRegularExpressionMatch match = checksumLine.match(line); match.hasMatch())
        return {match.captured(1), std::nullopt};
    if (const QRegularExpressionMatch match = taggedLine.match(line); match.hasMatch()) {
        static const QHash<QString, HashAlgorithm> tags {{QStringLiteral("MD5"), HashAlgorithm::md5},
            {QStringLiteral("SHA1"), HashAlgorithm::sha1}, {QStringLiteral("SHA256"), HashAlgorithm::sha256},
            {QStringLiteral("SHA512"), HashAlgorithm::sha512}};
        // The lookup cannot miss: the pattern admits just the four names that the table holds.
        return {match.captured(2), tags.value(match.captured(1))};
    }
    return {line, std::nullopt};
}

QString FileHashService::trimmed(const QString &text)
{
    // QChar::isSpace is exactly the separators, U+0009...U+000D and U+0085.
    return text.trimmed();
}
