/*
 * Turns the digest kinds into names and back; fromRawValue searches the output of rawValue over
 * allCases, so the two directions cannot drift apart.
 */
#include "features/conversion/filehash/HashAlgorithm.h"

namespace HashAlgorithms {

const QList<HashAlgorithm> &allCases()
{
    static const QList<HashAlgorithm> cases {
        HashAlgorithm::md5, HashAlgorithm::sha1, HashAlgorithm::sha256, HashAlgorithm::sha512};
    return cases;
}

QString rawValue(HashAlgorithm algorithm)
{
    switch (algorithm) {
    case HashAlgorithm::md5:
        return QStringLiteral("MD5");
    case HashAlgorithm::sha1:
        return QStringLiteral("SHA-1");
    case HashAlgorithm::sha256:
        return QStringLiteral("SHA-256");
    case HashAlgorithm::sha512:
        return QStringLiteral("SHA-512");
    }
    // Reached only by a value outside the four enumerators, such as a cast integer; the answer is
    // then a null string.
    return {};
}

std::optional<HashAlgorithm> fromRawValue(const QString &value)
{
    for (const HashAlgorithm algorithm : allCases()) {
        if (rawValue(algorithm) == value)
            return algorithm;
    }
    return std::nullopt;
}

} // namespace HashAlgorithms
