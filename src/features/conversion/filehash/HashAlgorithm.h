#pragma once

#include <QList>
#include <QString>

#include <optional>

// The four digest kinds, in the order the screen lists them.
enum class HashAlgorithm {
    md5,
    sha1,
    sha256,
    sha512,
};

namespace HashAlgorithms {

const QList<HashAlgorithm> &allCases();
// "MD5", "SHA-1", "SHA-256", "SHA-512": also the display name.
QString rawValue(HashAlgorithm algorithm);
// Exactly the four raw values, case-sensitive.
std::optional<HashAlgorithm> fromRawValue(const QString &rawValue);

} // namespace HashAlgorithms
